#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

// Runs the registered benchmarks inside a QApplication, offscreen unless a platform is named.
// `setUp` runs once the application exists; returning false ends the run with status 1.
inline int runQtBenchmarks(int argc, char **argv, const std::function<bool()> &setUp = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (setUp && !setUp())
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
