#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

// The main of a benchmark that draws text, which needs the GUI library's fonts but no display.
inline int runBenchmarksWithFonts(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
