#include "ceilings.h"

// The entry point of benchmarks that drive view models: QCoro's waits and the worker results need an application
// object and its event loop. Benchmarks that build widgets need a widget application (run them with
// QT_QPA_PLATFORM=offscreen when there is no display).
#ifdef TESSAVANE_BENCH_WIDGETS
#include "ui/theme/application_typeface.h"

#include <QApplication>
using BenchmarkApplication = QApplication;
#else
#include <QCoreApplication>
using BenchmarkApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    BenchmarkApplication application(argc, argv);
#ifdef TESSAVANE_BENCH_WIDGETS
    // Widgets drawn and laid out in the typeface the application draws with.
    tessavane::ApplicationTypeface::install(QApplication::font());
#endif
    return tessavane::bench::runBenchmarks(argc, argv);
}
