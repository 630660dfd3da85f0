#pragma once

#include "foundation/logging/app_logger.h"
#include "models/recognition/card_ocr_region.h"
#include "models/recognition/energy_category_evidence.h"
#include "models/recognition/energy_footer_metadata.h"
#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/ocr_observation.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// Turns the text read from one card into the facts of a scan: name, family and class, hit points, stage, collector
// number and printed total, regulation mark, illustrator, moves, footer stats, edition, the energy evidence and the
// footer identity, each main fact with its confidence. Each fact is read from the region it is printed in; a result
// that carries only text is read line by line. An immutable value made per scan; nothing fails, a fact that cannot
// be read stays empty.
class CardMetadataParser {
public:
    // `regulationCodes` are the catalog's regulation marks, upper-cased, possibly none; `setCodeVocabulary` the
    // printed set codes the catalog knows, handed to the footer parser.
    CardMetadataParser(AppLogger log, std::vector<std::string> regulationCodes, CardOCRRegionLayout layout,
                       std::set<std::string> setCodeVocabulary);

    ExtractedCardMetadata parse(const OCRCardResult& result) const;

private:
    ExtractedCardMetadata parseObservations(const std::vector<OCRObservation>& observations) const;
    ExtractedCardMetadata parseTextOnly(std::string_view text) const;
    // The footer identity of plain text: its last two lines placed in the footer band.
    std::optional<EnergyFooterMetadata> parseTextOnlyEnergyFooter(const std::vector<std::string>& lines) const;
    // A specific name beats the energy title, a specific energy title beats a generic name.
    static std::optional<std::string> energyTitleName(const EnergyCategoryEvidence& evidence,
                                                      const std::optional<std::string>& parsedName);

    AppLogger m_log;
    std::vector<std::string> m_regulationCodes;
    CardOCRRegionLayout m_layout;
    std::set<std::string> m_setCodeVocabulary;
};

} // namespace tessavane
