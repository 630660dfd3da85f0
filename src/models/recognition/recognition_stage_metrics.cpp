/*
 * Hashes the stage timings together with the candidate count, field by field, to agree with the
 * defaulted equality; a new field must be added here too.
 */
#include "models/recognition/recognition_stage_metrics.h"

#include "models/collection/hash_combiner.h"

namespace tessavane {

std::size_t RecognitionStageMetrics::hashValue() const
{
    HashCombiner combiner;
    combiner.add(preparationMS).add(detectionMS).add(correctionMS).add(ocrMS).add(parseMS).add(searchMS).add(rankMS);
    combiner.add(phashMS).add(featurePrintMS).add(regionMS).add(typeSymbolMS).add(fusionMS).add(totalMS);
    combiner.add(candidateCount).add(footerOCRMS);
    return combiner.value();
}

} // namespace tessavane
