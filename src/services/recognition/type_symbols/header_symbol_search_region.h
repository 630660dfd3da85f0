#pragma once

#include "models/catalog/card_family.h"
#include "models/recognition/card_ocr_region.h"
#include "models/recognition/card_type_symbol_evidence.h"
#include "models/recognition/ocr_observation.h"

#include <optional>
#include <vector>

namespace tessavane {

// Where a card's header type symbol should be, placed from the text read in its header before any pixel is looked
// at: right of the HP on Pokémon cards, over the title row's right on energy cards, a small top-right box otherwise.
// Depends only on its arguments.
struct HeaderSymbolSearchRegion {
    // The symbol's expected size, as fractions of the card.
    static constexpr double expectedScaleMin = 0.045;
    static constexpr double expectedScaleMax = 0.18;
    // Every search rectangle is cut to this band; one that misses it becomes the fallback box.
    static constexpr NormalizedRect headerBand{0.02, 0, 0.96, 0.22};
    static constexpr NormalizedRect fallbackSearchRect{0.68, 0.015, 0.28, 0.12};
    static constexpr NormalizedRect cautiousSearchRect{0.7, 0.018, 0.27, 0.12};

    static HeaderTypeSymbolRegion make(CardFamily family, const std::vector<OCRObservation>& observations,
                                       const CardOCRRegionLayout& layout);

    // The observations that may belong to the header, judged by their centres.
    static std::vector<OCRObservation> headerObservations(const std::vector<OCRObservation>& observations,
                                                          const CardOCRRegionLayout& layout);
    // The title row among the header observations, leaving out bare HP texts; the layout's title box when none is
    // left. When two rows were caught, the one around the median centre.
    static NormalizedRect titleRowBounds(const std::vector<OCRObservation>& observations,
                                         const CardOCRRegionLayout& layout);
    // The first "HP" label joined with a value of 30 to 400 beside it; without a label, the first text holding an
    // HP value.
    static std::optional<NormalizedRect> hpBounds(const std::vector<OCRObservation>& observations);
    static NormalizedRect pokemonSearchRect(const NormalizedRect& titleRow, const NormalizedRect& hp);
};

} // namespace tessavane
