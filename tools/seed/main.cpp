// zefa-seed: writes a data set into ZEFA's embedded database, or into the Cloud
// Firestore project of the installation configuration.

#include "SeedData.h"

#include "platform/InstallationConfig.h"
#include "platform/SqliteDatabase.h"

#ifdef ZEFA_HAVE_FIRESTORE
#include "platform/firestore/FirestoreDatabase.h"
#include "platform/firestore/IdentityToolkitSignIn.h"
#endif

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include <cstdio>

namespace {

// Takes the text without its line end, which is appended here, so callers pass bare sentences.
// Errors go to stderr and results to stdout, which keeps the two apart when output is redirected.
void printLine(FILE *stream, const QString &line)
{
    // qPrintable converts to the local 8-bit encoding and yields a pointer into a temporary, which
    // lives only until this statement ends; don't store the pointer in a variable.
    std::fputs(qPrintable(line + u'\n'), stream);
}

// Counts what the data set holds, not what the database reports, so call it only after the write
// has succeeded. The destination is filled in last: each arg() replaces the lowest remaining place
// marker, so a path that itself contains "%2" stays as it is.
QString summary(const SeedData &data, const QString &destination)
{
    return QStringLiteral("Wrote %1 resorts, %2 locations, %3 areas, %4 points of interest and "
                          "%5 icon categories to %6.")
        .arg(data.resorts.size())
        .arg(data.locations.size())
        .arg(data.areas.size())
        .arg(data.pois.size())
        .arg(data.iconCategories.size())
        .arg(destination);
}

// Returns the exit code of the process: 0 when the set was written or deliberately skipped, 1 when
// opening, counting or writing failed.
int seedFile(const QString &path, const SeedData &data, bool ifEmpty)
{
    SqliteDatabase database(path);
    if (auto error = database.openError()) {
        printLine(stderr, QStringLiteral("zefa-seed: ") + error->description);
        return 1;
    }
    if (ifEmpty) {
        const auto count = database.documentCount();
        // A failed count is not taken for an empty database, since writing then could replace
        // documents that have the same identifiers.
        if (!count) {
            printLine(stderr, QStringLiteral("zefa-seed: cannot count the documents of %1").arg(path));
            return 1;
        }
        if (*count > 0) {
            printLine(stdout, QStringLiteral("%1 already holds %2 documents; nothing written.").arg(path).arg(*count));
            return 0;
        }
    }
    // Each collection has its own transaction, so those committed before a failure stay written.
    if (auto error = SeedGenerator::write(database, data)) {
        printLine(stderr, QStringLiteral("zefa-seed: ") + error->description);
        return 1;
    }
    printLine(stdout, summary(data, path));
    return 0;
}

#ifdef ZEFA_HAVE_FIRESTORE
// Runs the event loop until `start` has called the completion it is given.
template<typename... Results, typename Start>
std::tuple<Results...> await(const Start &start)
{
    // Turns a completion-based call into a blocking one. The result types can't be deduced and
    // must be named by the caller, who gets them back as a tuple to unpack, for example "const
    // auto [error]". The local loop needs the QCoreApplication that main creates first.
    QEventLoop loop;
    std::optional<std::tuple<Results...>> results;
    // The completion captures this function's locals by reference, so it must not be called again
    // once the wait is over.
    start(std::function<void(Results...)>([&](Results... answer) {
        results.emplace(std::move(answer)...);
        loop.quit();
    }));
    // The completion may already have run inside start(). Its quit() then had no running loop to
    // stop, and entering exec() afterwards would wait for an answer that has already come.
    if (!results)
        loop.exec();
    return std::move(*results);
}

// Writes into the project of the installation configuration: on the emulator that
// FIRESTORE_EMULATOR_HOST names (as its owner), or on the hosted service as a new
// anonymous user of the project.
int seedFirestore(const SeedData &data, bool ifEmpty)
{
    const InstallationConfig::LoadResult loaded = InstallationConfig::load();
    if (!loaded.config) {
        printLine(stderr, QStringLiteral("zefa-seed: ") + loaded.error);
        return 1;
    }
    const FirestoreSettings settings = FirestoreSettings::fromConfig(loaded.config->database).withEnvironment();
    // Checked after the environment has been applied, so the test sees the same settings that the
    // sign-in and the database get.
    if (settings.projectID.isEmpty()) {
        printLine(stderr, QStringLiteral("zefa-seed: the installation configuration names no Firestore project "
                                         "(database.projectID in %1)")
                              .arg(InstallationConfig::fileName));
        return 1;
    }
    // Worded for the middle of a sentence, as summary() needs it, hence the lower-case start.
    QString destination = QStringLiteral("the Cloud Firestore project \u201C%1\u201D").arg(settings.projectID);
    if (!settings.emulatorHost.isEmpty())
        destination += QStringLiteral(" on the emulator at %1").arg(settings.emulatorHost);

    // Declared outside the branch and before the database, so the sign-in object lasts through all
    // the writes and is destroyed after the database. On the emulator both pointers stay null and
    // the database is built without a token provider.
    std::unique_ptr<IdentityToolkitSignIn> signIn;
    std::shared_ptr<AccessTokenProvider> tokens;
    if (settings.emulatorHost.isEmpty()) {
        signIn = std::make_unique<IdentityToolkitSignIn>(settings, nullptr);
        // The sign-in has to finish before the token provider is taken from it; await holds the
        // function here until then.
        const auto [error] = await<std::optional<QString>>([&](auto done) { signIn->signInAnonymously(done); });
        if (error) {
            printLine(stderr, QStringLiteral("zefa-seed: the anonymous sign-in to the project failed: ") + *error);
            return 1;
        }
        tokens = signIn->tokenProvider();
    }
    FirestoreDatabase database(settings, tokens);

    if (ifEmpty) {
        QStringList collections;
        // Only the names are needed, so the question covers the collections of this data set and
        // no others.
        for (const auto &[collection, documents] : data.collections())
            collections.append(collection);
        const auto [any, error] = await<std::optional<bool>, std::optional<DatabaseError>>(
            [&](auto done) { database.holdsDocuments(collections, done); });
        if (error) {
            printLine(stderr, QStringLiteral("zefa-seed: ") + error->fullText());
            return 1;
        }
        // Relies on holdsDocuments answering with a value whenever it reports no error.
        if (*any) {
            QString sentence = destination;
            // The destination opens this sentence, so "the Cloud Firestore project" becomes "The
            // Cloud Firestore project".
            sentence[0] = sentence[0].toUpper();
            printLine(stdout, QStringLiteral("%1 already holds documents; nothing written.").arg(sentence));
            return 0;
        }
    }
    // Each collection is finished before the next one starts, in load order. The first failure
    // ends the run, and collections already written are not rolled back.
    for (const auto &[collection, documents] : data.collections()) {
        // Before C++20 a lambda can't capture structured bindings directly, so both are copied
        // into captures of their own. For the documents that copies just the pointer; the list
        // stays in data.
        const auto [error] = await<std::optional<DatabaseError>>(
            [&, collection = collection, documents = documents](auto done) {
                database.setDocuments(collection, *documents, done);
            });
        if (error) {
            printLine(stderr, QStringLiteral("zefa-seed: writing the %1 failed: %2").arg(collection, error->fullText()));
            return 1;
        }
    }
    printLine(stdout, summary(data, destination));
    return 0;
}
#endif

} // namespace

// Exit code 2 marks a choice of options rejected here, 1 a failure while reading or writing. The
// data set is complete before a destination is opened, so a bad JSON file leaves the database
// untouched.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The same names as the application, so that the default path is the one ZEFA opens.
    QCoreApplication::setApplicationName(QStringLiteral("ZEFA"));
    QCoreApplication::setOrganizationName(QStringLiteral("ZEFA"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a theme-park guide data set into ZEFA's embedded database, or into the Cloud Firestore project "
        "of the installation configuration: a small demo set, a generated set of a given size, or the documents "
        "of a JSON file."));
    parser.addHelpOption();
    // The help text already asks for the default path, so the application names must be set before
    // this point.
    const QCommandLineOption databaseOption(QStringLiteral("database"),
                                            QStringLiteral("The database file (default: %1).")
                                                .arg(SqliteDatabase::defaultPath()),
                                            QStringLiteral("path"));
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("Write the small demo set."));
    const QCommandLineOption poisOption(QStringLiteral("pois"),
                                        QStringLiteral("Write a generated set with this many points of interest "
                                                       "and proportionate resorts, locations and areas."),
                                        QStringLiteral("count"));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Write the documents of a JSON file."),
                                        QStringLiteral("file"));
    const QCommandLineOption firestoreOption(
        QStringLiteral("firestore"),
        QStringLiteral("Write into the Cloud Firestore project of the installation configuration (zefa/zefa.json), "
                       "or on the emulator that FIRESTORE_EMULATOR_HOST names."));
    const QCommandLineOption ifEmptyOption(QStringLiteral("if-empty"),
                                           QStringLiteral("Write only when the database holds no document."));
    parser.addOptions({databaseOption, firestoreOption, demoOption, poisOption, jsonOption, ifEmptyOption});
    // Answers --help and unknown options itself by ending the program, so the code below sees only
    // options that parsed.
    parser.process(app);

    if (parser.isSet(databaseOption) && parser.isSet(firestoreOption)) {
        printLine(stderr, QStringLiteral("zefa-seed: choose either --database or --firestore (see --help)."));
        return 2;
    }

    // Each option counts as 0 or 1: "--demo --pois 100" adds up to 2 and no source at all to 0,
    // and both are refused.
    const int sources = int(parser.isSet(demoOption)) + int(parser.isSet(poisOption)) + int(parser.isSet(jsonOption));
    if (sources != 1) {
        printLine(stderr, QStringLiteral("zefa-seed: choose one of --demo, --pois or --json (see --help)."));
        return 2;
    }

    SeedData data;
    if (parser.isSet(demoOption)) {
        data = SeedGenerator::demo();
    } else if (parser.isSet(poisOption)) {
        bool ok = false;
        const int count = parser.value(poisOption).toInt(&ok);
        // "abc" and "3000000000" fail the conversion to int and "-5" fails the range test, while
        // "0" is accepted.
        if (!ok || count < 0) {
            printLine(stderr, QStringLiteral("zefa-seed: --pois needs a count of zero or more."));
            return 2;
        }
        data = SeedGenerator::generate(count);
    } else {
        QFile file(parser.value(jsonOption));
        if (!file.open(QIODevice::ReadOnly)) {
            printLine(stderr, QStringLiteral("zefa-seed: cannot read %1: %2").arg(file.fileName(), file.errorString()));
            return 1;
        }
        QString error;
        auto parsed = SeedGenerator::fromJson(file.readAll(), &error);
        if (!parsed) {
            printLine(stderr, QStringLiteral("zefa-seed: %1: %2").arg(file.fileName(), error));
            return 1;
        }
        data = *parsed;
    }

    // The option is declared in every build, so one without Firestore support can name the missing
    // build setting instead of rejecting the option as unknown.
    if (parser.isSet(firestoreOption)) {
#ifdef ZEFA_HAVE_FIRESTORE
        return seedFirestore(data, parser.isSet(ifEmptyOption));
#else
        printLine(stderr, QStringLiteral("zefa-seed: this build has no Cloud Firestore support "
                                         "(configure with ZEFA_BUILD_FIRESTORE=ON)."));
        return 1;
#endif
    }
    const QString path = parser.isSet(databaseOption) ? parser.value(databaseOption) : SqliteDatabase::defaultPath();
    return seedFile(path, data, parser.isSet(ifEmptyOption));
}
