// Makes the "unlockPassphrase" entry of the installation configuration: reads the
// passphrase from standard input (without echo on a terminal, twice to confirm)
// and prints its salted PBKDF2 digest as JSON. The passphrase is never taken from
// the command line, where other users could see it.

#include "platform/InstallationConfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Gives nothing at the end of input and an empty string for an empty line; main refuses both.
// Prompts go to stderr because stdout carries the JSON.
std::optional<QString> readLine(const char *prompt, bool interactive)
{
    termios saved{};
    if (interactive) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        // Only the copy is changed, so that the saved settings can be put back after the line is
        // read.
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    const bool ok = static_cast<bool>(std::getline(std::cin, line));
    if (interactive) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // With echo off the user's Enter is not shown either, so the line break is written here.
        std::fputs("\n", stderr);
    }
    // A last line without a line break still counts: for the input "abc" getline reaches the end
    // but has read characters, so ok is true.
    if (!ok && line.empty())
        return std::nullopt;
    return QString::fromStdString(line);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zefa-passphrase-hash"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reads the unlock passphrase from standard input and prints the \"unlockPassphrase\" "
        "entry for the ZEFA installation configuration."));
    parser.addHelpOption();
    const QCommandLineOption iterationsOption(
        QStringLiteral("iterations"), QStringLiteral("PBKDF2 iterations (default %1, at most %2).")
                                  .arg(PassphraseDigest::defaultIterations)
                                  .arg(PassphraseDigest::maxIterations),
        QStringLiteral("count"), QString::number(PassphraseDigest::defaultIterations));
    parser.addOption(iterationsOption);
    // Ends the program itself for --help or an unknown option.
    parser.process(app);

    bool numberOk = false;
    const int iterations = parser.value(iterationsOption).toInt(&numberOk);
    // Text such as "ten" clears numberOk. The default goes through the same check. A bad count
    // exits with 2, a passphrase problem with 1.
    if (!numberOk || iterations < 1 || iterations > PassphraseDigest::maxIterations) {
        std::fprintf(stderr,
                     "zefa-passphrase-hash: --iterations must be a whole number from 1 to %d (more would delay "
                     "the start of ZEFA by a second or longer)\n",
                     PassphraseDigest::maxIterations);
        return 2;
    }

    const bool interactive = isatty(STDIN_FILENO);
    const std::optional<QString> passphrase = readLine("Unlock passphrase: ", interactive);
    if (!passphrase || passphrase->isEmpty()) {
        std::fputs("zefa-passphrase-hash: no passphrase given\n", stderr);
        return 1;
    }
    // Typed input is unseen and so must be entered twice alike; from a pipe a single line is read.
    if (interactive) {
        const std::optional<QString> again = readLine("Repeat passphrase: ", interactive);
        if (!again || *again != *passphrase) {
            std::fputs("zefa-passphrase-hash: the passphrases differ\n", stderr);
            return 1;
        }
    }

    const QJsonObject entry{{QStringLiteral("unlockPassphrase"), PassphraseDigest::make(*passphrase, iterations).toJson()}};
    // The temporary stream is flushed when it is destroyed at the end of this statement.
    QTextStream(stdout) << QJsonDocument(entry).toJson(QJsonDocument::Indented);
    return 0;
}
