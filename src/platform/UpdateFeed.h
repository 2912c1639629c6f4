#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <optional>

// One release as the update feed offers it: its version, an optional page about it
// and the file to download with the length and SHA-256 digest it must have.
struct UpdateItem
{
    QVersionNumber version;
    QString versionText;
    QString title;
    QUrl link;
    QUrl url;
    qint64 length = 0;
    QByteArray sha256; // the 32 bytes of the digest

    bool operator==(const UpdateItem &) const = default;
};

// The update feed: an RSS 2.0 document whose items each describe one release.
//
//   <rss version="2.0" xmlns:zefa="urn:zefa:updates">
//     <channel>
//       <title>ZEFA</title>
//       <item>
//         <title>ZEFA 1.2</title>
//         <link>https://example.org/zefa/1.2</link>              (optional)
//         <zefa:version>1.2</zefa:version>
//         <enclosure url="https://example.org/zefa/ZEFA-1.2.tar.xz" length="123456"
//                    type="application/x-xz" zefa:sha256="…64 hex digits…"/>
//       </item>
//     </channel>
//   </rss>
//
// Addresses must be https; plain http is accepted only for a loopback host.
namespace UpdateFeed {

inline const QString namespaceUri = QStringLiteral("urn:zefa:updates");

struct ParseResult
{
    QList<UpdateItem> items;
    QString error; // empty when the feed is valid
};

// Reads a feed. A feed with one item that is not valid is not valid as a whole.
ParseResult parse(const QByteArray &document);

// Dotted numeric versions ("1", "1.10", "2.0.3"), compared part by part, missing parts
// counting as zero; anything else is no version.
std::optional<QVersionNumber> parseVersion(const QString &text);

// The newest item of a list, if any.
std::optional<UpdateItem> newest(const QList<UpdateItem> &items);

// Whether ZEFA fetches from an address: https, or http to a loopback host.
bool isAllowedAddress(const QUrl &url);

} // namespace UpdateFeed
