/*
 * Keeps the inspector column in step with the selection and the store. Changes of either queue one
 * evaluation, which asks decide() for a branch, rebuilds the content through showBranch() if the
 * branch differs, and then hands the editor the selected identifier. m_branch and m_givenID
 * remember what is shown, so an evaluation that finds nothing new leaves the editor alone.
 */
#include "inspectors/Inspector.h"

#include "inspectors/EditorFactory.h"
#include "inspectors/InspectorEditor.h"
#include "navigation/core/SelectionManager.h"
#include "store/FirestoreManager.h"

#include <QLabel>
#include <QVBoxLayout>

Inspector::Inspector(FirestoreManager &store, SelectionManager &selection, CommandManager *channel, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_selection(selection)
    , m_channel(channel)
{
    setObjectName(QStringLiteral("inspector"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&m_selection, &SelectionManager::selectionChanged, this, &Inspector::scheduleEvaluation);
    for (auto signal : {&FirestoreManager::resortsChanged, &FirestoreManager::locationsChanged,
                        &FirestoreManager::areasChanged, &FirestoreManager::poisChanged,
                        &FirestoreManager::iconCategoriesChanged})
        connect(&m_store, signal, this, &Inspector::scheduleEvaluation);
    // Called directly, so the first content is there when the constructor returns and does not
    // wait for the event loop.
    evaluate();
}

Inspector::~Inspector()
{
    // Runs while the inspector is still whole; the editor, as a child widget, is deleted later by
    // the base class destructor.
    if (m_editor)
        m_editor->detach();
}

QString Inspector::noItemSelectedText()
{
    return tr("No Item Selected");
}

QString Inspector::notImplementedYetText()
{
    return tr("Not Implemented Yet");
}

Inspector::Branch Inspector::decide() const
{
    const std::optional<SidebarItem> &sidebar = m_selection.sidebar();
    if (!sidebar)
        return Branch::nothing;
    const SelectionManager::Slot &primary = m_selection.primaryContent();
    if (!primary) {
        // Without a content record, a resort is the one sidebar type that is itself a record to
        // edit.
        if (sidebar->type != SidebarItemType::resorts)
            return Branch::noItemSelectedForSidebar;
        return m_store.hasResort(sidebar->id) ? Branch::resort : Branch::nothing;
    }
    // The kind comes from looking up the identifier in the store, so a record deleted while
    // selected changes the branch at the next evaluation.
    switch (m_store.itemKind(primary->id)) {
    case ItemKind::location:
        return Branch::location;
    case ItemKind::area:
        return Branch::area;
    case ItemKind::category:
        return Branch::noItemSelectedForCategory;
    case ItemKind::poi:
        return Branch::poi;
    case ItemKind::iconCategory:
        return Branch::iconCategory;
    case ItemKind::resort:
    case ItemKind::none:
        break;
    }
    return Branch::notImplemented;
}

void Inspector::scheduleEvaluation()
{
    // Several signals before the queued call runs lead to one evaluation: a save that changes both
    // resorts and locations is evaluated once.
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &Inspector::evaluate, Qt::QueuedConnection);
}

void Inspector::evaluate()
{
    // Cleared first, so that a change arriving during the evaluation can queue the next one.
    m_scheduled = false;
    Branch branch = decide();
    // An unsaved edit of a record deleted elsewhere stays until the user discards it,
    // as long as that record stays selected.
    if (branch != m_branch && m_editor && m_editor->session().holdsEditOfDeletedRecord()
        && selectedID() == m_givenID)
        branch = m_branch;
    // The second half rebuilds a branch whose content widget has gone. The branch "nothing" is
    // left out because it has no widget by design.
    if (branch != m_branch || (!m_content && branch != Branch::nothing))
        showBranch(branch);
    if (!m_editor)
        return;
    // Another record replaces the shown one; the record shown follows the store by
    // itself (also the copy a save under a new identifier made, while the sidebar
    // still selects the resort it was saved from).
    const QString id = selectedID();
    if (id != m_givenID) {
        m_givenID = id;
        m_editor->showRecord(id);
    }
}

QString Inspector::selectedID() const
{
    // Same precedence as in decide(), content before sidebar, so that the identifier belongs to
    // the branch chosen there.
    if (const SelectionManager::Slot &primary = m_selection.primaryContent())
        return primary->id;
    if (const std::optional<SidebarItem> &sidebar = m_selection.sidebar())
        return sidebar->id;
    return QString();
}

void Inspector::showBranch(Branch branch)
{
    m_branch = branch;
    // Forgetting the identifier makes evaluate() call showRecord() on a newly built editor even
    // when the selected identifier is the same as before.
    m_givenID.clear();
    // Detached now because deleteLater() leaves the old editor alive until control returns to the
    // event loop.
    if (m_editor)
        m_editor->detach();
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    // Reset by hand: the QPointers would turn null only at the actual deletion, and the plain
    // m_label pointer would be left dangling.
    m_editor = nullptr;
    m_content = nullptr;
    m_label = nullptr;

    const auto label = [this](const QString &text) {
        auto *box = new QWidget(this);
        auto *layout = new QVBoxLayout(box);
        m_label = new QLabel(text, box);
        m_label->setObjectName(QStringLiteral("inspectorLabel"));
        m_label->setTextFormat(Qt::PlainText);
        QFont font = m_label->font();
        font.setPointSizeF(font.pointSizeF() * 1.4);
        m_label->setFont(font);
        layout->addWidget(m_label, 0, Qt::AlignCenter);
        return box;
    };
    const auto editor = [this](ItemKind kind) -> QWidget * {
        EditorEnvironment environment;
        environment.store = &m_store;
        environment.selection = &m_selection;
        environment.channel = m_channel;
        environment.context = EditingContext::updating;
        // The reporter is copied into running writes and may be called after the inspector is
        // destroyed; the guarded pointer then makes it do nothing.
        QPointer<Inspector> self(this);
        environment.reportFailure = [self](const WriteFailure &failure) {
            if (self)
                showWriteFailure(self, failure);
        };
        m_editor = makeInspectorEditor(kind, environment, this);
        if (m_editor) {
            // Discarding the edit of a deleted record lets the decision move on.
            connect(&m_editor->session(), &EditorSession::modifiedChanged, this, &Inspector::scheduleEvaluation);
            return m_editor;
        }
        return new QWidget(this); // a kind without an editor
    };

    switch (branch) {
    case Branch::nothing:
        // Leaves the column empty, with content, editor and label all null.
        return;
    case Branch::resort:
        m_content = editor(ItemKind::resort);
        break;
    case Branch::location:
        m_content = editor(ItemKind::location);
        break;
    case Branch::area:
        m_content = editor(ItemKind::area);
        break;
    case Branch::poi:
        m_content = editor(ItemKind::poi);
        break;
    case Branch::iconCategory:
        m_content = editor(ItemKind::iconCategory);
        break;
    case Branch::noItemSelectedForSidebar:
    case Branch::noItemSelectedForCategory:
        m_content = label(noItemSelectedText());
        break;
    case Branch::notImplemented:
        m_content = label(notImplementedYetText());
        break;
    }
    layout()->addWidget(m_content);
    m_content->show();
}
