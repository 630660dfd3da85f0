/*
 * Warnings stay in the order they were first raised; a linear search drops repeats.
 */
#include "services/recognition/engine/enrichment_state.h"

#include <algorithm>

namespace tessavane {

void EnrichmentState::addWarning(RecognitionWarning warning)
{
    if (std::ranges::find(warnings, warning) == warnings.end()) {
        warnings.push_back(warning);
    }
}

} // namespace tessavane
