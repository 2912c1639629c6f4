#pragma once

#include <QString>

#include <functional>

// The console: one line at a time on standard output. Tests replace the sink to
// read what was printed.
namespace ConsoleOutput {

using Sink = std::function<void(const QString &line)>;

void printLine(const QString &line);

// Installs a sink (an empty one restores standard output) and returns the previous one.
Sink setSink(Sink sink);

} // namespace ConsoleOutput
