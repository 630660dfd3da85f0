/*
 * Builds scan pipeline errors together with their user-facing text. The text is composed once at
 * construction from the kind and, for a timeout, the stage.
 */
#include "models/recognition/scan_pipeline_error.h"

#include <utility>

namespace tessavane {
namespace {

std::string scanPipelineErrorDescription(ScanPipelineError::Kind kind, const std::string& stage)
{
    switch (kind) {
    case ScanPipelineError::Kind::timedOut:
        return "Card recognition did not complete during " + stage + ".";
    case ScanPipelineError::Kind::imageInvalid:
        return "The card image could not be processed.";
    case ScanPipelineError::Kind::catalogUnavailable:
        return "Card recognition is not available until the reference catalog is loaded.";
    case ScanPipelineError::Kind::captureInFlight:
        return "A scan is already being saved.";
    }
    return {};
}

} // namespace

ScanPipelineError ScanPipelineError::timedOut(std::string stage)
{
    return ScanPipelineError(Kind::timedOut, std::move(stage));
}

// Members are initialised in declaration order, so the description must read m_stage: by then the
// parameter has been moved from. Declaring m_description before m_stage would break this.
ScanPipelineError::ScanPipelineError(Kind kind, std::string stage)
    : m_kind(kind)
    , m_stage(std::move(stage))
    , m_description(scanPipelineErrorDescription(kind, m_stage))
{
}

} // namespace tessavane
