/*
 * Folds the same ten fields that the defaulted equality compares into one hash, so equal reports
 * land together in hashed containers.
 */
#include "models/recognition/candidate_artwork_report.h"

#include "models/collection/hash_combiner.h"

namespace tessavane {

std::size_t CandidateArtworkReport::hashValue() const
{
    HashCombiner combiner;
    combiner.add(cardID).add(catalogPresent).add(artworkPathExists).add(imageDecodable).add(width).add(height);
    combiner.add(featurePrintPresent).add(featureRevision).add(imageHash).add(reason);
    return combiner.value();
}

} // namespace tessavane
