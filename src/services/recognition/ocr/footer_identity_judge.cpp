/*
 * Turns the text lines read from a card's footer into one parsed identity and decides whether it
 * is good enough to stop reading. The strong and set-code checks both parse the lines near a crop
 * first and then apply the free functions, so they differ in their test and not in what they see.
 * The anchor search works on the raw lines instead, and the diagnostics combine the parse with
 * those lines. Nothing is cached, so each call parses again, and the judge refers to its layout
 * and vocabulary, which must outlive it.
 */
#include "services/recognition/ocr/footer_identity_judge.h"

#include "foundation/text/character_count.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_scalars.h"
#include "models/recognition/footer_text_shapes.h"
#include "services/recognition/ocr/collector_number_spatial_gate.h"
#include "services/recognition/ocr/energy_footer_parser.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>

namespace tessavane {
namespace {

// The margins are shares of the card's width and height, not of the crop's.
constexpr double footerJudgeSideMargin = 0.04;
constexpr double footerJudgeTopBottomMargin = 0.02;
constexpr double footerJudgeConfidentIdentity = 0.8;
constexpr std::size_t footerJudgeObservedFragmentLimit = 12;

bool footerJudgeHasCodeLength(const std::string& code)
{
    const auto length = Text::characterCount(code);
    return length == 3 || length == 4;
}

bool footerJudgeHasLetter(const std::string& code)
{
    // A code that cannot be decoded counts as having no letter.
    const auto scalars = UnicodeScalars::decode(code);
    return scalars && std::ranges::any_of(*scalars, UnicodeScalars::isLetter);
}

// Upper case without blanks, full stops, hyphens and underscores, as set-code fragments are compared.
std::string footerJudgeCompactFragment(const std::string& text)
{
    auto compact = Text::uppercased(Text::trimmed(text));
    std::erase_if(compact, [](char character) {
        return character == ' ' || character == '.' || character == '-' || character == '_';
    });
    return compact;
}

std::string footerJudgeRejection(const EnergyFooterMetadata& identity, bool readAnything)
{
    // A set code alone leaves the reason empty, even with no collector number: the reason tells
    // why the set is missing, not whether the identity is strong.
    if (identity.normalizedSetCode) {
        return {};
    }
    if (identity.collectorNumber) {
        return "collector found, set missing";
    }
    return readAnything ? "set identity unavailable" : "no footer observations";
}

// Place on the card outranks reading confidence: a candidate with spatial score 0.9 and confidence
// 0.5 beats one with 0.8 and 0.99. Confidence decides between equal scores, and on a full tie the
// earlier candidate stays.
std::optional<OCRObservation> footerJudgeGateAnchor(const std::vector<OCRObservation>& observations,
                                                    const CardOCRRegionLayout& layout)
{
    std::optional<CollectorNumberCandidate> best;
    for (auto& candidate : CollectorNumberSpatialGate::candidates(observations, layout)) {
        if (candidate.eligibility == CollectorSpatialEligibility::rejected) {
            continue;
        }
        if (!best || candidate.spatialScore > best->spatialScore ||
            (candidate.spatialScore == best->spatialScore && candidate.ocrConfidence > best->ocrConfidence)) {
            best = std::move(candidate);
        }
    }
    if (!best) {
        return std::nullopt;
    }
    // The box keeps the observation's own orientation, with y counted from the card's bottom; the
    // footer passes flip it with 1 - y - height before they place a band around it.
    return OCRObservation{.text = best->text,
                          .confidence = best->ocrConfidence,
                          .x = best->boundingBox.x,
                          .y = best->boundingBox.y,
                          .width = best->boundingBox.width,
                          .height = best->boundingBox.height,
                          .sourceRegion = CardOCRRegionKind::collector};
}

std::optional<OCRObservation> footerJudgePlainAnchor(const std::vector<OCRObservation>& observations,
                                                     const CardOCRRegionLayout& layout)
{
    // A line counts as low from 0.14 above the collector region, but not from higher than 0.70
    // down the card: a region starting at 0.90 gives 0.76, one at 0.80 gives 0.70 rather than
    // 0.66. Lines in the collector or stats region count wherever their centre lies.
    const double lowestTop = std::max(layout.collector.y - 0.14, 0.70);
    const OCRObservation* best = nullptr;
    for (const auto& observation : observations) {
        const auto region = observation.region(layout);
        const bool low = region == CardOCRRegionKind::collector || region == CardOCRRegionKind::footerStats ||
                         observation.topDownCenterY() >= lowestTop;
        if (!low || !EnergyFooterParser::standaloneCollector(observation.text)) {
            continue;
        }
        if (!best || observation.confidence > best->confidence) {
            best = &observation;
        }
    }
    return best ? std::optional(*best) : std::nullopt;
}

} // namespace

bool isStrongFooterIdentity(const EnergyFooterMetadata& identity, const std::set<std::string>& vocabulary)
{
    if (!identity.normalizedSetCode || !identity.collectorNumber) {
        return false;
    }
    const auto& code = *identity.normalizedSetCode;
    // The letter is required even for a code in the vocabulary, so "151" is not strong although
    // namesFooterSetCode accepts it when listed. A number and code paired by position need no
    // minimum confidence; otherwise 0.8 itself is enough.
    return footerJudgeHasCodeLength(code) && footerJudgeHasLetter(code) &&
           (vocabulary.empty() || vocabulary.contains(code)) &&
           (identity.pairedSpatially || identity.confidence >= footerJudgeConfidentIdentity);
}

bool namesFooterSetCode(const EnergyFooterMetadata& identity, const std::set<std::string>& vocabulary)
{
    if (!identity.normalizedSetCode || !footerJudgeHasCodeLength(*identity.normalizedSetCode)) {
        return false;
    }
    const auto& code = *identity.normalizedSetCode;
    return vocabulary.empty() ? footerJudgeHasLetter(code) : vocabulary.contains(code);
}

EnergyFooterMetadata FooterIdentityJudge::identity(const std::vector<OCRObservation>& observations,
                                                   const NormalizedRect& crop) const
{
    // Both sides grow, hence twice the margin in the size: x 0.10 and width 0.30 become 0.06 and
    // 0.38, so centres up to 0.44 are taken in. The result may reach past the card's edge, as it
    // serves for testing centres and not for cutting.
    const NormalizedRect widened{.x = crop.x - footerJudgeSideMargin,
                                 .y = crop.y - footerJudgeTopBottomMargin,
                                 .width = crop.width + 2 * footerJudgeSideMargin,
                                 .height = crop.height + 2 * footerJudgeTopBottomMargin};
    std::vector<OCRObservation> selected;
    for (const auto& observation : observations) {
        if (widened.contains(observation.centerX(), observation.topDownCenterY())) {
            selected.push_back(observation);
        }
    }
    // Because of the fallback to all lines, an identity can come from text outside the crop.
    return EnergyFooterParser::parse(selected.empty() ? observations : selected, layout, vocabulary);
}

bool FooterIdentityJudge::hasStrongIdentity(const std::vector<OCRObservation>& observations,
                                            const NormalizedRect& crop) const
{
    return isStrongFooterIdentity(identity(observations, crop), vocabulary);
}

bool FooterIdentityJudge::hasSetCode(const std::vector<OCRObservation>& observations, const NormalizedRect& crop) const
{
    return namesFooterSetCode(identity(observations, crop), vocabulary);
}

std::optional<OCRObservation>
FooterIdentityJudge::collectorAnchor(const std::vector<OCRObservation>& observations) const
{
    // A plain number is looked for when the gate offers none, so it cannot displace a gated
    // candidate by being read more confidently.
    if (auto anchor = footerJudgeGateAnchor(observations, layout)) {
        return anchor;
    }
    return footerJudgePlainAnchor(observations, layout);
}

FooterOCRPreprocessor::PassDiagnostics FooterIdentityJudge::diagnostics(const std::vector<OCRObservation>& observations,
                                                                        const FooterOCRPreprocessor::PreparedCrop& crop,
                                                                        const std::string& collector) const
{
    // The identity comes from the lines near the crop, while the fragments below come from all
    // lines given, so the log can show a fragment that had no part in the result.
    const auto read = identity(observations, crop.crop);
    std::vector<std::string> candidateFragments;
    for (const auto& observation : observations) {
        // The language is taken off before the shape test, since the test is meant for the bare
        // code.
        auto peeled = EnergyFooterParser::peelLanguage(footerJudgeCompactFragment(observation.text));
        if (EnergyFooterParser::isSetCodeShape(peeled.code)) {
            candidateFragments.push_back(std::move(peeled.code));
        }
    }
    std::vector<FooterOCRPreprocessor::ObservedFragment> fragments;
    for (const auto& observation : observations) {
        // The first 12 lines are logged in the order given; the candidate fragments above have no
        // such limit.
        if (fragments.size() == footerJudgeObservedFragmentLimit) {
            break;
        }
        fragments.push_back({.text = observation.text,
                             .confidence = observation.confidence,
                             .x = observation.centerX(),
                             .y = observation.topDownCenterY()});
    }
    const auto setCode = read.normalizedSetCode.value_or("");
    // Members are initialised in order, so candidateFragments is copied here and not moved:
    // reconstructed still reads it further down. With no set code, the fragments "SV1" and "PAF"
    // are logged there as "SV1+PAF" and resolvedSet stays empty.
    return {.profile = std::string(FooterOCRPreprocessor::toString(crop.profile)),
            .pass = crop.name,
            .crop = crop.crop,
            .pixelWidth = crop.pixelWidth,
            .pixelHeight = crop.pixelHeight,
            .scale = crop.scale,
            .preprocess = std::string(FooterOCRPreprocessor::toString(crop.mode)),
            .observations = std::move(fragments),
            .collectorAnchor = collector,
            .candidateFragments = candidateFragments,
            .reconstructed = read.normalizedSetCode ? setCode : fmt::format("{}", fmt::join(candidateFragments, "+")),
            .resolvedSet = setCode,
            .rejection = footerJudgeRejection(read, !observations.empty())};
}

} // namespace tessavane
