#include "data/repositories/recognition_catalog_repository.h"
#include "foundation/errors/app_error.h"
#include "foundation/text/text_folding.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "models/catalog/energy_type_resolver.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/engine/candidate_discovery_rules.h"
#include "services/recognition/engine/collector_number_misread.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/ocr/catalog_type_resolver.h"
#include "services/recognition/type_symbols/type_symbol_recognition_service.h"
#include "services/recognition/visual/image_similarity_provider.h"
#include "services/recognition/visual/visual_card_index.h"

#include <algorithm>
#include <unordered_set>

namespace tessavane {
namespace {

// A catalog row as a candidate without any scoring, for scans whose metadata matching is switched off.
CardRecognitionCandidate resolutionUnscoredCandidate(const RecognitionCatalogRow& row, const EnrichmentState& state)
{
    CardRecognitionCandidate candidate;
    candidate.cardID = row.id;
    candidate.cardName = row.name;
    candidate.setName = row.setName;
    candidate.seriesName = row.seriesName;
    candidate.collectorNumber = row.collectorNumber;
    candidate.rarityName = row.rarityName;
    candidate.smallImageURL = row.smallImageURL;
    candidate.visualAvailability = VisualMatchAvailability::unavailable;
    if (const auto found = state.discoverySources.find(row.id.rawValue()); found != state.discoverySources.end()) {
        candidate.discoverySources = found->second;
    }
    candidate.catalogSupertype = row.supertype;
    candidate.primaryTypeCode = row.primaryTypeCode();
    return candidate;
}

// The neighbours' card ids in neighbour order, each once: the row read wants distinct ids.
std::vector<CardID> resolutionNeighborIDs(const std::vector<VisualNeighbor>& neighbors)
{
    std::vector<CardID> ids;
    std::unordered_set<std::string> seen;
    for (const auto& neighbor : neighbors) {
        if (seen.insert(neighbor.card.rawValue()).second) {
            ids.push_back(neighbor.card);
        }
    }
    return ids;
}

void resolutionRecordSimilarity(std::unordered_map<std::string, double>& similarity,
                                const std::vector<VisualNeighbor>& neighbors)
{
    for (const auto& neighbor : neighbors) {
        auto& known = similarity.try_emplace(neighbor.card.rawValue(), neighbor.similarity).first->second;
        known = std::max(known, neighbor.similarity);
    }
}

// The catalog's spelling of the name read: the printings are looked up by the name as the catalog spells it, so a
// name misread by a letter or two ("Darkness Fnergy", "nusaur") or read with a stray mark ("Bravery Charm.") names
// none of them, and the candidate row nearest it does.
std::string resolutionCatalogSpelling(const std::string& read, const std::vector<RecognitionCatalogRow>& rows)
{
    const auto* nearest = CandidateDiscoveryRules::rowNamedLike(read, rows);
    return nearest ? nearest->name : read;
}

// The name read, unless the footer already placed a card of that name in its set: then the set and number choose
// among the printings. A name alone leaves every printing of it open, more than discovery returns for common
// cards, and the prints tell them apart.
std::optional<std::string> resolutionOpenName(const EnrichmentState& state)
{
    const auto& metadata = state.workingMetadata;
    if (!metadata.probableName || metadata.probableName->empty()) {
        return std::nullopt;
    }
    const auto& footer = metadata.energyFooter;
    if (footer && footer->mappedSetID && metadata.collectorNumber) {
        const auto placed = std::ranges::any_of(state.candidateRows, [&](const RecognitionCatalogRow& row) {
            return row.setID && row.setID->rawValue() == *footer->mappedSetID &&
                   Text::fold(row.name) == Text::fold(*metadata.probableName);
        });
        if (placed) {
            return std::nullopt;
        }
    }
    return resolutionCatalogSpelling(*metadata.probableName, state.candidateRows);
}

// The candidate rows of the name read that have no print: no search by print brings them back.
std::vector<RecognitionCatalogRow> resolutionUnpicturedNamesakes(const std::vector<RecognitionCatalogRow>& rows,
                                                                 const std::string& name,
                                                                 const std::unordered_set<std::string>& pictured)
{
    std::vector<RecognitionCatalogRow> unpictured;
    const auto folded = Text::fold(name);
    for (const auto& row : rows) {
        if (!pictured.contains(row.id.rawValue()) && Text::fold(row.name) == folded) {
            unpictured.push_back(row);
        }
    }
    return unpictured;
}

} // namespace

void MetadataCardRecognitionService::expandFromVisualIndex(EnrichmentState& state,
                                                           const RecognizedCardImage& images) const
{
    if (!state.useVisualMatching || state.catalogCounts.cards < 1 || !m_visualIndex || !m_similarity) {
        return;
    }
    const auto metadataQuality = [&] {
        return m_fusion.metadataQuality(
            CandidateDiscoveryRules::readsBorneByRows(state.workingMetadata, state.candidateRows));
    };
    const bool widen = CandidateDiscoveryRules::rowsCallForExpansion(state.candidateRows.size(), metadataQuality);
    const auto openName = resolutionOpenName(state);
    if (!widen && !openName) {
        return;
    }
    if (!state.scanPrint) {
        try {
            state.normalizedPicture = PlatformImageCodec::orientedImage(images.normalizedData);
            if (!state.normalizedPicture) {
                return;
            }
            state.scanPrint = m_similarity->feature(*state.normalizedPicture);
        } catch (...) {
            return;
        }
    }
    const auto& print = *state.scanPrint;
    std::vector<RecognitionCatalogRow> neighborRows;
    std::vector<RecognitionCatalogRow> unpictured;
    try {
        // The printings of the name read come first: the widest search may hold none of them.
        std::vector<VisualNeighbor> neighbors;
        if (openName) {
            auto named = m_visualIndex->nearestNamed(
                print, *openName, CandidateDiscoveryRules::sameNameNeighbors(state.workingMetadata),
                CandidateDiscoveryRules::sameNameNeighborFloor(state.workingMetadata));
            neighbors = std::move(named.nearest);
            unpictured = resolutionUnpicturedNamesakes(state.candidateRows, *openName, named.pictured);
        }
        if (widen) {
            const auto wide =
                m_visualIndex->nearestNeighbors(print, CandidateDiscoveryRules::neighborLimit(state.candidateLimit),
                                                CandidateDiscoveryRules::neighborMinimumSimilarity);
            neighbors.insert(neighbors.end(), wide.begin(), wide.end());
        }
        neighborRows = m_catalog->recognitionRows(resolutionNeighborIDs(neighbors));
        resolutionRecordSimilarity(state.neighborSimilarity, neighbors);
    } catch (const std::exception& error) {
        m_log.error("[Scan] visual-index-expand-failed error=" + describeError(error));
        return;
    }

    std::unordered_set<std::string> found;
    for (const auto& row : state.candidateRows) {
        found.insert(row.id.rawValue());
    }
    const auto mergeLimit = static_cast<std::size_t>(CandidateDiscoveryRules::mergeLimit(state.candidateLimit));
    // The printings the reads single out, and the cards the moves read found, stay ahead of the neighbours, and the
    // printings of the name read that have no picture stay beside them: those have no neighbour to come back as.
    const auto ahead = std::min(state.rowsAhead, state.candidateRows.size());
    neighborRows.insert(neighborRows.begin(), state.candidateRows.begin(),
                        state.candidateRows.begin() + static_cast<std::ptrdiff_t>(ahead));
    auto merged = mergeRows(state.candidateRows, neighborRows, mergeLimit);
    state.candidateRows = mergeRows(unpictured, merged, merged.size() + unpictured.size());
    for (const auto& row : neighborRows) {
        if (!found.contains(row.id.rawValue())) {
            state.discoverySources[row.id.rawValue()].push_back(CandidateDiscoverySource::visualFallback);
            ++state.visualFallbackCount;
        }
    }
}

std::vector<CardRecognitionCandidate>
MetadataCardRecognitionService::rankedWithSources(const EnrichmentState& state) const
{
    // Printings the metadata cannot tell apart are cut at the limit by how alike they look, so that the comparison
    // sees the nearest of them.
    auto ranked = m_ranker.rank(state.candidateRows, state.workingMetadata, static_cast<std::size_t>(state.rankLimit),
                                state.neighborSimilarity);
    for (auto& candidate : ranked) {
        const auto found = state.discoverySources.find(candidate.cardID.rawValue());
        candidate.discoverySources =
            found != state.discoverySources.end() ? found->second : std::vector<CandidateDiscoverySource>{};
    }
    return ranked;
}

void MetadataCardRecognitionService::rankAndResolveType(EnrichmentState& state, const RecognizedCardImage& images,
                                                        const OCRCardResult& ocr) const
{
    state.searchEnd = EnrichmentState::Clock::now();
    auto& metadata = state.workingMetadata;
    const auto readNumber = metadata.collectorNumber;
    const auto readTotal = metadata.setTotal;
    metadata = CollectorNumberMisread::mended(std::move(metadata), state.candidateRows,
                                              CollectorNumberMisread::footerLinesRead(ocr));
    state.collectorNumberMended =
        state.collectorNumberMended || metadata.collectorNumber != readNumber || metadata.setTotal != readTotal;
    if (metadata.resolvedFamily() == CardFamily::energy) {
        // The footer rules apply only to a confident footer identity; the disagreement is settled either way.
        metadata.energyType =
            EnergyTypeResolver::resolve(metadata.energyType, metadata.energyFooter, state.candidateRows, std::nullopt);
    }

    state.rankLimit = CandidateDiscoveryRules::rankLimit(state.candidateLimit);
    if (state.useMetadataMatching) {
        state.rankedCandidates = rankedWithSources(state);
    } else {
        // The metadata ranking would be replaced at once: the first rows go unscored, in row order.
        state.rankedCandidates.clear();
        const auto count = std::min(state.candidateRows.size(), static_cast<std::size_t>(state.rankLimit));
        for (std::size_t index = 0; index < count; ++index) {
            state.rankedCandidates.push_back(resolutionUnscoredCandidate(state.candidateRows[index], state));
        }
    }

    const auto exact = CatalogTypeResolver::exactRow(state.candidateRows, state.rankedCandidates, metadata);
    if (exact) {
        metadata = CatalogTypeResolver::applyingExactIdentity(metadata, *exact);
        return;
    }
    // A symbol a few pixels wide keeps neither its outline nor its colour on a blurred photo: a type read from it
    // there is a guess, and a wrong one would outweigh the print among the printings of the name read.
    if (state.photoBlurred || !CatalogTypeResolver::shouldInvokeHeaderFallback(
                                  state.candidateRows, state.rankedCandidates, metadata, std::nullopt)) {
        return;
    }
    const auto fallbackStart = EnrichmentState::Clock::now();
    auto fallback = applyHeaderSymbolFallback(metadata, images, ocr);
    metadata = std::move(fallback.metadata);
    state.headerInspection = std::move(fallback.inspection);
    state.typeSymbolMS = millisecondsSince(fallbackStart);
    if (state.useMetadataMatching && metadata.catalogType && metadata.catalogType->visualFallbackUsed) {
        state.rankedCandidates = rankedWithSources(state);
    }
}

HeaderSymbolFallbackOutcome MetadataCardRecognitionService::applyHeaderSymbolFallback(
    const ExtractedCardMetadata& metadata, const RecognizedCardImage& images, const OCRCardResult& ocr) const
{
    // The classifier may still be built on its start-up worker; the first fallback waits for it.
    return HeaderSymbolFallback::apply(metadata, images, ocr, *m_typeSymbols.get());
}

} // namespace tessavane
