#pragma once

#include "models/recognition/card_recognition_result.h"
#include "models/recognition/ocr_observation.h"
#include "models/recognition/recognized_card_image.h"
#include "models/recognition/scanned_card_metadata.h"
#include "services/recognition/engine/enrichment_state.h"
#include "services/recognition/engine/recognition_visual_matching.h"

namespace tessavane {

class AppLogger;

// Closes an enrichment: grades the lookup, classifies the scan, applies the catalog identity of a sure match to the
// working metadata and writes the closing log lines. Adds the no-match warning to `state`.
CardRecognitionResult assembleRecognitionResult(EnrichmentState& state, const VisualMatchingOutcome& outcome,
                                                const RecognizedCardImage& images, const ScannedCardMetadata& scanned,
                                                const OCRCardResult& ocr, const AppLogger& log);

} // namespace tessavane
