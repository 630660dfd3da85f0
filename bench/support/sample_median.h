#pragma once

#include <algorithm>
#include <vector>

namespace tessavane::bench {

// The middle sample of a benchmark's iterations (the upper one of an even count), 0 with none.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace tessavane::bench
