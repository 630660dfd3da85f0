#pragma once

#include "models/recognition/recognition_catalog_row.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace tessavane {

// The rows a candidate search gathers, in the order found, no card twice.
class RecognitionRowAccumulator {
public:
    // Appends the rows whose card is not yet gathered, in their order.
    void add(std::vector<RecognitionCatalogRow> found)
    {
        for (auto& row : found) {
            if (m_seen.insert(row.id.rawValue()).second) {
                m_rows.push_back(std::move(row));
            }
        }
    }
    bool hasRoom(std::int64_t limit) const { return size() < limit; }
    std::int64_t size() const { return static_cast<std::int64_t>(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }
    const std::vector<RecognitionCatalogRow>& rows() const { return m_rows; }
    // The first `limit` rows.
    std::vector<RecognitionCatalogRow> take(std::int64_t limit) &&
    {
        if (size() > limit) {
            m_rows.resize(static_cast<std::size_t>(std::max<std::int64_t>(limit, 0)));
        }
        return std::move(m_rows);
    }

private:
    std::vector<RecognitionCatalogRow> m_rows;
    std::unordered_set<std::string> m_seen;
};

} // namespace tessavane
