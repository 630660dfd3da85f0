#pragma once

#include <string>
#include <vector>

namespace tessavane::testing {

// The raw identifiers of the rows in their order: any rows whose `id` is a typed identifier.
template <typename Rows> std::vector<std::string> rawIDs(const Rows& rows)
{
    std::vector<std::string> ids;
    for (const auto& row : rows) {
        ids.push_back(row.id.rawValue());
    }
    return ids;
}

} // namespace tessavane::testing
