#pragma once

#include "icons/IconPicker.h"
#include "inspectors/InspectorEditor.h"
#include "inspectors/sessions/IconCategorySession.h"

#include <QList>
#include <QPointer>

class IDTextField;
class IconView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SortingTextField;

// The editor of one icon category: its icon (96 points; "Copy Name", "Clear Icon")
// beside the title, "Choose Icon…" (every catalog icon) beside the identifier,
// "Order", one "Usage" switch per usage and "Restricted". The title is kept exactly
// as typed. The category's icons are edited in the icon grid, not here.
class IconCategoryInspector : public InspectorEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconCategoryInspector)
public:
    explicit IconCategoryInspector(const EditorEnvironment &environment, QWidget *parent = nullptr);

    IconCategorySession &categorySession() const { return *m_session; }
    IconView *iconView() const { return m_iconView; }
    QLineEdit *titleField() const { return m_title; }
    QPushButton *chooseIconButton() const { return m_chooseIcon; }
    IDTextField *idField() const { return m_idField; }
    SortingTextField *orderField() const { return m_order; }
    // In the order resorts, locations, areas, points of interest, user interface.
    const QList<QCheckBox *> &usageSwitches() const { return m_usage; }
    QCheckBox *restrictedSwitch() const { return m_restricted; }
    QLabel *restrictedFootnote() const { return m_footnote; }
    IconPicker *iconPicker() const { return m_picker; }


    // The icon tile's context menu and "Choose Icon…".
    void copyName() const;
    void clearIcon();
    void toggleIconPicker();

    static constexpr qreal iconSize = 96;

private:
    void setIcon(const QString &icon);

    IconCategorySession *m_session;
    IconView *m_iconView;
    QLineEdit *m_title;
    QPushButton *m_chooseIcon;
    IDTextField *m_idField;
    SortingTextField *m_order;
    QList<QCheckBox *> m_usage;
    QCheckBox *m_restricted;
    QLabel *m_footnote;
    QPointer<IconPicker> m_picker;
};
