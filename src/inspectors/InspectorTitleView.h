#pragma once

#include "icons/IconPicker.h"
#include "model/EditingContext.h"
#include "model/IconCategoryUsage.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

class FirestoreManager;
class IDTextField;
class IconComboBox;
class IconView;
class InspectorForm;
class QPushButton;
class TitleTextFieldGroup;

// The head of the resort, location, area and point-of-interest editors: three rows
// of the editor's form grid. Row 1: the icon tile (96 points; context menu "Copy
// Name", "Clear Icon") beside the title fields; row 2: "Choose Icon…" (the icon
// picker popover) beside the icon combo box; row 3: the identifier field and its
// status. The combo box offers the catalog icons that an icon category of the
// editor's usages lists.
//
// It reports edits through its signals and shows the record through setRecord;
// bindTitleView (EditorBinding.h) connects both to a session.
class InspectorTitleView : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InspectorTitleView)
public:
    struct Options
    {
        QString idTextFieldTitle; // "Resort ID", ...
        QString defaultIcon;      // what "Clear Icon" restores
        QList<IconCategoryUsage> iconUsage;
        EditingContext context = EditingContext::updating;
    };

    static constexpr qreal iconSize = 96;

    InspectorTitleView(InspectorForm &form, FirestoreManager &store, Options options);

    void setRecord(const std::optional<QString> &prefix, const QString &title, const std::optional<QString> &suffix,
                   const QString &id, const QString &icon);
    void setIDValid(bool valid);
    void setIconBackgroundColor(const QColor &color, bool overrideBackground = false);
    void setIconSearchSuggestions(const QStringList &suggestions) { m_suggestions = suggestions; }
    // What "Clear Icon" restores, for editors whose default follows the record.
    void setDefaultIcon(const QString &icon) { m_defaultIcon = icon; }

    IconView *iconView() const { return m_iconView; }
    TitleTextFieldGroup *titleFields() const { return m_titleFields; }
    QPushButton *chooseIconButton() const { return m_chooseIcon; }
    IconComboBox *iconComboBox() const { return m_comboBox; }
    IDTextField *idField() const { return m_idField; }
    IconPicker *iconPicker() const { return m_picker; }
    QString icon() const { return m_icon; }

    // The catalog icons that the store offers for these usages, in catalog order.
    static QStringList availableIcons(const FirestoreManager &store, const QList<IconCategoryUsage> &usage);

    // "Copy Name" and "Clear Icon" of the tile's context menu.
    void copyName() const;
    void clearIcon();
    // "Choose Icon…": opens the picker, or closes it when open.
    void toggleIconPicker();

Q_SIGNALS:
    void prefixEdited(const QString &prefix);
    void titleEdited(const QString &title);
    void suffixEdited(const QString &suffix);
    void idEdited(const QString &id);
    void iconChosen(const QString &icon);

private:
    void refreshIconList();

    FirestoreManager &m_store;
    const Options m_options;
    QString m_icon;
    QString m_defaultIcon;
    QStringList m_suggestions;
    QColor m_iconBackground;
    bool m_overrideBackground = false;
    IconView *m_iconView;
    TitleTextFieldGroup *m_titleFields;
    QPushButton *m_chooseIcon;
    IconComboBox *m_comboBox;
    IDTextField *m_idField;
    QPointer<IconPicker> m_picker;
};
