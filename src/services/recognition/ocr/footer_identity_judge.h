#pragma once

#include "models/recognition/card_ocr_region.h"
#include "models/recognition/energy_footer_metadata.h"
#include "models/recognition/ocr_observation.h"
#include "services/recognition/ocr/footer_ocr_preprocessor.h"
#include "services/recognition/ocr/footer_pass_diagnostics.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessavane {

// Whether a footer identity is strong enough to end the footer passes: a set code of 3 or 4 characters with a
// letter, known to the vocabulary when it is not empty, and a collector number, read as a pair or confidently.
bool isStrongFooterIdentity(const EnergyFooterMetadata& identity, const std::set<std::string>& vocabulary);
// Whether a footer identity names a set code worth keeping: 3 or 4 characters, and in the vocabulary when it is not
// empty (then even digits alone count), otherwise with a letter.
bool namesFooterSetCode(const EnergyFooterMetadata& identity, const std::set<std::string>& vocabulary);

// Judges what the footer passes of one card read so far, against the card's layout and known set codes.
struct FooterIdentityJudge {
    const CardOCRRegionLayout& layout;
    const std::set<std::string>& vocabulary;

    // The footer parsed from the observations whose centre lies in `crop` widened by 0.04 at each side and 0.02 at
    // top and bottom; from all observations when none does.
    EnergyFooterMetadata identity(const std::vector<OCRObservation>& observations, const NormalizedRect& crop) const;
    bool hasStrongIdentity(const std::vector<OCRObservation>& observations, const NormalizedRect& crop) const;
    bool hasSetCode(const std::vector<OCRObservation>& observations, const NormalizedRect& crop) const;

    // The collector number later passes centre on: the best candidate the spatial gate lets through, else the most
    // confident plain number low on the card (the first of equals).
    std::optional<OCRObservation> collectorAnchor(const std::vector<OCRObservation>& observations) const;

    // What one pass read, for the acquisition log; `collector` describes its anchor ("pending" before there is one).
    FooterOCRPreprocessor::PassDiagnostics diagnostics(const std::vector<OCRObservation>& observations,
                                                       const FooterOCRPreprocessor::PreparedCrop& crop,
                                                       const std::string& collector) const;
};

} // namespace tessavane
