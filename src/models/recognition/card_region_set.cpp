/*
 * Feeds the six optional crops through one combiner in a fixed order, so sets that compare equal
 * also get equal hashes.
 */
#include "models/recognition/card_region_set.h"

#include "models/collection/hash_combiner.h"
#include "models/recognition/recognition_record_hashing.h"

namespace tessavane {

std::size_t CardRegionSet::hashValue() const
{
    HashCombiner combiner;
    for (const auto* crop : {&header, &artwork, &body, &footer, &symbol, &edition}) {
        RecognitionRecordHashing::addBytes(combiner, *crop);
    }
    return combiner.value();
}

} // namespace tessavane
