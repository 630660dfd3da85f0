/*
 * Flattens the filter counts of a candidate pool into one list, so a test can compare them all in
 * a single check.
 */
#pragma once

#include "data/stores/recognition/recognition_catalog_store.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessavane::testing {

// The pool's eight filter counts in declaration order.
inline std::vector<std::int64_t> candidatePoolCounts(const RecognitionCandidatePool& pool)
{
    // Each filter gives a before and after pair: even positions hold the count before it, odd ones
    // after.
    return {pool.energyGateCandidateCountBefore,
            pool.energyGateCandidateCountAfter,
            pool.footerFilterCandidateCountBefore,
            pool.footerFilterCandidateCountAfter,
            pool.footerSetFilterCandidateCountBefore,
            pool.footerSetFilterCandidateCountAfter,
            pool.footerCollectorFilterCandidateCountBefore,
            pool.footerCollectorFilterCandidateCountAfter};
}

} // namespace tessavane::testing
