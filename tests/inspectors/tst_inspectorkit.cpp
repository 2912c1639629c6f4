/*
 * Drives the record editors, their shared controls and the inspector frame with simulated keys,
 * clicks and wheel turns, then checks what the widgets, the session and the database hold. The
 * usual path starts with an EditingFixture for store, selection and database; environment() ties
 * an editor to it, showRecord() loads a record into the session, input goes to a control, and the
 * session's edited record is compared. A save travels on to the fixture's database and finishes
 * later, so its result is awaited with a QTRY macro or Fixture::settle(). Tests of the frame do
 * not call showRecord(); they change the selection or the store and let the frame choose and fill
 * the editor. Each test builds its own fixture and shares no records with the others.
 */
#include "EditingFixture.h"

#include "support/widgets/ComboBoxes.h"
#include "support/widgets/OffscreenWindow.h"

#include "inspectors/AreaInspector.h"
#include "inspectors/CreationWindow.h"
#include "inspectors/EditorFactory.h"
#include "inspectors/Inspector.h"
#include "inspectors/InspectorActions.h"
#include "inspectors/InspectorForm.h"
#include "inspectors/InspectorTitleView.h"
#include "inspectors/LocationInspector.h"
#include "inspectors/POIInspector.h"
#include "inspectors/ResortInspector.h"
#include "inspectors/controls/CoordinatesInputField.h"
#include "inspectors/controls/IDTextField.h"
#include "inspectors/controls/SortingTextField.h"
#include "inspectors/controls/TitleTextFieldGroup.h"
#include "model/RecordDocuments.h"
#include "model/SidebarItem.h"
#include "store/CommandManager.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <limits>
#include <optional>

// Lets a table column hold an optional number, so that addColumn and QFETCH accept the type. The
// macro has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

EditorEnvironment environment(EditingFixture &f, CommandManager *channel = nullptr)
{
    // Callers get a copy they may still change before they build the editor: coordinatesEntry()
    // sets the context, dialogsShowTheirTitleWhole() adds a failure callback. The pointers lead
    // into the fixture, which therefore has to outlive the editor.
    EditorEnvironment environment;
    environment.store = &f.store;
    environment.selection = &f.selection;
    environment.channel = channel;
    environment.context = EditingContext::updating;
    return environment;
}

void typeInto(QLineEdit *field, const QString &text)
{
    // Types at the caret and selects nothing first, so two calls in a row build one text: "48.1"
    // and then ", 2.5" give "48.1, 2.5". A caller that wants to replace the text has to select it
    // beforehand.
    field->setFocus();
    QTest::keyClicks(field, text);
}

// The point of interest X1 ("Ride X1") of R1, placed in A1 and in A2.
POI rideOf(const EditingFixture &f)
{
    // Only builds the record. The tests hand it to the store themselves with setPOIs(), since it
    // is not shown otherwise.
    POI ride = Fixture::titled(Fixture::poi(QStringLiteral("X1"), f.r1, {f.a1, f.a2}), QStringLiteral("Ride X1"));
    ride.opening = 1990;
    return ride;
}

// Shows the location P1 and empties its title field as a user does.
QLineEdit *emptiedTitle(LocationInspector &editor)
{
    // The text is removed by key events, so the session follows as with real typing: its edited
    // title is empty and what is typed next starts at position 0. The returned field belongs to
    // the editor and must not be used after it.
    editor.showRecord(QStringLiteral("P1"));
    editor.show();
    QLineEdit *title = editor.titleView()->titleFields()->titleField();
    title->setFocus();
    title->selectAll();
    QTest::keyClick(title, Qt::Key_Delete);
    return title;
}

// Turns the mouse wheel over the middle of a widget, as the window system delivers it.
void turnWheel(QWidget *over, int notches)
{
    // A positive count turns towards the end of the form. The angle is given in eighths of a
    // degree, 120 for one notch, with a negative sign for downwards: one notch gives -120 and
    // minus one gives 120.
    QWidget *window = over->window();
    const QPoint at = over->rect().center();
    QWheelEvent event(over->mapTo(window, at), over->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Spontaneous, as from the window system: the application passes it on to the
    // parents of a widget that does not take it.
    QSpontaneKeyEvent::setSpontaneous(&event);
    // The event goes to the native window, not to the widget, so Qt finds the target from the
    // position as for a real wheel. The window must have been shown, or it has no handle, and the
    // middle of the widget must be in view, or the event reaches something else.
    qApp->notify(window->windowHandle(), &event);
}

// The controls of a form that hold a value the wheel could change.
QList<QWidget *> valueControls(const QWidget *form)
{
    QList<QWidget *> controls;
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        // A scroll bar is an abstract slider too and would be picked up by the test below. It has
        // to be left out because it is the one thing the wheel is meant to move.
        if (!widget->isVisible() || qobject_cast<QScrollBar *>(widget))
            continue;
        if (qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
            || qobject_cast<QAbstractSlider *>(widget))
            controls.append(widget);
    }
    return controls;
}

} // namespace

class TestInspectorKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What a coordinates text holds: a pair, nothing (empty), or an invalid entry.
    void coordinatesText_data()
    {
        // "valid" and "present" are separate because blank text is a proper entry that holds no
        // pair. The separator is a comma followed by a space: "48.1,2.3" is one piece and fails,
        // while in "1,234.5, 2" the first comma groups digits and the value is 1234.5. That row
        // also shows that parsing does not check the range of a latitude. For rows without a pair
        // the two numbers are fillers.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::newRow("a pasted pair") << "48.858370, 2.294481" << true << true << 48.85837 << 2.294481;
        QTest::newRow("negative") << "-33.856784, 151.215297" << true << true << -33.856784 << 151.215297;
        QTest::newRow("leading separator") << ", 48.1, 2.3" << true << true << 48.1 << 2.3;
        QTest::newRow("grouping") << "1,234.5, 2" << true << true << 1234.5 << 2.0;
        QTest::newRow("empty") << "" << true << false << 0.0 << 0.0;
        QTest::newRow("blanks") << "   " << true << false << 0.0 << 0.0;
        QTest::newRow("no space") << "48.1,2.3" << false << false << 0.0 << 0.0;
        QTest::newRow("one number") << "48.1" << false << false << 0.0 << 0.0;
        QTest::newRow("three pieces") << "1, 2, 3" << false << false << 0.0 << 0.0;
        QTest::newRow("letters") << "abc" << false << false << 0.0 << 0.0;
        QTest::newRow("a letter for a number") << "north, 2.3" << false << false << 0.0 << 0.0;
        QTest::newRow("nan") << "nan, nan" << false << false << 0.0 << 0.0;
        QTest::newRow("inf") << "1.0, inf" << false << false << 0.0 << 0.0;
        QTest::newRow("beyond a double") << "1e999, 2" << false << false << 0.0 << 0.0;
        QTest::newRow("half typed") << "48.1, " << false << false << 0.0 << 0.0;
    }
    void coordinatesText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, present);
        // The result has two levels: an empty outer optional means the text is invalid, empty
        // members inside it mean no coordinates.
        const std::optional<CoordinatesText::Coordinates> parsed = CoordinatesText::parse(text);
        QCOMPARE(parsed.has_value(), valid);
        if (!parsed)
            return;
        QCOMPARE(parsed->latitude.has_value(), present);
        QCOMPARE(parsed->longitude.has_value(), present);
        if (present) {
            // QTEST compares with the column of that name in the current row. Doubles are compared
            // with a small relative tolerance, not bit by bit.
            QTEST(*parsed->latitude, "latitude");
            QTEST(*parsed->longitude, "longitude");
        }
    }

    void coordinatesShown()
    {
        // Six decimals and the separator that parse() expects, so a shown text can be read back.
        // With one half missing the whole text is empty, never half a pair.
        QCOMPARE(CoordinatesText::format(48.85837, 2.294481), QStringLiteral("48.858370, 2.294481"));
        QCOMPARE(CoordinatesText::format(0.0, -0.5), QStringLiteral("0.000000, -0.500000"));
        QCOMPARE(CoordinatesText::format(48.1, std::nullopt), QString());
    }

    // Typing into the coordinates row stores both or neither and never rewrites
    // what is being typed; replacing the record shows its coordinates.
    void coordinatesWhileTyping()
    {
        EditingFixture f;
        ResortInspector editor(environment(f));
        editor.showRecord(QStringLiteral("R1"));
        auto *field = editor.findChild<CoordinatesInputField *>();
        editor.show();
        typeInto(field, QStringLiteral("48.1"));
        QCOMPARE(field->text(), QStringLiteral("48.1"));
        // "48.1" alone is no pair, so the latitude stays unset although a number is there. Once ",
        // 2.5" is added, both halves are stored together.
        QVERIFY(!editor.resortSession().edited().latitude);
        typeInto(field, QStringLiteral(", 2.5"));
        QCOMPARE(field->text(), QStringLiteral("48.1, 2.5"));
        QCOMPARE(editor.resortSession().edited().latitude, 48.1);
        QCOMPARE(editor.resortSession().edited().longitude, 2.5);
        // If the stored pair were written back into the field, the text would turn into
        // "48.100000, 2.500000" under the user's hands and the caret would move.
        QCOMPARE(field->cursorPosition(), field->text().size());
        // Reverting replaces the record, which is when the field may be rewritten. R1 has no
        // coordinates in the fixture, so it becomes empty.
        editor.session().revert();
        QCOMPARE(field->text(), QString());
    }

    // Text that is no pair of numbers is an invalid entry: marked, nothing written,
    // Save (and Create) held back with the reason; leaving the field shows what the
    // record holds. An empty field means no coordinates.
    void coordinatesEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<std::optional<double>>("latitude"); // the record's afterwards
        QTest::addColumn<QString>("shownAfterwards");        // once the field lost focus
        // What the record holds before typing. Rows with an invalid entry expect it unchanged, and
        // the field returns to its formatted text once the focus is gone. A valid pair is
        // reformatted as well: "48.1, 2.5" becomes "48.100000, 2.500000".
        const std::optional<double> kept = 48.0;
        const QString keptText = QStringLiteral("48.000000, 2.000000");
        QTest::newRow("a pair") << "48.1, 2.5" << true << std::optional<double>(48.1) << "48.100000, 2.500000";
        QTest::newRow("half a pair") << "48.1" << false << kept << keptText;
        QTest::newRow("letters") << "abc" << false << kept << keptText;
        QTest::newRow("not a number") << "nan, nan" << false << kept << keptText;
        QTest::newRow("beyond a double") << "1e999, 2" << false << kept << keptText;
        QTest::newRow("no space") << "48.1,2.5" << false << kept << keptText;
        QTest::newRow("empty") << "" << true << std::optional<double>() << "";
    }
    void coordinatesEntry()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(std::optional<double>, latitude);
        QFETCH(QString, shownAfterwards);
        EditingFixture f;
        Resort placed = f.r1;
        placed.latitude = 48.0;
        placed.longitude = 2.0;
        // Replaces the store's whole list, so the other three resorts have to be passed along with
        // the changed one.
        f.store.setResorts({placed, f.r2, f.r3, f.r4});
        // Each row runs twice, since Save and Create have to be held back by the same rule.
        for (EditingContext context : {EditingContext::updating, EditingContext::creating}) {
            EditorEnvironment env = environment(f);
            env.context = context;
            ResortInspector editor(env);
            if (context == EditingContext::updating) {
                editor.showRecord(QStringLiteral("R1"));
            } else {
                editor.session().prepareForCreation();
                // A new record has no coordinates. They are put into the given record, so both
                // contexts start from 48 and 2 and one column of expected values serves for both.
                Resort next = editor.resortSession().edited();
                next.latitude = 48.0;
                next.longitude = 2.0;
                editor.resortSession().setGiven(next);
            }
            QVERIFY(Fixture::showWindow(editor));
            // Another change besides the coordinates. It gives the new resort a title and keeps
            // the edit modified when an invalid entry is dropped at the end, so the button's state
            // depends on the coordinates alone.
            typeInto(editor.titleView()->titleFields()->titleField(), QStringLiteral(" Bay"));
            auto *field = editor.findChild<CoordinatesInputField *>();
            QCOMPARE(field->text(), QStringLiteral("48.000000, 2.000000"));
            // Typed over the whole text, as a pair pasted over another.
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            // The text is selected at this point. Typing replaces it, but an empty row sends no
            // keys, so only Backspace clears the field.
            if (typed.isEmpty())
                QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, typed);
            QCOMPARE(field->text(), typed);
            QCOMPARE(field->isEntryValid(), valid);
            QCOMPARE(field->toolTip().isEmpty(), valid);
            QCOMPARE(editor.resortSession().edited().latitude, latitude);
            QPushButton *button = context == EditingContext::updating ? editor.actions()->saveButton()
                                                                      : editor.actions()->createButton();
            QCOMPARE(button->isEnabled(), valid);
            QCOMPARE(button->toolTip(), valid ? QString() : CoordinatesText::invalidEntryText());
            // The coloured background is demanded for invalid entries only; for a valid one the
            // condition holds whatever the colour is.
            QVERIFY(field->palette().color(QPalette::Base) != editor.palette().color(QPalette::Base) || valid);
            // Leaving the field: what the record holds, and Save as the rest of the edit allows.
            editor.titleView()->titleFields()->titleField()->setFocus();
            QTRY_VERIFY(!field->hasFocus());
            QCOMPARE(field->text(), shownAfterwards);
            QVERIFY(field->isEntryValid());
            // The rejected text no longer counts and the title is still changed, so the button is
            // available again even in the rows where it was held back.
            QVERIFY(button->isEnabled());
        }
    }

    void numberField_data()
    {
        // R1 opened in 1990, so a row that expects 1990 and no modification is one where the input
        // is refused. "12345678901234567890" is made of digits only but exceeds the largest 64-bit
        // value, 9223372036854775807.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("modified");
        QTest::newRow("a year") << "1998" << qint64(1998) << true;
        QTest::newRow("negative") << "-3" << qint64(-3) << true;
        QTest::newRow("letters") << "abc" << qint64(1990) << false;
        QTest::newRow("a fraction") << "3.7" << qint64(1990) << false;
        QTest::newRow("twenty digits") << "12345678901234567890" << qint64(1990) << false;
        QTest::newRow("empty") << "" << qint64(1990) << false;
    }
    void numberField()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, value);
        QFETCH(bool, modified);
        EditingFixture f;
        ResortInspector editor(environment(f));
        editor.showRecord(QStringLiteral("R1"));
        editor.show();
        // Finds a field by its type alone. The comparison with 1990 confirms that it is the one
        // bound to the opening year.
        auto *field = editor.findChild<SortingTextField *>();
        QCOMPARE(field->text(), QStringLiteral("1990"));
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, typed);
        QVERIFY(!editor.session().isModified()); // taken on commit, not per key
        // Return commits the text: it either reaches the session or is dropped. In both cases the
        // field then shows the number the record holds, so "abc" turns back into "1990".
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(editor.resortSession().edited().opening, value);
        QCOMPARE(editor.session().isModified(), modified);
        QCOMPARE(field->text(), QString::number(value));
    }

    // Typography on every keystroke, with the caret kept.
    void typographyWhileTyping_data()
    {
        // Each replacement swaps one character for one: a straight quote for a curly one, a hyphen
        // between spaces for an en dash. A hyphen inside a word stays. The text keeps its length,
        // which is why the test can expect the caret at the end of the shown text.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("opening quote") << "\"Hi" << QStringLiteral(u"\u201CHi");
        QTest::newRow("closing quote") << "Hi\"" << QStringLiteral(u"Hi\u201D");
        QTest::newRow("apostrophe") << "It's" << QStringLiteral(u"It\u2019s");
        QTest::newRow("spaced hyphen") << "a - b" << QStringLiteral(u"a \u2013 b");
        QTest::newRow("word hyphen") << "Spider-Man" << QStringLiteral("Spider-Man");
        QTest::newRow("less-than") << "<b>" << QStringLiteral("<b>");
    }
    void typographyWhileTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        EditingFixture f;
        LocationInspector editor(environment(f));
        QLineEdit *title = emptiedTitle(editor);
        QTest::keyClicks(title, typed);
        QCOMPARE(title->text(), shown);
        QCOMPARE(editor.locationSession().edited().title, shown);
        QCOMPARE(title->cursorPosition(), shown.size());
        // Typing in the middle keeps the caret there.
        title->setCursorPosition(1);
        QTest::keyClicks(title, QStringLiteral("x"));
        // From position 1, one typed letter puts the caret at 2. Rewriting the whole text without
        // restoring the caret would send it to the end.
        QCOMPARE(title->cursorPosition(), 2);
    }

    // The mouse wheel over a choice of an editor scrolls the form and changes
    // nothing, in the inspector column and in the creation windows.
    void wheelScrollsTheForm_data()
    {
        // The kind travels as an int and is cast back in the test. An empty id chooses a creation
        // window, any other id a record shown in a plain window.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("id"); // empty: a creation window
        QTest::newRow("location") << int(ItemKind::location) << "P1";
        QTest::newRow("area") << int(ItemKind::area) << "A1";
        QTest::newRow("point of interest") << int(ItemKind::poi) << "X1";
        QTest::newRow("new location") << int(ItemKind::location) << "";
        QTest::newRow("new area") << int(ItemKind::area) << "";
        QTest::newRow("new point of interest") << int(ItemKind::poi) << "";
    }
    void wheelScrollsTheForm()
    {
        QFETCH(int, kind);
        QFETCH(QString, id);
        EditingFixture f;
        f.store.setPOIs({rideOf(f)});
        f.selection.setSidebar(SidebarItem::forResort(f.r1));

        // Owns the whole window in both cases. The editor is a child of it, so the plain pointer
        // below stays usable until the window goes at the end of the test.
        std::unique_ptr<QWidget> window;
        InspectorEditor *editor = nullptr;
        if (id.isEmpty()) {
            auto *creation = new CreationWindow(ItemKind(kind), QStringLiteral("New"), f.store, f.selection);
            window.reset(creation);
            editor = creation->editor();
        } else {
            window = std::make_unique<QWidget>();
            auto *layout = new QVBoxLayout(window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            editor = makeInspectorEditor(ItemKind(kind), environment(f), window.get());
            layout->addWidget(editor);
            editor->showRecord(id);
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Made as small as a creation window may get, so that the form no longer fits. Without a
        // scrolling form, a wheel turn would have nothing to move and the checks below could not
        // hold.
        window->resize(CreationWindow::minimumSide, CreationWindow::minimumSide);
        QTRY_VERIFY(editor->scrollArea()->isScrolling());
        QScrollBar *scrollBar = editor->scrollArea()->verticalScrollBar();
        const QList<QWidget *> controls = valueControls(editor->form());
        // Guards against a loop that passes because it found nothing to turn the wheel over.
        QVERIFY(controls.size() >= 2);

        // Created after the record is loaded, so only changes made by the wheel are counted.
        QSignalSpy edits(&editor->session(), &EditorSession::editedChanged);
        for (QWidget *control : controls) {
            // The wheel event is aimed at the middle of the control, which therefore has to be in
            // view. This call may scroll by itself, so the scroll position is read after it.
            editor->scrollArea()->ensureWidgetVisible(control);
            const auto *combo = qobject_cast<QComboBox *>(control);
            const int index = combo ? combo->currentIndex() : -1;
            // Towards the end of the form, unless it is there already.
            const int notches = scrollBar->value() < scrollBar->maximum() ? 1 : -1;
            const int before = scrollBar->value();
            turnWheel(control, notches);
            // Strictly greater or smaller: a control that swallowed the wheel would leave the bar
            // where it was. The object name tells which control it was.
            QVERIFY2(notches > 0 ? scrollBar->value() > before : scrollBar->value() < before,
                     qPrintable(control->objectName()));
            if (combo)
                QCOMPARE(combo->currentIndex(), index);
        }
        // Covers what the index check cannot, such as a spin box or a slider: none of them may
        // have changed the session's record.
        QCOMPARE(edits.size(), 0);
    }

    // Quotation marks as the user enters them. Typed key by key, a mark at the end
    // opens after white space, an opening bracket or at the start; a paste follows
    // the fixer's rules. What the field shows is what is saved.
    void quotationMarks_data()
    {
        // Typing and pasting differ in one case: a mark at the end after a space. Typed, "The \""
        // gets an opening mark, since a word is expected to follow; pasted, the same text gets a
        // closing one. In "Rock 'n' Roll" the first mark follows a space and opens, the second
        // follows a letter and closes.
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("stored");
        const QString cove = QStringLiteral(u"\u201CCove\u201D");
        QTest::newRow("typed double") << false << "\"Cove\"" << cove;
        QTest::newRow("typed single") << false << "'Cove'" << QStringLiteral(u"\u2018Cove\u2019");
        QTest::newRow("typed after a word") << false << "Pirate's \"Cove\"" << QStringLiteral(u"Pirate\u2019s \u201CCove\u201D");
        QTest::newRow("typed after a parenthesis") << false << "(\"Cove\")" << QStringLiteral(u"(\u201CCove\u201D)");
        QTest::newRow("typed after a bracket") << false << "['Cove']" << QStringLiteral(u"[\u2018Cove\u2019]");
        QTest::newRow("typed single after a space") << false << "Rock 'n' Roll" << QStringLiteral(u"Rock \u2018n\u2019 Roll");
        QTest::newRow("typed after a space, last") << false << "The \"" << QStringLiteral(u"The \u201C");
        QTest::newRow("typed after a letter, last") << false << "Cove\"" << QStringLiteral(u"Cove\u201D");
        QTest::newRow("typed apostrophe") << false << "It's" << QStringLiteral(u"It\u2019s");
        QTest::newRow("pasted title") << true << "Pirate's \"Cove\"" << QStringLiteral(u"Pirate\u2019s \u201CCove\u201D");
        QTest::newRow("pasted, a mark last after a space") << true << "The \"" << QStringLiteral(u"The \u201D");
        QTest::newRow("pasted single at the start") << true << "'Cove'" << QStringLiteral(u"\u2018Cove\u2019");
    }
    void quotationMarks()
    {
        QFETCH(bool, pasted);
        QFETCH(QString, entered);
        QFETCH(QString, stored);
        EditingFixture f;
        LocationInspector editor(environment(f));
        QLineEdit *title = emptiedTitle(editor);
        if (pasted) {
            // The pasted text arrives in one change instead of one per key, so the whole of it is
            // handled at once. The clipboard is shared by the application and keeps this text
            // after the test.
            QApplication::clipboard()->setText(entered);
            QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(title, entered);
        }
        QCOMPARE(title->text(), stored);
        QCOMPARE(editor.locationSession().edited().title, stored);

        // Has to exist before the click, or a success signalled at once would be missed.
        QSignalSpy saved(&editor.session(), &EditorSession::writeSucceeded);
        QTest::mouseClick(editor.actions()->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(saved.count(), 1);
        // Reads the raw title from the document, so the text is compared in three places: the
        // field, the session's record and what was written.
        const std::optional<DocumentFields> document = f.database->document(RecordDocuments::locationsCollection(), QStringLiteral("P1"));
        QVERIFY(document);
        QCOMPARE(*document->find(QStringLiteral("title"))->toString(), stored);
    }

    // A title longer than its field shows its start, also after another record.
    void longTitleShowsItsStart()
    {
        EditingFixture f;
        Location longer = f.p1;
        longer.title = QStringLiteral("The Grand Adventure of the Seven Seas and Everything Beyond Them, Part Two");
        f.store.setLocations({longer, f.h1, f.h2, f.p3});
        LocationInspector editor(environment(f));
        editor.show();
        // The short title of H1 comes first, so the long one arrives as a replacement in a field
        // already in use.
        for (const QString &id : {QStringLiteral("H1"), QStringLiteral("P1")}) {
            editor.showRecord(id);
            QLineEdit *title = editor.titleView()->titleFields()->titleField();
            QCOMPARE(title->cursorPosition(), 0);
            // The caret, before the first letter, stands at the field's start: the
            // text is not scrolled.
            QVERIFY(title->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < title->width() / 8);
        }
    }

    // Prefix and suffix: absent shows empty; once edited they are present text.
    void prefixBecomesPresent()
    {
        EditingFixture f;
        LocationInspector editor(environment(f));
        editor.showRecord(QStringLiteral("P1"));
        editor.show();
        QLineEdit *prefix = editor.titleView()->titleFields()->prefixField();
        QCOMPARE(prefix->text(), QString());
        typeInto(prefix, QStringLiteral("a"));
        QTest::keyClick(prefix, Qt::Key_Backspace);
        // Present but empty differs from absent. The record had no prefix and now has an empty
        // one, so it counts as modified although the field looks as it did at the start.
        QCOMPARE(editor.locationSession().edited().titlePrefix, std::optional<QString>(QString()));
        QVERIFY(editor.session().isModified());
    }

    // The identifier field shows the session's verdict after the first change.
    void identifierField()
    {
        EditingFixture f;
        LocationInspector editor(environment(f));
        editor.showRecord(QStringLiteral("P1"));
        editor.show();
        IDTextField *id = editor.titleView()->idField();
        // The environment is for updating, and an existing record is not offered a generated
        // identifier.
        QVERIFY(!id->generateButton());
        QCOMPARE(id->statusSymbol()->toolTip(), IDTextField::validText());
        id->setFocus();
        id->selectAll();
        QTest::keyClicks(id, QStringLiteral("H1"));
        // H1 belongs to another location. Save is held back, but Discard stays available, so the
        // user can leave the invalid state.
        QCOMPARE(id->statusSymbol()->toolTip(), IDTextField::invalidText());
        QVERIFY(!editor.actions()->saveButton()->isEnabled());
        QVERIFY(editor.actions()->discardButton()->isEnabled());
        // Two presses, one for each character of "H1", which leaves the field empty.
        QTest::keyClick(id, Qt::Key_Backspace);
        QTest::keyClick(id, Qt::Key_Backspace);
        QCOMPARE(id->statusSymbol()->toolTip(), IDTextField::invalidText()); // empty
        QTest::keyClicks(id, QStringLiteral("a/b"));
        QCOMPARE(id->statusSymbol()->toolTip(), IDTextField::invalidText());
        id->selectAll();
        // The record's own identifier is in the store as well, yet it is valid again: the check
        // for duplicates does not count the record being edited.
        QTest::keyClicks(id, QStringLiteral("P1"));
        QCOMPARE(id->statusSymbol()->toolTip(), IDTextField::validText());
        // 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12, and four hyphens between them. The
        // pattern below also demands capital letters.
        QCOMPARE(IDTextField::newID().size(), 36);
        const QString fresh = IDTextField::newID();
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(fresh)
                    .hasMatch());
        QVERIFY(fresh != IDTextField::newID());
    }

    void actionTexts()
    {
        // The button and the title keep the capitals of the kind's name; the message puts it in
        // lower case, as it stands within a sentence.
        const QString poi = QStringLiteral("Point of Interest");
        QCOMPARE(InspectorActions::deleteButtonText(poi), QStringLiteral(u"Delete Point of Interest\u2026"));
        QCOMPARE(InspectorActions::deleteTitleText(poi), QStringLiteral("Delete Point of Interest?"));
        QCOMPARE(InspectorActions::deleteMessageText(poi),
                 QStringLiteral(u"Do you want to delete this point of interest? You can\u2019t undo this action."));
        QCOMPARE(InspectorActions::createButtonText(QStringLiteral("Location")), QStringLiteral("Create Location"));
    }

    // The bar's states and its end of the command channel.
    void actionBarChannel()
    {
        EditingFixture f;
        CommandManager channel;
        // Counts the bar's reports on whether the item can be saved. The steps below rely on the
        // running total: 1 after showing, 2 after the first edit, 3 after the save, 4 after the
        // next edit.
        QSignalSpy reports(&channel, &CommandManager::itemCanBeSaved);
        LocationInspector editor(environment(f, &channel));
        editor.showRecord(QStringLiteral("H1"));
        InspectorActions *bar = editor.actions();
        QCOMPARE(reports.count(), 0); // not shown yet
        editor.show();
        QCOMPARE(reports.count(), 1);
        QCOMPARE(reports.at(0).at(0).toBool(), false);
        QVERIFY(!bar->saveButton()->isEnabled());
        QVERIFY(!bar->discardButton()->isEnabled());
        QVERIFY(bar->deleteButton()->isVisible()); // H1 has no areas
        QCOMPARE(bar->deleteButton()->text(), QStringLiteral(u"Delete Location\u2026"));
        QVERIFY(bar->saveButton()->shortcut().isEmpty()); // Ctrl+S is the window's action

        typeInto(editor.titleView()->titleFields()->titleField(), QStringLiteral("abc"));
        // Three keys were typed, but the answer changed once, from false to true. The bar reports
        // changes of the condition, not changes of the record.
        QCOMPARE(reports.count(), 2); // once, not per keystroke
        QCOMPARE(reports.at(1).at(0).toBool(), true);
        QVERIFY(bar->saveButton()->isEnabled());

        // A signal on the channel saves when the condition holds.
        channel.sendSaveItem();
        Fixture::settle();
        // filter() keeps the requests containing "update", so this checks both that there was one
        // and that it went to H1.
        QCOMPARE(f.database->requests().filter(QStringLiteral("update")), QStringList{QStringLiteral("update locations/H1")});
        // The save leaves nothing modified, and the bar reports that without being asked.
        QCOMPARE(reports.count(), 3);
        QCOMPARE(reports.at(2).at(0).toBool(), false);
        channel.sendSaveItem(); // nothing to save now
        Fixture::settle();
        QCOMPARE(f.database->requests().filter(QStringLiteral("update")).size(), 1);

        // Going away reports nothing, and a detached bar saves nothing.
        typeInto(editor.titleView()->titleFields()->titleField(), QStringLiteral("d"));
        QCOMPARE(reports.count(), 4);
        // At this point there is an edit that could be saved. The count of updates stays at 1 only
        // because the bar no longer listens to the channel.
        editor.detach();
        channel.sendSaveItem();
        Fixture::settle();
        QCOMPARE(f.database->requests().filter(QStringLiteral("update")).size(), 1);
        editor.hide();
        QCOMPARE(reports.count(), 4);
    }

    void deleteConfirmation_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void deleteConfirmation()
    {
        QFETCH(bool, confirm);
        EditingFixture f;
        AreaInspector editor(environment(f));
        editor.showRecord(QStringLiteral("A2"));
        editor.show();
        QVERIFY(editor.actions()->deleteButton()->isVisible());
        QTest::mouseClick(editor.actions()->deleteButton(), Qt::LeftButton);
        // A click on Delete only asks. The session remembers that an answer is due, and nothing is
        // sent to the database yet.
        QVERIFY(editor.session().deletionPending());
        QMessageBox *box = editor.actions()->deleteConfirmation();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Delete Area?"));
        QCOMPARE(box->informativeText(), QStringLiteral(u"Do you want to delete this area? You can\u2019t undo this action."));
        auto *button = box->findChild<QPushButton *>(confirm ? QStringLiteral("confirmDeleteButton")
                                                             : QStringLiteral("cancelDeleteButton"));
        QTest::mouseClick(button, Qt::LeftButton);
        // Either answer ends the waiting. The difference shows in the requests: one delete after
        // confirming, none after cancelling.
        QVERIFY(!editor.session().deletionPending());
        Fixture::settle();
        QCOMPARE(f.database->requests().filter(QStringLiteral("delete")).size(), confirm ? 1 : 0);
    }

    // A message box over an editor is wide enough for its window title, with room
    // for the title bar's icon and buttons: the delete confirmation and a failed save.
    void dialogsShowTheirTitleWhole_data()
    {
        QTest::addColumn<bool>("failedSave");
        QTest::addColumn<QString>("title");
        QTest::newRow("delete confirmation") << false << "Delete Point of Interest?";
        QTest::newRow("failed save") << true << "The point of interest \u201CRide X1 with a Long Name\u201D (X1) could not be saved.";
    }
    void dialogsShowTheirTitleWhole()
    {
        QFETCH(bool, failedSave);
        QFETCH(QString, title);
        EditingFixture f;
        f.store.setPOIs({rideOf(f)});
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        EditorEnvironment env = environment(f);
        // The callback puts the alert over this window, where the test later finds it as a child.
        // It captures the window by reference, and the window outlives the editor because the
        // editor is its child.
        env.reportFailure = [&window](const WriteFailure &failure) { showWriteFailure(&window, failure); };
        InspectorEditor *editor = makeInspectorEditor(ItemKind::poi, env, &window);
        layout->addWidget(editor);
        editor->showRecord(QStringLiteral("X1"));
        QVERIFY(Fixture::showWindow(window));
        QMessageBox *box = nullptr;
        if (failedSave) {
            f.failWrites();
            auto *name = editor->findChild<QLineEdit *>(QStringLiteral("titleField"));
            name->setFocus();
            // The caret stands before the title until it is moved, and the expected sentence has
            // the added words at the end.
            QTest::keyClick(name, Qt::Key_End);
            QTest::keyClicks(name, QStringLiteral(" with a Long Name"));
            QTest::mouseClick(editor->actions()->saveButton(), Qt::LeftButton);
            // The alert appears only once the write has failed, so the search is repeated until it
            // finds one. The assignment inside the condition keeps the box that was found, and the
            // extra parentheses mark it as intended.
            QTRY_VERIFY((box = window.findChild<QMessageBox *>(QStringLiteral("writeFailureAlert"))));
        } else {
            QTest::mouseClick(editor->actions()->deleteButton(), Qt::LeftButton);
            box = editor->actions()->deleteConfirmation();
        }
        // The width is measured only when the box is on screen, since its layout may still change
        // before that.
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QCOMPARE(box->windowTitle(), title);
        QFont titleFont = box->font();
        titleFont.setBold(true);
        // The title in the title bar's bold, an icon and three buttons about a line high.
        const int needed = QFontMetrics(titleFont).horizontalAdvance(title) + 5 * box->fontMetrics().height();
        QVERIFY2(box->width() >= needed, qPrintable(QStringLiteral("%1 < %2").arg(box->width()).arg(needed)));
        box->close();
    }

    // The form: every label in one right-aligned column ending in a colon, the
    // action bar below the form; scrolling only when the form does not fit.
    void formLayout()
    {
        EditingFixture f;
        AreaInspector editor(environment(f));
        editor.showRecord(QStringLiteral("A1"));
        // Tall enough for all rows, so the form must not scroll; the height of 300 further down
        // forces the opposite.
        editor.resize(400, 1400);
        QVERIFY(Fixture::showWindow(editor));
        QStringList labels;
        // -1 means that no label has been seen yet. From the second label on, each right edge may
        // differ from the one before by one pixel at most. A label without a colon at its end is
        // no row label and is passed over.
        int right = -1;
        for (QLabel *label : editor.form()->findChildren<QLabel *>()) {
            if (!label->text().endsWith(u':'))
                continue;
            labels << label->text();
            const int edge = label->geometry().right();
            QVERIFY2(right < 0 || qAbs(edge - right) <= 1, qPrintable(label->text()));
            right = edge;
        }
        for (const char *label : {"Type:", "Order:", "Resort:", "Location:", "Area Group:", "Color:", "Coordinates:"})
            QVERIFY2(labels.contains(QString::fromLatin1(label)), label);
        const QRect bar = editor.actions()->geometry();
        QCOMPARE(bar.bottom(), editor.rect().bottom());
        QVERIFY(!editor.scrollArea()->isScrolling());
        editor.resize(400, 300);
        // The new size takes effect through the event loop, so scrolling is awaited. The bar has
        // to stay at the bottom edge and must not cover the scrolling part.
        QTRY_VERIFY(editor.scrollArea()->isScrolling());
        QCOMPARE(editor.actions()->geometry().bottom(), editor.rect().bottom());
        QVERIFY(editor.actions()->geometry().top() >= editor.scrollArea()->geometry().bottom());
    }

    // The delete button follows the store without a new selection.
    void deleteOfferFollowsStore()
    {
        EditingFixture f;
        ResortInspector editor(environment(f));
        editor.showRecord(QStringLiteral("R2"));
        editor.show();
        // R2 still has a location, H2, and a resort with locations cannot be deleted. The divider
        // belongs to the button and is hidden with it.
        QVERIFY(!editor.actions()->deleteButton()->isVisible());
        QVERIFY(!editor.actions()->deleteDivider()->isVisible());
        f.store.setLocations({f.p1, f.h1, f.p3}); // the last location of R2 is gone
        // Checked without waiting: the editor reacts within setLocations(), and no new selection
        // or call of showRecord() is needed.
        QVERIFY(editor.actions()->deleteButton()->isVisible());
        QVERIFY(editor.actions()->saveButton()->isVisible());
    }

    // The pickers write only what the user chooses, never because they were filled.
    void pickersWriteOnlyChoices()
    {
        EditingFixture f;
        AreaInspector editor(environment(f));
        editor.showRecord(QStringLiteral("A1"));
        editor.show();
        QVERIFY(!editor.session().isModified());
        QCOMPARE(editor.resortPicker()->currentText(), QStringLiteral("Resort R1"));
        QCOMPARE(editor.groupPicker()->currentText(), QStringLiteral("Area G1"));
        // R1 moves from the first place to the second. A picker that kept its position instead of
        // its record would now show another resort, and one that wrote while being filled would
        // mark the record as modified.
        f.store.setResorts({f.r3, f.r1, f.r2, f.r4}); // refilled in another order
        QCOMPARE(editor.resortPicker()->currentText(), QStringLiteral("Resort R1"));
        QVERIFY(!editor.session().isModified());
        // A user's choice: another resort moves the area to that resort's park.
        editor.resortPicker()->setCurrentIndex(editor.resortPicker()->findText(QStringLiteral("Resort R3")));
        // Qt emits activated() only for a choice by the user, not for setCurrentIndex(), so the
        // test has to send it. This is the difference that lets the editor tell a choice from a
        // refill.
        Q_EMIT editor.resortPicker()->activated(editor.resortPicker()->currentIndex());
        QCOMPARE(editor.areaSession().edited().location->id, QStringLiteral("P3"));
        QCOMPARE(editor.locationPicker()->currentText(), QStringLiteral("Location P3"));
        // G1 is not offered for the new location, so the area leaves its group when it moves.
        QCOMPARE(editor.groupPicker()->currentText(), QStringLiteral("None"));
    }

    // A choice row lists the session's entries under headers that cannot be picked,
    // and after a pick the session refuses it shows the record's value again.
    void choiceRowFollowsTheRecord()
    {
        EditingFixture f;
        AreaInspector editor(environment(f));
        editor.showRecord(QStringLiteral("A1"));
        editor.show();
        QComboBox *locations = editor.locationPicker();
        // The headers are entries of the list as well, and "Districts" is there although R1 has
        // none. Rows 0, 2 and 3 are therefore headers, rows 1 and 4 locations.
        QCOMPARE(entries(locations), (QStringList{"Parks", "Location P1", "Districts", "Hotels", "Location H1"}));
        // The flags of single rows are read from the model, because the combo box itself does not
        // tell whether an entry can be picked.
        auto *model = qobject_cast<QStandardItemModel *>(locations->model());
        QVERIFY(model);
        for (int row : {0, 2, 3})
            QVERIFY2(!(model->item(row)->flags() & Qt::ItemIsEnabled), qPrintable(locations->itemText(row)));
        QVERIFY(model->item(1)->flags() & Qt::ItemIsEnabled);
        QCOMPARE(locations->currentText(), QStringLiteral("Location P1"));

        // R2 has no park: the area stays in R1 and the row says so.
        pick(editor.resortPicker(), QStringLiteral("Resort R2"));
        // The pick is refused as a whole: the record keeps its resort, nothing is modified, and
        // the row is set back from "Resort R2" to "Resort R1".
        QCOMPARE(editor.areaSession().edited().resort, f.r1);
        QVERIFY(!editor.session().isModified());
        QCOMPARE(editor.resortPicker()->currentText(), QStringLiteral("Resort R1"));

        pick(locations, QStringLiteral("Location H1"));
        QCOMPARE(editor.areaSession().edited().location->id, QStringLiteral("H1"));
        // H1 has no area groups, so moving there drops the group and leaves "None" as the single
        // entry.
        QCOMPARE(editor.groupPicker()->currentText(), QStringLiteral("None"));
        QCOMPARE(entries(editor.groupPicker()), QStringList{"None"});
    }

    // A group that still has members offers no other type, and says why.
    void groupTypeLocked()
    {
        EditingFixture f;
        AreaInspector editor(environment(f));
        editor.showRecord(QStringLiteral("G1"));
        editor.show();
        // Buttons are fetched by their id in the group, not by their text. The pointers stay in
        // use after G3 is shown, which relies on the editor keeping its buttons from record to
        // record.
        QAbstractButton *area = editor.typePicker()->button(0);
        QAbstractButton *hidden = editor.typePicker()->button(2);
        QVERIFY(!area->isEnabled());
        QVERIFY(!hidden->isEnabled());
        QCOMPARE(area->toolTip(), AreaInspector::typeLockedText());
        QVERIFY(!editor.groupPicker()->isEnabled());
        // G3 has no members, so the same button becomes available again without a new editor.
        editor.showRecord(QStringLiteral("G3"));
        QVERIFY(area->isEnabled());
    }

    // A record the store does not hold gets one stand-in per selection: handing it
    // again is no change, so the editor is not "modified" and saves nothing.
    void stableFallback()
    {
        EditingFixture f;
        LocationInspector editor(environment(f));
        editor.showRecord(QStringLiteral("gone"));
        const Location first = editor.locationSession().given();
        QCOMPARE(first.id, QStringLiteral("gone"));
        editor.showRecord(QStringLiteral("gone"));
        QCOMPARE(editor.locationSession().given(), first);
        QVERIFY(!editor.session().isModified());
        editor.session().save();
        Fixture::settle();
        QVERIFY(f.database->requests().filter(QStringLiteral("update")).isEmpty());
    }

    // The frame's branches.
    void frameBranches_data()
    {
        // The values are ids, with an empty string for no selection. A resort chosen as content
        // and an unknown id end in the same branch, "Not Implemented Yet", while an unknown resort
        // in the sidebar counts as nothing selected.
        QTest::addColumn<QString>("sidebar");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<Inspector::Branch>("branch");
        QTest::addColumn<QString>("label");
        QTest::newRow("nothing") << "" << "" << Inspector::Branch::nothing << "";
        QTest::newRow("resort") << "R1" << "" << Inspector::Branch::resort << "";
        QTest::newRow("unknown resort") << "R9" << "" << Inspector::Branch::nothing << "";
        QTest::newRow("categories") << "Categories" << "" << Inspector::Branch::noItemSelectedForSidebar
                                    << "No Item Selected";
        QTest::newRow("location") << "R1" << "P1" << Inspector::Branch::location << "";
        QTest::newRow("area") << "R1" << "G1" << Inspector::Branch::area << "";
        QTest::newRow("category") << "Categories" << "dining" << Inspector::Branch::noItemSelectedForCategory
                                  << "No Item Selected";
        QTest::newRow("a resort as content") << "R1" << "R2" << Inspector::Branch::notImplemented
                                             << "Not Implemented Yet";
        QTest::newRow("unknown record") << "R1" << "gone" << Inspector::Branch::notImplemented
                                        << "Not Implemented Yet";
    }
    void frameBranches()
    {
        QFETCH(QString, sidebar);
        QFETCH(QString, primary);
        QFETCH(Inspector::Branch, branch);
        QFETCH(QString, label);
        EditingFixture f;
        Inspector inspector(f.store, f.selection, nullptr);
        // "Categories" is a fixed entry of the sidebar. Any other name becomes an item of the type
        // resorts, even R9, for which the store has no record; that is what the row about the
        // unknown resort needs.
        if (sidebar == u"Categories")
            f.selection.setSidebar(SidebarItem::fixedEntry(SidebarItemType::categories, QStringLiteral("Icon/Star")));
        else if (!sidebar.isEmpty())
            f.selection.setSidebar(SidebarItem{sidebar, sidebar, QStringLiteral("Icon/Park"), SidebarItemType::resorts});
        if (!primary.isEmpty())
            f.selection.setContent({ItemRepresentable{primary, primary, QString(), {}}, std::nullopt, std::nullopt});
        // The frame was built before the selection was made and follows it through the event loop,
        // so the branch is read only after settling.
        Fixture::settle();
        QCOMPARE(inspector.branch(), branch);
        QCOMPARE(inspector.label() ? inspector.label()->text() : QString(), label);
        const bool editing = branch == Inspector::Branch::resort || branch == Inspector::Branch::location
                             || branch == Inspector::Branch::area;
        // An editor exists in exactly these three branches. In the others the frame shows a label
        // or nothing.
        QCOMPARE(inspector.editor() != nullptr, editing);
    }

    // The editor stays while records of its kind are selected, and follows them and
    // the store's record of the one shown; an unsaved edit is never replaced.
    void frameKeepsEditor()
    {
        EditingFixture f;
        Inspector inspector(f.store, f.selection, nullptr);
        f.selection.setSidebar(SidebarItem::forResort(f.r1));
        f.selection.setContent({toItem(f.p1), std::nullopt, std::nullopt});
        Fixture::settle();
        InspectorEditor *editor = inspector.editor();
        // The cast is not checked; it holds because P1 is a location and the frame has settled on
        // it. The reference is used again after later selections, which works only as long as the
        // frame keeps this editor.
        auto &session = static_cast<LocationInspector *>(editor)->locationSession();
        Location edit = session.edited();
        edit.title = QStringLiteral("Unsaved");
        session.setEdited(edit);
        // A store update of the record does not replace unsaved edits.
        Location stored = f.p1;
        stored.opening = 1971;
        f.store.setLocations({stored, f.h1, f.h2, f.p3});
        Fixture::settle();
        // The store's record now has the opening year 1971, but the session keeps its edit.
        QCOMPARE(session.edited().title, QStringLiteral("Unsaved"));
        // Another location: the same editor, the edits dropped.
        f.selection.setContent({toItem(f.h1), std::nullopt, std::nullopt});
        Fixture::settle();
        // The pointer is compared, not just the type: a new editor of the same kind would fail
        // here.
        QCOMPARE(inspector.editor(), editor);
        QCOMPARE(session.edited(), f.h1);
        // Back to the first: the store's record now.
        f.selection.setContent({toItem(stored), std::nullopt, std::nullopt});
        Fixture::settle();
        // The year 1971 arrives now and "Unsaved" is gone: moving to H1 has dropped the edit for
        // good.
        QCOMPARE(session.edited(), stored);

        // The resort editor follows the store's record like the others.
        f.selection.setContent({});
        Fixture::settle();
        // With no content selected, the sidebar's resort is shown, so the frame switches to
        // another kind of editor. The location session from above is not used past this point.
        auto *resortEditor = qobject_cast<ResortInspector *>(inspector.editor());
        QVERIFY(resortEditor);
        Resort renamed = f.r1;
        renamed.title = QStringLiteral("Renamed elsewhere");
        f.store.setResorts({renamed, f.r2, f.r3, f.r4});
        Fixture::settle();
        QCOMPARE(resortEditor->resortSession().edited().title, QStringLiteral("Renamed elsewhere"));
    }
    // A resort saved under a new identifier: the editor shows the copy, unmodified,
    // while the sidebar still selects the resort it came from, which stays; the
    // identifier field says so before the save.
    void saveUnderANewIdentifierInTheFrame()
    {
        EditingFixture f;
        // Makes the store follow the fixture's database, so that the saved copy returns to the
        // store and the editor can show it.
        f.followDatabase();
        Inspector inspector(f.store, f.selection, nullptr);
        inspector.show();
        f.selection.select(SidebarItem::forResort(f.r4));
        QTRY_VERIFY(qobject_cast<ResortInspector *>(inspector.editor()));
        auto *editor = qobject_cast<ResortInspector *>(inspector.editor());
        IDTextField *id = editor->titleView()->idField();
        QCOMPARE(id->toolTip(), QString());
        id->setFocus();
        QTest::keyClick(id, Qt::Key_End);
        QTest::keyClicks(id, QStringLiteral("-copy"));
        // The tooltip names the record the copy is made from, and it is there as soon as the
        // identifier differs. After the save it is empty again, since the editor then shows
        // R4-copy under its own identifier.
        QCOMPARE(id->toolTip(), IDTextField::copyText(QStringLiteral("R4")));
        QTest::mouseClick(editor->actions()->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(f.store.hasResort(QStringLiteral("R4-copy")));
        Fixture::settle();
        QCOMPARE(inspector.editor(), editor);
        QVERIFY(!editor->session().isModified());
        QCOMPARE(editor->resortSession().given().id, QStringLiteral("R4-copy"));
        QCOMPARE(id->text(), QStringLiteral("R4-copy"));
        QCOMPARE(id->toolTip(), QString());
        QVERIFY(f.store.hasResort(QStringLiteral("R4")));
        // The sidebar and the editor now name different resorts. The frame must not answer that by
        // loading R4 again, which the checks above would show.
        QCOMPARE(f.selection.sidebar()->id, QStringLiteral("R4"));
    }

    // A change elsewhere while an edit is kept is said above the action bar, with
    // the changed fields in its tooltip; a record deleted elsewhere keeps its editor,
    // Save held back, until the edit is discarded, and then the frame moves on.
    void frameKeepsEditOfDeletedRecord()
    {
        EditingFixture f;
        Inspector inspector(f.store, f.selection, nullptr);
        inspector.resize(400, 800);
        QVERIFY(Fixture::showWindow(inspector));
        // Selects the resort and its location in one step, so the frame goes to the location
        // editor.
        f.selection.select(SidebarItem::forResort(f.r1), QList<ItemRepresentable>{toItem(f.h1)});
        QTRY_VERIFY(qobject_cast<LocationInspector *>(inspector.editor()));
        auto *editor = qobject_cast<LocationInspector *>(inspector.editor());
        QLineEdit *title = editor->titleView()->titleFields()->titleField();
        title->setFocus();
        QTest::keyClick(title, Qt::Key_End);
        QTest::keyClicks(title, QStringLiteral(" West"));
        QVERIFY(!editor->elsewhereLine()->isVisible());

        Location changed = f.h1;
        changed.opening = 1971;
        f.store.setLocations({f.p1, changed, f.h2, f.p3});
        QTRY_VERIFY(editor->elsewhereLine()->isVisible());
        QCOMPARE(editor->elsewhereLine()->text(), QStringLiteral("This record was changed elsewhere."));
        // The tooltip lists the fields that differ by their label. Only the opening year was
        // changed in the store, while the title was changed here.
        QVERIFY2(editor->elsewhereLine()->toolTip().contains(QStringLiteral("Opening Year")),
                 qPrintable(editor->elsewhereLine()->toolTip()));
        QCOMPARE(title->text(), QStringLiteral("Location H1 West"));
        // A change elsewhere does not hold back Save; a deletion, tested next, does.
        QVERIFY(editor->actions()->saveButton()->isEnabled());
        QVERIFY(editor->elsewhereLine()->geometry().bottom() <= editor->actions()->geometry().top());

        // H1 is left out of the list, which is how the store tells that it was deleted.
        f.store.setLocations({f.p1, f.h2, f.p3});
        QTRY_COMPARE(editor->elsewhereLine()->text(), QStringLiteral("This record was deleted elsewhere."));
        // Gives the frame the chance to move on to another branch. It must not do so while there
        // is an unsaved edit.
        Fixture::settle();
        QCOMPARE(inspector.editor(), editor);
        QCOMPARE(title->text(), QStringLiteral("Location H1 West"));
        QVERIFY(!editor->actions()->saveButton()->isEnabled());
        QCOMPARE(editor->actions()->saveButton()->toolTip(), QStringLiteral("This record was deleted elsewhere."));
        QTest::mouseClick(editor->actions()->discardButton(), Qt::LeftButton);
        // With the edit gone nothing holds the editor any more. The selection still names H1,
        // which the store no longer has, so the frame ends in the branch for an unknown record.
        QTRY_COMPARE(inspector.branch(), Inspector::Branch::notImplemented);
    }
};

QTEST_MAIN(TestInspectorKit)
#include "tst_inspectorkit.moc"
