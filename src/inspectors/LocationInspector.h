#pragma once

#include "inspectors/InspectorEditor.h"
#include "inspectors/sessions/LocationSession.h"

class InspectorTitleView;
class QComboBox;

// The editor of one location: title header, "Type", "Opening Year", "Resort"
// (every loaded resort), "Color" (no colour reads "Inherit": the resort's colour
// shows) and "Coordinates".
class LocationInspector : public InspectorEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocationInspector)
public:
    explicit LocationInspector(const EditorEnvironment &environment, QWidget *parent = nullptr);

    LocationSession &locationSession() const { return *m_session; }
    InspectorTitleView *titleView() const { return m_title; }
    QComboBox *resortPicker() const { return m_resortPicker; }


protected:
    void refresh(EditorSession::ChangeOrigin origin) override;

private:
    LocationSession *m_session;
    InspectorTitleView *m_title;
    QComboBox *m_resortPicker;
};
