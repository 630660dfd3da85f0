#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// Where a build stands after one set.
struct CatalogBuildProgress {
    std::int64_t setNumber = 0;
    std::int64_t setCount = 0;
    std::string setID;
    std::string setName;
    std::int64_t cardsDone = 0;
    std::int64_t cardsTotal = 0;
    // Documents fetched from the API so far (cache hits are not requests).
    std::int64_t requests = 0;
    // Cards whose document could not be had so far.
    std::int64_t failures = 0;
    // Estimated from the pace so far; none before the first card.
    std::optional<double> secondsLeft;

    // "[2/3] sv1 Scarlet & Violet: 29/30 cards, 31 requests, 1 failures, about 1m 05s left".
    std::string line() const;
};

} // namespace tessavane
