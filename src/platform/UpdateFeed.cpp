/*
 * Turns the bytes of an RSS feed into a list of releases or an error text, and holds the rules for
 * versions and addresses. parse() walks the document with one stream reader and lends it to an
 * ItemReader for each item: read() collects the raw texts and moves the reader to the item's end,
 * then validate() turns them into typed values. The first problem found empties the list, so a
 * result with an error carries no items.
 */
#include "platform/UpdateFeed.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace UpdateFeed {

namespace {

constexpr int sha256HexLength = 64;

// Works on the caller's reader, which must stand on the item's start element. validate() is meant
// to follow a read() that left the reader without an error.
struct ItemReader
{
    QXmlStreamReader &xml;
    UpdateItem item;
    QString versionText;
    bool hasEnclosure = false;
    QString lengthText;
    QString sha256Text;
    QString problem;

    void read()
    {
        // Every branch has to consume its child up to the end tag, because readNextStartElement()
        // returns false at the first end tag it meets and a child left open would end the loop
        // early. When a child is repeated, the last one counts.
        while (xml.readNextStartElement()) {
            const bool ours = xml.namespaceUri() == namespaceUri;
            const auto name = xml.name();
            if (xml.namespaceUri().isEmpty() && name == QLatin1String("title")) {
                item.title = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (xml.namespaceUri().isEmpty() && name == QLatin1String("link")) {
                item.link = QUrl(xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed(), QUrl::StrictMode);
            } else if (ours && name == QLatin1String("version")) {
                versionText = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (xml.namespaceUri().isEmpty() && name == QLatin1String("enclosure")) {
                // The attributes belong to the current start element, so they are taken before
                // skipCurrentElement() moves the reader on.
                const QXmlStreamAttributes attributes = xml.attributes();
                hasEnclosure = true;
                item.url = QUrl(attributes.value(QLatin1String("url")).toString().trimmed(), QUrl::StrictMode);
                lengthText = attributes.value(QLatin1String("length")).toString().trimmed();
                sha256Text = attributes.value(namespaceUri, QLatin1String("sha256")).toString().trimmed();
                xml.skipCurrentElement();
            } else {
                xml.skipCurrentElement();
            }
        }
    }

    // Checks what was read; on success the item is complete.
    bool validate()
    {
        const std::optional<QVersionNumber> version = parseVersion(versionText);
        if (!version) {
            problem = versionText.isEmpty() ? QStringLiteral("it has no version")
                                            : QStringLiteral("its version \"%1\" is not a dotted number").arg(versionText);
            return false;
        }
        item.version = *version;
        item.versionText = versionText;
        if (!hasEnclosure) {
            problem = QStringLiteral("it has no enclosure");
            return false;
        }
        if (!item.url.isValid() || item.url.isRelative() || !isAllowedAddress(item.url)) {
            problem = QStringLiteral("its enclosure address is not an https address");
            return false;
        }
        // The link is optional: an item without one has an empty URL here and passes.
        if (!item.link.isEmpty() && (!item.link.isValid() || !isAllowedAddress(item.link))) {
            problem = QStringLiteral("its link is not an https address");
            return false;
        }
        // At most 18 digits stay below the qint64 maximum of about 9.2e18, so the conversion
        // cannot overflow. Text that fails the pattern leaves ok false, while "0" converts and is
        // then refused as not positive.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
        bool ok = false;
        item.length = digits.match(lengthText).hasMatch() ? lengthText.toLongLong(&ok) : 0;
        if (!ok || item.length <= 0) {
            problem = QStringLiteral("its enclosure length is not a positive number");
            return false;
        }
        static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{%1}$").arg(sha256HexLength));
        if (!hex.match(sha256Text).hasMatch()) {
            problem = QStringLiteral("its enclosure has no SHA-256 digest of 64 hexadecimal digits");
            return false;
        }
        // Decoding to the 32 raw bytes makes upper and lower case digits equal and gives the form
        // QCryptographicHash::result() returns.
        item.sha256 = QByteArray::fromHex(sha256Text.toLatin1());
        return true;
    }
};

QString position(const QXmlStreamReader &xml)
{
    return QStringLiteral("line %1, column %2").arg(xml.lineNumber()).arg(xml.columnNumber());
}

} // namespace

ParseResult parse(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    ParseResult result;
    // Drops the items accepted so far, so that one bad item makes the whole feed unusable.
    const auto fail = [&result](const QString &error) {
        result.items.clear();
        result.error = error;
        return result;
    };

    if (!xml.readNextStartElement() || xml.name() != QLatin1String("rss") || !xml.namespaceUri().isEmpty()) {
        if (xml.hasError())
            return fail(QStringLiteral("%1 (%2)").arg(xml.errorString(), position(xml)));
        return fail(QStringLiteral("it is not an RSS document"));
    }
    if (xml.attributes().value(QLatin1String("version")) != QLatin1String("2.0"))
        return fail(QStringLiteral("it is not an RSS 2.0 document"));

    bool sawChannel = false;
    while (xml.readNextStartElement()) {
        // Only the first channel is read; later ones are skipped along with foreign elements.
        if (xml.name() != QLatin1String("channel") || sawChannel) {
            xml.skipCurrentElement();
            continue;
        }
        sawChannel = true;
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("item") || !xml.namespaceUri().isEmpty()) {
                xml.skipCurrentElement();
                continue;
            }
            ItemReader reader{xml, {}, {}, false, {}, {}, {}};
            reader.read();
            // Broken XML can leave an item half read. Leaving the loop here reports the XML error
            // with its position instead of a misleading complaint about the item.
            if (xml.hasError())
                break;
            // Items before this one were all appended, so the count plus one is its place in the
            // feed: with two accepted, the message names item 3.
            if (!reader.validate())
                return fail(QStringLiteral("item %1 is not valid: %2").arg(result.items.size() + 1).arg(reader.problem));
            result.items.append(reader.item);
        }
    }
    // Whatever follows the root element must still be well-formed.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError())
        return fail(QStringLiteral("%1 (%2)").arg(xml.errorString(), position(xml)));
    if (!sawChannel)
        return fail(QStringLiteral("it has no channel"));
    return result;
}

std::optional<QVersionNumber> parseVersion(const QString &text)
{
    // One to eight parts of at most nine digits each, so that every part fits an int (999999999 is
    // below 2147483647).
    static const QRegularExpression dotted(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,7}$"));
    if (!dotted.match(text).hasMatch())
        return std::nullopt;
    // QVersionNumber ranks 1.2.0 above 1.2, so trailing zeros are removed to make the two equal.
    // Versions compared with this result must be normalized too.
    return QVersionNumber::fromString(text).normalized();
}

std::optional<UpdateItem> newest(const QList<UpdateItem> &items)
{
    std::optional<UpdateItem> best;
    for (const UpdateItem &item : items) {
        // Only a strictly higher version replaces the best one, so among equal versions the first
        // in the feed wins.
        if (!best || QVersionNumber::compare(item.version, best->version) > 0)
            best = item;
    }
    return best;
}

bool isAllowedAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

} // namespace UpdateFeed
