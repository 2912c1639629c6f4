#pragma once

#include "inspectors/InspectorEditor.h"
#include "inspectors/sessions/POISession.h"

class InspectorTitleView;
class POIPlacesEditor;
class QButtonGroup;
class QComboBox;
class SortingTextField;

// The editor of one point of interest: the title header (its tile in the colour
// of the selected area or location, else of the record's first place), then
// "Category", "Type" (only for a category with types), "Status", "Opening Year",
// "Resort" (the resorts that have locations), and the places with
// "+ Location / Area".
class POIInspector : public InspectorEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(POIInspector)
public:
    explicit POIInspector(const EditorEnvironment &environment, QWidget *parent = nullptr);

    POISession &poiSession() const { return *m_session; }
    InspectorTitleView *titleView() const { return m_title; }
    QComboBox *categoryPicker() const { return m_categoryPicker; }
    QComboBox *typePicker() const { return m_typePicker; }
    QButtonGroup *statusPicker() const { return m_statusPicker; }
    SortingTextField *openingField() const { return m_openingField; }
    QComboBox *resortPicker() const { return m_resortPicker; }
    POIPlacesEditor *places() const { return m_places; }


protected:
    void refresh(EditorSession::ChangeOrigin origin) override;
    void refreshStoreDependent() override;

private:
    void showHeader();

    POISession *m_session;
    InspectorTitleView *m_title;
    QComboBox *m_categoryPicker;
    QComboBox *m_typePicker;
    QButtonGroup *m_statusPicker;
    SortingTextField *m_openingField;
    QComboBox *m_resortPicker;
    POIPlacesEditor *m_places;
};
