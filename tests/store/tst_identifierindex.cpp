#include "store/IdentifierIndex.h"

#include <QList>
#include <QTest>

namespace {

struct Record
{
    QString id;
};

} // namespace

class IdentifierIndexTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsChanges();
};

// Records moved, put in and taken out one at a time, as the store follows a delivery
// of what changed. After each change every identifier must be found where its record
// now stands, however many changes ago it was last written, and across the points
// where the index brings all of its positions up to date.
void IdentifierIndexTest::followsChanges()
{
    QList<Record> records;
    int next = 0;
    for (; next < 40; ++next)
        records.append({u"r"_qs + QString::number(next)});
    IdentifierIndex index;
    index.rebuild(records);
    quint32 seed = 11;
    const auto random = [&seed](qsizetype bound) {
        seed = seed * 1664525u + 1013904223u;
        return qsizetype((seed >> 8) % quint32(bound));
    };
    QStringList removed;
    for (int step = 0; step < 1000; ++step) {
        const qsizetype kind = records.size() < 10 ? 1 : random(3);
        if (kind == 0) {
            const qsizetype from = random(records.size());
            const qsizetype to = random(records.size());
            records.move(from, to);
            index.moveRecord(from, to, [&records](qsizetype at) -> const QString & { return records.at(at).id; });
        } else if (kind == 1) {
            const qsizetype to = random(records.size() + 1);
            records.insert(to, {u"r"_qs + QString::number(next++)});
            index.move(records.at(to).id, -1, to);
        } else {
            const qsizetype from = random(records.size());
            removed.append(records.at(from).id);
            records.removeAt(from);
            index.move(removed.constLast(), from, -1);
        }
        QVERIFY(index.isOneToOne());
        for (qsizetype at = 0; at < records.size(); ++at)
            QCOMPARE(index.indexOf(records.at(at).id), at);
        if (!removed.isEmpty())
            QCOMPARE(index.indexOf(removed.constLast()), qsizetype(-1));
    }
}

QTEST_GUILESS_MAIN(IdentifierIndexTest)
#include "tst_identifierindex.moc"
