// Feeds random text to the JSON scanner and to the typed field form of the embedded
// database, and checks what they promise: the scanner always moves forward, stops
// inside the text and hands out only well-formed text; the typed reader accepts
// nothing nested deeper than the document limit, and what it accepts is written back
// to a form that reads to the same fields and writes the same text again.

#include "FuzzSupport.h"

#include "model/DocumentLimits.h"
#include "platform/DocumentJson.h"
#include "platform/JsonScanner.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using FuzzSupport::same;

// Every UTF-16 unit pairs up: no half surrogate pair is ever handed out.
bool wellFormed(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

// Reads tokens one after another the way the readers do, until the text ends or a
// token fails.
void scanAll(QByteArrayView text)
{
    JsonScanner scanner(text);
    qsizetype last = -1;
    while (true) {
        scanner.skipSpace();
        FUZZ_CHECK(scanner.position() <= text.size());
        if (scanner.atEnd())
            return;
        FUZZ_CHECK(scanner.position() > last); // every round consumes something
        last = scanner.position();
        const char c = scanner.peek();
        if (c == '"') {
            JsonScanner raw = scanner;
            const auto quoted = raw.quotedText();
            const auto string = scanner.string();
            if (!string) {
                FUZZ_CHECK(scanner.error() != JsonScanner::Error::None);
                FUZZ_CHECK(scanner.position() <= text.size());
                return;
            }
            FUZZ_CHECK(wellFormed(*string));
            FUZZ_CHECK(QString::fromUtf8(string->toUtf8()) == *string);
            // Without escapes, the string is exactly the bytes between the quotes.
            if (quoted && !quoted->contains('\\'))
                FUZZ_CHECK(*string == QString::fromUtf8(*quoted));
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const auto number = scanner.number();
            if (!number)
                return;
            if (const double *real = std::get_if<double>(&*number))
                FUZZ_CHECK(std::isfinite(*real));
        } else if (!scanner.takeWord("true") && !scanner.takeWord("false") && !scanner.takeWord("null")) {
            FUZZ_CHECK(scanner.take(c));
        }
    }
}

// Bit-for-bit equality of stored values (NaN equals NaN, 0.0 differs from -0.0).
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    scanAll(text);

    QString error;
    const auto fields = DocumentJson::decode(text, &error);
    if (!fields) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    FUZZ_CHECK(DocumentLimits::nestingDepth(*fields) <= DocumentLimits::maxNestingDepth);
    // What was read is written and read back unchanged, and the writing is stable.
    const QByteArray written = DocumentJson::encode(*fields);
    const auto again = DocumentJson::decode(written, &error);
    FUZZ_CHECK(again);
    FUZZ_CHECK(same(*again, *fields));
    FUZZ_CHECK(DocumentJson::encode(*again) == written);
    return 0;
}
