/*
 * Computes the hashes of the diagnostic trace and its parts, and makes a copy of a trace with the
 * footer log filled in. Each part hashes its own fields, and the whole trace combines those
 * finished hashes with its own texts. Small helpers handle lists and optional parts, marking their
 * length or presence before the content. Since equality is defaulted on these types, a field added
 * to one of them must also be added to its hash here.
 */
#include "models/recognition/recognition_trace.h"

#include "models/collection/hash_combiner.h"

namespace tessavane {
namespace {

void traceAddTexts(HashCombiner& combiner, const std::vector<std::string>& texts)
{
    // Marks where the list ends, so that moving a text from the end of abilities to the start of
    // attacks changes what is fed to the combiner.
    combiner.add(texts.size());
    for (const auto& text : texts) {
        combiner.add(text);
    }
}

void traceAddSources(HashCombiner& combiner, const std::vector<CandidateDiscoverySource>& sources)
{
    combiner.add(sources.size());
    for (const auto source : sources) {
        // Feeds the source's name instead of its numeric value, so reordering the enumeration
        // leaves the input unchanged.
        combiner.add(toString(source));
    }
}

// Records that hash themselves, in list order.
template <typename Record> void traceAddRecords(HashCombiner& combiner, const std::vector<Record>& records)
{
    combiner.add(records.size());
    for (const auto& record : records) {
        // The record has already been reduced to a hash, so it goes in through addHash, not as an
        // ordinary number.
        combiner.addHash(record.hashValue());
    }
}

template <typename Record> void traceAddRecord(HashCombiner& combiner, const std::optional<Record>& record)
{
    // Presence is recorded even when there is no record. An absent type symbol followed by a
    // present footer thus feeds false, true, hash, and the reverse feeds true, hash, false.
    combiner.add(record.has_value());
    if (record) {
        combiner.addHash(record->hashValue());
    }
}

} // namespace

std::size_t OCRTrace::hashValue() const
{
    HashCombiner combiner;
    combiner.add(title).add(titleConfidence).add(cardFamily).add(cardClass).add(hp).add(hpConfidence);
    combiner.add(collectorNumber).add(collectorConfidence).add(setTotal);
    traceAddTexts(combiner, abilities);
    traceAddTexts(combiner, attacks);
    combiner.add(retreatCost).add(weakness).add(resistance).add(stage).add(regulationMark).add(illustrator);
    combiner.add(averageConfidence);
    return combiner.value();
}

std::size_t CandidateDiscoveryTrace::hashValue() const
{
    HashCombiner combiner;
    combiner.add(likeCount).add(ftsCount).add(numberCount).add(visualFallbackCount).add(mergedCount);
    traceAddTexts(combiner, mergedIDs);
    combiner.add(sourcesByID.size());
    // The map iterates in key order, so the order in which cards were inserted has no effect. The
    // sources of each card are taken in list order, which equality also respects.
    for (const auto& [cardID, sources] : sourcesByID) {
        combiner.add(cardID);
        traceAddSources(combiner, sources);
    }
    return combiner.value();
}

std::size_t VisualMatchingTrace::hashValue() const
{
    HashCombiner combiner;
    combiner.add(requested).add(indexAvailable).add(candidateArtworkAvailable).add(featureComparisonExecuted);
    combiner.add(comparisonsPerformed).add(fallbackReason).add(bestDistance).add(secondBestDistance);
    return combiner.value();
}

std::size_t CandidateTrace::hashValue() const
{
    HashCombiner combiner;
    combiner.add(cardID).add(visualDistance).add(visualScore).add(toString(visualAvailability)).add(artworkReason);
    combiner.add(catalogPresent).add(artworkPresent).add(featurePrintPresent);
    combiner.add(nameMatch).add(hpMatch).add(numberMatch).add(setTotalMatch).add(textMatch);
    // Order counts here: the same sources listed differently make an unequal candidate.
    traceAddSources(combiner, discoverySources);
    return combiner.value();
}

std::size_t RankingTraceEntry::hashValue() const
{
    HashCombiner combiner;
    combiner.add(cardID).add(visualDistance).add(visualScore).add(metadataScore).add(combinedScore).add(confidence);
    return combiner.value();
}

std::size_t VisualIndexCoverage::hashValue() const
{
    HashCombiner combiner;
    combiner.add(totalCards).add(indexed).add(missingArtwork).add(pending).add(failed).add(stale);
    return combiner.value();
}

std::size_t TypeSymbolTrace::hashValue() const
{
    HashCombiner combiner;
    combiner.add(topType).add(secondType).add(scoreGap).add(confidence).add(region).add(method).add(usage);
    combiner.add(glyphScore).add(edgeScore).add(radialScore).add(colorScore).add(grayscaleScore).add(occupancy);
    combiner.add(cropPreparationMS).add(segmentationMS).add(comparisonMS).add(totalMS);
    return combiner.value();
}

std::size_t FooterSetCandidateTrace::hashValue() const
{
    HashCombiner combiner;
    combiner.add(setID).add(setTitle).add(normalizedCode).add(codeSimilarity).add(expectedPrintedTotal);
    combiner.add(totalCompatibility).add(confidenceBeforeTotal).add(confidenceAfterTotal);
    traceAddTexts(combiner, evidence);
    return combiner.value();
}

std::size_t FooterIdentityTrace::hashValue() const
{
    HashCombiner combiner;
    combiner.add(rawOCRText).add(normalizedCode).add(resolvedSetID).add(resolvedSetTitle).add(collectorNumber);
    combiner.add(printedTotal).add(languageCode).add(confidence).add(mappingConfidence).add(mappingProvenance);
    combiner.add(mismatchPenalty).add(candidateCountBefore).add(candidateCountAfterSet);
    combiner.add(candidateCountAfterCollector).add(didReduceCandidates).add(didChangeWinner).add(printedTotalOCR);
    combiner.add(normalizedPrintedTotal).add(printedTotalUsable);
    // The lists before and after weighing the total are fed separately, each with its own length,
    // so a set that moves from one to the other changes the input.
    traceAddRecords(combiner, setCandidatesBeforeTotal);
    traceAddRecords(combiner, setCandidatesAfterTotal);
    combiner.add(confidenceBeforeTotal).add(confidenceAfterTotal).add(resolvedSetBeforeTotal);
    combiner.add(resolvedSetAfterTotal).add(printedTotalChangedResolvedSet).add(acquisitionLog);
    return combiner.value();
}

RecognitionTrace RecognitionTrace::withFooterAcquisitionLog(const std::string& log) const
{
    // Works on a full copy, so the trace it is called on stays unchanged and the caller must use
    // the returned one.
    auto trace = *this;
    trace.footerAcquisitionLog = log;
    // The log is held in two places, and both are replaced together so they agree. When there is
    // no footer part, none is created; only the trace's own log is set.
    if (trace.footer) {
        trace.footer->acquisitionLog = log;
    }
    return trace;
}

std::size_t RecognitionTrace::hashValue() const
{
    HashCombiner combiner;
    // Parts that are always present need no presence mark and go in directly as hashes, while the
    // three optional parts further down pass through traceAddRecord.
    combiner.add(inputLabel).addHash(normalization.hashValue()).addHash(ocr.hashValue());
    combiner.addHash(discovery.hashValue()).addHash(visual.hashValue());
    traceAddRecords(combiner, candidates);
    traceAddRecords(combiner, ranking);
    combiner.add(selectionExplanation).add(confidenceLabel).addHash(timings.hashValue());
    traceAddRecord(combiner, indexStatus);
    traceAddRecord(combiner, typeSymbol);
    traceAddRecord(combiner, footer);
    combiner.add(footerAcquisitionLog);
    return combiner.value();
}

} // namespace tessavane
