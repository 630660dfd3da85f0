#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/card_artwork_ref.h"
#include "models/recognition/candidate_discovery_source.h"
#include "models/recognition/hybrid_match_explanation.h"
#include "models/recognition/recognition_reason.h"
#include "models/recognition/visual_recognition_evidence.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

struct CardRecognitionCandidateChanges;

// One catalog card proposed as the identity of a scan, with every score and piece of evidence that put it on the
// list. Scores are 0...1. `score` is the plain weighted metadata mean; `confidence`, lowered by contradictions and
// replaced by the fusion, is what the grading reads.
struct CardRecognitionCandidate {
    CardID cardID;
    std::string cardName;
    std::string setName;
    std::string seriesName;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> rarityName;
    // The large artwork's address when the catalog has no small one.
    std::optional<std::string> smallImageURL;
    double score = 0;
    double confidence = 0;
    double nameScore = 0;
    double collectorNumberScore = 0;
    double hpScore = 0;
    double regulationScore = 0;
    double setScore = 0;
    // Share of the read attack names the catalog card also has.
    double textScore = 0;
    double illustratorScore = 0;
    // Metadata reasons of the ranking first, then those of the card's visual result.
    std::vector<RecognitionReason> reasons;
    double metadataScore = 0;
    std::optional<double> visualScore;
    double finalScore = 0;
    std::optional<double> perceptualHashScore;
    std::optional<double> featurePrintScore;
    std::optional<float> visualDistance;
    VisualMatchAvailability visualAvailability = VisualMatchAvailability::unavailable;
    std::optional<double> artworkRegionScore;
    std::optional<double> headerRegionScore;
    std::optional<double> footerRegionScore;
    std::optional<double> symbolRegionScore;
    std::optional<double> editionRegionScore;
    std::optional<VisualRecognitionEvidence> evidence;
    bool possibleFirstEdition = false;
    bool possibleShadowless = false;
    // Each source at most once, in no meaningful order.
    std::vector<CandidateDiscoverySource> discoverySources;
    double stageScore = 0;
    double typeScore = 0;
    double setCodeScore = 0;
    std::optional<HybridMatchExplanation> explanation;
    std::optional<std::string> catalogSupertype;
    std::optional<std::string> primaryTypeCode;
    // Of the fields read that tell printings apart, how many this card agrees with less how many it contradicts, one
    // more for each identity read that only it carries among the candidates ranked: the order puts it before any
    // single standing. Not stored with the scan.
    int readAgreement = 0;

    // A copy in which every given change replaces its field; an optional field can be set but not cleared, and
    // identity, metadata scores, flags, supertype and type code are always kept.
    CardRecognitionCandidate with(const CardRecognitionCandidateChanges& changes) const;

    // Every field in declaration order; numbers by value (0 and -0 alike), enumerations by their stored name.
    std::size_t hashValue() const;

    // The candidate's picture: the large catalog file first, the small one as sibling, `smallImageURL` to download;
    // the placeholder from its family and type.
    CardArtworkRef displayArtwork() const;

    friend bool operator==(const CardRecognitionCandidate&, const CardRecognitionCandidate&) = default;
};

// The fields `CardRecognitionCandidate::with` may replace; an absent member keeps the candidate's value.
struct CardRecognitionCandidateChanges {
    std::optional<double> confidence;
    std::optional<std::vector<RecognitionReason>> reasons;
    std::optional<double> visualScore;
    std::optional<double> finalScore;
    std::optional<HybridMatchExplanation> explanation;
    std::optional<double> perceptualHashScore;
    std::optional<double> featurePrintScore;
    std::optional<float> visualDistance;
    std::optional<VisualMatchAvailability> visualAvailability;
    std::optional<double> artworkRegionScore;
    std::optional<double> headerRegionScore;
    std::optional<double> footerRegionScore;
    std::optional<double> symbolRegionScore;
    std::optional<double> editionRegionScore;
    std::optional<VisualRecognitionEvidence> evidence;
    std::optional<std::vector<CandidateDiscoverySource>> discoverySources;
};

} // namespace tessavane

template <> struct std::hash<tessavane::CardRecognitionCandidate> {
    std::size_t operator()(const tessavane::CardRecognitionCandidate& value) const noexcept
    {
        return value.hashValue();
    }
};
