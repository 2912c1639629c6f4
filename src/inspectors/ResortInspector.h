#pragma once

#include "inspectors/InspectorEditor.h"
#include "inspectors/sessions/ResortSession.h"

class InspectorTitleView;

// The editor of one resort: title header, "Type", "Opening Year", "Color" (no
// colour reads "Default") and "Coordinates". In the inspector column it follows the
// store's record of the sidebar resort; in the "New Resort" window it starts from
// a fresh template.
class ResortInspector : public InspectorEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResortInspector)
public:
    explicit ResortInspector(const EditorEnvironment &environment, QWidget *parent = nullptr);

    ResortSession &resortSession() const { return *m_session; }
    InspectorTitleView *titleView() const { return m_title; }


protected:
    void refresh(EditorSession::ChangeOrigin origin) override;

private:
    ResortSession *m_session;
    InspectorTitleView *m_title;
};
