/*
 * Plain data for one candidate: its card, its scores and the reasons given for it, with no score
 * derived from another here.
 */
#pragma once

#include "domain/models/recognition/recognition_reason.h"
#include "foundation/ids/typed_id.h"

#include <optional>
#include <vector>

namespace tessavane {

// One scored catalog candidate of a scan.
struct CardRecognitionCandidate {
    CardID cardID;
    double confidence = 0;
    double nameScore = 0;
    std::vector<RecognitionReason> reasons;
    double metadataScore = 0;
    // Empty is not the same as a score of 0, in the comparison below as well, so test the optional
    // scores for presence before reading them.
    std::optional<double> visualScore;
    double finalScore = 0;
    std::optional<double> perceptualHashScore;
    std::optional<double> featurePrintScore;
    std::optional<double> artworkRegionScore;
    std::optional<double> headerRegionScore;
    std::optional<double> footerRegionScore;
    std::optional<double> symbolRegionScore;

    friend bool operator==(const CardRecognitionCandidate&, const CardRecognitionCandidate&) = default;
};

} // namespace tessavane
