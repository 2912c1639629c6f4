/*
 * Lays out a search field, a label and a sort menu in one row of fixed height and passes the
 * signals of the field and the menu on as its own. The bar keeps no copy of the search text: it is
 * written to and read from the field. Fonts, layout, height and background come from
 * FilterBarStyle.
 */
#include "navigation/POIFilterBar.h"

#include "icons/SearchField.h"
#include "navigation/FilterBarStyle.h"

#include <QHBoxLayout>
#include <QLabel>

POIFilterBar::POIFilterBar(const QString &searchText, POISortMenuContext context,
                           POISortType sortType, QWidget *parent)
    : QWidget(parent)
    , m_searchField(new SearchField(tr("Search"), {}, this))
    , m_sortLabel(new QLabel(tr("Sort by:"), this))
    , m_sortMenu(new POISortMenu(context, sortType, this))
{
    auto *layout = new QHBoxLayout(this);
    FilterBarStyle::applyLayout(layout);

    m_searchField->setText(searchText);
    m_searchField->setFont(FilterBarStyle::controlFont(font()));
    // Stretch 1 gives the field the spare width.
    layout->addWidget(m_searchField, 1);

    m_sortLabel->setTextFormat(Qt::PlainText);
    m_sortLabel->setFont(FilterBarStyle::controlFont(font()));
    layout->addWidget(m_sortLabel);
    m_sortMenu->setFont(FilterBarStyle::controlFont(font()));
    layout->addWidget(m_sortMenu);
    setFixedHeight(FilterBarStyle::height);

    connect(m_searchField, &SearchField::searchTextChanged, this, &POIFilterBar::searchTextChanged);
    connect(m_sortMenu, &POISortMenu::sortTypeChanged, this, &POIFilterBar::sortTypeChanged);
}

QString POIFilterBar::searchText() const
{
    return m_searchField->text();
}

void POIFilterBar::setSearchText(const QString &searchText)
{
    // Text equal to the field's is not written again, so handing back what the field reported
    // leaves it untouched.
    if (m_searchField->text() != searchText)
        m_searchField->setText(searchText);
}

void POIFilterBar::paintEvent(QPaintEvent *)
{
    FilterBarStyle::paintBackground(this);
}
