/*
 * Holds the sidebar entry, the content slots by depth, the deepest filled slot as primary content,
 * and a title. The select and reset methods queue a block; the set methods work when called and
 * cascade: a sidebar entry empties the content, and content sets the primary content and the
 * title. selectionChanged follows each step, changed or not, so listeners see the states in
 * between, while the specific signals need a real difference.
 */
#include "navigation/SelectionManager.h"

#include <QMetaObject>
#include <QPointer>

QString SelectionManager::defaultTitle()
{
    return QStringLiteral("ZEFA");
}

SelectionManager::SelectionManager(QObject *parent)
    : QObject(parent)
    , m_navigationTitle(defaultTitle())
{
}

SelectionManager::~SelectionManager() = default;

SelectionManager &SelectionManager::shared()
{
    // Created once on first use and kept until the process ends.
    static SelectionManager *const instance = new SelectionManager;
    return *instance;
}

void SelectionManager::post(std::function<void()> block)
{
    // Queued even for a call from the same thread, so blocks run in the order posted, after the
    // caller has returned to the event loop.
    QMetaObject::invokeMethod(this, std::move(block), Qt::QueuedConnection);
}

void SelectionManager::setSidebar(const std::optional<SidebarItem> &sidebar)
{
    const bool changed = m_sidebar != sidebar;
    m_sidebar = sidebar;
    if (changed)
        Q_EMIT sidebarChanged();
    Q_EMIT selectionChanged();

    // The content chosen under the previous entry goes. setContent puts the default title in
    // place, so the entry's own title has to be set after it.
    setContent(Content{});
    setNavigationTitle(m_sidebar ? m_sidebar->title : defaultTitle());
}

void SelectionManager::setContent(const Content &content)
{
    const bool changed = m_content != content;
    m_content = content;
    if (changed)
        Q_EMIT contentChanged();
    Q_EMIT selectionChanged();

    const Slot last = lastSelectedContent();
    setPrimaryContent(last);
    setNavigationTitle(last ? last->title : defaultTitle());
}

void SelectionManager::setPrimaryContent(const Slot &primaryContent)
{
    const bool changed = m_primaryContent != primaryContent;
    m_primaryContent = primaryContent;
    if (changed)
        Q_EMIT primaryContentChanged();
    Q_EMIT selectionChanged();
}

void SelectionManager::setNavigationTitle(const QString &title)
{
    const bool changed = m_navigationTitle != title;
    m_navigationTitle = title;
    if (changed)
        Q_EMIT navigationTitleChanged(m_navigationTitle);
    Q_EMIT selectionChanged();
}

void SelectionManager::select(const SidebarItem &sidebarItem)
{
    post([this, sidebarItem] { setSidebar(sidebarItem); });
}

void SelectionManager::select(const SidebarItem &sidebarItem, const std::optional<QList<ItemRepresentable>> &content)
{
    post([this, sidebarItem] { setSidebar(sidebarItem); });
    if (!content)
        return;
    Content slots;
    for (int i = 0; i < depthCount && i < content->size(); ++i)
        slots[i] = content->at(i);
    // Has to run after the sidebar block, since setSidebar empties the slots.
    post([this, slots] { setContent(slots); });
}

void SelectionManager::resetSelection()
{
    post([this] { setSidebar(std::nullopt); });
}

void SelectionManager::select(const ItemRepresentable &item, int depth)
{
    if (depth < 0 || depth >= depthCount)
        return;
    // Slots above the depth stay and deeper ones are emptied: with A and B in slots 0 and 1,
    // choosing X at 0 leaves X alone.
    Content slots = m_content;
    for (int i = depth + 1; i < depthCount; ++i)
        slots[i].reset();
    slots[depth] = item;
    post([this, slots] { setContent(slots); });
}

void SelectionManager::copySelectionToShared(std::function<void()> completion)
{
    copySelectionTo(shared(), std::move(completion));
}

void SelectionManager::copySelectionTo(SelectionManager &target, std::function<void()> completion)
{
    QPointer<SelectionManager> targetGuard(&target);
    // The selection is read when the block runs, so it includes what was queued here before. The
    // target may be gone by then; completion is called all the same.
    post([this, targetGuard, completion = std::move(completion)] {
        if (targetGuard) {
            targetGuard->setSidebar(m_sidebar);
            targetGuard->setContent(m_content);
        }
        if (completion)
            completion();
    });
}

bool SelectionManager::isContentEmpty() const
{
    for (const Slot &slot : m_content) {
        if (slot)
            return false;
    }
    return true;
}

SelectionManager::Slot SelectionManager::lastSelectedContent() const
{
    for (int i = depthCount - 1; i >= 0; --i) {
        if (m_content[i])
            return m_content[i];
    }
    return std::nullopt;
}

bool SelectionManager::isSelected(const ItemRepresentable &item) const
{
    for (const Slot &slot : m_content) {
        if (slot && hasSameID(*slot, item))
            return true;
    }
    return false;
}

bool SelectionManager::isPrimary(const ItemRepresentable &item) const
{
    for (int i = 0; i < depthCount; ++i) {
        if (!m_content[i] || !hasSameID(*m_content[i], item))
            continue;
        // Primary means that no deeper slot is filled: with A in slot 0 and B in slot 1 as the
        // last, B is primary and A is not.
        for (int later = i + 1; later < depthCount; ++later) {
            if (m_content[later])
                return false;
        }
        return true;
    }
    return false;
}
