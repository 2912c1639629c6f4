/*
 * Builds the placeholder shown where there is no content: a tinted picture over a title, then a
 * description and controls, held in the middle by equal stretches above and below. The picture is
 * a rendered pixmap and is made again when the palette or style changes, while new texts go
 * straight to the labels. The search variant is put together from the other two classes and
 * derives its title from the searched text.
 */
#include "icons/ContentUnavailableLabel.h"

#include "icons/IconTile.h"
#include "model/ImageAsset.h"
#include "style/VisualStyle.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

ContentUnavailableLabel::ContentUnavailableLabel(const QString &title, const QString &icon, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_image(new QLabel(this))
    , m_title(VisualStyle::plainTextLabel(title, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setFixedWidth(imageWidth);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    QFont titleFont = m_title->font();
    // Relative to the label's own font, so the title follows the configured text size: 10 points
    // become 13.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_title->setFont(titleFont);
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    layout->addWidget(m_title);
    updateImage();
}

QString ContentUnavailableLabel::title() const
{
    return m_title->text();
}

void ContentUnavailableLabel::setTitle(const QString &title)
{
    m_title->setText(title);
}

void ContentUnavailableLabel::setBold(bool bold)
{
    QFont font = m_title->font();
    font.setBold(bold);
    m_title->setFont(font);
}

void ContentUnavailableLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The colour is baked into the pixmap, so the picture would keep the old one after a switch
    // between light and dark.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        updateImage();
}

void ContentUnavailableLabel::updateImage()
{
    // The artwork is square: 64 points wide, and as high as its aspect ratio makes it.
    m_image->setPixmap(IconTile::glyphPixmap(m_icon, imageWidth, VisualStyle::secondaryColor(), devicePixelRatioF()));
}

ContentUnavailableView::ContentUnavailableView(ContentUnavailableLabel *label, const QString &description,
                                               QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_description(VisualStyle::plainTextLabel(description, this))
    , m_actions(new QVBoxLayout)
{
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    // Adding the label to the layout makes this view its parent, so a label created without one,
    // as NoSearchResultsView does, is deleted with the view.
    layout->addWidget(m_label);
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setWordWrap(true);
    QPalette palette = m_description->palette();
    palette.setColor(QPalette::WindowText, VisualStyle::secondaryColor());
    m_description->setPalette(palette);
    // A hidden label takes no room in the layout, so an empty description leaves no gap above the
    // actions.
    m_description->setVisible(!description.isEmpty());
    layout->addWidget(m_description);
    layout->addLayout(m_actions);
    layout->addStretch(1);
}

void ContentUnavailableView::setDescription(const QString &description)
{
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
}

void ContentUnavailableView::addActionWidget(QWidget *widget)
{
    m_actions->addWidget(widget, 0, Qt::AlignHCenter);
}

// The base is built before m_searchText, so the title comes from the parameter through a static
// method.
NoSearchResultsView::NoSearchResultsView(const QString &searchText, QWidget *parent)
    : ContentUnavailableView(new ContentUnavailableLabel(titleFor(searchText), ImageResource::iconSearch()),
                             tr("Check the spelling or try a new search."), parent)
    , m_searchText(searchText)
{
    label()->setBold(true);
}

void NoSearchResultsView::setSearchText(const QString &searchText)
{
    m_searchText = searchText;
    label()->setTitle(titleFor(searchText));
}

QString NoSearchResultsView::titleFor(const QString &searchText)
{
    // A search for "%1" is shown as typed, since arg() does not look again at the text it has
    // inserted.
    return tr("No Results for “%1”").arg(searchText);
}
