#pragma once

#include <QFont>

class QBoxLayout;
class QWidget;

// The look shared by the filter bars above the content lists: 8 points of padding,
// 32 points high, a light bar background with a divider along the bottom edge.
namespace FilterBarStyle {

constexpr int height = 32;
constexpr int padding = 8;

void applyLayout(QBoxLayout *layout);
// The callout-sized font of the bars' controls.
QFont controlFont(const QFont &base);
void paintBackground(QWidget *bar);

} // namespace FilterBarStyle
