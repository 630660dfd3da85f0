/*
 * Sizes the search for catalog rows from what was read off a card, and decides whether the rows
 * found are enough. The reads present set a base limit, and the neighbor, merge and rank limits
 * each raise or cap that number. Once rows are back, the reads that none of them supports can be
 * dropped, so that a quality computed from the rest reflects only supported reads. That quality
 * reaches the expansion gate as a callback, and no function here keeps state between calls.
 */
#include "services/recognition/engine/candidate_discovery_rules.h"

#include "foundation/text/character_count.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog/text_normalizer.h"
#include "services/recognition/candidates/ranking_weights.h"

#include <algorithm>

namespace tessavane {

std::int64_t CandidateDiscoveryRules::candidateLimit(const ExtractedCardMetadata& metadata)
{
    const bool number = metadata.collectorNumber.has_value();
    const bool name = metadata.probableName.has_value();
    if (number) {
        return name ? 10 : 25;
    }
    // The HP counts only here: beside a number it changes nothing, and without a name it still
    // leaves the limit at 100.
    if (name) {
        return metadata.hp ? 25 : 50;
    }
    return 100;
}

bool CandidateDiscoveryRules::isWeakOCR(const OCRCardResult& ocr)
{
    // The length bound is inclusive and the confidence bound is not: three characters are weak
    // even at full confidence, while longer text at exactly 0.35 is not.
    return ocr.averageConfidence < weakOCRConfidence || Text::characterCount(ocr.combinedText) <= weakOCRCharacters;
}

std::vector<CandidateDiscoverySource>
CandidateDiscoveryRules::discoverySources(const ExtractedCardMetadata& metadata,
                                          const std::optional<RecognitionCandidatePool>& pool,
                                          const RecognitionMatchBreakdown& breakdown)
{
    std::vector<CandidateDiscoverySource> sources;
    if (metadata.collectorNumber) {
        sources.push_back(CandidateDiscoverySource::collectorNumber);
    }
    // Equal counts mean the footer filter removed no row, so it earns no mention as a source.
    if (pool && pool->footerFilterCandidateCountAfter < pool->footerFilterCandidateCountBefore) {
        sources.push_back(CandidateDiscoverySource::setAndCollector);
    }
    if (breakdown.like >= 1) {
        sources.push_back(CandidateDiscoverySource::nameLike);
    }
    if (breakdown.fts >= 1) {
        sources.push_back(CandidateDiscoverySource::nameFTS);
    }
    return sources;
}

std::int64_t CandidateDiscoveryRules::neighborLimit(std::int64_t candidateLimit)
{
    return std::max<std::int64_t>(candidateLimit, 24);
}

std::int64_t CandidateDiscoveryRules::mergeLimit(std::int64_t candidateLimit)
{
    return std::max<std::int64_t>(candidateLimit, 40);
}

std::int64_t CandidateDiscoveryRules::rankLimit(std::int64_t candidateLimit)
{
    // A cap where the two limits above are floors: a base of 10 gives 24 neighbors, 40 merged and
    // 10 ranked, a base of 100 gives 100, 100 and 50.
    return std::min<std::int64_t>(candidateLimit, 50);
}

std::int64_t CandidateDiscoveryRules::sameNameNeighbors(const ExtractedCardMetadata& metadata)
{
    return metadata.collectorNumber ? sameNameNeighborLimit : unnumberedSameNameNeighborLimit;
}

double CandidateDiscoveryRules::sameNameNeighborFloor(const ExtractedCardMetadata& metadata)
{
    return metadata.collectorNumber ? neighborMinimumSimilarity : 0;
}

// The result points into `rows`, so it holds only while that vector lives unchanged. It is null
// for no rows or when the best likeness stays under 0.72.
const RecognitionCatalogRow* CandidateDiscoveryRules::rowNamedLike(const std::string& read,
                                                                   const std::vector<RecognitionCatalogRow>& rows)
{
    const auto key = TextNormalizer::titleKey(read);
    const RecognitionCatalogRow* nearest = nullptr;
    double best = 0;
    for (const auto& row : rows) {
        // An identical name ends the search at once, whatever an earlier row scored.
        if (row.name == read) {
            return &row;
        }
        const double similarity = TextNormalizer::titleSimilarity(key, TextNormalizer::titleKey(row.name));
        // Strictly greater, so the first of equally alike rows is kept.
        if (similarity > best) {
            best = similarity;
            nearest = &row;
        }
    }
    return best >= RankingWeights::fuzzyNameSimilarity ? nearest : nullptr;
}

ExtractedCardMetadata CandidateDiscoveryRules::readsBorneByRows(const ExtractedCardMetadata& metadata,
                                                                const std::vector<RecognitionCatalogRow>& rows)
{
    auto borne = metadata;
    // This and the next check dereference the reads without testing them, so they may run only in
    // branches that have found the read present.
    const auto bearsNumber = [&](const RecognitionCatalogRow& row) {
        return row.collectorNumber &&
               CollectorNumberParser::numbersMatch(*metadata.collectorNumber,
                                                   CollectorNumberParser::normalizeComponent(*row.collectorNumber));
    };
    const auto bearsTotal = [&](const RecognitionCatalogRow& row) {
        return row.setTotal && CollectorNumberParser::totalsMatch(*metadata.setTotal, *row.setTotal);
    };
    if (metadata.probableName && !rowNamedLike(*metadata.probableName, rows)) {
        borne.probableName.reset();
    }
    // Every row a number found bears it: read with a total, the pair is borne only by a row bearing both.
    const auto bearsBoth = [&](const RecognitionCatalogRow& row) { return bearsNumber(row) && bearsTotal(row); };
    // A number and a total borne by different rows do not count: 12 of 30 read against rows 12/50
    // and 7/30 loses both. With no rows at all, every name, number and total read is dropped.
    if (metadata.collectorNumber && metadata.setTotal) {
        if (std::none_of(rows.begin(), rows.end(), bearsBoth)) {
            borne.collectorNumber.reset();
            borne.setTotal.reset();
        }
    } else if (metadata.collectorNumber && std::none_of(rows.begin(), rows.end(), bearsNumber)) {
        borne.collectorNumber.reset();
    } else if (metadata.setTotal && std::none_of(rows.begin(), rows.end(), bearsTotal)) {
        borne.setTotal.reset();
    }
    return borne;
}

bool CandidateDiscoveryRules::rowsCallForExpansion(std::size_t rowCount, const std::function<double()>& metadataQuality)
{
    // Three rows at a quality of exactly 0.4 do not widen. The callback must hold a function once
    // there are three rows, as calling an empty one throws.
    return rowCount < expansionRowThreshold || metadataQuality() < expansionQualityThreshold;
}

} // namespace tessavane
