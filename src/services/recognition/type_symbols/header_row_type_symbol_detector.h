#pragma once

#include "models/catalog/card_family.h"
#include "models/recognition/card_ocr_region.h"
#include "models/recognition/card_type_symbol_evidence.h"
#include "models/recognition/ocr_observation.h"
#include "services/images/codec/image_bitmap.h"
#include "services/recognition/type_symbols/header_symbol_candidates.h"
#include "services/recognition/type_symbols/type_symbol_recognition_service.h"

#include <chrono>
#include <optional>
#include <vector>

namespace tessavane {

// Reads the energy-type symbol printed in a card's header row: places a search rectangle from the text, finds
// round marks in it, classifies the best ones on a 96-pixel canvas (or a fixed tight box when none is accepted)
// and calibrates the confidence by the crop's quality and the layout's trust. Stateless; safe from any thread.
namespace HeaderRowTypeSymbolDetector {

using Clock = std::chrono::steady_clock;

// Never fails: every problem becomes a status.
CardTypeSymbolEvidence detect(const ImageBitmap& image, CardFamily family,
                              const std::vector<OCRObservation>& observations, const CardOCRRegionLayout& layout,
                              const TypeSymbolRecognitionService& classifier);

// The candidate's quality corrected by what the classifier found in its crop, 0.2...1.
double calibratedCropQuality(const HeaderSymbolCandidate& candidate, const DetectedTypeClassification& classified);

// Turns an accepted classification into evidence: the confidence calibrated, ambiguous results withheld.
CardTypeSymbolEvidence finishClassification(const DetectedTypeClassification& classified,
                                            const NormalizedRect& cropRect, const HeaderSymbolCandidate& candidate,
                                            const HeaderTypeSymbolRegion& region, double extractionMS,
                                            double classificationMS, Clock::time_point started);

} // namespace HeaderRowTypeSymbolDetector

} // namespace tessavane
