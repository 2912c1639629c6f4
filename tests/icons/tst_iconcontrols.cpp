/*
 * Drives the icon widgets with simulated keys and clicks, then checks what they signal, show and
 * paint. Tests with a _data partner run once per table row, and sentinel values in those tables
 * (an empty string, -1, -2) stand for "nothing submitted", "no colour" and "nothing chosen". Each
 * test builds its own widgets, so tests share no state beyond a constant name list and two
 * helpers, one for typing into a combo box and one for reading pixels. Signal spies are attached
 * after the set-up, so their counts cover only the actions under test.
 */
#include "tst_iconcontrols.h"

#include "support/widgets/OffscreenWindow.h"

#include "icons/ContentUnavailableLabel.h"
#include "icons/IconColorPicker.h"
#include "icons/IconComboBox.h"
#include "icons/SearchField.h"
#include "style/CountBadge.h"
#include "style/VisualStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace {

// The order matters: Park is expected at index 0 and Pizza at index 1. Icon/Beer must stay out,
// because one row below relies on it being unlisted.
const QStringList listed{"Icon/Park", "Icon/Pizza", "Icon/Spa"};

// Begins editing the combo box's field, types `text` over its content and ends editing with Return.
void typeAndSubmit(IconComboBox &combo, const QString &text)
{
    QLineEdit *field = combo.lineEdit();
    field->setFocus();
    // setFocus() delivers a focus-in event only while the window is active, so one is sent by hand
    // to make sure editing begins.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(field, &focusIn);
    field->selectAll();
    // Typing an empty string would send no keys and leave the old text in place; Backspace deletes
    // the selection instead.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// grab() renders a widget even if it was never shown. Callers use widget coordinates as pixel
// coordinates, which match at a device pixel ratio of 1.
QImage grabbed(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void TestIconControls::comboBoxSubmitsOnlyListedNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("submitted"); // empty: nothing submitted
    QTest::addColumn<QString>("fieldAfter");

    QTest::newRow("short name") << "Pizza" << "Icon/Pizza" << "Pizza";
    // The full name is accepted too, and the field keeps it as typed instead of shortening it to
    // "Park".
    QTest::newRow("with prefix") << "Icon/Park" << "Icon/Park" << "Icon/Park";
    // The combo box starts on Icon/Spa, so each rejected entry must bring back "Spa".
    QTest::newRow("unknown name reverts") << "Nowhere" << "" << "Spa";
    QTest::newRow("cleared field reverts") << "" << "" << "Spa";
    QTest::newRow("catalog name not listed") << "Beer" << "" << "Spa";
}

void TestIconControls::comboBoxSubmitsOnlyListedNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, submitted);
    QFETCH(QString, fieldAfter);

    QWidget window;
    auto *combo = new IconComboBox(QStringLiteral("Icon/Spa"), listed, &window);
    QVERIFY(Fixture::showWindow(window));
    // The field and the list show names without the "Icon/" prefix, while the constructor and the
    // signal use full names.
    QCOMPARE(combo->currentText(), QStringLiteral("Spa"));
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(0), QStringLiteral("Park"));

    QSignalSpy spy(combo, &IconComboBox::submitted);
    typeAndSubmit(*combo, typed);
    if (submitted.isEmpty()) {
        QCOMPARE(spy.size(), 0);
    } else {
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), submitted);
    }
    QCOMPARE(combo->currentText(), fieldAfter);
}

void TestIconControls::comboBoxChecksTheListItShows()
{
    QWidget window;
    auto *combo = new IconComboBox(QStringLiteral("Icon/Park"), {"Icon/Park", "Icon/Pizza"}, &window);
    QVERIFY(Fixture::showWindow(window));
    combo->refresh(QStringLiteral("Icon/Park"), {"Icon/Park", "Icon/Beer"});
    // Both lists hold two names, so the count only proves that the old entries were replaced and
    // not added to; the text of item 1 shows which list is in use.
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(1), QStringLiteral("Beer"));

    QSignalSpy spy(combo, &IconComboBox::submitted);
    typeAndSubmit(*combo, QStringLiteral("Beer"));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Icon/Beer"));

    // No longer listed: reverts to the text editing began with.
    combo->refresh(QStringLiteral("Icon/Beer"), {"Icon/Park", "Icon/Beer"});
    typeAndSubmit(*combo, QStringLiteral("Pizza"));
    // Still the single submission of Beer from above: Pizza was in the constructor's list but not
    // in the refreshed one.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(combo->currentText(), QStringLiteral("Beer"));

    // Every update shows the caller's icon, dropping what was typed.
    combo->lineEdit()->setText(QStringLiteral("Pa"));
    combo->refresh(QStringLiteral("Icon/Park"), {"Icon/Park", "Icon/Beer"});
    QCOMPARE(combo->currentText(), QStringLiteral("Park"));
}

void TestIconControls::comboBoxListChoiceSubmits()
{
    QWidget window;
    auto *combo = new IconComboBox(QStringLiteral("Icon/Spa"), listed, &window);
    QVERIFY(Fixture::showWindow(window));
    QSignalSpy spy(combo, &IconComboBox::submitted);
    // Choosing an entry of the list submits it at once.
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    // The popup may take a few turns of the event loop to appear, and its entry rectangles are
    // only useful once it has been laid out.
    QTRY_VERIFY(list->isVisible());
    const QRect entry = list->visualRect(list->model()->index(1, 0));
    // visualRect() answers in viewport coordinates, so the click has to go to the viewport and not
    // to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Icon/Pizza"));
    QCOMPARE(combo->currentText(), QStringLiteral("Pizza"));
}

void TestIconControls::colorPickerCells()
{
    IconColorPicker picker(false);
    const auto &swatches = picker.swatches();
    QCOMPARE(swatches.size(), 13);
    QCOMPARE(picker.accessibleName(), QStringLiteral("Color"));
    // These positions are the cell numbers used by the other picker tests: Blue is 8, Violet 9 and
    // Brown 12.
    const QStringList names{"Default", "Red",  "Orange", "Yellow", "Lime",   "Green", "Teal",
                            "Aqua",    "Blue", "Violet", "Purple", "Pink",   "Brown"};
    for (int i = 0; i < 13; ++i) {
        QCOMPARE(swatches.at(i)->swatchName(), names.at(i));
        QCOMPARE(swatches.at(i)->toolTip(), names.at(i));
        QCOMPARE(swatches.at(i)->accessibleName(), names.at(i));
        // A 24-point swatch with room for the outer half of its ring.
        QCOMPARE(swatches.at(i)->size(), QSize(26, 26));
    }
    // The constructor flag changes the first cell from "Default" to "Inherit". The temporary
    // picker owns the swatch and lives until the comparison has finished.
    QCOMPARE(IconColorPicker(true).swatches().at(0)->swatchName(), QStringLiteral("Inherit"));

    // Seven to a row: the eighth cell starts the second row under the first.
    QVERIFY(Fixture::showWindow(picker));
    // Cells 0 to 6 form the first row and 7 to 12 the second. Positions are read only after
    // showing, when the layout has placed the cells.
    QCOMPARE(swatches.at(7)->x(), swatches.at(0)->x());
    QVERIFY(swatches.at(7)->y() > swatches.at(0)->y());
    QCOMPARE(swatches.at(6)->y(), swatches.at(0)->y());
    QVERIFY(swatches.at(6)->x() > swatches.at(5)->x());
    // The ring's overhang comes out of the spacing: cells stay 24 points plus the spacing apart.
    const auto *grid = static_cast<QGridLayout *>(picker.layout());
    // With a style spacing of 6, the grid spacing is 6 - 2 = 4 and the distance between cells is
    // 26 + 4 = 30, the same as 24 + 6.
    QCOMPARE(swatches.at(1)->x() - swatches.at(0)->x(), 26 + grid->horizontalSpacing());
    QCOMPARE(grid->horizontalSpacing() + 2, picker.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
}

void TestIconControls::colorPickerSelection_data()
{
    QTest::addColumn<int>("color"); // -1: none
    // With no colour set, the ring belongs to cell 0, so exactly one cell is ringed in every row.
    QTest::addColumn<int>("ringedCell");
    QTest::newRow("none") << -1 << 0;
    QTest::newRow("red") << int(Theme::ItemColor::red) << 1;
    QTest::newRow("violet") << int(Theme::ItemColor::violet) << 9;
    QTest::newRow("purple") << int(Theme::ItemColor::purple) << 10;
    QTest::newRow("brown") << int(Theme::ItemColor::brown) << 12;
}

void TestIconControls::colorPickerSelection()
{
    QFETCH(int, color);
    QFETCH(int, ringedCell);
    IconColorPicker picker(false);
    // Stays empty for -1, which is how the picker is told that no colour is set.
    std::optional<Theme::ItemColor> value;
    if (color >= 0)
        value = Theme::ItemColor(Theme::ItemColor::Value(color));
    picker.setIconColor(value);
    for (int i = 0; i < 13; ++i) {
        ItemColorSelectionButton *swatch = picker.swatches().at(i);
        QCOMPARE(swatch->isSelected(), i == ringedCell);
        QCOMPARE(swatch->isChecked(), i == ringedCell);
        // The ring is stroked along the 24-point swatch's outline (radius 12 around the
        // centre at 13, 13), one point outside and one inside; the disc is inset by 3
        // points (radius 9), leaving a gap of two points.
        const QImage image = grabbed(swatch);
        // The corner is about 18 points from the centre, outside even the ring's outer radius of
        // 13, so it shows plain background.
        const QRgb background = image.pixel(0, 0);
        // Going down the column through the centre, pixel row 0 covers radius 12 to 13 and row 1
        // covers 11 to 12: the two halves of the ring. Row 3 covers 9 to 10, which lies in the gap
        // and must stay background whether or not the cell is ringed.
        QCOMPARE(image.pixel(13, 0) != background, i == ringedCell);
        QCOMPARE(image.pixel(13, 1) != background, i == ringedCell);
        QCOMPARE(image.pixel(13, 3), background);
        // The disc is painted for every cell, including the one for no colour.
        QVERIFY(image.pixel(13, 13) != background);
    }
}

void TestIconControls::colorPickerClicks()
{
    IconColorPicker picker(true);
    picker.setIconColor(Theme::ItemColor(Theme::ItemColor::blue));
    QVERIFY(Fixture::showWindow(picker));
    QSignalSpy spy(&picker, &IconColorPicker::iconColorChanged);

    // Cell 2 is orange; (12, 12) is next to the centre of the 26-point cell.
    QTest::mouseClick(picker.swatches().at(2), Qt::LeftButton, {}, QPoint(12, 12));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<std::optional<Theme::ItemColor>>(),
             std::optional<Theme::ItemColor>(Theme::ItemColor::orange));
    QCOMPARE(picker.iconColor(), std::optional<Theme::ItemColor>(Theme::ItemColor::orange));
    QVERIFY(picker.swatches().at(2)->isSelected());
    // Cell 8 is the blue set at the start: choosing another colour must take its ring away.
    QVERIFY(!picker.swatches().at(8)->isSelected());

    // The no-colour swatch clears; clicking the chosen swatch again sets the same value.
    QTest::mouseClick(picker.swatches().at(0), Qt::LeftButton, {}, QPoint(12, 12));
    QCOMPARE(picker.iconColor(), std::nullopt);
    QTest::mouseClick(picker.swatches().at(0), Qt::LeftButton, {}, QPoint(12, 12));
    // Orange, no colour, and no colour again: a click on the already chosen swatch is reported
    // too, though the value does not change.
    QCOMPARE(spy.size(), 3);
    QCOMPARE(spy.at(2).at(0).value<std::optional<Theme::ItemColor>>(), std::nullopt);
    QVERIFY(picker.swatches().at(0)->isChecked());

    // Outside the circle (a corner of the cell) is not the swatch.
    QTest::mouseClick(picker.swatches().at(5), Qt::LeftButton, {}, QPoint(1, 1));
    // (1, 1) is about 17 points from the centre at (13, 13), beyond the ring's outer edge, so no
    // fourth signal arrives.
    QCOMPARE(spy.size(), 3);
}

void TestIconControls::colorPickerKeyboard_data()
{
    // Keys: arrows (<, >, ^, v), Home (H), End (E), Space (S). The picker starts on blue.
    QTest::addColumn<QString>("keys");
    // Cell holding the focus mark after the keys; it moves independently of the chosen colour.
    QTest::addColumn<int>("marked");
    QTest::addColumn<int>("chosen"); // -2: nothing chosen, -1: no colour
    QTest::newRow("right moves the ring only") << ">" << 9 << -2;
    // Blue is cell 8 and a row has seven cells, so up leads to 8 - 7 = 1.
    QTest::newRow("up a row") << "^" << 1 << -2;
    // Down would lead to 8 + 7 = 15, past the last cell, 12; the mark neither wraps nor jumps to
    // the end.
    QTest::newRow("down past the last row stays") << "v" << 8 << -2;
    QTest::newRow("left of the first stays") << "H<" << 0 << -2;
    QTest::newRow("space chooses") << ">>S" << 10 << int(Theme::ItemColor::purple);
    QTest::newRow("home chooses no colour") << "HS" << 0 << -1;
    // End marks cell 12, left goes to 11, and Space chooses that cell's colour, pink.
    QTest::newRow("end, left") << "E<S" << 11 << int(Theme::ItemColor::pink);
}

void TestIconControls::colorPickerKeyboard()
{
    QFETCH(QString, keys);
    QFETCH(int, marked);
    QFETCH(int, chosen);
    IconColorPicker picker(false);
    picker.setIconColor(Theme::ItemColor(Theme::ItemColor::blue));
    picker.show();
    // Focus only takes effect in an active window, so the test waits for activation before giving
    // the picker focus.
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    QSignalSpy spy(&picker, &IconColorPicker::iconColorChanged);
    picker.setFocus(Qt::TabFocusReason);
    // The mark starts on the chosen colour's cell, here blue, and not on the first cell.
    QCOMPARE(picker.focusedSwatch(), 8);
    // at() throws for a character without an entry, so a new key letter in the table needs an
    // entry here as well.
    const std::map<QChar, Qt::Key> keyOf{{u'<', Qt::Key_Left}, {u'>', Qt::Key_Right}, {u'^', Qt::Key_Up},
                                         {u'v', Qt::Key_Down},  {u'H', Qt::Key_Home},  {u'E', Qt::Key_End},
                                         {u'S', Qt::Key_Space}};
    // Keys go to the picker itself, not to a swatch: it holds the keyboard focus and moves the
    // mark among its cells.
    for (const QChar key : keys)
        QTest::keyClick(&picker, keyOf.at(key));
    QCOMPARE(picker.focusedSwatch(), marked);
    for (int i = 0; i < 13; ++i)
        QCOMPARE(picker.swatches().at(i)->isFocusMarked(), i == marked);
    if (chosen == -2) {
        QCOMPARE(spy.size(), 0);
        QCOMPARE(picker.iconColor(), std::optional<Theme::ItemColor>(Theme::ItemColor::blue));
    } else {
        // One signal in total: the arrow, Home and End keys before Space must not report anything.
        QCOMPARE(spy.size(), 1);
        const std::optional<Theme::ItemColor> expected =
            chosen < 0 ? std::nullopt : std::optional(Theme::ItemColor(Theme::ItemColor::Value(chosen)));
        QCOMPARE(picker.iconColor(), expected);
        QVERIFY(picker.swatches().at(marked)->isSelected());
    }
    // The ring on the marked swatch is drawn in the highlight colour.
    const QImage image = grabbed(picker.swatches().at(marked));
    // Pixel (13, 0) lies in the outer half of the ring, clear of the disc and its colour.
    const QColor ring = image.pixelColor(13, 0);
    const QColor highlight = picker.palette().color(QPalette::Highlight);
    // Only hues are compared, with 20 degrees of tolerance for blending at the edge. A nearly grey
    // highlight has no useful hue, so the check is waived for it.
    QVERIFY2(std::abs(ring.hue() - highlight.hue()) < 20 || highlight.saturation() < 30,
             qPrintable(ring.name() + u' ' + highlight.name()));
}

// Tab reaches the picker once, whatever its thirteen swatches, and its focus shows.
void TestIconControls::colorPickerIsOneTabStop()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *picker = new IconColorPicker(true, &window);
    auto *after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(picker);
    layout->addWidget(after);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    // Taken while the line edit has the focus; it serves as the reference both for the focus
    // showing and for it vanishing without a trace.
    const QImage unfocused = picker->grab().toImage();
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), picker);
    QVERIFY(picker->grab().toImage() != unfocused);
    // No colour was set, so the mark starts on cell 0.
    QVERIFY(picker->swatches().at(0)->isFocusMarked());
    // The second Tab must leave the picker instead of moving to the next swatch.
    QTest::keyClick(picker, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
    QVERIFY(!picker->swatches().at(0)->isFocusMarked());
    QCOMPARE(picker->grab().toImage(), unfocused);
    // Shift+Tab arrives as Key_Backtab with the Shift modifier, so both are given.
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), picker);
    QTest::keyClick(picker, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), before);
}

void TestIconControls::toolTipText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString word = QStringLiteral("Wonderful ");
    // "Wonderful " has 10 characters; eight of them make 80, less the trailing space.
    const QString line = word.repeated(8).trimmed(); // 79 characters
    QTest::newRow("short") << "Big Thunder" << "Big Thunder";
    QTest::newRow("lines kept") << "Prefix\nTitle\nSuffix" << "Prefix\nTitle\nSuffix";
    // The limit is 80 characters a line. Adding a space and 9 more letters to 79 gives 89, so the
    // line breaks at the space, which the line break replaces.
    QTest::newRow("wrapped at a space") << (line + u' ' + word.trimmed()) << (line + u'\n' + word.trimmed());
    QTest::newRow("one long word cut")
        << QString(100, u'W') << (QString(80, u'W') + u'\n' + QString(20, u'W'));
    // 481 characters are one more than six full lines hold. Five lines stay whole and the sixth
    // gives up one character for the ellipsis: 79 + 1 = 80.
    QTest::newRow("cut after six lines")
        << QString(6 * 80 + 1, u'W') << QString(QString(80, u'W') + u'\n').repeated(5) + QString(79, u'W') + u'\u2026';
    // The sixth line is short, so the ellipsis is added to "f" without removing anything.
    QTest::newRow("a seventh line is left out")
        << QStringLiteral("a\nb\nc\nd\ne\nf\ng") << QStringLiteral("a\nb\nc\nd\ne\nf\u2026");
    // A character outside the basic plane is never split.
    const QString emoji = QStringLiteral(u"\U0001F3A2");
    // The emoji takes two UTF-16 units, the 80th and 81st here. Breaking after 80 would separate
    // them, so the line ends after 79 and the emoji moves down whole.
    QTest::newRow("astral character at the cut")
        << (QString(79, u'W') + emoji + u'W') << (QString(79, u'W') + u'\n' + emoji + u'W');
}

void TestIconControls::toolTipText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(VisualStyle::toolTipText(text), shown);
}

void TestIconControls::searchFieldReportsEdits()
{
    int clears = 0;
    // The callback counts clears in a local that is declared before the field and so outlives it.
    SearchField field(QStringLiteral("Search"), [&clears] { ++clears; });
    QCOMPARE(field.placeholderText(), QStringLiteral("Search"));
    QSignalSpy spy(&field, &SearchField::searchTextChanged);

    QTest::keyClicks(&field, QStringLiteral("abc"));
    QCOMPARE(spy.size(), 3);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("a"));
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("ab"));
    QCOMPARE(spy.at(2).at(0).toString(), QStringLiteral("abc"));
    QCOMPARE(clears, 0);

    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&field, Qt::Key_Backspace);
    // Deleting gives "ab", "a" and "", each reported like a typed letter. Only the step to empty
    // runs the clear callback, hence one clear.
    QCOMPARE(spy.size(), 6);
    QCOMPARE(spy.last().at(0).toString(), QString());
    QCOMPARE(clears, 1);

    // Text set from outside is shown, but neither reported nor a clear.
    field.setText(QStringLiteral("Park"));
    field.setText(QString());
    // The field is empty just as before these calls, so only the unchanged counts below show that
    // setText() stayed silent.
    QCOMPARE(field.text(), QString());
    QCOMPARE(spy.size(), 6);
    QCOMPARE(clears, 1);
}

void TestIconControls::badgeText_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0";
    // Thousands are separated by commas, and the same text serves as the badge's accessible name.
    QTest::newRow("thousands") << qint64(1234) << "1,234";
    QTest::newRow("millions") << qint64(1234567) << "1,234,567";
    QTest::newRow("negative") << qint64(-12) << "-12";
}

void TestIconControls::badgeText()
{
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(CountBadge::text(count), text);
    QCOMPARE(CountBadge(count).accessibleName(), text);
}

void TestIconControls::badgeSize()
{
    const QFont base = QApplication::font();
    // Short numbers still get the 24-point minimum plus 6 points each side.
    QCOMPARE(CountBadge::size(0, false, base).width(), 24 + 12);
    // The bold font of a prominent badge does not push a single digit past the minimum: 24 + 2 * 6
    // = 36.
    QCOMPARE(CountBadge::size(7, true, base).width(), 24 + 12);
    // Measured with the badge's own font, which need not match the application font it is derived
    // from.
    const QFontMetrics metrics(CountBadge::font(base, false));
    QCOMPARE(CountBadge::size(0, false, base).height(), metrics.height() + 4);
    QVERIFY(CountBadge::size(1234567, false, base).width() > 36);
    // Digits of equal width.
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("1111")), metrics.horizontalAdvance(QStringLiteral("8888")));

    CountBadge badge(5);
    const QSize small = badge.sizeHint();
    // The size hint must follow the new count, or a layout would keep the width meant for one
    // digit.
    badge.setCount(123456);
    QVERIFY(badge.sizeHint().width() > small.width());
}

void TestIconControls::badgeLooks()
{
    const QFont base = QApplication::font();
    QVERIFY(CountBadge::font(base, true).bold());
    QVERIFY(!CountBadge::font(base, false).bold());

    CountBadge prominent(3, true);
    // Nothing lays out an unshown badge, so it is given its preferred size before being painted.
    prominent.resize(prominent.sizeHint());
    const QImage accentImage = grabbed(&prominent);
    // At x = 4 and half the height, the sample falls within the 6-point side padding, left of the
    // digits, so it reads the fill and not the text.
    QColor fill = accentImage.pixelColor(4, accentImage.height() / 2);
    const QColor accent = VisualStyle::accentColor();
    // 75 % accent over the widget's background.
    QVERIFY(qAbs(fill.hue() - accent.hue()) <= 3 || accent.hue() < 0);

    CountBadge plain(3, false);
    plain.resize(plain.sizeHint());
    const QImage plainImage = grabbed(&plain);
    fill = plainImage.pixelColor(4, plainImage.height() / 2);
    // Without prominence the fill must be close to grey: below 40 on a scale up to 255.
    QVERIFY(fill.saturation() < 40);
}

void TestIconControls::noSearchResults()
{
    NoSearchResultsView view(QStringLiteral("Park"));
    QCOMPARE(view.label()->title(), QStringLiteral("No Results for “Park”"));
    QCOMPARE(view.label()->icon(), QStringLiteral("Icon/Search"));
    QVERIFY(view.label()->titleLabel()->font().bold());
    QCOMPARE(view.descriptionLabel()->text(), QStringLiteral("Check the spelling or try a new search."));

    // Typed text is never read as markup (an image tag would load a local file).
    const QString typed = QStringLiteral("<img src=\"/etc/hostname\"> %1 <b>x</b>");
    // The %1 must also survive as typed, so the title may not treat the search text as a pattern
    // with placeholders.
    view.setSearchText(typed);
    QCOMPARE(view.label()->titleLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(view.label()->title(), QStringLiteral("No Results for “") + typed + QStringLiteral("”"));
    // Looks at all labels in the view, so one added later is covered as well. Labels without text,
    // such as those holding an image, are skipped.
    for (QLabel *label : view.findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }
}

void TestIconControls::emptyStateLabel()
{
    ContentUnavailableLabel label(QStringLiteral("No Icons"), QStringLiteral("Icon/CircleQuestion"));
    QCOMPARE(label.title(), QStringLiteral("No Icons"));
    QCOMPARE(label.imageLabel()->width(), 64);
    const QPixmap image = label.imageLabel()->pixmap();
    // The device-independent size is checked because the pixmap holds more pixels on a
    // high-density screen.
    QCOMPARE(image.deviceIndependentSize().width(), 64.0);
    QVERIFY(!image.isNull());
    // The label is created without a parent, so the test has to delete it.
    const std::unique_ptr<QLabel> plain(VisualStyle::plainTextLabel(QStringLiteral("<i>x</i>")));
    QCOMPARE(plain->textFormat(), Qt::PlainText);
}

void TestIconControls::serifTitleStyle()
{
    QFont sans(QStringLiteral("DejaVu Sans"));
    // Starting from a light weight shows that the bold comes from serifFontStyle() and not from
    // the font passed in.
    sans.setWeight(QFont::Light);
    const QFont serif = VisualStyle::serifFontStyle(sans);
    // QFontInfo describes the font the system actually matched, not the one requested, so this
    // test needs a bold serif family to be installed.
    const QFontInfo info(serif);
    QVERIFY(info.bold());
    QVERIFY2(info.family().contains(QStringLiteral("Serif")), qPrintable(info.family()));
    QCOMPARE(serif.pointSizeF(), sans.pointSizeF());

    QLabel label(QStringLiteral("Title"));
    VisualStyle::applySerifFontStyle(&label);
    QVERIFY(QFontInfo(label.font()).bold());
}
