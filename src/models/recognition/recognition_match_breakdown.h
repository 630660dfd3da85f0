#pragma once

#include <cstdint>

namespace tessavane {

// How many catalog cards a scan's name and collector number match, each count capped at 200: `like` by name
// pattern, `fts` by full-text search, `name` the larger of the two, `number` by collector number.
struct RecognitionMatchBreakdown {
    std::int64_t name = 0;
    std::int64_t number = 0;
    std::int64_t like = 0;
    std::int64_t fts = 0;

    friend bool operator==(const RecognitionMatchBreakdown&, const RecognitionMatchBreakdown&) = default;
};

} // namespace tessavane
