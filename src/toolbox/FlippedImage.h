#pragma once

#include <QIcon>

namespace Pelmora {

// A mirrored copy of an image, drawn from the original whenever it is painted.
// horizontally mirrors left to right, vertically top to bottom; both turn the image
// by 180 degrees, neither gives an unchanged copy. The mask (template) flag is kept.
QIcon flippedImage(const QIcon &image, bool horizontally, bool vertically);

} // namespace Pelmora
