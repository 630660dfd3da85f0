#include "data/database/sqlite_error.h"
#include "data/repositories/recognition_catalog_repository.h"
#include "foundation/errors/app_error.h"
#include "services/recognition/engine/candidate_discovery_rules.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"

#include <exception>

namespace tessavane {
namespace {

// The two error lines of a failed candidate query; a database error adds its diagnostic description.
void discoveryLogQueryFailure(const AppLogger& log, const std::exception& error)
{
    log.error("[Scan] candidate-query-failed error=" + describeError(error));
    if (const auto* database = dynamic_cast<const SQLiteError*>(&error)) {
        log.error(database->diagnosticDescription());
    }
}

void discoveryStartWarnings(EnrichmentState& state, const OCRCardResult& ocr)
{
    if (state.catalogCounts.cards == 0) {
        state.addWarning(RecognitionWarning::catalogEmpty);
    }
    if (CandidateDiscoveryRules::isWeakOCR(ocr)) {
        state.addWarning(RecognitionWarning::weakOCR);
    }
}

} // namespace

void MetadataCardRecognitionService::discoverCandidates(EnrichmentState& state, const OCRCardResult& ocr) const
{
    state.catalogCounts = m_catalogStatus->catalogCounts();
    discoveryStartWarnings(state, ocr);
    state.searchStart = EnrichmentState::Clock::now();
    const auto switches = m_catalogStatus->recognitionSwitches();
    state.useVisualMatching = switches.useVisualCardMatching;
    state.useMetadataMatching = switches.useOCRMetadataMatching;
    state.candidateLimit = CandidateDiscoveryRules::candidateLimit(state.workingMetadata);
    state.matchBreakdown = {};
    state.candidatePool.reset();
    state.candidateRows.clear();
    state.discoverySources.clear();
    state.neighborSimilarity.clear();
    if (state.catalogCounts.cards < 1 || !state.useMetadataMatching) {
        return;
    }

    const auto& metadata = state.workingMetadata;
    try {
        state.matchBreakdown = m_catalog->recognitionMatchBreakdown(metadata);
    } catch (const std::exception& error) {
        discoveryLogQueryFailure(m_log, error);
        state.matchBreakdown = {};
        state.addWarning(RecognitionWarning::noCatalogMatch);
        return;
    }
    try {
        state.candidatePool = m_searcher.candidatePool(metadata, state.candidateLimit);
        const auto setID = metadata.energyFooter ? metadata.energyFooter->mappedSetID : std::nullopt;
        state.candidateRows =
            m_catalog->mergeSameNameSiblings(metadata, state.candidatePool->rows, setID, state.candidateLimit);
    } catch (const std::exception& error) {
        discoveryLogQueryFailure(m_log, error);
        state.candidateRows.clear();
        state.addWarning(RecognitionWarning::noCatalogMatch);
        return;
    }
    const auto sources = CandidateDiscoveryRules::discoverySources(metadata, state.candidatePool, state.matchBreakdown);
    for (const auto& row : state.candidateRows) {
        state.discoverySources[row.id.rawValue()] = sources;
    }
}

} // namespace tessavane
