#include "catalog_builder/catalog_builder.h"
#include "data/providers/tcgdex/client/tcgdex_configuration.h"
#include "foundation/logging/app_logger.h"
#include "tessavane/build_config.h"

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace {

// Set by Ctrl-C; the build checks it between steps and its relay cancels the requests in flight.
tessavane::CancellationToken& interruption()
{
    static tessavane::CancellationToken token;
    return token;
}

extern "C" void onInterrupt(int)
{
    // One lock-free atomic store: safe in a signal handler.
    interruption().cancel();
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tessavane;
    CatalogBuilderOptions options;
    try {
        options = CatalogBuilderOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const CatalogBuilderUsageError& error) {
        std::cerr << "tessavane-catalog-builder: " << error.what() << "\n\n" << CatalogBuilderOptions::usage();
        return 2;
    }
    if (options.showHelp) {
        std::cout << CatalogBuilderOptions::usage();
        return 0;
    }

    // Every request's line would drown the progress; retries, refusals and failures still show.
    AppLogger::setMinimumLevel(AppLogLevel::notice);
    interruption();
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    auto configuration =
        TCGdexConfiguration::production(std::string("Tessavane/") + build::applicationVersion + " (catalog-builder)");
    CatalogBuilder builder(options, configuration);
    // On a terminal the progress is one line written over; in a log, a line per set.
    const bool terminal = isatty(STDERR_FILENO) == 1;
    const char* const afterProgress = terminal ? "\n" : "";
    try {
        const auto result = builder.build(interruption(), [terminal](const CatalogBuildProgress& progress) {
            if (terminal) {
                std::cerr << "\r\x1b[K" << progress.line() << std::flush;
            } else {
                std::cerr << progress.line() << std::endl;
            }
        });
        if (terminal) {
            std::cerr << "\n";
        }
        for (const auto& card : result.missingCards) {
            std::cerr << "left out card " << card.cardID << ": " << card.description() << "\n";
        }
        std::cerr << "release " << result.release << ": " << result.seriesCount << " series, " << result.setCount
                  << " sets, " << result.cardCount << " cards, " << result.requests << " requests\n"
                  << "package " << result.packagePath.string() << " (sha256 " << result.packageSHA256 << ")\n"
                  << "channel " << result.channelPath.string() << "\n";
        return 0;
    } catch (const CancellationError&) {
        std::cerr << afterProgress
                  << "tessavane-catalog-builder: interrupted; the fetched documents stay in the cache\n";
        return 130;
    } catch (const std::exception& error) {
        std::cerr << afterProgress << "tessavane-catalog-builder: " << error.what() << "\n";
        return 1;
    }
}
