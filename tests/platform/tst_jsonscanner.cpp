/*
 * Runs JsonScanner over short byte strings and compares what it returns, which error it reports
 * and the byte offset where it stopped. Accepted strings, accepted numbers and faulty tokens are
 * table-driven: a _data slot fills the rows, and QTest calls the slot of the same name once per
 * row. Offsets count from zero in the raw JSON rather than in the decoded text, so an escape or a
 * multi-byte character moves them by its encoded length. The last test walks one scanner through a
 * small array, where the outcome of a call depends on those before it.
 */
#include "platform/JsonScanner.h"

#include <QTest>

using Error = JsonScanner::Error;
// Lets a QVariant carry the enum, which the error column needs. It has to stand at namespace
// scope, ahead of the first addColumn<Error>.
Q_DECLARE_METATYPE(JsonScanner::Error)

class TestJsonScanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The end offset lies just past the closing quote. In the first row four blanks and the five
    // bytes of "abc" with its quotes give 9, and the comma stays unread.
    void stringResolvesEscapes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<qsizetype>("end");
        QTest::newRow("plain after space") << QByteArray(" \t\r\n\"abc\",") << QStringLiteral("abc") << qsizetype(9);
        QTest::newRow("simple escapes") << QByteArray("\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"")
                                        << QStringLiteral("\"\\/\b\f\n\r\t") << qsizetype(18);
        // Raw bytes stand on both sides of the escape, so the pieces must be joined in order: 1 +
        // 2 + 6 + 3 + 1 bytes make 13.
        QTest::newRow("utf-8 around escape") << QByteArray("\"\xc3\xa9\\u00e9\xe2\x80\xa8\"")
                                             << QStringLiteral("\u00e9\u00e9\u2028") << qsizetype(13);
        // Two six-byte escapes combine into one code point, which QString stores as two UTF-16
        // units. With both quotes and the exclamation mark that is 15 bytes.
        QTest::newRow("surrogate pair") << QByteArray("\"\\ud83c\\udfa2!\"") << QStringLiteral("\U0001F3A2!")
                                        << qsizetype(15);
    }
    void stringResolvesEscapes()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QFETCH(qsizetype, end);
        JsonScanner scanner(json);
        // A failed read turns into an empty string here, which no row expects, so it still fails
        // the comparison.
        QCOMPARE(scanner.string().value_or(QString()), expected);
        QCOMPARE(scanner.position(), end);
    }

    void numberKeepsIntegersApart_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("isInteger");
        QTest::addColumn<double>("value");
        QTest::addColumn<qsizetype>("end");
        QTest::newRow("integer") << QByteArray("-42,") << true << -42.0 << qsizetype(3);
        // A fraction or an exponent makes the result a double even when the value is whole.
        QTest::newRow("zero fraction") << QByteArray("2.0]") << false << 2.0 << qsizetype(3);
        QTest::newRow("exponent") << QByteArray("1E+3") << false << 1000.0 << qsizetype(4);
        // Twenty nines exceed the qint64 maximum of 9223372036854775807, so the digits come back
        // as a double instead of an error.
        QTest::newRow("past 64 bits") << QByteArray("99999999999999999999") << false << 1e20 << qsizetype(20);
    }
    void numberKeepsIntegersApart()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, isInteger);
        QFETCH(double, value);
        QFETCH(qsizetype, end);
        JsonScanner scanner(json);
        const auto number = scanner.number();
        QVERIFY(number);
        QCOMPARE(std::holds_alternative<qint64>(*number), isInteger);
        // Both alternatives are converted to double so that one column can hold the expected
        // value; the line above has already checked the type.
        QCOMPARE(std::visit([](auto n) { return double(n); }, *number), value);
        QCOMPARE(scanner.position(), end);
    }

    // Where each token's read stops, and why.
    void errors_data()
    {
        QTest::addColumn<bool>("asNumber");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Error>("error");
        QTest::addColumn<qsizetype>("position");
        QTest::newRow("no quote") << false << QByteArray("  x\"") << Error::ExpectedString << qsizetype(2);
        QTest::newRow("unterminated") << false << QByteArray("\"abc") << Error::UnterminatedString << qsizetype(4);
        QTest::newRow("ends in backslash") << false << QByteArray("\"abc\\") << Error::UnterminatedString
                                           << qsizetype(5);
        QTest::newRow("raw newline") << false << QByteArray("\"a\nb\"") << Error::ControlCharacter << qsizetype(2);
        QTest::newRow("short \\u") << false << QByteArray("\"\\u12\"") << Error::BadUnicodeEscape << qsizetype(3);
        QTest::newRow("non-hex \\u") << false << QByteArray("\"\\u12g4\"") << Error::BadUnicodeEscape << qsizetype(3);
        QTest::newRow("unknown escape") << false << QByteArray("\"\\x41\"") << Error::UnknownEscape << qsizetype(3);
        // Nothing is replaced silently: broken UTF-8 and half surrogate pairs are faults.
        QTest::newRow("stray byte") << false << QByteArray("\"ab\xff\"") << Error::InvalidUtf8 << qsizetype(3);
        // Broken UTF-8 is reported at the first byte of the bad sequence: 1 here, although the
        // missing byte would have been at offset 4.
        QTest::newRow("cut 4-byte sequence") << false << QByteArray("\"\xf0\x9f\x8e\"") << Error::InvalidUtf8
                                             << qsizetype(1);
        QTest::newRow("overlong slash") << false << QByteArray("\"x\xc0\xaf\"") << Error::InvalidUtf8
                                        << qsizetype(2);
        QTest::newRow("encoded surrogate") << false << QByteArray("\"\xed\xa0\x80\"") << Error::InvalidUtf8
                                           << qsizetype(1);
        QTest::newRow("beyond U+10FFFF") << false << QByteArray("\"\xf4\x90\x80\x80\"") << Error::InvalidUtf8
                                         << qsizetype(1);
        QTest::newRow("broken before an escape") << false << QByteArray("\"\xc3\\n\"") << Error::InvalidUtf8
                                                 << qsizetype(1);
        QTest::newRow("lone high surrogate") << false << QByteArray("\"\\ud800x\"") << Error::LoneSurrogate
                                             << qsizetype(3);
        QTest::newRow("lone low surrogate") << false << QByteArray("\"\\udc00\"") << Error::LoneSurrogate
                                            << qsizetype(3);
        // The position stays at the digits of the first escape, even though the fault only shows
        // in what follows it.
        QTest::newRow("high before a non-surrogate") << false << QByteArray("\"\\ud800\\u0041\"")
                                                     << Error::LoneSurrogate << qsizetype(3);
        QTest::newRow("two highs") << false << QByteArray("\"\\ud800\\ud800\"") << Error::LoneSurrogate
                                   << qsizetype(3);
        QTest::newRow("word") << true << QByteArray("nan") << Error::ExpectedNumber << qsizetype(0);
        QTest::newRow("lone minus") << true << QByteArray("-") << Error::ExpectedNumber << qsizetype(1);
        QTest::newRow("no fraction digits") << true << QByteArray("1.e5") << Error::ExpectedFraction << qsizetype(2);
        QTest::newRow("no exponent digits") << true << QByteArray("1e+") << Error::ExpectedExponent << qsizetype(3);
        // The token is well formed, so all five bytes are consumed before its value turns out to
        // exceed the largest double, about 1.8e308.
        QTest::newRow("out of range") << true << QByteArray("1e400") << Error::NumberOutOfRange << qsizetype(5);
    }
    void errors()
    {
        QFETCH(bool, asNumber);
        QFETCH(QByteArray, json);
        QFETCH(Error, error);
        QFETCH(qsizetype, position);
        JsonScanner scanner(json);
        QVERIFY(asNumber ? !scanner.number() : !scanner.string());
        QCOMPARE(scanner.error(), error);
        QCOMPARE(scanner.position(), position);
    }

    void punctuationAndLiteralsSkipSpace()
    {
        JsonScanner scanner(" [ true ,\n\"7\" ]  ");
        QVERIFY(scanner.take('['));
        // A word or character that does not match must leave the scanner usable: the very next
        // call still has to find "true".
        QVERIFY(!scanner.takeWord("false"));
        QVERIFY(scanner.takeWord("true"));
        QVERIFY(!scanner.take(']'));
        QVERIFY(scanner.take(','));
        QCOMPARE(scanner.quotedText().value_or(QByteArrayView()), QByteArrayView("7"));
        QVERIFY(scanner.take(']'));
        // Two blanks remain after the bracket, and they have to be skipped before the end is
        // reached.
        scanner.skipSpace();
        QVERIFY(scanner.atEnd());
    }
};

QTEST_GUILESS_MAIN(TestJsonScanner)
#include "tst_jsonscanner.moc"
