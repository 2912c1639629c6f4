/*
 * A line goes to the installed sink or, when that is empty, to standard output as UTF-8.
 */
#include "store/ConsoleOutput.h"

#include <cstdio>

namespace ConsoleOutput {

namespace {

Sink &currentSink()
{
    // Created empty on first use, so standard output is the default.
    static Sink sink;
    return sink;
}

} // namespace

void printLine(const QString &line)
{
    if (const Sink &sink = currentSink()) {
        sink(line);
        return;
    }
    const QByteArray text = line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

Sink setSink(Sink sink)
{
    return std::exchange(currentSink(), std::move(sink));
}

} // namespace ConsoleOutput
