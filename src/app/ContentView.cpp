/*
 * Builds the main window: a splitter with sidebar, content columns and inspector, a toolbar menu
 * that opens creation windows, and a status bar that appears only when there is something to
 * report. The selection model drives the title and the menu; signals of the store, the sign-in
 * service and the lock drive the rest. m_contentFocused is kept in step from two sides:
 * setContentFocused() moves the keyboard focus, trackFocus() follows it. When the window is shown
 * by the program it signs in, then either puts up the lock sheet or focuses the content.
 */
#include "app/ContentView.h"

#include "app/AppLock.h"
#include "app/AuthenticationView.h"
#include "app/SceneIdentifiers.h"
#include "inspectors/Inspector.h"
#include "inspectors/InspectorActions.h"
#include "inspectors/InspectorEditor.h"
#include "model/SidebarItem.h"
#include "navigation/ContentColumnView.h"
#include "navigation/ContentListView.h"
#include "navigation/SidebarView.h"
#include "navigation/core/SelectionManager.h"
#include "navigation/core/SidebarModel.h"
#include "platform/SignInService.h"
#include "store/CommandManager.h"
#include "store/FirestoreManager.h"
#include "store/NotificationCenter.h"
#include "style/VisualStyle.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char *const alertTitleSource = QT_TRANSLATE_NOOP("ContentView", "Authentication Failed");
const char *const alertMessageSource =
    QT_TRANSLATE_NOOP("ContentView", "The authentication with the database failed. Please notify the developer.");
const char *const quitSource = QT_TRANSLATE_NOOP("ContentView", "Quit ZEFA");
const char *const createItemSource = QT_TRANSLATE_NOOP("ContentView", "Create Item");
const char *const cannotReachSource = QT_TRANSLATE_NOOP("ContentView", "Can't reach the database. Retrying…");

// Widgets that take typed text keep the focus for themselves, not for the content.
bool takesText(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    // A combo box counts only while its text can be edited; a plain one is treated like a button.
    const auto *combo = qobject_cast<const QComboBox *>(widget);
    return combo && combo->isEditable();
}

// A plus sign, for desktops whose icon theme has none.
QIcon plusIcon(const QColor &color)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(16, 6), QPointF(16, 26));
    painter.drawLine(QPointF(6, 16), QPointF(26, 16));
    // Painting ends before the icon takes its copy, which shares the pixmap's data.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QString ContentView::authenticationFailedTitle()
{
    return tr(alertTitleSource);
}

QString ContentView::authenticationFailedMessage()
{
    return tr(alertMessageSource);
}

QString ContentView::quitButtonText()
{
    return tr(quitSource);
}

QString ContentView::createItemText()
{
    return tr(createItemSource);
}

QString ContentView::cannotReachText()
{
    return tr(cannotReachSource);
}

// An unreachable database outranks a sign-in problem, and an empty result means there is nothing
// to report. A last contact today gives only the time, such as 14:03:22; one on another day has
// the short date in front.
QString ContentView::connectionText(const DatabaseReachability &reachability,
                                    const std::optional<SignInProblem> &signInProblem)
{
    if (!reachability.reachable) {
        if (!reachability.lastContact)
            return cannotReachText();
        const QDateTime contact = reachability.lastContact->toLocalTime();
        const QLocale locale;
        QString when = locale.toString(contact.time(), QStringLiteral("HH:mm:ss"));
        if (contact.date() != QDate::currentDate())
            when = locale.toString(contact.date(), QLocale::ShortFormat) + u' ' + when;
        return tr("%1 Last contact: %2").arg(cannotReachText(), when);
    }
    if (signInProblem)
        return signInProblem->description;
    return QString();
}

// The order matters: the selection exists before the columns that refer to it, the toolbar's menu
// before the signals that refresh it, and the columns before focusChanged is followed, since
// trackFocus() reads m_split and m_inspector.
ContentView::ContentView(Services services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(std::move(services))
    , m_selection(new SelectionManager(this))
{
    setObjectName(QStringLiteral("ContentView"));
    setWindowTitle(windowTitleText(m_selection->navigationTitle()));
    setUnifiedTitleAndToolBarOnMac(true);

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("splitView"));
    m_split->setChildrenCollapsible(false);
    m_split->setFocusPolicy(Qt::StrongFocus);

    m_sidebar = new SidebarView(*m_services.store, *m_selection, m_split);
    m_sidebar->setMinimumWidth(sidebarMinimumWidth);
    m_contentArea = makeContentColumns();
    m_contentArea->setObjectName(QStringLiteral("contentArea"));
    m_inspector = makeInspector();
    m_inspector->setObjectName(QStringLiteral("inspectorColumn"));
    m_inspector->setMinimumWidth(inspectorMinimumWidth);
    m_inspector->setMaximumWidth(inspectorMaximumWidth);

    m_split->addWidget(m_sidebar);
    m_split->addWidget(m_contentArea);
    m_split->addWidget(m_inspector);
    // Extra width goes to the content area alone; the sidebar and the inspector keep theirs when
    // the window grows.
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setStretchFactor(2, 0);
    setCentralWidget(m_split);

    buildToolbar();
    buildSaveChangesAction();

    // The window opens with every column at its ideal width, and never gets so narrow
    // that a column would be covered or cut: its minimum follows from the columns'.
    const QSize size = defaultSize();
    // Takes the sidebar, the inspector and the two handles beside the content out of the default
    // width. What stays is three content columns with the two handles between them.
    const int content = size.width() - sidebarIdealWidth - inspectorIdealWidth - 2 * m_split->handleWidth();
    m_split->setSizes({sidebarIdealWidth, content, inspectorIdealWidth});
    resize(size);

    connect(m_selection, &SelectionManager::navigationTitleChanged, this,
            [this](const QString &title) { setWindowTitle(windowTitleText(title)); });
    connect(m_selection, &SelectionManager::sidebarChanged, this, &ContentView::sidebarDidChange);
    connect(m_selection, &SelectionManager::sidebarChanged, this, &ContentView::updateCreateItemMenu);
    connect(m_services.store, &FirestoreManager::resortsChanged, this, &ContentView::selectFirstResortIfNothingSelected);
    // The entries of the Create Item menu are enabled by which of these three lists are filled.
    // The loop compiles only while the signals share one signature.
    for (auto signal : {&FirestoreManager::resortsChanged, &FirestoreManager::locationsChanged,
                        &FirestoreManager::areasChanged})
        connect(m_services.store, signal, this, &ContentView::updateCreateItemMenu);
    connect(m_services.store, &FirestoreManager::unreadableDocumentsChanged, this,
            &ContentView::showUnreadableDocuments);
    // Reports made before this window existed sent their signal too early for it, so the present
    // state is read once; showConnection() is called below for the same reason.
    showUnreadableDocuments();
    if (DocumentDatabase *database = m_services.store->database())
        connect(database, &DocumentDatabase::reachabilityChanged, this, &ContentView::showConnection);
    if (m_services.signIn)
        connect(m_services.signIn, &SignInService::renewalProblemChanged, this, &ContentView::showConnection);
    showConnection();
    connect(NotificationCenter::defaultCenter(), &NotificationCenter::posted, this,
            &ContentView::selectCategoriesInAnEmptyDatabase);
    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { trackFocus(now); });
    // Only changes arrive here. A window that opens locked, or is hidden when the lock is set,
    // gets its sheet from showEvent().
    connect(m_services.lock, &AppLock::lockedChanged, this, [this](bool locked) {
        if (locked)
            presentLockSheet();
        else
            dismissLockSheet();
    });
}

// Left to the base class, the children would be deleted in the order they were added, and
// m_selection was created before the splitter. takeCentralWidget() hands over ownership, so the
// delete destroys the columns while the selection is still alive.
ContentView::~ContentView()
{
    // Focus moves while the widgets go away; this window no longer follows it.
    disconnect(m_focusConnection);
    // The columns refer to the selection model: they go first.
    delete takeCentralWidget();
}

QString ContentView::windowTitleText(const QString &title)
{
    // Qt reads "[*]" in a window title as the place of the modified mark; doubled, it
    // is shown as it is.
    QString text = title;
    return text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

// Five columns in a row (sidebar, three content columns, inspector) have four handles between
// them.
QSize ContentView::defaultSize()
{
    const int handle = QApplication::style()->pixelMetric(QStyle::PM_SplitterWidth);
    // The last content column gets its ideal width unless its own minimum is larger.
    const int poiColumn = std::max(contentIdealColumnWidth, ContentColumnView::poiColumnMinimumWidth(contentMinimumColumnWidth));
    QSize size(sidebarIdealWidth + 2 * contentIdealColumnWidth + poiColumn + inspectorIdealWidth + 4 * handle,
               defaultHeight);
    return size;
}

// Names at most three documents and counts the rest: five reports give three names "and 2 more",
// after a total of 5. With no reports the text is empty, which updateStatusBar() takes as the sign
// to hide the line.
QString ContentView::unreadableDocumentsText(const FirestoreManager &store)
{
    const QList<FirestoreManager::UnreadableDocumentReport> reports = store.unreadableDocuments();
    if (reports.isEmpty())
        return QString();
    constexpr qsizetype kNamed = 3;
    QStringList names;
    for (qsizetype i = 0; i < std::min(reports.size(), kNamed); ++i)
        names.append(reports.at(i).collection + u'/' + reports.at(i).id);
    QString list = names.join(QStringLiteral(", "));
    if (reports.size() > kNamed)
        list = tr("%1 and %2 more").arg(list).arg(reports.size() - kNamed);
    if (reports.size() == 1)
        return tr("A stored document cannot be read and is left out: %1").arg(list);
    return tr("%1 stored documents cannot be read and are left out: %2").arg(reports.size()).arg(list);
}

// Creates the line on first use and stores its label in the member passed by reference, so later
// calls return the same one. Icon and label share a container, which is the label's parent;
// updateStatusBar() relies on that to hide both together.
QLabel *ContentView::statusLine(QLabel *&label, const QString &name)
{
    if (label)
        return label;
    auto *line = new QWidget(this);
    line->setObjectName(name + QStringLiteral("Line"));
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(line);
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
    label = new QLabel(line);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(icon);
    layout->addWidget(label, 1);
    statusBar()->addWidget(line, 1);
    statusBar()->setSizeGripEnabled(false);
    return label;
}

void ContentView::updateStatusBar()
{
    bool shown = false;
    // The text decides, not isVisible(), which is false for every child while the window itself is
    // hidden, as it is during construction. A label that was never needed is still null and is
    // skipped.
    for (QLabel *label : {m_connectionLabel, m_unreadableLabel}) {
        if (!label)
            continue;
        label->parentWidget()->setVisible(!label->text().isEmpty());
        shown = shown || !label->text().isEmpty();
    }
    statusBar()->setVisible(shown);
}

void ContentView::showUnreadableDocuments()
{
    const QString text = unreadableDocumentsText(*m_services.store);
    // With nothing to say and no line yet, leaving here avoids creating a status bar. Once the
    // line exists, an empty text must go on so that the line is hidden again.
    if (text.isEmpty() && !m_unreadableLabel)
        return;
    QLabel *label = statusLine(m_unreadableLabel, QStringLiteral("unreadableDocumentsLabel"));
    QStringList details;
    // The tooltip lists every report with its reason, while the label names only the first few.
    // One arg() call with three values replaces in a single pass, so a "%2" inside an id stays as
    // it is.
    for (const auto &report : m_services.store->unreadableDocuments())
        details.append(QStringLiteral("%1/%2: %3").arg(report.collection, report.id, report.reason));
    label->setText(text);
    label->setToolTip(details.join(u'\n'));
    updateStatusBar();
}

void ContentView::showConnection()
{
    const DocumentDatabase *database = m_services.store->database();
    const DatabaseReachability reachability = database ? database->reachability() : DatabaseReachability();
    const std::optional<SignInProblem> problem =
        m_services.signIn ? m_services.signIn->renewalProblem() : std::nullopt;
    const QString text = connectionText(reachability, problem);
    if (text.isEmpty() && !m_connectionLabel)
        return;
    QLabel *label = statusLine(m_connectionLabel, QStringLiteral("connectionStatusLabel"));
    label->setText(text);
    // Same priority as in connectionText(), so the tooltip explains the problem that the label
    // shows.
    label->setToolTip(!reachability.reachable ? reachability.details : problem ? problem->details : QString());
    updateStatusBar();
}

// Receives every posted notification, so the name is tested first. A selection already made is
// left alone.
void ContentView::selectCategoriesInAnEmptyDatabase(const QString &notification)
{
    // A database without resorts shows the categories, with their empty states, rather
    // than a blank window.
    if (notification == LoadNotification::didLoadResorts() && !m_selection->sidebar()
        && m_services.store->resorts().isEmpty())
        m_selection->select(SidebarModel::fixedEntry(SidebarItemType::categories));
}

AuthenticationView *ContentView::lockSheet() const
{
    return m_lockSheet;
}

QMessageBox *ContentView::authenticationAlert() const
{
    return m_authenticationAlert;
}

QWidget *ContentView::makeContentColumns()
{
    auto *columns = new ContentColumnView(*m_services.store, *m_selection, contentMinimumColumnWidth, this);
    columns->setFocusPolicy(Qt::StrongFocus);
    columns->setContentFocused(m_contentFocused);
    // The two focus flags follow each other: a clicked row focuses the content, and
    // focus leaving the content is shown in the rows.
    connect(columns, &ContentColumnView::contentFocusedChanged, this, &ContentView::setContentFocused);
    // The two connections form a circle. It ends because setContentFocused() here emits only when
    // its flag really changes.
    connect(this, &ContentView::contentFocusedChanged, columns, &ContentColumnView::setContentFocused);
    return columns;
}

QWidget *ContentView::makeInspector()
{
    m_inspectorFrame = new Inspector(*m_services.store, *m_selection, m_services.commandManager, this);
    return m_inspectorFrame;
}

void ContentView::buildSaveChangesAction()
{
    m_saveChanges = new QAction(tr("Save Changes"), this);
    m_saveChanges->setObjectName(QStringLiteral("saveChangesAction"));
    m_saveChanges->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_saveChanges->setShortcutContext(Qt::WindowShortcut);
    m_saveChanges->setEnabled(false);
    // The window holds the action, so its shortcut works without a menu.
    addAction(m_saveChanges);
    // Without a command manager the action stays disabled, because nothing else enables it.
    if (CommandManager *channel = m_services.commandManager) {
        // One state for the whole application: a window opened later starts from it.
        m_saveChanges->setEnabled(channel->lastItemCanBeSaved());
        connect(channel, &CommandManager::itemCanBeSaved, m_saveChanges, &QAction::setEnabled);
        connect(m_saveChanges, &QAction::triggered, channel, &CommandManager::sendSaveItem);
    }
}

void ContentView::buildToolbar()
{
    auto *toolbar = m_toolbar = addToolBar(createItemText());
    toolbar->setObjectName(QStringLiteral("mainToolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    // The window's context menu offers this action for hiding the toolbar; disabled, it cannot
    // take the Create Item button away.
    toolbar->toggleViewAction()->setEnabled(false);

    // An empty widget that takes all spare width and so pushes the button to the far end of the
    // toolbar.
    auto *spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);

    m_createItemMenu = new QMenu(createItemText(), this);
    m_createItemMenu->setObjectName(QStringLiteral("createItemMenu"));
    // The texts are marked with QT_TR_NOOP at the calls and translated here. The inner lambda
    // copies the identifier, because it runs long after this function has returned.
    const auto entry = [this](const char *text, const char *name, const QString &identifier) {
        QAction *action = m_createItemMenu->addAction(tr(text));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, identifier] { openCreationWindow(identifier); });
        return action;
    };
    m_createResort = entry(QT_TR_NOOP("Resort"), "createResortAction", SceneIdentifier::createResortWindow());
    m_createIconCategory =
        entry(QT_TR_NOOP("Icon Category"), "createIconCategoryAction", SceneIdentifier::createIconCategoryWindow());
    m_createLocation = entry(QT_TR_NOOP("Location"), "createLocationAction", SceneIdentifier::createLocationWindow());
    m_createArea = entry(QT_TR_NOOP("Area"), "createAreaAction", SceneIdentifier::createAreaWindow());
    m_createPOI = entry(QT_TR_NOOP("Point of Interest"), "createPOIAction", SceneIdentifier::createPOIWindow());
    m_createPOI->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_createPOI->setShortcutContext(Qt::WindowShortcut);
    // The window holds the action too, so its shortcut works with the menu closed.
    addAction(m_createPOI);

    m_createItemButton = new QToolButton(toolbar);
    m_createItemButton->setObjectName(QStringLiteral("createItemButton"));
    m_createItemButton->setText(createItemText());
    m_createItemButton->setToolTip(createItemText());
    m_createItemButton->setIcon(QIcon::fromTheme(QStringLiteral("list-add"), plusIcon(palette().color(QPalette::ButtonText))));
    m_createItemButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button has no action of its own, so a click opens the menu at once.
    m_createItemButton->setPopupMode(QToolButton::InstantPopup);
    m_createItemButton->setMenu(m_createItemMenu);
    toolbar->addWidget(m_createItemButton);

    updateCreateItemMenu();
}

// With the icons entry selected in the sidebar, the icon category replaces location, area and
// point of interest; the resort entry is offered in both cases. The rest follows what a new record
// needs to exist first: with resorts and locations but no areas, an area can be created and a
// point of interest cannot.
void ContentView::updateCreateItemMenu()
{
    const FirestoreManager &store = *m_services.store;
    const bool icons = m_selection->sidebar() && m_selection->sidebar()->type == SidebarItemType::icons;
    m_createIconCategory->setVisible(icons);
    for (QAction *action : {m_createLocation, m_createArea, m_createPOI})
        action->setVisible(!icons);
    m_createLocation->setEnabled(!store.resorts().isEmpty());
    m_createArea->setEnabled(!store.resorts().isEmpty() && !store.locations().isEmpty());
    m_createPOI->setEnabled(!store.resorts().isEmpty() && !store.locations().isEmpty() && !store.areas().isEmpty());
}

void ContentView::openCreationWindow(const QString &identifier)
{
    // The creation window finds this window's selection in the shared selection model:
    // the copy and the opening run in one posted block, after earlier selection changes.
    const auto open = m_services.openWindow;
    // The block captures copies of the function and the identifier, not the window, so it does not
    // depend on this window still being there. An empty function is allowed and opens nothing.
    m_selection->copySelectionToShared([open, identifier] {
        if (open)
            open(identifier);
    });
}

// Sets the flag first and then makes the real keyboard focus agree with it. The second part runs
// even when the flag was already right, so a repeated call with true still brings the focus back
// into the content.
void ContentView::setContentFocused(bool focused)
{
    if (m_contentFocused != focused) {
        // Stored before the signal goes out: the columns may answer by calling back, and that call
        // must find the new value or the two would go on notifying each other.
        m_contentFocused = focused;
        Q_EMIT contentFocusedChanged(focused);
    }
    QWidget *focus = QApplication::focusWidget();
    // The inspector stands beside the content: a field or button there keeps its focus.
    const bool inContent = focus && (focus == m_split || m_split->isAncestorOf(focus)) && !m_inspector->isAncestorOf(focus);
    // Focus that is already inside the content stays where it is; otherwise a click on a row
    // further right would lose it to the first list.
    if (focused && !inContent) {
        // The first list of the content columns takes the keys, else the area itself.
        QWidget *target = m_contentArea;
        // Takes the first list in object-tree order that is visible and accepts focus.
        for (QAbstractItemView *list : m_contentArea->findChildren<QAbstractItemView *>()) {
            if (list->isVisible() && list->focusPolicy() != Qt::NoFocus) {
                target = list;
                break;
            }
        }
        target->setFocus(Qt::OtherFocusReason);
    } else if (!focused && inContent && !takesText(focus)) {
        // Reached only for focus inside the content on something other than a text field, so
        // typing is not interrupted.
        focus->clearFocus();
    }
}

// The counterpart of setContentFocused(): it records where the focus went and moves nothing.
// Calling the setter instead would change the focus from within a focus change.
void ContentView::trackFocus(QWidget *now)
{
    // The signal covers the whole application, so the new widget may be in another window, or null
    // when no widget has the focus. Both count as outside the content, as do text fields and the
    // inspector.
    const bool focused = now && !takesText(now) && !m_inspector->isAncestorOf(now) && now != m_inspector
                         && (now == m_split || m_split->isAncestorOf(now));
    if (m_contentFocused == focused)
        return;
    m_contentFocused = focused;
    Q_EMIT contentFocusedChanged(focused);
}

// The sidebar comes first, then the lists of each column in the order the content view gives its
// columns. The cast holds because makeContentColumns() builds m_contentArea as a
// ContentColumnView.
QList<QAbstractItemView *> ContentView::keyboardLists() const
{
    QList<QAbstractItemView *> lists{m_sidebar};
    for (QWidget *column : static_cast<ContentColumnView *>(m_contentArea)->columns()) {
        for (ContentListView *list : column->findChildren<ContentListView *>()) {
            // Asks whether the list would show if this window did, so the answer does not depend
            // on the window being on screen.
            if (list->isVisibleTo(this))
                lists.append(list);
        }
    }
    return lists;
}

namespace {

// Whether Tab stops at the widget (the rule Qt's own focus chain follows).
bool isTabStop(const QWidget *widget, const QWidget *window)
{
    // Strong and wheel focus contain the tab bit, so the policy is masked rather than compared. A
    // widget with a focus proxy is left out, since it hands the focus on to another widget.
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy()
           && widget->isVisibleTo(window) && widget->isEnabled();
}

// Reading order: line by line from the top, left to right on a line. A widget
// whose middle lies within the height of the line's first widget is on that line.
void sortInReadingOrder(QList<QWidget *> &widgets, const QWidget *frame)
{
    struct Placed
    {
        QWidget *widget;
        QRect rect;
        int line = 0;
    };
    // The widgets have different parents, so their positions are mapped into the common frame
    // before they are compared.
    QList<Placed> placed;
    for (QWidget *widget : std::as_const(widgets))
        placed.append({widget, QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size())});
    // Lines are numbered after a first sort by height and used in a second one. A single
    // comparison by "same line, then left" would be inconsistent: A can share a line with B, and B
    // with C, while A and C do not.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return a.rect.center().y() < b.rect.center().y(); });
    QRect lineStart;
    int line = -1;
    for (Placed &entry : placed) {
        // The first widget alone sets the line's extent. If it starts at 10 and is 20 high, its
        // bottom is 29: a middle at 25 joins the line, a middle at 40 opens the next one, which
        // then takes that widget's rectangle as its measure.
        if (line < 0 || entry.rect.center().y() > lineStart.bottom()) {
            ++line;
            lineStart = entry.rect;
        }
        entry.line = line;
    }
    // Widgets with the same line and left edge keep the order of the first sort, because the sort
    // is stable.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return a.line != b.line ? a.line < b.line : a.rect.left() < b.rect.left();
    });
    widgets.clear();
    for (const Placed &entry : std::as_const(placed))
        widgets.append(entry.widget);
}

} // namespace

// Gives the Tab order: the lists, the other controls of the content columns, the inspector's
// fields, then the editor's actions. It is worked out on each call, so it follows widgets that
// appear, vanish or get disabled. Widgets outside these groups, such as the toolbar button, are
// not in it.
QList<QWidget *> ContentView::focusStops() const
{
    QList<QWidget *> stops;
    const QList<QAbstractItemView *> lists = keyboardLists();
    for (QAbstractItemView *list : lists)
        stops.append(list);
    QList<QWidget *> bars;
    QList<QWidget *> fields;
    QList<QWidget *> actions;
    const auto *editor = m_inspectorFrame->editor();
    // Qt's focus chain is a ring, so the walk ends when it comes back to this window.
    for (QWidget *widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
        // The columns and the inspector pass the focus on to what they hold.
        if (!isTabStop(widget, this) || widget == m_contentArea || widget == m_inspector
            || lists.contains(qobject_cast<QAbstractItemView *>(widget)))
            continue;
        // The editor's actions are tested before the inspector as a whole, so a widget that lies
        // in both lands in the actions and comes last.
        if (m_contentArea->isAncestorOf(widget))
            bars.append(widget);
        else if (editor && editor->actions() && editor->actions()->isAncestorOf(widget))
            actions.append(widget);
        else if (m_inspector->isAncestorOf(widget))
            fields.append(widget);
    }
    sortInReadingOrder(bars, m_contentArea);
    sortInReadingOrder(fields, m_inspector);
    return stops + bars + fields + actions;
}

// Replaces Qt's order for Tab and Shift+Tab while the focus is on one of the stops. If it is
// elsewhere, or there are fewer than two stops, Qt's own chain decides.
bool ContentView::focusNextPrevChild(bool next)
{
    const QList<QWidget *> stops = focusStops();
    QWidget *focus = QApplication::focusWidget();
    qsizetype at = stops.indexOf(focus);
    // A field's inner part (the text of an editable combo box) counts as the field.
    for (qsizetype i = 0; at < 0 && focus && i < stops.size(); ++i) {
        if (stops.at(i)->isAncestorOf(focus))
            at = i;
    }
    if (at < 0 || stops.size() < 2)
        return QMainWindow::focusNextPrevChild(next);
    // Wraps at both ends. With five stops, forward from 4 gives 5 % 5 = 0, and backward from 0
    // gives 4 % 5 = 4; adding size - 1 instead of subtracting 1 avoids a negative remainder.
    const qsizetype to = (at + (next ? 1 : stops.size() - 1)) % stops.size();
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ContentView::setShowInspector(bool show)
{
    m_showInspector = show;
    m_inspector->setVisible(show);
}

void ContentView::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. They must not start another sign-in or move the focus.
    if (event->spontaneous())
        return;
    signIn();
    if (m_services.lock->isLocked())
        presentLockSheet();
    else
        setContentFocused(true);
    Q_EMIT shown();
}

void ContentView::signIn()
{
    // The callback may run after the window has been deleted; the guarded pointer is null by then
    // and the result is dropped. A result without a value means success.
    QPointer<ContentView> self(this);
    m_services.signIn->signInAnonymously([self](std::optional<QString> error) {
        if (self && error)
            self->showAuthenticationAlert();
    });
}

void ContentView::showAuthenticationAlert()
{
    m_authFailed = true;
    // One alert is enough: a further failure while it exists only sets the flag.
    if (m_authenticationAlert)
        return;
    auto *alert = new QMessageBox(QMessageBox::Warning, authenticationFailedTitle(), authenticationFailedTitle(),
                                  QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("authenticationAlert"));
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(authenticationFailedMessage());
    QPushButton *quit = alert->addButton(quitButtonText(), QMessageBox::AcceptRole);
    // Return and Escape both lead to the same button, so each way of answering ends in finished().
    alert->setDefaultButton(quit);
    alert->setEscapeButton(quit);
    alert->setWindowModality(Qt::WindowModal);
    const auto quitApplication = m_services.quit;
    // The only way out of the alert ends the application.
    connect(alert, &QMessageBox::finished, this, [quitApplication] {
        if (quitApplication)
            quitApplication();
    });
    m_authenticationAlert = alert;
    VisualStyle::fitTitle(alert);
    // open() returns at once, so the event loop is not nested as it would be with exec().
    alert->open();
}

// Can be called at any time: it does nothing when a sheet exists, when the lock is off or when the
// window is hidden. In the last case showEvent() calls it again.
void ContentView::presentLockSheet()
{
    if (m_lockSheet || !m_services.lock->isLocked() || !isVisible())
        return;
    auto *sheet = new AuthenticationView(*m_services.keptPassphrase, m_services.isUnlockPassphrase, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    AppLock *lock = m_services.lock;
    // Clearing the shared lock is what closes the sheets: lockedChanged reaches each window, and
    // its dismissLockSheet() closes the sheet there. The lock is the context object, so this
    // connection does not go through the window.
    connect(sheet, &AuthenticationView::unlocked, lock, [lock] { lock->setLocked(false); });
    connect(sheet, &AuthenticationView::quitRequested, this, [this] {
        if (m_services.quit)
            m_services.quit();
    });
    // Reads the lock again instead of assuming it is off, so the window is enabled and focused
    // only if it is really unlocked.
    connect(sheet, &QDialog::finished, this, [this] {
        showLocked(m_services.lock->isLocked());
        if (!m_services.lock->isLocked())
            setContentFocused(true);
    });
    // Stored before the sheet is shown, so that event() can bring it forward and a second call
    // finds it.
    m_lockSheet = sheet;
    // The window takes no input while the sheet covers it; the sheet does not block
    // it, so that its close button still reaches it.
    showLocked(true);
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
}

void ContentView::dismissLockSheet()
{
    if (m_lockSheet)
        m_lockSheet->dismissUnlocked();
}

// Disables the splitter and the toolbar, not the window, and leaves the status bar alone, so
// connection trouble can still be read while locked.
void ContentView::showLocked(bool locked)
{
    m_split->setEnabled(!locked);
    m_toolbar->setEnabled(!locked);
}

bool ContentView::event(QEvent *event)
{
    // The base class finishes the window's own activation before the sheet takes it over.
    const bool handled = QMainWindow::event(event);
    // A click on the window while it is locked brings the sheet back to the front.
    if (event->type() == QEvent::WindowActivate && m_lockSheet && m_lockSheet->isVisible()) {
        m_lockSheet->raise();
        m_lockSheet->activateWindow();
    }
    return handled;
}

// Runs when the resorts change. An existing selection wins; otherwise the first resort is chosen,
// or the categories when there are none.
void ContentView::selectFirstResortIfNothingSelected()
{
    if (m_selection->sidebar())
        return;
    const QList<Resort> &resorts = m_services.store->resorts();
    if (resorts.isEmpty())
        m_selection->select(SidebarModel::fixedEntry(SidebarItemType::categories));
    else
        m_selection->select(SidebarItem::forResort(resorts.first()));
}

// Runs on every sidebar change, including one caused by its own select(); the first test ends that
// round, because something is selected by then.
void ContentView::sidebarDidChange()
{
    // A selection that was reset falls back to the first resort, when there is one.
    if (m_selection->sidebar())
        return;
    const QList<Resort> &resorts = m_services.store->resorts();
    // Without resorts the sidebar stays unselected here. The next resortsChanged fills it through
    // selectFirstResortIfNothingSelected().
    if (!resorts.isEmpty())
        m_selection->select(SidebarItem::forResort(resorts.first()));
}
