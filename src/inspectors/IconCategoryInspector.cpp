/*
 * Builds the form for one icon category and ties its controls to the session's edited copy. A
 * user's action writes a changed record into the session, and the refresher registered at the end
 * of the constructor copies the edited record back into the controls. Handlers listen to signals
 * that Qt emits for user actions and not for programmatic changes, which keeps this round trip
 * from looping. The icon picker, "Clear Icon" and the form all work on that same edited copy, so
 * nothing here writes to the store directly.
 */
#include "inspectors/IconCategoryInspector.h"

#include "icons/IconPicker.h"
#include "icons/IconSearch.h"
#include "icons/IconView.h"
#include "inspectors/EditorRows.h"
#include "inspectors/controls/IDTextField.h"
#include "style/VisualStyle.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Copies the cases into the QList handed to the picker, so that it is given every usage and not
// just those of the edited category.
QList<IconCategoryUsage> allUsages()
{
    const auto &cases = IconCategoryUsage::allCases();
    return QList<IconCategoryUsage>(cases.begin(), cases.end());
}

} // namespace

IconCategoryInspector::IconCategoryInspector(const EditorEnvironment &environment, QWidget *parent)
    : InspectorEditor(environment, parent)
    , m_session(new IconCategorySession(*environment.store, *environment.selection, environment.context, this))
{
    setObjectName(QStringLiteral("iconCategoryInspector"));
    InspectorForm &form = *this->form();
    QGridLayout *grid = form.grid();

    // Row 1: the icon beside the title.
    const int row = form.nextRow();
    // Starts with the default icon as a placeholder; the refresher puts the category's own icon in
    // its place.
    m_iconView = new IconView(IconCategory::defaultIcon(), VisualStyle::interfaceColor(), iconSize, false, &form);
    m_iconView->setObjectName(QStringLiteral("headerIcon"));
    m_iconView->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(m_iconView, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_title = new QLineEdit(&form);
    m_title->setObjectName(QStringLiteral("titleField"));
    m_title->setPlaceholderText(tr("Title"));
    m_title->setAccessibleName(tr("Title"));
    QFont titleFont = m_title->font();
    // Relative to the inherited font: a 10 point font gives a 16 point title.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    m_title->setFont(titleFont);
    grid->addWidget(m_title, row, 1, 1, 2);

    // Row 2: "Choose Icon…" beside the identifier.
    m_chooseIcon = new QPushButton(tr("Choose Icon\u2026"), &form);
    m_chooseIcon->setObjectName(QStringLiteral("chooseIconButton"));
    // Inside a dialog an auto-default button can be triggered by Enter, so confirming a text field
    // could open the picker.
    m_chooseIcon->setAutoDefault(false);
    grid->addWidget(m_chooseIcon, row + 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_idField = new IDTextField(tr("Icon Category ID"), environment.context, &form);
    grid->addWidget(m_idField, row + 1, 1);
    grid->addWidget(m_idField->statusCell(), row + 1, 2, Qt::AlignLeft | Qt::AlignVCenter);

    form.addDivider();
    m_order = EditorRows::addNumberRow(*this, *m_session, SortingType::order, &IconCategory::order);

    // "Usage": one switch per usage.
    auto *usageBox = new QWidget(&form);
    usageBox->setObjectName(QStringLiteral("usageSwitches"));
    auto *usageLayout = new QVBoxLayout(usageBox);
    usageLayout->setContentsMargins(0, 0, 0, 0);
    // The boxes are appended in the order of allCases(), and the refresher pairs box and usage by
    // position. Changing the order here alone would show the wrong switches as checked.
    for (const IconCategoryUsage usage : IconCategoryUsage::allCases()) {
        auto *box = new QCheckBox(usage.title(), usageBox);
        usageLayout->addWidget(box);
        m_usage.append(box);
        // clicked, unlike toggled, is not emitted by setChecked(), so the refresher can set the
        // boxes without causing another edit. The usage is captured by value because the loop
        // variable is gone when the handler runs.
        connect(box, &QCheckBox::clicked, m_session, [this, usage](bool on) {
            // Changes a copy and hands the whole record back through setEdited(), so the session
            // learns of the edit. Inserting a usage that is already in the set changes nothing.
            IconCategory next = m_session->edited();
            if (on)
                next.usage.insert(usage);
            else
                next.usage.remove(usage);
            m_session->setEdited(std::move(next));
        });
    }
    form.addRow(tr("Usage"), usageBox, true);

    // "Restricted", with its explanation below it.
    auto *restrictedBox = new QWidget(&form);
    // As wide as the form's column, so that the explanation wraps within it.
    restrictedBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *restrictedLayout = new QVBoxLayout(restrictedBox);
    restrictedLayout->setContentsMargins(0, 0, 0, 0);
    restrictedLayout->setSpacing(2);
    m_restricted = new QCheckBox(tr("Restricted"), restrictedBox);
    m_restricted->setObjectName(QStringLiteral("restrictedSwitch"));
    restrictedLayout->addWidget(m_restricted);
    m_footnote = VisualStyle::plainTextLabel(
        tr("Restricted icon categories can only be used in ZEFA and are not available to users of Wanderdex."),
        restrictedBox);
    m_footnote->setWordWrap(true);
    QFont footnoteFont = m_footnote->font();
    // A 10 point font gives an 8.5 point footnote.
    footnoteFont.setPointSizeF(footnoteFont.pointSizeF() * 0.85);
    m_footnote->setFont(footnoteFont);
    QPalette footnotePalette = m_footnote->palette();
    footnotePalette.setColor(QPalette::WindowText, VisualStyle::secondaryColor());
    m_footnote->setPalette(footnotePalette);
    // Lined up with the switch's text.
    const int indent = m_restricted->style()->pixelMetric(QStyle::PM_IndicatorWidth)
                       + m_restricted->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    m_footnote->setContentsMargins(indent, 0, 0, 0);
    restrictedLayout->addWidget(m_footnote);
    form.addRow(QString(), restrictedBox);
    connect(m_restricted, &QCheckBox::clicked, m_session,
            [this](bool on) { EditorRows::edit(*m_session, &IconCategory::restricted, on); });

    // textEdited is emitted for the user's typing but not for setText(), so filling the field from
    // the record does not come back as an edit.
    connect(m_title, &QLineEdit::textEdited, m_session,
            [this](const QString &text) { EditorRows::edit(*m_session, &IconCategory::title, text); });
    connect(m_idField, &IDTextField::idEdited, m_session,
            [this](const QString &id) { EditorRows::edit(*m_session, &IconCategory::id, id); });
    connect(m_session, &EditorSession::idValidChanged, m_idField, &IDTextField::setValid);
    connect(m_chooseIcon, &QPushButton::clicked, this, &IconCategoryInspector::toggleIconPicker);
    // The position arrives in the icon view's own coordinates, hence the mapping to the screen.
    // exec() returns once the menu has closed, so the menu can live on the stack.
    connect(m_iconView, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(m_iconView);
        menu.addAction(tr("Copy Name"), this, &IconCategoryInspector::copyName);
        menu.addAction(tr("Clear Icon"), this, &IconCategoryInspector::clearIcon);
        menu.exec(m_iconView->mapToGlobal(pos));
    });

    // Ignores the origin of the change and compares the title's text instead: after typing "Food"
    // the record already holds "Food", so the field is not touched. A title replaced by a discard
    // differs and is set anew.
    addRefresher([this](EditorSession::ChangeOrigin) {
        const IconCategory &category = m_session->edited();
        // A field being typed in already holds the text: its caret stays.
        if (m_title->text() != category.title) {
            m_title->setText(category.title);
            m_title->setCursorPosition(0); // the start of a long title shows
        }
        m_idField->setID(category.id);
        // Taken from the given record, not the edited one, so the two identifiers differ while the
        // user is changing it.
        m_idField->setStoredID(m_session->given().id);
        m_idField->setValid(m_session->isIDValid());
        m_iconView->setIcon(category.icon);
        // The picker exists just while it is in use. Updating it here keeps an open picker in step
        // with changes made elsewhere, such as "Clear Icon" or a discard.
        if (m_picker)
            m_picker->setIcon(category.icon);
        const auto &usages = IconCategoryUsage::allCases();
        // Needs m_usage to hold exactly one box per case, since at() asserts on an index outside
        // the list.
        for (size_t i = 0; i < usages.size(); ++i)
            m_usage.at(qsizetype(i))->setChecked(category.usage.contains(usages[i]));
        m_restricted->setChecked(category.restricted);
    });
    finishSetup(m_session);
}

void IconCategoryInspector::setIcon(const QString &icon)
{
    // Shared by the picker and "Clear Icon", so both count as ordinary edits that can be saved or
    // discarded.
    EditorRows::edit(*m_session, &IconCategory::icon, icon);
}

void IconCategoryInspector::copyName() const
{
    // Copies the name of the icon in the edited copy, which may not be saved yet.
    IconSearch::copyIconName(m_session->edited().icon);
}

void IconCategoryInspector::clearIcon()
{
    setIcon(IconCategory::defaultIcon());
}

void IconCategoryInspector::toggleIconPicker()
{
    // A second click closes the open picker instead of stacking another one. m_picker is a
    // QPointer and turns null when the picker is destroyed, after which the next click opens a new
    // one.
    if (m_picker) {
        m_picker->close();
        return;
    }
    // Starts from the edited icon, so reopening the picker shows a choice that is not saved yet.
    m_picker = IconPicker::popUp(m_chooseIcon, &m_session->store(), m_session->edited().icon,
                                 IconCategory::defaultIcon(), {}, allUsages(), true, VisualStyle::interfaceColor());
    // Each picker is a new object, so connecting here does not pile up duplicate connections.
    connect(m_picker, &IconPicker::iconChanged, this, &IconCategoryInspector::setIcon);
}
