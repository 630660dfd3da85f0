#include <QApplication>

#include <benchmark/benchmark.h>

// The entry point of benchmarks that build widgets: they need a widget application (run them with
// QT_QPA_PLATFORM=offscreen when there is no display).
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
