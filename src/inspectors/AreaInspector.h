#pragma once

#include "inspectors/InspectorEditor.h"
#include "inspectors/sessions/AreaSession.h"

class InspectorTitleView;
class QButtonGroup;
class QComboBox;

// The editor of one area, area group or hidden area: title header, "Type",
// "Order", "Resort" (resorts with locations), "Location" (the resort's locations by
// type), "Area Group" ("None" and the groups of the location; disabled for a
// group), "Color" (no colour reads "Default") and "Coordinates".
class AreaInspector : public InspectorEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AreaInspector)
public:
    explicit AreaInspector(const EditorEnvironment &environment, QWidget *parent = nullptr);

    AreaSession &areaSession() const { return *m_session; }
    InspectorTitleView *titleView() const { return m_title; }
    QButtonGroup *typePicker() const { return m_typePicker; }
    QComboBox *resortPicker() const { return m_resortPicker; }
    QComboBox *locationPicker() const { return m_locationPicker; }
    QComboBox *groupPicker() const { return m_groupPicker; }


    // The tooltip of a type that a group with members cannot take.
    static QString typeLockedText();

protected:
    void refresh(EditorSession::ChangeOrigin origin) override;

private:
    AreaSession *m_session;
    InspectorTitleView *m_title;
    QButtonGroup *m_typePicker;
    QComboBox *m_resortPicker;
    QComboBox *m_locationPicker;
    QComboBox *m_groupPicker;
};
