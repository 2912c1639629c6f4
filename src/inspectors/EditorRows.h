#pragma once

// The rows that several editors share, bound to a session: each row writes the
// user's edits through RecordSession::setEdited and shows the edited copy again on
// every change (fields being typed in keep their text and caret).

#include "icons/IconColorPicker.h"
#include "icons/VisualStyle.h"
#include "inspectors/CoordinatesInputField.h"
#include "inspectors/IDTextField.h"
#include "inspectors/InspectorEditor.h"
#include "inspectors/InspectorForm.h"
#include "inspectors/InspectorTitleView.h"
#include "inspectors/RecordSession.h"
#include "inspectors/SortingTextField.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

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
                                valid ? QString() : CoordinatesInputField::invalidEntryText());
    });
    editor.addRefresher([field, &session](EditorSession::ChangeOrigin origin) {
        if (origin == EditorSession::ChangeOrigin::replaced)
            field->setCoordinates(session.edited().latitude, session.edited().longitude);
    });
    return field;
}

} // namespace EditorRows
