/*
 * Stacks an optional image, a title, a description and an optional button in one centred column.
 * The constructor builds everything but the button, with the description hidden until
 * setDescription() gets some text. addAction() appends to the same layout, which puts the button
 * last.
 */
#include "navigation/EmptyStateView.h"

#include "icons/IconTile.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EmptyStateView::EmptyStateView(const QString &title, const QString &icon, QWidget *parent)
    : QWidget(parent)
    , m_description(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);

    if (!icon.isEmpty()) {
        auto *image = new QLabel(this);
        image->setAlignment(Qt::AlignCenter);
        // The glyph is rendered once with the current palette and pixel ratio; the description
        // label instead uses a palette role and follows later palette changes.
        image->setPixmap(IconTile::glyphPixmap(icon, 32, palette().color(QPalette::PlaceholderText),
                                               devicePixelRatioF()));
        layout->addWidget(image);
    }

    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("emptyStateTitle"));
    // Plain text shows any markup in a title literally.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleLabel->setFont(titleFont);
    layout->addWidget(titleLabel);
    m_label = titleLabel;

    m_description->setObjectName(QStringLiteral("emptyStateDescription"));
    m_description->setTextFormat(Qt::PlainText);
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    m_description->setForegroundRole(QPalette::PlaceholderText);
    // A hidden widget takes no space in the layout but keeps its place between the title and the
    // button.
    m_description->hide();
    layout->addWidget(m_description);
}

QString EmptyStateView::title() const
{
    // The cast holds because the constructor stores a QLabel in m_label.
    return static_cast<QLabel *>(m_label)->text();
}

QString EmptyStateView::description() const
{
    return m_description->text();
}

void EmptyStateView::setDescription(const QString &description)
{
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
}

// Creates the button on the first call only. Later calls return that same button and ignore their
// title and icon.
QPushButton *EmptyStateView::addAction(const QString &title, const QString &icon)
{
    if (!m_action) {
        m_action = new QPushButton(title, this);
        m_action->setIcon(QIcon(IconTile::glyphPixmap(icon, 16, palette().color(QPalette::ButtonText),
                                                      devicePixelRatioF())));
        static_cast<QVBoxLayout *>(layout())->addWidget(m_action, 0, Qt::AlignCenter);
    }
    return m_action;
}
