#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/card_artwork_ref.h"
#include "models/catalog/catalog_card.h"
#include "models/recognition/card_recognition_candidate.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// How the chosen card of a scan was found.
enum class ScanMatchSource {
    automaticMatch,
    manualCatalogSelection,
};

std::string_view toString(ScanMatchSource source);
std::optional<ScanMatchSource> scanMatchSourceFromString(std::string_view text);

// Why a row is in the comparison.
enum class ScanMatchComparisonOrigin {
    // The recognizer's best candidate.
    automaticSuggestion,
    alternateAutomatic,
    // A result of the user's name search.
    catalogSearch,
};

// The decision for one scan.
struct ScanMatchChoice {
    CardID cardID;
    ScanMatchSource source = ScanMatchSource::automaticMatch;
    // The search text that led to the card, for manual selections.
    std::optional<std::string> searchQuery;

    friend bool operator==(const ScanMatchChoice&, const ScanMatchChoice&) = default;
};

// One row of the side-by-side comparison of suggestions and search results.
struct ScanMatchComparisonCandidate {
    ScanMatchChoice choice;
    ScanMatchComparisonOrigin origin = ScanMatchComparisonOrigin::catalogSearch;
    std::string cardName;
    std::string setName;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> rarityName;
    CardArtworkRef artwork;
    // The recognizer's confidence; absent for search results.
    std::optional<double> confidence;
    bool possibleFirstEdition = false;
    // Absent for recognizer rows.
    std::optional<std::int64_t> hp;
    // The card's finishes, for search rows.
    std::optional<std::string> finishSummary;

    const CardID& id() const { return choice.cardID; }

    // A recognizer candidate as the review shows it: chosen automatically, without hit points or finishes.
    static ScanMatchComparisonCandidate fromAutomatic(const CardRecognitionCandidate& candidate,
                                                      ScanMatchComparisonOrigin origin);
    // A row for one catalog search result found with the given query text.
    static ScanMatchComparisonCandidate catalogSearch(const CatalogCardSummary& summary, std::string query);

    friend bool operator==(const ScanMatchComparisonCandidate&, const ScanMatchComparisonCandidate&) = default;
};

// The provenance text stored with a scan records how its card was chosen, block after block.
struct ScanMatchProvenance {
    static constexpr std::size_t searchQueryCharacterLimit = 80;

    static std::string merge(const std::optional<std::string>& existing, ScanMatchSource source,
                             const std::optional<std::string>& searchQuery, const CardID& cardID);
};

} // namespace tessavane
