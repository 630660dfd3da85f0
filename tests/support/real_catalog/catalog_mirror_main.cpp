// Serves the real catalog fixture as the TCGdex card API on 127.0.0.1 until interrupted or terminated, for runs of
// the application against a local card API:
//     tessavane_catalog_mirror [--port N]
// Prints "serving http://127.0.0.1:<port>/v2" once it answers; without a port it takes a free one.
#include "support/real_catalog/real_catalog_mirror.h"
#include "support/real_catalog_fixture.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace {

std::optional<int> portArgument(int argc, char** argv)
{
    if (argc == 1) {
        return 0;
    }
    if (argc != 3 || std::string(argv[1]) != "--port") {
        return std::nullopt;
    }
    try {
        std::size_t used = 0;
        const int port = std::stoi(argv[2], &used);
        return used == std::string(argv[2]).size() && port >= 0 && port <= 65535 ? std::optional(port) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const auto port = portArgument(argc, argv);
    if (!port) {
        std::fprintf(stderr, "usage: tessavane_catalog_mirror [--port N]\n");
        return 64;
    }
    // Blocked before the server's threads start, so they inherit the mask and the signals wait for sigwait below.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);

    const auto documents = tessavane::testing::RealCatalogDocuments::read();
    if (!documents) {
        std::fprintf(stderr, "the real catalog fixture is absent or unreadable: %s\n",
                     tessavane::testing::realCatalogFixturePath().c_str());
        return 66;
    }
    try {
        tessavane::testing::RealCatalogMirror mirror(*documents, *port);
        std::printf("serving %s\n", mirror.baseURL().c_str());
        std::fflush(stdout);
        int received = 0;
        sigwait(&stopping, &received);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessavane_catalog_mirror: %s\n", error.what());
        return 1;
    }
    return 0;
}
