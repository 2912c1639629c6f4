/*
 * Builds the icon, title and identifier rows into an inspector's form grid and passes the user's
 * edits on as signals, without changing the record itself. What it shows comes in through
 * setRecord, so an icon picked in the combo box, the picker or the context menu reaches the tile
 * only when the owner calls setRecord with it. m_icon holds the icon last shown, and the picker
 * and "Clear Icon" compare against it so that a choice that changes nothing is not reported.
 */
#include "inspectors/InspectorTitleView.h"

#include "icons/IconComboBox.h"
#include "icons/IconPicker.h"
#include "icons/IconSearch.h"
#include "icons/IconView.h"
#include "inspectors/InspectorForm.h"
#include "inspectors/controls/IDTextField.h"
#include "inspectors/controls/TitleTextFieldGroup.h"
#include "model/ImageAsset.h"
#include "store/FirestoreManager.h"

#include <QGridLayout>
#include <QMenu>
#include <QPushButton>

// Members are initialised in the order of their declaration, which puts m_options before the
// members that read it. The parameter has been moved from by then, so the later initialisers have
// to use m_options.
InspectorTitleView::InspectorTitleView(InspectorForm &form, FirestoreManager &store, Options options)
    : QObject(&form)
    , m_store(store)
    , m_options(std::move(options))
    , m_defaultIcon(m_options.defaultIcon)
    , m_iconView(new IconView(QString(), QColor(), iconSize, false, &form))
    , m_titleFields(new TitleTextFieldGroup(tr("Prefix"), tr("Title"), tr("Suffix"), &form))
    , m_chooseIcon(new QPushButton(tr("Choose Icon\u2026"), &form))
    , m_comboBox(new IconComboBox(QString(), availableIcons(store, m_options.iconUsage), &form))
    , m_idField(new IDTextField(m_options.idTextFieldTitle, m_options.context, &form))
{
    QGridLayout *grid = form.grid();
    const int row = form.nextRow();
    m_iconView->setObjectName(QStringLiteral("headerIcon"));
    m_iconView->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(m_iconView, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_titleFields, row, 1, 1, 2);
    m_chooseIcon->setObjectName(QStringLiteral("chooseIconButton"));
    grid->addWidget(m_chooseIcon, row + 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_comboBox->setObjectName(QStringLiteral("iconComboBox"));
    grid->addWidget(m_comboBox, row + 1, 1, 1, 2);
    grid->addWidget(m_idField, row + 2, 1);
    grid->addWidget(m_idField->statusCell(), row + 2, 2, Qt::AlignLeft | Qt::AlignVCenter);

    connect(m_iconView, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // exec() returns only when the menu has closed, so the menu can live on the stack.
        QMenu menu(m_iconView);
        menu.addSeparator();
        menu.addAction(tr("Copy Name"), this, &InspectorTitleView::copyName);
        menu.addAction(tr("Clear Icon"), this, &InspectorTitleView::clearIcon);
        menu.exec(m_iconView->mapToGlobal(pos));
    });
    connect(m_chooseIcon, &QPushButton::clicked, this, &InspectorTitleView::toggleIconPicker);
    connect(m_comboBox, &IconComboBox::submitted, this, [this](const QString &icon) {
        // Lands after the combo box's own handling has returned.
        QMetaObject::invokeMethod(this, [this, icon] { Q_EMIT iconChosen(icon); }, Qt::QueuedConnection);
    });
    connect(m_titleFields, &TitleTextFieldGroup::prefixEdited, this, &InspectorTitleView::prefixEdited);
    connect(m_titleFields, &TitleTextFieldGroup::titleEdited, this, &InspectorTitleView::titleEdited);
    connect(m_titleFields, &TitleTextFieldGroup::suffixEdited, this, &InspectorTitleView::suffixEdited);
    connect(m_idField, &IDTextField::idEdited, this, &InspectorTitleView::idEdited);
    connect(&m_store, &FirestoreManager::iconCategoriesChanged, this, &InspectorTitleView::refreshIconList);
}

QStringList InspectorTitleView::availableIcons(const FirestoreManager &store, const QList<IconCategoryUsage> &usage)
{
    QStringList icons;
    if (usage.isEmpty())
        return icons;
    // One test per catalog icon covers all usages together, so an icon that several of them list
    // is not added once for each.
    for (const QString &icon : ImageAsset::allIcons()) {
        if (store.isIconAvailable(icon, usage))
            icons.append(icon);
    }
    return icons;
}

void InspectorTitleView::refreshIconList()
{
    // Keeps the current icon as the selection while the offered list is computed anew from the
    // store's categories.
    m_comboBox->refresh(m_icon, availableIcons(m_store, m_options.iconUsage));
}

void InspectorTitleView::setRecord(const std::optional<QString> &prefix, const QString &title,
                                   const std::optional<QString> &suffix, const QString &id, const QString &icon)
{
    m_titleFields->setParts(prefix, title, suffix);
    m_idField->setID(id);
    if (icon != m_icon) {
        // Set before the views are updated: if the picker answers setIcon with iconChanged, the
        // handler in toggleIconPicker finds the icons equal and does not report a choice.
        m_icon = icon;
        m_iconView->setIcon(icon);
        // Hands the combo box its own list back, since only the selection changes here; a new list
        // comes through refreshIconList.
        m_comboBox->refresh(icon, m_comboBox->icons());
        if (m_picker)
            m_picker->setIcon(icon);
    }
}

void InspectorTitleView::setIDValid(bool valid)
{
    m_idField->setValid(valid);
}

void InspectorTitleView::setIconBackgroundColor(const QColor &color, bool overrideBackground)
{
    // Kept for a picker opened later, which gets the colour in toggleIconPicker; one that is
    // already open is updated below.
    m_iconBackground = color;
    m_overrideBackground = overrideBackground;
    IconTile::Background environment;
    environment.iconBackgroundColor = color;
    environment.overrideIconBackgroundColor = overrideBackground;
    m_iconView->setIconBackground(environment);
    m_iconView->setBackground(color);
    if (m_picker)
        m_picker->setIconBackgroundColor(color);
}

void InspectorTitleView::copyName() const
{
    IconSearch::copyIconName(m_icon);
}

void InspectorTitleView::clearIcon()
{
    // Only asks for the default icon: m_icon stays as it is until setRecord brings the new value.
    if (m_icon != m_defaultIcon)
        Q_EMIT iconChosen(m_defaultIcon);
}

void InspectorTitleView::toggleIconPicker()
{
    // The QPointer turns null when the picker is destroyed, so a pointer that is set stands for a
    // picker that still exists.
    if (m_picker) {
        m_picker->close();
        return;
    }
    // setDefaultIcon and setIconSearchSuggestions only store their values for this call, while a
    // new icon or background colour is also passed to a picker that is already open.
    m_picker = IconPicker::popUp(m_chooseIcon, &m_store, m_icon, m_defaultIcon, m_suggestions,
                                 m_options.iconUsage, false, m_iconBackground);
    connect(m_picker, &IconPicker::iconChanged, this, [this](const QString &icon) {
        if (icon != m_icon)
            Q_EMIT iconChosen(icon);
    });
}
