#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// The main function of a benchmark program that builds widgets: an offscreen
// application, then every registered benchmark.
#define ZEFA_WIDGET_BENCHMARK_MAIN()                                                               \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        QApplication app(argc, argv);                                                              \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
