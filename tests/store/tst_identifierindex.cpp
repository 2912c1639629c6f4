#include "store/IdentifierIndex.h"
#include "store/IdentifierTable.h"

#include <QHash>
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
    void tableKeepsEveryIdentifierReachable_data();
    void tableKeepsEveryIdentifierReachable();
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

void IdentifierIndexTest::tableKeepsEveryIdentifierReachable_data()
{
    // Hashes told rather than computed: few distinct ones make long runs of occupied
    // slots, which wrap around the end of the slots and mix identifiers of several
    // home slots, where a removal has to move the right ones back.
    QTest::addColumn<int>("distinctHashes");
    QTest::addColumn<bool>("nearTheEnd");
    QTest::newRow("every identifier its own hash") << 0 << false;
    QTest::newRow("three hashes") << 3 << false;
    QTest::newRow("runs across the end") << 6 << true;
    QTest::newRow("one hash for all") << 1 << true;
}

// Identifiers put in, given new values and taken out at random, against a QHash.
// After every step each identifier put in and not taken out is found with its value,
// and none taken out is found.
void IdentifierIndexTest::tableKeepsEveryIdentifierReachable()
{
    QFETCH(int, distinctHashes);
    QFETCH(bool, nearTheEnd);
    quint32 seed = 7;
    const auto random = [&seed](quint32 bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    const auto hashOf = [&](const QString &id) -> size_t {
        if (distinctHashes == 0)
            return IdentifierTable::hashOf(id);
        const size_t home = size_t(qHash(id) % size_t(distinctHashes));
        // Homes on both sides of the end of the slots, whatever their number.
        return nearTheEnd ? home - size_t(distinctHashes / 2) : home;
    };
    IdentifierTable table;
    QHash<QString, qsizetype> expected;
    // A copy taken halfway (as a reading on another thread takes one) keeps what it
    // held while the table changes on.
    IdentifierTable copy;
    QHash<QString, qsizetype> copied;
    for (int step = 0; step < 3000; ++step) {
        if (step == 1500) {
            copy = table;
            copied = expected;
        }
        const QString id = u"poi-"_qs + QString::number(random(200));
        if (random(3) == 0) {
            QCOMPARE(table.remove(id, hashOf(id)), expected.remove(id));
        } else {
            const qsizetype value = random(1000);
            table.insert(id, hashOf(id), value);
            expected.insert(id, value);
        }
        QCOMPARE(table.size(), expected.size());
        for (int other = 0; other < 200; ++other) {
            const QString key = u"poi-"_qs + QString::number(other);
            const qsizetype *found = table.find(key, hashOf(key));
            QCOMPARE(found != nullptr, expected.contains(key));
            if (found)
                QCOMPARE(*found, expected.value(key));
        }
    }
    const auto compare = [](const IdentifierTable &table, const QHash<QString, qsizetype> &expected) {
        QHash<QString, qsizetype> visited;
        table.forEach([&](const QString &id, qsizetype value) { visited.insert(id, value); });
        QCOMPARE(visited, expected);
        QCOMPARE(table.size(), expected.size());
    };
    compare(table, expected);
    compare(copy, copied);
}

QTEST_GUILESS_MAIN(IdentifierIndexTest)
#include "tst_identifierindex.moc"
