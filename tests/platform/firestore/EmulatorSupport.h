#pragma once

#include "platform/DocumentDatabase.h"
#include "platform/firestore/FirestoreSettings.h"

#include <QProcess>
#include <QString>
#include <QTest>

#include <functional>
#include <memory>

// What the emulator tests share: the emulator addresses from the environment, a
// project of their own for each test, a fixture of park data, and waiting for the
// client's answers.
namespace EmulatorSupport {

bool isCI();
// "host:port" from FIRESTORE_EMULATOR_HOST / FIREBASE_AUTH_EMULATOR_HOST; empty when unset.
QString firestoreHost();
QString authHost();
// What to say when an emulator is missing.
QString missingFirestoreMessage();
QString missingAuthMessage();

// Settings for a fresh project on the emulators: each test keeps to its own data.
FirestoreSettings freshSettings();

// A Firestore client on a fresh project of the emulator, for suites that run over
// several backends; nullptr when FIRESTORE_EMULATOR_HOST is not set.
std::unique_ptr<DocumentDatabase> makeEmulatorClient();

// Writes documents and waits until every write is answered; false on any failure.
bool writeAll(DocumentDatabase &database, const QString &collection, const QList<Document> &documents);

// A generated park data set: `resorts` resorts with `locationsPerResort` locations,
// `areasPerLocation` areas each, and `poiCount` points of interest spread over them.
struct ParkData
{
    QList<Document> resorts, locations, areas, pois, iconCategories;
    qsizetype size() const;
};
ParkData makeParkData(int resorts, int locationsPerResort, int areasPerLocation, int poiCount);
bool writeParkData(DocumentDatabase &database, const ParkData &data);

// A Firestore emulator of the test's own, which the test can stop and start again on
// the same port (the shared one keeps running for the other tests).
class OwnFirestoreEmulator
{
public:
    OwnFirestoreEmulator();
    ~OwnFirestoreEmulator();
    // Empty when no emulator program is found.
    static QString launcher();
    bool start(int timeoutMs = 90000);
    void stop();
    QString host() const;

private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

} // namespace EmulatorSupport

// Fails in CI and skips elsewhere when the emulator is not configured.
#define ZEFA_REQUIRE_EMULATOR(host, message)                                                                          \
    do {                                                                                                              \
        if ((host).isEmpty()) {                                                                                       \
            if (EmulatorSupport::isCI())                                                                              \
                QFAIL(qPrintable(message));                                                                           \
            QSKIP(qPrintable(message));                                                                               \
        }                                                                                                             \
    } while (false)
