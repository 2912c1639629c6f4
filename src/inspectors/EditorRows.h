#pragma once

// The rows that several editors share, bound to a session: each row writes the
// user's edits through RecordSession::setEdited and shows the edited copy again on
// every change (fields being typed in keep their text and caret).

#include "icons/IconColorPicker.h"
#include "inspectors/InspectorEditor.h"
#include "inspectors/InspectorForm.h"
#include "inspectors/InspectorTitleView.h"
#include "inspectors/controls/CoordinatesInputField.h"
#include "inspectors/controls/IDTextField.h"
#include "inspectors/controls/SortingTextField.h"
#include "inspectors/sessions/RecordSession.h"
#include "style/VisualStyle.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>
#include <type_traits>

namespace EditorRows {

// Writes one field of the edited copy.
template<typename Record, typename Field, typename Value>
void edit(RecordSession<Record> &session, Field Record::*field, const Value &value)
{
    Record next = session.edited();
    next.*field = value;
    session.setEdited(std::move(next));
}

// The title header over titlePrefix, title, titleSuffix, id and icon.
template<typename Record>
InspectorTitleView *addTitleHeader(InspectorEditor &editor, RecordSession<Record> &session,
                                   InspectorTitleView::Options options)
{
    auto *view = new InspectorTitleView(*editor.form(), session.store(), std::move(options));
    QObject::connect(view, &InspectorTitleView::prefixEdited, &session,
                     [&session](const QString &text) { edit(session, &Record::titlePrefix, std::optional<QString>(text)); });
    QObject::connect(view, &InspectorTitleView::titleEdited, &session,
                     [&session](const QString &text) { edit(session, &Record::title, text); });
    QObject::connect(view, &InspectorTitleView::suffixEdited, &session,
                     [&session](const QString &text) { edit(session, &Record::titleSuffix, std::optional<QString>(text)); });
    QObject::connect(view, &InspectorTitleView::idEdited, &session,
                     [&session](const QString &text) { edit(session, &Record::id, text); });
    QObject::connect(view, &InspectorTitleView::iconChosen, &session,
                     [&session](const QString &icon) { edit(session, &Record::icon, icon); });
    editor.addRefresher([view, &session](EditorSession::ChangeOrigin) {
        const Record &record = session.edited();
        view->setRecord(record.titlePrefix, record.title, record.titleSuffix, record.id, record.icon);
        view->idField()->setStoredID(session.given().id);
        view->setIDValid(session.isIDValid());
        view->setIconSearchSuggestions({record.title});
    });
    QObject::connect(&session, &EditorSession::idValidChanged, view, &InspectorTitleView::setIDValid);
    return view;
}

// "Type": one radio button per case, in case order.
template<typename Record, typename Enum>
QButtonGroup *addTypeRow(InspectorEditor &editor, RecordSession<Record> &session, Enum Record::*field,
                         const std::function<QString(Enum)> &title)
{
    auto *box = new QWidget(editor.form());
    box->setObjectName(QStringLiteral("typePicker"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *group = new QButtonGroup(box);
    int index = 0;
    for (Enum value : Enum::allCases()) {
        auto *button = new QRadioButton(title(value), box);
        group->addButton(button, index++);
        layout->addWidget(button);
    }
    editor.form()->addRow(QObject::tr("Type"), box, true);
    QObject::connect(group, &QButtonGroup::idClicked, &session, [&session, field](int id) {
        edit(session, field, Enum::allCases()[size_t(id)]);
    });
    editor.addRefresher([group, &session, field](EditorSession::ChangeOrigin) {
        const auto &cases = Enum::allCases();
        for (size_t i = 0; i < cases.size(); ++i) {
            if (cases[i] == session.edited().*field)
                group->button(int(i))->setChecked(true);
        }
    });
    return group;
}

// A whole-number row ("Order", "Opening Year").
template<typename Record>
SortingTextField *addNumberRow(InspectorEditor &editor, RecordSession<Record> &session, SortingType type,
                               qint64 Record::*field)
{
    auto *field_ = new SortingTextField(type, editor.form());
    editor.form()->addRow(type.stringValue(), field_);
    QObject::connect(field_, &SortingTextField::valueCommitted, &session,
                     [&session, field](qint64 value) { edit(session, field, value); });
    editor.addRefresher([field_, &session, field](EditorSession::ChangeOrigin) { field_->setValue(session.edited().*field); });
    return field_;
}

// "Color": the record colour picker.
template<typename Record>
IconColorPicker *addColorRow(InspectorEditor &editor, RecordSession<Record> &session, bool inheritsColor)
{
    auto *picker = new IconColorPicker(inheritsColor, editor.form());
    picker->setObjectName(QStringLiteral("colorPicker"));
    editor.form()->addRow(QObject::tr("Color"), picker, true);
    QObject::connect(picker, &IconColorPicker::iconColorChanged, &session,
                     [&session](std::optional<Theme::ItemColor> color) { edit(session, &Record::backgroundColor, color); });
    editor.addRefresher([picker, &session](EditorSession::ChangeOrigin) { picker->setIconColor(session.edited().backgroundColor); });
    return picker;
}

// "Coordinates": latitude and longitude as one line. The text is shown anew only
// when the record is replaced, never while the user types; text that is no pair
// holds back saving (see CoordinatesInputField).
template<typename Record>
CoordinatesInputField *addCoordinatesRow(InspectorEditor &editor, RecordSession<Record> &session)
{
    auto *field = new CoordinatesInputField(editor.form());
    editor.form()->addRow(QObject::tr("Coordinates"), field);
    QObject::connect(field, &CoordinatesInputField::coordinatesEdited, &session,
                     [&session](std::optional<double> latitude, std::optional<double> longitude) {
                         Record next = session.edited();
                         next.latitude = latitude;
                         next.longitude = longitude;
                         session.setEdited(std::move(next));
                     });
    QObject::connect(field, &CoordinatesInputField::entryValidityChanged, &session, [&session](bool valid) {
        session.setInvalidEntry(QStringLiteral("coordinates"),
                                valid ? QString() : CoordinatesText::invalidEntryText());
    });
    editor.addRefresher([field, &session](EditorSession::ChangeOrigin origin) {
        if (origin == EditorSession::ChangeOrigin::replaced)
            field->setCoordinates(session.edited().latitude, session.edited().longitude);
    });
    return field;
}

// One entry of a choice row: a value to pick, or, without a value, a section
// header that shows in bold and cannot be picked.
template<typename Value>
struct ChoiceEntry
{
    using ValueType = Value;

    QString title;
    std::optional<Value> value;

    bool operator==(const ChoiceEntry &) const = default;
};

// What a choice row offers and what picking does.
template<typename Record, typename Value>
struct ChoiceRow
{
    QString label;
    QString objectName;
    // The entries, read from the session whenever the edited copy or the store changes.
    std::function<QList<ChoiceEntry<Value>>()> entries;
    // The value the edited copy stands at (none, or one no entry holds: no entry selected).
    std::function<std::optional<Value>(const Record &)> selected;
    // What a pick of the user does: a write through setEdited. A pick the session
    // refuses leaves the record alone, and the box shows the record's value again.
    std::function<void(const Value &)> pick;
    // Label and box are hidden while there is nothing to pick.
    bool hiddenWhenEmpty = false;
};

// Fills the box with these titles; `isHeader` marks section headers.
void fillChoiceBox(QComboBox *box, const QStringList &titles, const QList<bool> &isHeader);

// Resorts by title.
inline QList<ChoiceEntry<Resort>> resortEntries(const QList<Resort> &resorts)
{
    QList<ChoiceEntry<Resort>> entries;
    for (const Resort &resort : resorts)
        entries.append({resort.title, resort});
    return entries;
}

// A choice row for a plain field: the field selects, a pick writes it. The value
// type is that of the entries (a field may wrap it, as SharedValue does).
template<typename Record, typename Field, typename Entries,
         typename Value = typename std::invoke_result_t<Entries &>::value_type::ValueType>
ChoiceRow<Record, Value> fieldChoice(RecordSession<Record> &session, const QString &label, const QString &objectName,
                                     Field Record::*field, Entries entries)
{
    return {label,
            objectName,
            std::move(entries),
            [field](const Record &record) { return std::optional<Value>(Value(record.*field)); },
            [&session, field](const Value &value) { edit(session, field, Field(value)); }};
}

// A picker. Only a pick of the user writes: refilling the
// box or showing another record never does. The box is filled anew only when its
// entries change, so an open popup is not disturbed by unrelated edits.
template<typename Record, typename Value>
QComboBox *addChoiceRow(InspectorEditor &editor, RecordSession<Record> &session, ChoiceRow<Record, Value> row)
{
    auto *box = new QComboBox(editor.form());
    box->setObjectName(row.objectName);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QLabel *label = editor.form()->addRow(row.label, box);

    struct State
    {
        ChoiceRow<Record, Value> row;
        QList<ChoiceEntry<Value>> shown;
    };
    auto state = std::make_shared<State>(State{std::move(row), {}});

    const auto showSelection = [box, state, &session] {
        const std::optional<Value> selected = state->row.selected(session.edited());
        int index = -1;
        for (qsizetype i = 0; selected && i < state->shown.size(); ++i) {
            if (state->shown.at(i).value == selected) {
                index = int(i);
                break;
            }
        }
        box->setCurrentIndex(index);
    };
    const auto refill = [box, label, state, showSelection] {
        QList<ChoiceEntry<Value>> entries = state->row.entries();
        if (entries != state->shown) {
            state->shown = std::move(entries);
            QStringList titles;
            QList<bool> isHeader;
            for (const ChoiceEntry<Value> &entry : std::as_const(state->shown)) {
                titles.append(entry.title);
                isHeader.append(!entry.value.has_value());
            }
            fillChoiceBox(box, titles, isHeader);
        }
        if (state->row.hiddenWhenEmpty) {
            const bool shown = !state->shown.isEmpty();
            box->setVisible(shown);
            if (label)
                label->setVisible(shown);
        }
        showSelection();
    };

    QObject::connect(box, &QComboBox::activated, &session, [state, showSelection](int index) {
        if (index >= 0 && index < state->shown.size()) {
            // A copy: the pick refreshes the row, which may fill the box anew.
            if (const std::optional<Value> value = state->shown.at(index).value)
                state->row.pick(*value);
        }
        showSelection();
    });
    // The entries list parents: a delivery of points of interest leaves them as they are.
    QObject::connect(&session, &EditorSession::parentsChanged, box, refill);
    editor.addRefresher([refill](EditorSession::ChangeOrigin) { refill(); });
    return box;
}

} // namespace EditorRows
