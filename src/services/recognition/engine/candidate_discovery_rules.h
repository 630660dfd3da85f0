#pragma once

#include "models/recognition/candidate_discovery_source.h"
#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/ocr_observation.h"
#include "models/recognition/recognition_candidate_pool.h"
#include "models/recognition/recognition_catalog_row.h"
#include "models/recognition/recognition_match_breakdown.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tessavane {

// The limits and gates of candidate discovery and the visual-index expansion. Pure.
struct CandidateDiscoveryRules {
    // Text read below this mean confidence, or this short, is weak.
    static constexpr double weakOCRConfidence = 0.35;
    static constexpr std::size_t weakOCRCharacters = 3;
    // With this many candidate rows and good metadata the visual index is not asked.
    static constexpr std::size_t expansionRowThreshold = 3;
    static constexpr double expansionQualityThreshold = 0.4;
    static constexpr double neighborMinimumSimilarity = 0.42;
    // A read name whose printing the footer did not settle brings this many of its printings nearest the scan.
    static constexpr std::int64_t sameNameNeighborLimit = 8;
    // With no number read only the prints tell a name's printings apart, and the whole-card print barely ranks them on
    // a small or blurred card: every printing with a print is brought to the comparison, up to this many.
    static constexpr std::int64_t unnumberedSameNameNeighborLimit = 48;

    // The printings the reads single out. A number and total are shared by at most a few dozen cards (the trainer
    // kits' sets of 30), all of which are read to find the name's among them.
    static constexpr std::int64_t mostNumberedWithTotal = 32;
    // The rows a search for a read is asked for: enough to tell that more than one card fits it.
    static constexpr std::int64_t rowsTellingOneApart = 3;
    // The moves read asked after, the first first: a text-only reading takes stray lines for moves.
    static constexpr std::size_t mostMovesAsked = 6;
    static constexpr std::size_t mostSingledOut = 16;
    // Every printing of a name read is asked for when the number read needs mending; a name printed more often than
    // this points to no one printing.
    static constexpr std::int64_t mostPrintingsOfAName = 512;

    // How many catalog rows a search may return: few when the card's identity was well read, many when little was.
    static std::int64_t candidateLimit(const ExtractedCardMetadata& metadata);
    static bool isWeakOCR(const OCRCardResult& ocr);
    // The sources every row of one search shares, in a fixed order.
    static std::vector<CandidateDiscoverySource> discoverySources(const ExtractedCardMetadata& metadata,
                                                                  const std::optional<RecognitionCandidatePool>& pool,
                                                                  const RecognitionMatchBreakdown& breakdown);
    static std::int64_t neighborLimit(std::int64_t candidateLimit);
    static std::int64_t mergeLimit(std::int64_t candidateLimit);
    static std::int64_t rankLimit(std::int64_t candidateLimit);
    // How many printings of an open name the expansion brings.
    static std::int64_t sameNameNeighbors(const ExtractedCardMetadata& metadata);
    // How alike a printing of an open name must look to be brought. With no number read the name alone bounds them:
    // on a dim or blurred photo every print compares under the floor, and the nearest printings are still the ones
    // to compare.
    static double sameNameNeighborFloor(const ExtractedCardMetadata& metadata);
    // The row called `read`, else the one called most like it by the ranking's measure where any is called like it.
    static const RecognitionCatalogRow* rowNamedLike(const std::string& read,
                                                     const std::vector<RecognitionCatalogRow>& rows);
    // The reads the expansion's gate weighs: a name, number or total that none of `rows` bears was misread off a
    // blurred or streaked card, and says nothing of how well the card was read.
    static ExtractedCardMetadata readsBorneByRows(const ExtractedCardMetadata& metadata,
                                                  const std::vector<RecognitionCatalogRow>& rows);
    // Few rows widen at once; otherwise `metadataQuality` is asked, and only then.
    static bool rowsCallForExpansion(std::size_t rowCount, const std::function<double()>& metadataQuality);
};

} // namespace tessavane
