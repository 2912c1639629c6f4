#pragma once

#include "model/ItemRepresentable.h"
#include "model/SidebarItem.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// The navigation state of one main window: the selected sidebar entry, the record
// selected in each of the three content columns, the deepest of them and the
// window title that follows from them.
//
// Every operation that changes the selection only posts its change to the event
// loop and returns; the change takes effect, and is announced, in a later turn.
// Direct assignments (setSidebar, setContent, setPrimaryContent) are synchronous
// and follow the same change rules. The signals of an assignment are emitted once
// its rules have run, so observers never see a half-applied change (a new sidebar
// entry beside the old content).
class SelectionManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectionManager)
public:
    using Slot = std::optional<ItemRepresentable>;
    using Content = std::array<Slot, 3>;
    static constexpr int depthCount = 3;

    static QString defaultTitle(); // "ZEFA"

    explicit SelectionManager(QObject *parent = nullptr);
    ~SelectionManager() override;

    // The one further instance of the process, read by the creation windows.
    static SelectionManager &shared();

    const std::optional<SidebarItem> &sidebar() const { return m_sidebar; }
    const Content &content() const { return m_content; }
    const Slot &primaryContent() const { return m_primaryContent; }
    const QString &navigationTitle() const { return m_navigationTitle; }

    // Direct assignments. setSidebar empties the content and sets the title from the
    // entry; setContent derives the primary record and the title; setPrimaryContent
    // changes nothing else.
    void setSidebar(const std::optional<SidebarItem> &sidebar);
    void setContent(const Content &content);
    void setPrimaryContent(const Slot &primaryContent);

    // Posted operations.
    void select(const SidebarItem &sidebarItem);
    void select(const SidebarItem &sidebarItem, const std::optional<QList<ItemRepresentable>> &content);
    void resetSelection();
    // Puts the record into the slot of a column depth (0, 1 or 2) and empties the
    // deeper slots; any other depth does nothing.
    void select(const ItemRepresentable &item, int depth);
    template<typename Record>
    void select(const Record &record, int depth)
    {
        select(toItem(record), depth);
    }
    // Copies this selection into the shared instance when the posted block runs,
    // then calls the completion in the same block.
    void copySelectionToShared(std::function<void()> completion);
    void copySelectionTo(SelectionManager &target, std::function<void()> completion);

    // Queries.
    bool isContentEmpty() const;
    Slot lastSelectedContent() const;
    // Identifiers compare exactly (letter case matters), with canonically equivalent
    // spellings (a precomposed letter and the letter with a combining mark) equal.
    static bool hasSameID(const ItemRepresentable &a, const ItemRepresentable &b)
    {
        return a.id == b.id || identityKey(a.id) == identityKey(b.id);
    }
    // The form under which identifiers compare: their composed (NFC) spelling.
    static QString identityKey(const QString &id);
    bool isSelected(const ItemRepresentable &item) const;
    bool isPrimary(const ItemRepresentable &item) const;
    // Whether a sidebar row with this id is the selected entry.
    bool isSidebarSelected(const QString &id) const { return m_sidebar && m_sidebar->id == id; }
    // Whether a change posted in two steps (a sidebar entry, then the records under
    // it) has run its first step and not yet its second. The state in between, a
    // sidebar entry with nothing under it, is no selection a view acts on: an editor
    // that puts its saved record back this way leaves the columns as they were.
    bool isBetweenSteps() const { return m_stepsPending > 0; }

Q_SIGNALS:
    // Emitted once after every assignment, equal or not: views redraw.
    void selectionChanged();
    // Emitted, after the assignment's rules have run, when the property's value
    // really changed.
    void sidebarChanged();
    void contentChanged();
    void primaryContentChanged();
    void navigationTitleChanged(const QString &title);

private:
    class Publication;

    void post(std::function<void()> block);
    void assignSidebar(const std::optional<SidebarItem> &sidebar);
    void assignContent(const Content &content);

    int m_publicationDepth = 0;
    int m_stepsPending = 0;
    std::optional<SidebarItem> m_sidebar;
    Content m_content;
    Slot m_primaryContent;
    QString m_navigationTitle;
};
