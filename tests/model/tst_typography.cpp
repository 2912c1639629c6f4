/*
 * Runs TypographyFixer over small texts and compares the whole result. All tests but the last are
 * table-driven: a slot ending in _data fills rows, and Qt Test calls the slot of the same name
 * without that ending once for each row. Those tests go through fixed(), which builds a fixer for
 * one language, text and HTML setting and calls fix() once. The expected texts are put together
 * from the named marks, so a row shows which mark stands where. The last test compares only the
 * string values of the token kinds.
 */
#include "model/TypographyFixer.h"

#include <QTest>

// Marks used in the expected texts below, named by what they are.
static const QString LDQ = QStringLiteral(u"\u201C"); // left double quotation mark
static const QString RDQ = QStringLiteral(u"\u201D");
static const QString LSQ = QStringLiteral(u"\u2018");
static const QString RSQ = QStringLiteral(u"\u2019"); // also the apostrophe
static const QString NDASH = QStringLiteral(u"\u2013");
static const QString NBSP = QStringLiteral(u"\u00A0");

// A new fixer is built on each call, so nothing carries over from one text to the next. The rows
// of fixesPlainText_data() rely on the defaults, English and plain text.
static QString fixed(const QString &text, const QString &language = QStringLiteral("en"),
                     bool isHTML = false)
{
    return TypographyFixer(language, text, isHTML).fix();
}

class TestTypography : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixesPlainText_data();
    void fixesPlainText();
    void languages_data();
    void languages();
    void html_data();
    void html();
    void fixingTwiceChangesNothing_data();
    void fixingTwiceChangesNothing();
    void reportsTokenKindsByStringValue();
};

void TestTypography::fixesPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("nothing to fix") << QStringLiteral("Space Mountain 2") << QStringLiteral("Space Mountain 2");
    // The emoji takes two UTF-16 units and must come out whole. The en dash already in the text
    // has to stay as well.
    QTest::newRow("non-ASCII kept") << QStringLiteral(u"Caf\u00E9 \U0001F600 \u00F1\u2013x")
                                    << QStringLiteral(u"Caf\u00E9 \U0001F600 \u00F1\u2013x");
    // With HTML off the < starts no tag. Read as a tag it would never be closed, and the quotes
    // after it would stay straight, as in the "tag never closed" row of html_data().
    QTest::newRow("less-than is text without HTML")
        << QStringLiteral("a<b \"c\"") << QStringLiteral("a<b ") + LDQ + "c" + RDQ;

    // Double quotation marks.
    QTest::newRow("lone double quote opens") << QStringLiteral("\"") << LDQ;
    // What stands before a quote decides its direction: after a letter it closes, even though no
    // quote was opened.
    QTest::newRow("double quote at end closes") << QStringLiteral("a\"") << QStringLiteral("a") + RDQ;
    QTest::newRow("quoted word") << QStringLiteral("say \"hi\" now")
                                 << QStringLiteral("say ") + LDQ + "hi" + RDQ + " now";
    QTest::newRow("after parenthesis") << QStringLiteral("(\"x\")") << QStringLiteral("(") + LDQ + "x" + RDQ + ")";
    QTest::newRow("after square bracket") << QStringLiteral("[\"x\"]") << QStringLiteral("[") + LDQ + "x" + RDQ + "]";
    // A curly bracket does not make the next quote open, unlike ( and [ in the two rows above, so
    // both quotes here become closing marks.
    QTest::newRow("after curly bracket closes") << QStringLiteral("{\"x\"}")
                                                << QStringLiteral("{") + RDQ + "x" + RDQ + "}";
    QTest::newRow("after no-break space") << QStringLiteral(u"a\u00A0\"b\"")
                                          << QStringLiteral(u"a\u00A0") + LDQ + "b" + RDQ;
    // The second quote follows the second half of a surrogate pair, which has to count as a
    // character before it, so the quote closes.
    QTest::newRow("around supplementary character")
        << QStringLiteral(u"\"\U0001F600\"") << LDQ + QStringLiteral(u"\U0001F600") + RDQ;

    // Single quotation marks and apostrophes.
    QTest::newRow("apostrophe between letters") << QStringLiteral("it's") << QStringLiteral("it") + RSQ + "s";
    QTest::newRow("single quotes around word") << QStringLiteral("say 'hi'")
                                               << QStringLiteral("say ") + LSQ + "hi" + RSQ;
    QTest::newRow("closing before space") << QStringLiteral("'hi' there") << LSQ + "hi" + RSQ + " there";
    // With nothing before it a single quote opens, even where a reader would expect an apostrophe.
    QTest::newRow("first scalar before digit opens") << QStringLiteral("'90s") << LSQ + "90s";
    QTest::newRow("after parenthesis opens") << QStringLiteral("('x)") << QStringLiteral("(") + LSQ + "x)";
    // A quote right after another quote is decided by its place too: the single one after the
    // opening double mark opens, and the double one after the closing single mark closes.
    QTest::newRow("nested in double quotes") << QStringLiteral("\"'x'\"") << LDQ + LSQ + "x" + RSQ + RDQ;
    QTest::newRow("after emoji before letter") << QStringLiteral(u"\U0001F600's")
                                                << QStringLiteral(u"\U0001F600") + RSQ + "s";

    // Hyphens.
    QTest::newRow("spaced hyphen") << QStringLiteral("a - b") << QStringLiteral("a ") + NDASH + " b";
    QTest::newRow("hyphen between no-break spaces")
        << QStringLiteral(u"a\u00A0-\u00A0b") << QStringLiteral(u"a\u00A0") + NDASH + NBSP + "b";
    QTest::newRow("hyphen between tab and newline") << QStringLiteral("a\t-\nb")
                                                    << QStringLiteral("a\t") + NDASH + "\nb";
    QTest::newRow("space before only") << QStringLiteral("a -b") << QStringLiteral("a -b");
    QTest::newRow("space after only") << QStringLiteral("a- b") << QStringLiteral("a- b");
    // The start and the end of the text do not count as white space, so a hyphen there is kept
    // although its other side has a space.
    QTest::newRow("hyphen first") << QStringLiteral("- a") << QStringLiteral("- a");
    QTest::newRow("hyphen last") << QStringLiteral("a -") << QStringLiteral("a -");
    QTest::newRow("hyphenated word") << QStringLiteral("A-Frame") << QStringLiteral("A-Frame");

    // Accents typed as apostrophes.
    QTest::newRow("acute first") << QStringLiteral(u"\u00B4tis") << RSQ + "tis";
    QTest::newRow("grave first") << QStringLiteral("`tis") << RSQ + "tis";
    QTest::newRow("acute inside run kept") << QStringLiteral(u"a\u00B4b") << QStringLiteral(u"a\u00B4b");
    QTest::newRow("grave inside run kept") << QStringLiteral("a`b") << QStringLiteral("a`b");
    // The straight quote is a token of its own, so the accent after it begins a new run and is
    // replaced.
    QTest::newRow("acute after quote token") << QStringLiteral(u"\"\u00B4x\"") << LDQ + RSQ + "x" + RDQ;
    // The hyphen splits the text even though it stays a hyphen: the grave begins the run after it
    // and is replaced, while the same grave in a`b is not.
    QTest::newRow("grave after hyphen token") << QStringLiteral("a-`b") << QStringLiteral("a-") + RSQ + "b";
}

void TestTypography::fixesPlainText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(fixed(text), expected);
}

// Each row holds a language code and its marks as one string. languages() picks them out by
// position, so each mark has to be a single UTF-16 unit. The marks for fr have two characters each
// and are tested in html_data() instead.
void TestTypography::languages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("marks"); // opening double, closing double, opening single, closing single

    const auto row = [](const char *language, const QString &marks) {
        QTest::newRow(language) << QString::fromLatin1(language) << marks;
    };
    // The closing marks here are the ones English opens with, so a mix-up with the English set
    // shows in the opening marks as well as in the closing ones.
    const QString germanic = QStringLiteral(u"\u201E\u201C\u201A\u2018");
    const QString swiss = QStringLiteral(u"\u00AB\u00BB\u2039\u203A");
    // The same mark opens and closes, so these rows cannot show whether the fixer took a quote for
    // the wrong direction.
    const QString nordic = QStringLiteral(u"\u201D\u201D\u2019\u2019");
    const QString eastern = QStringLiteral(u"\u201E\u201D\u2019\u2019");
    const QString russian = QStringLiteral(u"\u00AB\u00BB\u2019\u2019");
    const QString english = QStringLiteral(u"\u201C\u201D\u2018\u2019");

    // Hebrew keeps the straight marks, so the expected text equals the input.
    row("he", QStringLiteral("\"\"''"));
    for (const char *code : {"cs", "da", "de", "et", "is", "lt", "lv", "sk", "sl"})
        row(code, germanic);
    row("de_CH", swiss);
    row("de_LI", swiss);
    for (const char *code : {"bs", "fi", "sv"})
        row(code, nordic);
    for (const char *code : {"hu", "pl", "ro"})
        row(code, eastern);
    row("ja", QStringLiteral(u"\u300C\u300D\u300E\u300F"));
    for (const char *code : {"ru", "no", "nn"})
        row(code, russian);
    // A code without marks of its own gets the English ones. Codes are compared as they stand: DE
    // is not de, de-CH is not de_CH, the space before fr is not trimmed, and fr_CA does not fall
    // back to fr.
    for (const char *code : {"en", "", "it", "DE", "de-CH", "fr_CA", " fr"})
        row(code, english);
}

void TestTypography::languages()
{
    QFETCH(QString, language);
    QFETCH(QString, marks);

    // The text needs each of the four marks once, so one comparison covers the whole set. For de
    // it becomes „Hi“ ‚yo‘.
    const QString text = QStringLiteral("\"Hi\" 'yo'");
    const QString expected = marks.at(0) + QStringLiteral("Hi") + marks.at(1) + QStringLiteral(" ")
        + marks.at(2) + QStringLiteral("yo") + marks.at(3);
    QCOMPARE(fixed(text, language), expected);

    // The accessors are read without a call to fix(), so the marks must be known as soon as the
    // fixer is built.
    TypographyFixer fixer(language, text);
    QCOMPARE(fixer.openingDoubleQuote() + fixer.closingDoubleQuote() + fixer.openingSingleQuote()
                 + fixer.closingSingleQuote(),
             marks);
}

// Besides the HTML cases this table holds the French ones, whose marks do not fit the
// one-character layout of languages_data(). That is why language and HTML setting are columns
// here.
void TestTypography::html_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("isHTML");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString fr = QStringLiteral("fr");
    const QString en = QStringLiteral("en");

    // The French marks are two scalars each, with a no-break space on the inside.
    QTest::newRow("fr word") << fr << false << QStringLiteral("\"mot\"")
                             << QStringLiteral(u"\u00AB\u00A0mot\u00A0\u00BB");
    QTest::newRow("fr single") << fr << false << QStringLiteral("'mot'")
                               << QStringLiteral(u"\u2039\u00A0mot\u00A0\u203A");
    // The no-break space that ends an opening French mark counts as white space.
    QTest::newRow("fr hyphen after opening mark") << fr << false << QStringLiteral("\"- x\"")
                                                  << QStringLiteral(u"\u00AB\u00A0\u2013 x\u00A0\u00BB");

    QTest::newRow("attribute values kept") << en << true << QStringLiteral("<a href=\"x\">\"Hi\"</a>")
                                           << QStringLiteral("<a href=\"x\">") + LDQ + "Hi" + RDQ + "</a>";
    // The > inside the quoted attribute value does not end the tag. If it did, the quote after b
    // would be read as text and replaced.
    QTest::newRow("greater-than inside attribute")
        << en << true << QStringLiteral("<a title=\"a>b\">'q'</a>")
        << QStringLiteral("<a title=\"a>b\">") + LSQ + "q" + RSQ + "</a>";
    // The tag is passed over when the fixer looks back: the quote sees x and closes. In the
    // "attribute values kept" row no text comes before the tag, so the quote in the same place
    // opens.
    QTest::newRow("quotes decided by text before tag")
        << en << true << QStringLiteral("x<b>\"y\"") << QStringLiteral("x<b>") + RDQ + "y" + RDQ;
    // A tag ends a run of text just as a quote does, so the accent after it begins a new run.
    QTest::newRow("accent right after tag") << en << true << QStringLiteral(u"<i>\u00B4tis</i>")
                                            << QStringLiteral("<i>") + RSQ + "tis</i>";
    QTest::newRow("skipped element content")
        << en << true << QStringLiteral("<code>\"x\" - 'y'</code> \"z\"")
        << QStringLiteral("<code>\"x\" - 'y'</code> ") + LDQ + "z" + RDQ;
    QTest::newRow("skipped element with attributes")
        << en << true << QStringLiteral("<pre class=\"a\">\"x\"</pre>\"y\"")
        << QStringLiteral("<pre class=\"a\">\"x\"</pre>") + LDQ + "y" + RDQ;
    // Inside a skipped element the < of a<b begins no tag. Otherwise that tag would swallow the
    // </script> that ends the skip, and the quotes around s would stay straight.
    QTest::newRow("less-than inside skipped element")
        << en << true << QStringLiteral("<script>if (a<b) x=\"1\"</script>'s'")
        << QStringLiteral("<script>if (a<b) x=\"1\"</script>") + LSQ + "s" + RSQ;
    QTest::newRow("other closing tag inside skipped element")
        << en << true << QStringLiteral("<pre>a</code>\"b\"</pre>\"c\"")
        << QStringLiteral("<pre>a</code>\"b\"</pre>") + LDQ + "c" + RDQ;
    // The end of the skip is found by how the closing tag begins: </prefix> starts with </pre, so
    // the text after it is fixed again.
    QTest::newRow("closing tag starting with the name ends the skip")
        << en << true << QStringLiteral("<pre>\"x\"</prefix>\"y\"")
        << QStringLiteral("<pre>\"x\"</prefix>") + LDQ + "y" + RDQ;
    QTest::newRow("tag names are case-sensitive")
        << en << true << QStringLiteral("<PRE>\"x\"</PRE>") << QStringLiteral("<PRE>") + LDQ + "x" + RDQ + "</PRE>";
    // Without a closing tag the skip runs to the end of the text, so nothing in it changes.
    QTest::newRow("skipped element never closed")
        << en << true << QStringLiteral("<pre>\"x\" - 'y'") << QStringLiteral("<pre>\"x\" - 'y'");
    QTest::newRow("tag never closed") << en << true << QStringLiteral("a <b \"c\" - 'd'")
                                      << QStringLiteral("a <b \"c\" - 'd'");
    // As plain text the quote follows a > character, which does not make it open, so both quotes
    // close.
    QTest::newRow("skip off without HTML") << en << false << QStringLiteral("<code>\"x\"</code>")
                                           << QStringLiteral("<code>") + RDQ + "x" + RDQ + "</code>";
}

void TestTypography::html()
{
    QFETCH(QString, language);
    QFETCH(bool, isHTML);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(fixed(text, language, isHTML), expected);
}

// Each text gives two rows, one plain and one HTML, numbered by its place in the list: "html 7" is
// the text that begins with x<b>.
void TestTypography::fixingTwiceChangesNothing_data()
{
    QTest::addColumn<bool>("isHTML");
    QTest::addColumn<QString>("text");

    const QStringList texts = {
        QString(),
        QStringLiteral("\""),
        QStringLiteral("It's \"the\" 'best' - ride"),
        QStringLiteral("(\"x\") ['y'] {\"z\"}"),
        QStringLiteral(u"\u00B4tis `twas a\u00B4b -\u00B4- \"\u00B4\""),
        QStringLiteral("a - -b c- - -"),
        QStringLiteral(u"\"\U0001F600\" \U0001F600's"),
        QStringLiteral("x<b>\"y\" - 'z'</b> <code>\"k\"</code> <pre \"a\">'"),
        QStringLiteral("<a href=\"x\">\"Hi\"</a> <b"),
    };
    int index = 0;
    for (const QString &text : texts) {
        QTest::addRow("plain %d", index) << false << text;
        QTest::addRow("html %d", index) << true << text;
        ++index;
    }
}

// The second pass meets a different text than the first, with curly marks where the straight ones
// split it into runs. An accent the first pass kept, as in a´b, must still not count as the start
// of a run.
void TestTypography::fixingTwiceChangesNothing()
{
    QFETCH(bool, isHTML);
    QFETCH(QString, text);
    const QString once = fixed(text, QStringLiteral("en"), isHTML);
    QCOMPARE(fixed(once, QStringLiteral("en"), isHTML), once);
}

void TestTypography::reportsTokenKindsByStringValue()
{
    using Result = TypographyFixer::Result;
    const QList<std::pair<Result, QString>> cases = {
        {Result::openingSingle, QStringLiteral("opening-single")},
        {Result::closingSingle, QStringLiteral("closing-single")},
        {Result::openingDouble, QStringLiteral("opening-double")},
        {Result::closingDouble, QStringLiteral("closing-double")},
        {Result::apostrophe, QStringLiteral("apostrophe")},
        {Result::enDash, QStringLiteral("en-dash")},
        {Result::unchanged, QStringLiteral("unchanged")},
        {Result::ignored, QStringLiteral("ignored")},
        {Result::skipped, QStringLiteral("skipped")},
    };
    // The loop has no row names, but a failed comparison prints both strings, which tells the
    // kinds apart.
    for (const auto &[result, value] : cases)
        QCOMPARE(result.stringValue(), value);
}

// This main creates no application object. A test added here that needs an event loop or widgets
// has to use another main macro.
QTEST_APPLESS_MAIN(TestTypography)
#include "tst_typography.moc"
