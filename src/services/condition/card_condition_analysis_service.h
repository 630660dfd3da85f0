#pragma once

#include "foundation/concurrency/cancellation.h"
#include "models/condition/card_condition_analysis_result.h"

#include <cstdint>
#include <vector>

namespace tessavane {

// The on-device condition estimate of a card from its photos. Blocking: callers run it off the main thread.
class CardConditionAnalysisService {
public:
    using Bytes = std::vector<std::uint8_t>;

    virtual ~CardConditionAnalysisService() = default;

    // The session's last front frame (required) and last back frame (optional) straightened, measured and fused.
    // Without the card's outline on the front nothing is graded: the result holds the photos' quality and no
    // suggested range.
    // Throws what straightening a photo throws, AppError::notFound("condition-front") without a front frame,
    // AppError::unrecognizedCard when the straightened front cannot be read, and CancellationError when `cancel` is
    // set before or right after the photos are straightened.
    virtual CardConditionAnalysisResult analyze(const ConditionCaptureSession& session, bool isGraded,
                                                bool experimentalSurface,
                                                const CancellationToken& cancel = CancellationToken()) const = 0;

    // A frame of encoded photo bytes, prepared as the analysis prepares it.
    virtual ConditionCaptureFrame normalizeCapture(const Bytes& imageData) const = 0;
    // The same for a photo the user cropped to the card's edges: its frame is the card's outline.
    virtual ConditionCaptureFrame normalizeCardCrop(const Bytes& imageData) const = 0;
};

} // namespace tessavane
