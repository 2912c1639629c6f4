/*
 * Keeps one window's selection and derives the deepest record and the title from it. The posted
 * operations queue blocks that call the set methods; each of these opens a Publication and then
 * changes the members, mostly through the assign methods. The Publication compares the four
 * properties with its snapshot when it is destroyed and emits what differs. Blocks run in the
 * order they were posted, which the two-step select relies on.
 */
#include "navigation/core/SelectionManager.h"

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

QString SelectionManager::identityKey(const QString &id)
{
    // Text without characters from U+0300 on has no combining marks: already composed.
    for (const QChar c : id) {
        if (c.unicode() >= 0x300)
            return id.normalized(QString::NormalizationForm_C);
    }
    return id;
}

SelectionManager &SelectionManager::shared()
{
    // Created once on first use and kept until the process ends.
    static SelectionManager *const instance = new SelectionManager;
    return *instance;
}

void SelectionManager::post(std::function<void()> block)
{
    // Queued even on the same thread, so the caller returns before the block runs. With this
    // object as context, blocks still waiting when it is destroyed are dropped, so their captured
    // pointer is not used afterwards.
    QMetaObject::invokeMethod(this, std::move(block), Qt::QueuedConnection);
}

// Collects the changes of one assignment with its change rules and announces them
// when the outermost assignment is done.
class SelectionManager::Publication
{
public:
    explicit Publication(SelectionManager &selection)
        : m_selection(selection)
        , m_outermost(selection.m_publicationDepth++ == 0)
    {
        if (m_outermost) {
            m_sidebar = selection.m_sidebar;
            m_content = selection.m_content;
            m_primaryContent = selection.m_primaryContent;
            m_navigationTitle = selection.m_navigationTitle;
        }
    }

    ~Publication()
    {
        // The depth falls before the signals go out, so an observer that assigns from its slot
        // finds 0 and opens an outermost publication with its own snapshot and signals.
        if (--m_selection.m_publicationDepth > 0 || !m_outermost)
            return;
        SelectionManager &s = m_selection;
        if (s.m_sidebar != m_sidebar)
            Q_EMIT s.sidebarChanged();
        if (s.m_content != m_content)
            Q_EMIT s.contentChanged();
        if (s.m_primaryContent != m_primaryContent)
            Q_EMIT s.primaryContentChanged();
        if (s.m_navigationTitle != m_navigationTitle)
            Q_EMIT s.navigationTitleChanged(s.m_navigationTitle);
        Q_EMIT s.selectionChanged();
    }

    Q_DISABLE_COPY_MOVE(Publication)

private:
    SelectionManager &m_selection;
    bool m_outermost;
    std::optional<SidebarItem> m_sidebar;
    Content m_content;
    Slot m_primaryContent;
    QString m_navigationTitle;
};

void SelectionManager::setSidebar(const std::optional<SidebarItem> &sidebar)
{
    // Has to exist before the assignment, as its snapshot needs the old values; leaving the scope
    // emits the signals.
    const Publication publication(*this);
    assignSidebar(sidebar);
}

void SelectionManager::setContent(const Content &content)
{
    const Publication publication(*this);
    assignContent(content);
}

void SelectionManager::setPrimaryContent(const Slot &primaryContent)
{
    const Publication publication(*this);
    m_primaryContent = primaryContent;
}

void SelectionManager::assignSidebar(const std::optional<SidebarItem> &sidebar)
{
    m_sidebar = sidebar;
    assignContent(Content{});
    // Set last because assignContent() has just put the default title in place, there being no
    // record in the emptied slots.
    m_navigationTitle = m_sidebar ? m_sidebar->title : defaultTitle();
}

void SelectionManager::assignContent(const Content &content)
{
    m_content = content;
    // Reads the slots stored one line above, and the title then reads this record. With slots 0
    // and 1 filled and slot 2 empty, slot 1 supplies both.
    m_primaryContent = lastSelectedContent();
    m_navigationTitle = m_primaryContent ? m_primaryContent->title : defaultTitle();
}

void SelectionManager::select(const SidebarItem &sidebarItem)
{
    post([this, sidebarItem] { setSidebar(sidebarItem); });
}

void SelectionManager::select(const SidebarItem &sidebarItem, const std::optional<QList<ItemRepresentable>> &content)
{
    // No list means the entry alone, in one step. An empty list still takes both steps, and
    // records after the third are ignored.
    if (!content) {
        post([this, sidebarItem] { setSidebar(sidebarItem); });
        return;
    }
    Content slots;
    for (int i = 0; i < depthCount && i < content->size(); ++i)
        slots[i] = content->at(i);
    post([this, sidebarItem] {
        // Counted up before setSidebar() emits and down before setContent() emits, so observers of
        // the first step find isBetweenSteps() true.
        ++m_stepsPending;
        setSidebar(sidebarItem);
    });
    post([this, slots] {
        --m_stepsPending;
        setContent(slots);
    });
}

void SelectionManager::resetSelection()
{
    post([this] { setSidebar(std::nullopt); });
}

void SelectionManager::select(const ItemRepresentable &item, int depth)
{
    if (depth < 0 || depth >= depthCount)
        return;
    // Built from the content at call time, so a change still in the queue is not included. For
    // depth 1, slot 0 is kept, slot 1 replaced and slot 2 emptied.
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
    // Reads as null once the target is destroyed; the copy is then skipped but the completion
    // still runs.
    QPointer<SelectionManager> targetGuard(&target);
    post([this, targetGuard, completion = std::move(completion)] {
        if (targetGuard) {
            // The sidebar goes first because assigning it empties the target's content.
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

// Works from the slots and not from m_primaryContent, so setPrimaryContent() has no influence
// here. The shallowest match decides: with records in slots 0 and 1, the one in slot 0 gets false
// and the one in slot 1 true.
bool SelectionManager::isPrimary(const ItemRepresentable &item) const
{
    for (int i = 0; i < depthCount; ++i) {
        if (!m_content[i] || !hasSameID(*m_content[i], item))
            continue;
        for (int later = i + 1; later < depthCount; ++later) {
            if (m_content[later])
                return false;
        }
        return true;
    }
    return false;
}
