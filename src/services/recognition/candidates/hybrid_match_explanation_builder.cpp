/*
 * Turns the scores one catalog row earned into signals, each with a status, a score and the
 * confidence of the reading behind it. The build step takes most scores as given and grades them
 * against the thresholds below, while card class and type are compared with the row here. A signal
 * whose evidence is absent stays default-constructed, which keeps "not read" apart from "read and
 * different". No state is kept between calls.
 */
#include "services/recognition/candidates/hybrid_match_explanation_builder.h"

#include "models/catalog/card_family.h"
#include "models/catalog/tcg_type_normalization.h"
#include "services/recognition/ocr/catalog_type_resolver.h"

#include <algorithm>
#include <string>

namespace tessavane {
namespace {

using ExplanationSignalStatus = HybridMatchSignal::Status;

// Also the bar for the two-way signals: a partial score such as 0.9 counts there as a mismatch.
constexpr double explanationMatchThreshold = 0.99;
// A collector score of 0.7 is fuzzy and one of 0.6 a mismatch.
constexpr double explanationFuzzyCollectorThreshold = 0.65;
constexpr double explanationTitleMatchThreshold = 0.98;
constexpr double explanationTitleFuzzyThreshold = 0.72;
// Below this footer confidence a set-code disagreement is put down to a poor reading rather than another set.
constexpr double explanationUncertainFooterConfidence = 0.45;

HybridMatchSignal explanationSignal(ExplanationSignalStatus status, double score, std::optional<double> confidence)
{
    return {.status = status, .score = score, .confidence = confidence, .detail = std::nullopt};
}

// Match or mismatch, for the signals whose score is 1 or 0.
HybridMatchSignal explanationBinarySignal(double score, std::optional<double> confidence)
{
    return explanationSignal(score >= explanationMatchThreshold ? ExplanationSignalStatus::match
                                                                : ExplanationSignalStatus::mismatch,
                             score, confidence);
}

// Grades by the number read alone, so a row without a number still gets a signal, with whatever
// score the ranking gave it.
HybridMatchSignal explanationCollectorSignal(const ExtractedCardMetadata& metadata, double score)
{
    if (!metadata.collectorNumber) {
        return {};
    }
    const auto status = score >= explanationMatchThreshold            ? ExplanationSignalStatus::match
                        : score >= explanationFuzzyCollectorThreshold ? ExplanationSignalStatus::fuzzy
                                                                      : ExplanationSignalStatus::mismatch;
    return explanationSignal(status, score, metadata.collectorConfidence);
}

// A generic title says nothing about which card this is, so it is treated like a title that was
// not read.
bool explanationHasReadableTitle(const ExtractedCardMetadata& metadata)
{
    return metadata.probableName && !CardClassificationLexicon::isGenericTitle(*metadata.probableName);
}

HybridMatchSignal explanationTitleSignal(const ExtractedCardMetadata& metadata, double score)
{
    // A score of zero or less gives no signal instead of a mismatch; 0.5 is a mismatch, 0.8 fuzzy
    // and 0.98 a match.
    if (!explanationHasReadableTitle(metadata) || score <= 0) {
        return {};
    }
    const auto status = score >= explanationTitleMatchThreshold   ? ExplanationSignalStatus::match
                        : score >= explanationTitleFuzzyThreshold ? ExplanationSignalStatus::fuzzy
                                                                  : ExplanationSignalStatus::mismatch;
    return explanationSignal(status, score, metadata.nameConfidence);
}

HybridMatchSignal explanationCardClassSignal(const RecognitionCatalogRow& row, const ExtractedCardMetadata& metadata)
{
    if (!metadata.cardClass) {
        return {};
    }
    // The class is compared afresh here because the scores passed in hold none for it.
    const double score = cardClassMatches(*metadata.cardClass, row) ? 1 : 0;
    return explanationBinarySignal(score, metadata.classConfidence);
}

// No row is consulted: a language code read from the footer gives full score, with the code itself
// as the detail.
HybridMatchSignal explanationLanguageSignal(const ExtractedCardMetadata& metadata)
{
    if (!metadata.energyFooter || !metadata.energyFooter->languageCode) {
        return {};
    }
    return {.status = ExplanationSignalStatus::match,
            .score = 1,
            .confidence = std::nullopt,
            .detail = metadata.energyFooter->languageCode};
}

// A visual score is reported as fuzzy however high it is, so likeness of pictures alone never
// shows as a match.
HybridMatchSignal explanationImageSignal(std::optional<double> visualScore)
{
    if (!visualScore) {
        return {};
    }
    return {
        .status = ExplanationSignalStatus::fuzzy, .score = visualScore, .confidence = std::nullopt, .detail = "visual"};
}

// The footer's code and the set title, joined by a middle dot.
std::string explanationSetCodeDetail(const RecognitionCatalogRow& row, const EnergyFooterMetadata& footer)
{
    // The title mapped from the footer comes before the row's own set name, so on a mismatch the
    // detail can name the set that was read and not the row's.
    const std::string& setTitle = footer.mappedSetTitle ? *footer.mappedSetTitle : row.setName;
    if (!footer.normalizedSetCode) {
        return setTitle;
    }
    return *footer.normalizedSetCode + " · " + setTitle;
}

} // namespace

HybridMatchExplanation HybridMatchExplanationBuilder::build(const RecognitionCatalogRow& row,
                                                            const ExtractedCardMetadata& metadata,
                                                            const HybridMatchScores& scores)
{
    // HP and stage count only for families that use them, and only when scan and row both have a
    // value. Without these guards a score left at 0 for want of data would be shown as a mismatch.
    const CardFamily family = metadata.resolvedFamily();
    const bool comparesHP = usesHP(family) && metadata.hp && row.hp;
    const bool comparesStage = usesEvolutionStage(family) && metadata.stage && row.stage;
    const bool comparesSetTotal = metadata.setTotal && row.setTotal;
    // The set total borrows the collector number's confidence.
    return {
        .cardName = row.name,
        .collectorNumber = row.collectorNumber,
        .setTotal = row.setTotal ? std::optional(std::to_string(*row.setTotal)) : std::nullopt,
        .collectorNumberSignal = explanationCollectorSignal(metadata, scores.collectorScore),
        .setTotalSignal = comparesSetTotal ? explanationBinarySignal(scores.setScore, metadata.collectorConfidence)
                                           : HybridMatchSignal{},
        .title = explanationTitleSignal(metadata, scores.nameScore),
        .hp = comparesHP ? explanationBinarySignal(scores.hpScore, metadata.hpConfidence) : HybridMatchSignal{},
        .stage =
            comparesStage ? explanationBinarySignal(scores.stageScore, metadata.stageConfidence) : HybridMatchSignal{},
        .cardClass = explanationCardClassSignal(row, metadata),
        .type = typeSignal(row, metadata),
        .setCode = setCodeSignal(row, metadata, scores.setCodeScore),
        .language = explanationLanguageSignal(metadata),
        .imageSimilarity = explanationImageSignal(scores.visualScore),
        .overallConfidence = scores.overall,
    };
}

HybridMatchSignal HybridMatchExplanationBuilder::typeSignal(const RecognitionCatalogRow& row,
                                                            const ExtractedCardMetadata& metadata)
{
    // Once the scan holds an exact catalog identity the type is left unexplained, in step with the
    // ranking weights, which drop the type to 0 in the same case.
    if (CatalogTypeResolver::hasExactCatalogIdentity(metadata)) {
        return {};
    }
    const auto hint = CatalogTypeResolver::rankingType(metadata);
    const auto rowTypes = TCGTypeNormalization::classificationsFromNames(row.tcgTypeNames);
    if (!hint || rowTypes.empty()) {
        return {};
    }
    // One shared type is enough: a row with two types matches when the hint equals either of them.
    const bool matches = std::ranges::find(rowTypes, hint->type) != rowTypes.end();
    return {.status = matches ? ExplanationSignalStatus::match : ExplanationSignalStatus::mismatch,
            .score = matches ? 1.0 : 0.0,
            .confidence = hint->confidence,
            .detail = std::string(toString(hint->type))};
}

HybridMatchSignal HybridMatchExplanationBuilder::setCodeSignal(const RecognitionCatalogRow& row,
                                                               const ExtractedCardMetadata& metadata, double score)
{
    // A raw code that could not be normalized still counts as a set code read; the detail then
    // holds the set title alone.
    const auto& footer = metadata.energyFooter;
    if (!footer || (!footer->rawSetCode && !footer->normalizedSetCode)) {
        return {};
    }
    // The status is left open here and set in both branches below.
    HybridMatchSignal signal{.score = score, .detail = explanationSetCodeDetail(row, *footer)};
    if (score >= explanationMatchThreshold) {
        signal.status = ExplanationSignalStatus::match;
        // A match reports how sure the mapping from code to set is; a disagreement reports how
        // sure the footer reading is.
        signal.confidence = footer->mappingConfidence;
    } else {
        // With a failing score, a footer confidence of 0.40 gives fuzzy, while exactly 0.45
        // already gives a mismatch.
        signal.status = footer->confidence < explanationUncertainFooterConfidence ? ExplanationSignalStatus::fuzzy
                                                                                  : ExplanationSignalStatus::mismatch;
        signal.confidence = footer->confidence;
    }
    return signal;
}

} // namespace tessavane
