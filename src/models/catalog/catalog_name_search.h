#pragma once

#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Facts read from a scanned card that re-order name-search results; each absent when unknown.
struct CatalogNameSearchHints {
    std::optional<std::string> collectorNumber;
    // The printed number after the slash.
    std::optional<std::string> setTotal;
    std::optional<std::int64_t> hp;
    std::optional<std::string> cardType;
    std::optional<std::int64_t> year;
    std::optional<std::string> regulationMark;
    std::optional<std::string> stage;

    static CatalogNameSearchHints empty() { return {}; }

    // From a scan's reviewed metadata, falling back to the raw extraction where the review has no value; the card
    // type and the year come from the review only.
    template <typename Scanned, typename Extracted>
    static CatalogNameSearchHints fromScan(const Scanned& scanned, const Extracted& extracted)
    {
        CatalogNameSearchHints hints;
        hints.collectorNumber = scanned.collectorNumber ? scanned.collectorNumber : extracted.collectorNumber;
        hints.setTotal = scanned.setNumber ? scanned.setNumber : extracted.setTotal;
        hints.hp = scanned.hp ? scanned.hp : extracted.hp;
        hints.cardType = scanned.cardType;
        hints.year = scanned.year;
        hints.regulationMark = scanned.regulationMark ? scanned.regulationMark : extracted.regulationMark;
        hints.stage = scanned.stage ? scanned.stage : extracted.stage;
        return hints;
    }

    friend bool operator==(const CatalogNameSearchHints&, const CatalogNameSearchHints&) = default;
};

// One page request of the catalog name search.
struct CatalogNameSearchQuery {
    // As typed; normalized before use.
    std::string text;
    std::int64_t limit = 0;
    std::int64_t offset = 0;
    CatalogNameSearchHints hints;
    // Restricts the search to one set.
    std::optional<SetID> setID;

    friend bool operator==(const CatalogNameSearchQuery&, const CatalogNameSearchQuery&) = default;
};

struct CatalogNameSearchEngine {
    // Runs of white space and control characters made one blank, then trimmed; case, accents and punctuation stay
    // for the store to fold.
    static std::string normalizeQuery(std::string_view text);
};

} // namespace tessavane
