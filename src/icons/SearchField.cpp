/*
 * Builds the search box once, then turns each edit by the user into searchTextChanged, followed by
 * the clear callback when nothing is left.
 */
#include "icons/SearchField.h"

#include "icons/IconTile.h"
#include "model/ImageAsset.h"
#include "style/VisualStyle.h"

#include <QAction>
#include <QIcon>

SearchField::SearchField(const QString &prompt, std::function<void()> onClear, QWidget *parent)
    : QLineEdit(parent)
    , m_onClear(std::move(onClear))
{
    setPlaceholderText(prompt);
    setClearButtonEnabled(true);
    setAccessibleName(prompt);
    const QPixmap mark = IconTile::glyphPixmap(ImageResource::iconSearch(), 14, VisualStyle::secondaryColor(),
                                               devicePixelRatioF());
    addAction(QIcon(mark), QLineEdit::LeadingPosition);
    connect(this, &QLineEdit::textEdited, this, &SearchField::handleEdit);
}

void SearchField::handleEdit(const QString &text)
{
    Q_EMIT searchTextChanged(text);
    // Directly connected listeners have already seen the empty text here; calling an empty
    // std::function would throw, hence the second test.
    if (text.isEmpty() && m_onClear)
        m_onClear();
}
