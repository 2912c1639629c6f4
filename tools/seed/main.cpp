// zefa-seed: writes a data set into ZEFA's embedded database.

#include "SeedData.h"

#include "platform/SqliteDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

void printLine(FILE *stream, const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stream);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The same names as the application, so that the default path is the one ZEFA opens.
    QCoreApplication::setApplicationName(QStringLiteral("ZEFA"));
    QCoreApplication::setOrganizationName(QStringLiteral("ZEFA"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a theme-park guide data set into ZEFA's embedded database: a small demo set, a generated "
        "set of a given size, or the documents of a JSON file."));
    parser.addHelpOption();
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
    const QCommandLineOption ifEmptyOption(QStringLiteral("if-empty"),
                                           QStringLiteral("Write only when the database holds no document."));
    parser.addOptions({databaseOption, demoOption, poisOption, jsonOption, ifEmptyOption});
    parser.process(app);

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

    const QString path = parser.isSet(databaseOption) ? parser.value(databaseOption) : SqliteDatabase::defaultPath();
    SqliteDatabase database(path);
    if (auto error = database.openError()) {
        printLine(stderr, QStringLiteral("zefa-seed: ") + error->description);
        return 1;
    }
    if (parser.isSet(ifEmptyOption)) {
        const auto count = database.documentCount();
        if (!count) {
            printLine(stderr, QStringLiteral("zefa-seed: cannot count the documents of %1").arg(path));
            return 1;
        }
        if (*count > 0) {
            printLine(stdout, QStringLiteral("%1 already holds %2 documents; nothing written.").arg(path).arg(*count));
            return 0;
        }
    }
    if (auto error = SeedGenerator::write(database, data)) {
        printLine(stderr, QStringLiteral("zefa-seed: ") + error->description);
        return 1;
    }
    printLine(stdout, QStringLiteral("Wrote %1 resorts, %2 locations, %3 areas, %4 points of interest and "
                                     "%5 icon categories to %6.")
                          .arg(data.resorts.size())
                          .arg(data.locations.size())
                          .arg(data.areas.size())
                          .arg(data.pois.size())
                          .arg(data.iconCategories.size())
                          .arg(path));
    return 0;
}
