#include "navigation/SidebarView.h"

#include "navigation/ContentRow.h"
#include "navigation/SelectionManager.h"
#include "navigation/SidebarModel.h"

#include <QPainter>

namespace {

constexpr int headerHeight = 28;

// Paints section headings and entry rows of the sidebar.
class SidebarDelegate : public ContentRowDelegate
{
public:
    SidebarDelegate(const SelectionManager &selection, QObject *parent)
        : ContentRowDelegate(selection, ContentRow::Kind::Sidebar, parent)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!index.data(SidebarModel::IsHeaderRole).toBool()) {
            ContentRowDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        QFont font = option.font;
        font.setBold(true);
        font.setPointSizeF(option.font.pointSizeF() * 0.85);
        painter->setFont(font);
        QColor color = option.palette.color(QPalette::Text);
        color.setAlphaF(0.55f);
        painter->setPen(color);
        // Shown verbatim, 8 points from either side.
        painter->drawText(option.rect.adjusted(8, 0, -8, -2), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.data(SidebarModel::IsHeaderRole).toBool())
            return {option.rect.width(), headerHeight};
        return ContentRowDelegate::sizeHint(option, index);
    }
};

} // namespace

SidebarView::SidebarView(const FirestoreManager &store, SelectionManager &selection, QWidget *parent)
    : QListView(parent)
    , m_selection(selection)
    , m_model(new SidebarModel(store, this))
{
    setObjectName(QStringLiteral("SidebarView"));
    setModel(m_model);
    setItemDelegate(new SidebarDelegate(selection, this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(false);
    setMinimumWidth(minimumColumnWidth);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    setFocusPolicy(Qt::NoFocus);

    connect(this, &QListView::clicked, this, &SidebarView::activate);
    connect(&m_selection, &SelectionManager::selectionChanged, viewport(), qOverload<>(&QWidget::update));
}

SidebarView::~SidebarView() = default;

void SidebarView::activate(const QModelIndex &index)
{
    if (!index.isValid() || index.data(SidebarModel::IsHeaderRole).toBool())
        return;
    m_selection.select(index.data(SidebarModel::SidebarItemRole).value<SidebarItem>());
}
