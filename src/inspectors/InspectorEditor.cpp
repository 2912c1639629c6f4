/*
 * Lays out a scrolling form with a notice line and the action bar beneath it, and keeps all three
 * in step with one session. Construction has two stages: the constructor makes the form, and
 * finishSetup attaches the session, builds the rest and fills the rows. Afterwards session signals
 * drive everything: edits run the refreshers, store changes switch the notice, and a conflict
 * opens a dialog whose answer goes back to the session. The static helpers turn field keys and
 * stored values into the text shown in the notice and dialog.
 */
#include "inspectors/InspectorEditor.h"

#include "inspectors/InspectorActions.h"
#include "inspectors/InspectorForm.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// The form is created without a parent and passes to the scroll area, which takes ownership of it.
// m_form must stay declared before m_scroll, since members are initialised in declaration order.
InspectorEditor::InspectorEditor(const EditorEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_form(new InspectorForm)
    , m_scroll(new AdaptiveScrollArea(m_form, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scroll, 1);
}

InspectorEditor::~InspectorEditor() = default;

// Call this once, from the derived constructor: each call would add another notice line and action
// bar. Until then m_session is null, so session() and showRecord() must not be used.
void InspectorEditor::finishSetup(EditorSession *session)
{
    m_session = session;
    session->setFailureReporter(m_environment.reportFailure);
    m_elsewhereLine = new QLabel(this);
    m_elsewhereLine->setObjectName(QStringLiteral("elsewhereLine"));
    m_elsewhereLine->setTextFormat(Qt::PlainText);
    m_elsewhereLine->setWordWrap(true);
    m_elsewhereLine->setAlignment(Qt::AlignCenter);
    m_elsewhereLine->setContentsMargins(8, 6, 8, 6);
    // A note the eye finds: a pale amber band across the column.
    QPalette note = m_elsewhereLine->palette();
    note.setColor(QPalette::Window, QColor(0xFF, 0xF1, 0xC7));
    note.setColor(QPalette::WindowText, QColor(0x5C, 0x40, 0x00));
    m_elsewhereLine->setPalette(note);
    // Without this the label would not paint the palette's Window colour, and the band would stay
    // invisible.
    m_elsewhereLine->setAutoFillBackground(true);
    m_elsewhereLine->hide();
    // Layout order decides the position: the notice is added after the scroll area and before the
    // action bar. While hidden it takes no space.
    layout()->addWidget(m_elsewhereLine);
    m_actions = new InspectorActions(*session, m_environment.channel, m_environment.dismiss, this);
    layout()->addWidget(m_actions);
    connect(session, &EditorSession::storeStateChanged, this, &InspectorEditor::showStoreState);
    connect(session, &EditorSession::conflictFound, this, &InspectorEditor::showConflict);
    // The slot is virtual, so a derived class's override is the one called.
    connect(session, &EditorSession::editedChanged, this, &InspectorEditor::refresh);
    connect(session, &EditorSession::storeDependentChanged, this, &InspectorEditor::refreshStoreDependent);
    // Store-dependent content comes first, so that picker entries are in place when the rows
    // select their values. The replaced origin then makes it a full fill rather than the echo of a
    // user's edit.
    refreshStoreDependent();
    refresh(EditorSession::ChangeOrigin::replaced);
}

void InspectorEditor::detach()
{
    // The bar exists only after finishSetup, so an earlier call does nothing.
    if (m_actions)
        m_actions->detachFromChannel();
}

void InspectorEditor::refresh(EditorSession::ChangeOrigin origin)
{
    // The const view keeps the loop from detaching the shared list. A refresher must not add
    // another one while this runs, as growing the list would invalidate the iteration.
    for (const auto &refresher : std::as_const(m_refreshers))
        refresher(origin);
}

void InspectorEditor::addRefresher(std::function<void(EditorSession::ChangeOrigin)> refresher)
{
    // Adding does not run the refresher. One added before finishSetup takes part in the first
    // fill; a later one waits for the next refresh.
    m_refreshers.append(std::move(refresher));
}

QMessageBox *InspectorEditor::conflictDialog() const
{
    return m_conflictDialog;
}

void InspectorEditor::showStoreState()
{
    switch (m_session->storeState()) {
    case EditorSession::StoreState::current:
        // This state returns early, because the other two fall through to the show() at the end.
        m_elsewhereLine->hide();
        return;
    case EditorSession::StoreState::changedElsewhere: {
        QStringList labels;
        for (const QString &field : m_session->changedElsewhereFields()) {
            const QString label = fieldLabel(field);
            // Several keys can share a label: changes to latitude and longitude both give
            // "Coordinates", which is listed once.
            if (!labels.contains(label))
                labels.append(label);
        }
        m_elsewhereLine->setText(EditorSession::changedElsewhereText());
        m_elsewhereLine->setToolTip(tr("Changed there: %1").arg(labels.join(QStringLiteral(", "))));
        break;
    }
    case EditorSession::StoreState::deletedElsewhere:
        m_elsewhereLine->setText(EditorSession::deletedElsewhereText());
        m_elsewhereLine->setToolTip(tr("Discard Changes to let go of the edit; it cannot be saved."));
        break;
    }
    m_elsewhereLine->show();
}

void InspectorEditor::showConflict(const SaveConflict &conflict, const QString &recordName)
{
    // Only the newest conflict can be answered. Closing the older dialog picks neither version, so
    // its handler resolves nothing and just disposes of its own box.
    if (m_conflictDialog)
        m_conflictDialog->close();
    QStringList lines;
    for (const FieldConflict &field : conflict.fields) {
        // Passing all three values in one arg() call substitutes them in a single pass, so a "%1"
        // inside a user's text is left as it is.
        lines.append(tr("%1 \u2014 yours: %2; stored: %3")
                         .arg(fieldLabel(field.field), valueText(field.mine), valueText(field.stored)));
    }
    const QString title = tr("Changed Elsewhere");
    auto *box = new QMessageBox(QMessageBox::Warning, title,
                                tr("The %1 was changed elsewhere in the same fields as here.").arg(recordName),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("conflictDialog"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(lines.join(u'\n'));
    box->setWindowModality(Qt::WindowModal);
    QPushButton *keep = box->addButton(keepMineText(), QMessageBox::AcceptRole);
    // Both answers have the accept role, so the role cannot tell them apart and the handler
    // compares button pointers instead.
    QPushButton *useStored = box->addButton(useStoredText(), QMessageBox::AcceptRole);
    QPushButton *cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepMineButton"));
    useStored->setObjectName(QStringLiteral("useStoredButton"));
    cancel->setObjectName(QStringLiteral("cancelConflictButton"));
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // The revision is copied because the answer comes after this function has returned, when the
    // referenced conflict may be gone. It ties the answer to the stored version the dialog showed.
    const DocumentRevision revision = conflict.storedRevision;
    connect(box, &QMessageBox::finished, this, [this, box, keep, useStored, revision] {
        QAbstractButton *clicked = box->clickedButton();
        box->deleteLater();
        if (clicked == keep)
            m_session->resolveConflict({ConflictResolution::Choice::keepMine, revision});
        else if (clicked == useStored)
            m_session->resolveConflict({ConflictResolution::Choice::useStored, revision});
    });
    m_conflictDialog = box;
    box->open();
}

QString InspectorEditor::keepMineText()
{
    return tr("Keep My Changes");
}

QString InspectorEditor::useStoredText()
{
    return tr("Use Stored Version");
}

QString InspectorEditor::fieldLabel(const QString &field)
{
    // The table holds untranslated text marked for translation, and tr() runs at each lookup, so
    // the labels follow the current language although the table is built once.
    static const QHash<QString, const char *> labels = {
        {QStringLiteral("title"), QT_TR_NOOP("Title")},
        {QStringLiteral("titlePrefix"), QT_TR_NOOP("Title Prefix")},
        {QStringLiteral("titleSuffix"), QT_TR_NOOP("Title Suffix")},
        {QStringLiteral("icon"), QT_TR_NOOP("Icon")},
        {QStringLiteral("backgroundColor"), QT_TR_NOOP("Color")},
        {QStringLiteral("type"), QT_TR_NOOP("Type")},
        {QStringLiteral("isAreaGroup"), QT_TR_NOOP("Type")},
        {QStringLiteral("opening"), QT_TR_NOOP("Opening Year")},
        {QStringLiteral("order"), QT_TR_NOOP("Order")},
        {QStringLiteral("latitude"), QT_TR_NOOP("Coordinates")},
        {QStringLiteral("longitude"), QT_TR_NOOP("Coordinates")},
        {QStringLiteral("resort"), QT_TR_NOOP("Resort")},
        {QStringLiteral("location"), QT_TR_NOOP("Location")},
        {QStringLiteral("groupID"), QT_TR_NOOP("Area Group")},
        {QStringLiteral("category"), QT_TR_NOOP("Category")},
        {QStringLiteral("categoryType"), QT_TR_NOOP("Type")},
        {QStringLiteral("status"), QT_TR_NOOP("Status")},
        {QStringLiteral("locations"), QT_TR_NOOP("Locations and Areas")},
        {QStringLiteral("icons"), QT_TR_NOOP("Icons")},
        {QStringLiteral("usage"), QT_TR_NOOP("Usage")},
        {QStringLiteral("restricted"), QT_TR_NOOP("Restricted")},
    };
    const char *label = labels.value(field);
    // A key missing from the table yields a null pointer, and the raw field name is shown instead.
    return label ? tr(label) : field;
}

// Containers call this again for their elements, so the length limit applies to each nested value
// first and then to the joined text.
QString InspectorEditor::valueText(const std::optional<DocumentValue> &value)
{
    constexpr qsizetype kLongest = 80;
    if (!value)
        return tr("(none)");
    QString text;
    switch (value->type()) {
    case DocumentValue::Type::Null:
        text = tr("(none)");
        break;
    case DocumentValue::Type::Boolean:
        // The optional results can be dereferenced here and below because the switch has already
        // established the type.
        text = *value->toBool() ? tr("yes") : tr("no");
        break;
    case DocumentValue::Type::Integer:
        text = QString::number(*value->toInteger());
        break;
    case DocumentValue::Type::Double:
        // Ten significant digits are kept: 28.41853712345 is shown as 28.41853712.
        text = QString::number(*value->toDouble(), 'g', 10);
        break;
    case DocumentValue::Type::String:
        // Quotes set the string "5" apart from the number 5, and the unquoted "(empty)" cannot be
        // taken for stored text.
        text = value->toString()->isEmpty() ? tr("(empty)") : QStringLiteral("\u201C%1\u201D").arg(*value->toString());
        break;
    case DocumentValue::Type::Array: {
        QStringList elements;
        for (const DocumentValue &element : *value->toArray())
            elements.append(valueText(element));
        text = QStringLiteral("[%1]").arg(elements.join(QStringLiteral(", ")));
        break;
    }
    case DocumentValue::Type::Map: {
        QStringList entries;
        // Entries appear in the map's own order, for example {order: 3}.
        for (const auto &[key, element] : *value->toMap())
            entries.append(key + QStringLiteral(": ") + valueText(element));
        text = QStringLiteral("{%1}").arg(entries.join(QStringLiteral(", ")));
        break;
    }
    default:
        text = tr("(a stored value)");
        break;
    }
    // The ellipsis counts towards the limit. A string of 78 characters plus two quotes is exactly
    // 80 and stays whole; one of 79 makes 81 and is cut to 79 plus the ellipsis, losing its
    // closing quote.
    if (text.size() > kLongest)
        text = text.left(kLongest - 1) + u'\u2026';
    return text;
}
