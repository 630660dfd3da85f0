/*
 * Supplies the one shared set of blend weights and contradiction factors. It is built on the first
 * call and handed out by const reference, so callers read the same numbers and cannot alter them.
 */
#include "models/recognition/fusion_weights.h"

namespace tessavane {

const FusionWeights& FusionWeights::standard()
{
    static const FusionWeights weights{
        .strongMetadata = {.metadata = 0.55, .visual = 0.45},
        .moderateMetadata = {.metadata = 0.5, .visual = 0.5},
        .weakMetadata = {.metadata = 0.3, .visual = 0.7},
        .identityMetadata = {.metadata = 0.72, .visual = 0.28},
        .missingVisualPrior = 0.5,
        .defaultBlend = {.metadata = 0.55, .visual = 0.45},
        .collectorContradiction = 0.55,
        .regulationContradiction = 0.88,
        .hpContradiction = 0.90,
        .stageContradiction = 0.94,
    };
    return weights;
}

} // namespace tessavane
