#include <QCoreApplication>

#include <benchmark/benchmark.h>

// The entry point of benchmarks that drive view models: QCoro's waits and the worker results need an application
// object and its event loop.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
