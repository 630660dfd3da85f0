#pragma once

#include "data/providers/tcgdex/scheduling/tcgdex_throttle_policy.h"
#include "models/catalog/catalog_language.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavane {

// A command line the builder cannot run; the text says what is wrong.
class CatalogBuilderUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one run of the catalog builder is asked to do.
struct CatalogBuilderOptions {
    std::filesystem::path outputFolder;
    CatalogLanguage language = CatalogLanguage::english;
    // Empty: every set the API lists.
    std::vector<std::string> setIDs;
    // Absent: the release after the one the folder's channel names, or the first.
    std::optional<std::string> release;
    // Absent: `defaultRequestsPerSecond`.
    std::optional<double> maximumRequestsPerSecond;
    // Fetch every document again instead of reading the cache.
    bool refresh = false;
    // Cards whose document may fail without failing the build; they are left out of the package.
    std::int64_t allowedMissingCards = 0;
    bool showHelp = false;

    // A whole English catalog (about 24,000 documents) in about 16 minutes from a server answering in 100 ms, at most 8
    // requests in flight; the server's 429 and 503 answers and their Retry-After slow it further.
    static constexpr double defaultRequestsPerSecond = 25;
    static constexpr std::int64_t defaultConcurrentRequests = 8;

    // The arguments after the program name. Throws CatalogBuilderUsageError.
    static CatalogBuilderOptions parse(const std::vector<std::string>& arguments);
    static std::string usage();

    // The application's background pacing, or spacing of 1/N seconds with up to N requests at once (at most 16).
    TCGdexThrottlePolicy throttle() const;
};

} // namespace tessavane
