/*
 * Joins profile lookup and region extraction into one callable, resolving the profile anew for
 * each picture.
 */
#include "services/recognition/visual/card_region_cutter.h"

#include "services/recognition/image_processing/card_layout_profile.h"
#include "services/recognition/image_processing/card_region_extractor.h"

namespace tessavane {

CardRegionCutter cardLayoutRegionCutter()
{
    // Captures nothing, so copies share no state and may outlive the caller.
    return [](const ImageBitmap& image, const std::string& seriesName, const std::string& setName,
              const std::optional<std::string>& supertype) {
        return CardRegionExtractor::comparedRegions(image, resolveCardLayoutProfile(seriesName, setName, supertype));
    };
}

} // namespace tessavane
