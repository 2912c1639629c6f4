/*
 * Builds a row or column of buttons whose set is fixed at construction by the session's context,
 * and turns clicks into calls on the session. The session's signals come back to refresh enabled
 * states, tooltips and the delete offer, so no button state is stored here. Deleting takes a
 * detour: a click only marks deletion as pending, and the resulting signal opens the confirmation,
 * whose answer removes the record or not. The command channel is held only when updating, and
 * stays silent until the first show.
 */
#include "inspectors/InspectorActions.h"

#include "inspectors/sessions/EditorSession.h"
#include "store/CommandManager.h"
#include "style/VisualStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// The widgets of the mode not chosen stay null, so code shared by both modes must check the
// context or the pointer before touching a button.
InspectorActions::InspectorActions(EditorSession &session, CommandManager *channel, std::function<void()> dismiss,
                                   QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_channel(session.context() == EditingContext::updating ? channel : nullptr)
    , m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("inspectorActions"));
    auto *outer = new QVBoxLayout(this);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(divider);
    auto *buttons = new QWidget(this);
    outer->addWidget(buttons);
    const QString label = session.itemTypeLabel();

    if (session.context() == EditingContext::updating) {
        auto *layout = new QVBoxLayout(buttons);
        m_save = new QPushButton(tr("Save Changes"), buttons);
        m_save->setObjectName(QStringLiteral("saveChangesButton"));
        // Multiplying before dividing matters in integer arithmetic: a hint of 24 gives 120 / 4 =
        // 30, while 5 / 4 taken first would be 1 and add nothing.
        m_save->setMinimumHeight(m_save->sizeHint().height() * 5 / 4);
        m_discard = new QPushButton(tr("Discard Changes"), buttons);
        m_discard->setObjectName(QStringLiteral("discardChangesButton"));
        m_deleteDivider = new QFrame(buttons);
        m_deleteDivider->setFrameShape(QFrame::HLine);
        m_deleteDivider->setFrameShadow(QFrame::Sunken);
        m_delete = new QPushButton(deleteButtonText(label), buttons);
        m_delete->setObjectName(QStringLiteral("deleteButton"));
        QPalette destructive = m_delete->palette();
        destructive.setColor(QPalette::ButtonText, QColor(0xD7, 0x2D, 0x22));
        m_delete->setPalette(destructive);
        for (QWidget *widget : {static_cast<QWidget *>(m_save), static_cast<QWidget *>(m_discard),
                                static_cast<QWidget *>(m_deleteDivider), static_cast<QWidget *>(m_delete)})
            layout->addWidget(widget);
        connect(m_save, &QPushButton::clicked, &m_session, [this] { m_session.save(); });
        connect(m_discard, &QPushButton::clicked, &m_session, [this] { m_session.revert(); });
        // Only the flag is set here. The dialog follows from deletionPendingChanged, so a pending
        // deletion set elsewhere on the session opens it just the same.
        connect(m_delete, &QPushButton::clicked, this, [this] { m_session.setDeletionPending(true); });
        // When pending turns false from outside, the open dialog is closed without its Delete
        // button clicked, so its finished handler removes nothing.
        connect(&m_session, &EditorSession::deletionPendingChanged, this, [this](bool pending) {
            if (pending)
                showDeleteConfirmation();
            else if (m_confirmation)
                m_confirmation->close();
        });
        connect(&m_session, &EditorSession::saveConditionChanged, this, &InspectorActions::report);
        if (m_channel)
            connect(m_channel, &CommandManager::saveItem, this, &InspectorActions::receiveSaveItem);
    } else {
        auto *layout = new QHBoxLayout(buttons);
        m_cancel = new QPushButton(tr("Cancel"), buttons);
        m_cancel->setObjectName(QStringLiteral("cancelButton"));
        m_create = new QPushButton(createButtonText(label), buttons);
        m_create->setObjectName(QStringLiteral("createButton"));
        m_create->setDefault(true);
        m_create->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_create->setMinimumHeight(m_create->sizeHint().height() * 5 / 4);
        // The hint-based height of the create button is reused so both buttons in the row share
        // one minimum height.
        m_cancel->setMinimumHeight(m_create->minimumHeight());
        layout->addWidget(m_cancel);
        layout->addWidget(m_create, 1);
        // An empty std::function throws when called, and the dismiss argument defaults to empty,
        // hence the test before each call.
        connect(m_cancel, &QPushButton::clicked, this, [this] {
            if (m_dismiss)
                m_dismiss();
        });
        connect(m_create, &QPushButton::clicked, &m_session, [this] { m_session.create(); });
        // The window closes once the record was stored; a failure keeps what was typed.
        connect(&m_session, &EditorSession::created, this, [this] {
            if (m_dismiss)
                m_dismiss();
        });
    }
    // The braced list needs one common pointer type, so a signal with a different signature cannot
    // join it and needs its own connect.
    for (auto signal : {&EditorSession::modifiedChanged, &EditorSession::idValidChanged,
                        &EditorSession::itemValidChanged, &EditorSession::saveConditionChanged})
        connect(&m_session, signal, this, &InspectorActions::update);
    connect(&m_session, &EditorSession::invalidEntriesChanged, this, &InspectorActions::update);
    connect(&m_session, &EditorSession::storeStateChanged, this, &InspectorActions::update);
    // The delete offer reads the store (it may walk every point of interest): it is
    // computed when the store or the given record changes, not on every keystroke.
    connect(&m_session, &EditorSession::storeDependentChanged, this, &InspectorActions::updateDeleteOffer);
    connect(&m_session, &EditorSession::writeSucceeded, this, &InspectorActions::updateDeleteOffer);
    // Edits refresh the buttons alone; the delete offer is recomputed only when the record was
    // replaced as a whole.
    connect(&m_session, &EditorSession::editedChanged, this, [this](EditorSession::ChangeOrigin origin) {
        update();
        if (origin == EditorSession::ChangeOrigin::replaced)
            updateDeleteOffer();
    });
    // Both are run once by hand because the connections above react only to later changes.
    update();
    updateDeleteOffer();
}

InspectorActions::~InspectorActions()
{
    // The box goes while this object's members still exist, instead of being left to the QWidget
    // destructor, which runs after they are gone. Deleting a null pointer does nothing.
    delete m_confirmation.data();
}

QString InspectorActions::deleteButtonText(const QString &itemTypeLabel)
{
    return tr("Delete %1\u2026").arg(itemTypeLabel);
}

QString InspectorActions::deleteTitleText(const QString &itemTypeLabel)
{
    return tr("Delete %1?").arg(itemTypeLabel);
}

QString InspectorActions::deleteMessageText(const QString &itemTypeLabel)
{
    // The label is lowered because it stands inside a sentence here: "Area Group" becomes "this
    // area group".
    return tr("Do you want to delete this %1? You can\u2019t undo this action.").arg(itemTypeLabel.toLower());
}

QString InspectorActions::createButtonText(const QString &itemTypeLabel)
{
    return tr("Create %1").arg(itemTypeLabel);
}

// This hides QWidget::update, so a plain update() in this class refreshes the buttons and does not
// schedule a repaint.
void InspectorActions::update()
{
    // What holds back a save or a create that the user could not tell otherwise.
    QString reason = m_session.invalidEntryReason();
    if (m_session.context() == EditingContext::updating) {
        // An invalid entry takes precedence, and the deletion text is used only when there is
        // none. With neither, the empty string clears an earlier tooltip.
        if (reason.isEmpty() && m_session.storeState() == EditorSession::StoreState::deletedElsewhere)
            reason = EditorSession::deletedElsewhereText();
        m_save->setEnabled(m_session.saveCondition());
        m_save->setToolTip(reason);
        m_discard->setEnabled(m_session.isModified());
    } else {
        m_create->setEnabled(m_session.canCreate());
        m_create->setToolTip(reason);
    }
}

void InspectorActions::updateDeleteOffer()
{
    // The signals leading here are connected in both modes, but the divider and delete button
    // exist only when updating.
    if (m_session.context() != EditingContext::updating)
        return;
    const bool offered = m_session.showDeleteButton();
    m_deleteDivider->setVisible(offered);
    m_delete->setVisible(offered);
}

void InspectorActions::detachFromChannel()
{
    // The wildcard disconnect needs the pointer, so it comes before the reset. Clearing it then
    // silences report() too, and a second call does nothing.
    if (m_channel)
        disconnect(m_channel, nullptr, this, nullptr);
    m_channel = nullptr;
}

void InspectorActions::report()
{
    // A change before the first show is dropped here, and showEvent later sends the condition as
    // it stands then.
    if (m_channel && m_shown)
        m_channel->sendItemCanBeSaved(m_session.saveCondition());
}

void InspectorActions::receiveSaveItem()
{
    if (m_session.saveCondition())
        m_session.save();
}

// True means the click was issued, not that the record was stored. In updating mode m_create is
// null and the result is false.
bool InspectorActions::triggerDefaultAction()
{
    if (!m_create || !m_create->isEnabled())
        return false;
    m_create->click();
    return true;
}

void InspectorActions::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        // The flag must be set before report(), which sends nothing while it is false. Later shows
        // do not report again.
        m_shown = true;
        report();
    }
}

void InspectorActions::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // A faint material behind the buttons.
    QPainter painter(this);
    QColor material = palette().color(QPalette::Window);
    material.setAlpha(235);
    painter.fillRect(rect(), material);
}

void InspectorActions::showDeleteConfirmation()
{
    // The pointer clears itself only when the box is really deleted, so at most one confirmation
    // exists at a time.
    if (m_confirmation)
        return;
    const QString label = m_session.itemTypeLabel();
    auto *box = new QMessageBox(QMessageBox::Warning, deleteTitleText(label), deleteTitleText(label),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("deleteConfirmation"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(deleteMessageText(label));
    box->setWindowModality(Qt::WindowModal);
    QPushButton *cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    QPushButton *remove = box->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("confirmDeleteButton"));
    cancel->setObjectName(QStringLiteral("cancelDeleteButton"));
    // Return and Escape both land on Cancel, so deleting takes a deliberate choice of the other
    // button.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::finished, this, [this, box, remove] {
        const bool confirmed = box->clickedButton() == remove;
        // The box is still emitting its signal, so its deletion waits for the event loop. The
        // pending flag is cleared after either answer.
        box->deleteLater();
        if (confirmed)
            m_session.remove();
        m_session.setDeletionPending(false);
    });
    m_confirmation = box;
    VisualStyle::fitTitle(box);
    // open() returns at once, so the answer arrives only through the finished handler above.
    box->open();
}
