#pragma once

#include "foundation/paging/page_window.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tessavane {

// A paged list whose shown page and count may be read before the whole list, so the page shows while the rest is
// read. Each read takes a number when it starts; a result of a read older than the last one applied is dropped, so a
// read that began before a change cannot undo it by finishing later.
template <typename Row> class PageFirstList {
public:
    enum class Applied { dropped, unchanged, changed };

    // Every row once the list has been read whole; empty before.
    const std::vector<Row>& rows() const { return m_rows; }
    bool isWhole() const { return m_whole; }
    // Known from the first page's read on.
    std::int64_t count() const { return m_count; }

    // A read has been applied: until then the list is not known to be empty.
    bool hasResult() const { return m_applied > 0; }

    std::uint64_t startRead() { return ++m_reads; }

    // The rows of the page that starts at `offset`, with the number of rows in all; ignored once the list is whole.
    bool applyFirstPage(std::uint64_t read, std::int64_t offset, std::vector<Row> rows, std::int64_t count)
    {
        if (read < m_applied || m_whole) {
            return false;
        }
        m_applied = read;
        m_count = count;
        m_pageOffset = offset;
        m_pageRows = std::move(rows);
        return true;
    }

    Applied applyWhole(std::uint64_t read, std::vector<Row> rows)
    {
        if (read < m_applied) {
            return Applied::dropped;
        }
        m_applied = read;
        const bool changed = !m_whole || rows != m_rows;
        m_whole = true;
        m_pageRows.clear();
        m_rows = std::move(rows);
        m_count = static_cast<std::int64_t>(m_rows.size());
        return changed ? Applied::changed : Applied::unchanged;
    }

    // The window's rows: its slice of the whole list, or before that the rows read for it; empty while they are
    // still being read.
    std::vector<Row> shown(const PageWindow& window) const
    {
        if (m_whole) {
            return window.slice(m_rows);
        }
        const std::int64_t wanted = window.rangeEnd() - window.rangeStart();
        if (m_pageOffset != window.rangeStart() || static_cast<std::int64_t>(m_pageRows.size()) < wanted) {
            return {};
        }
        return {m_pageRows.begin(), m_pageRows.begin() + static_cast<std::ptrdiff_t>(wanted)};
    }

private:
    std::vector<Row> m_rows;
    bool m_whole = false;
    std::int64_t m_count = 0;
    std::int64_t m_pageOffset = 0;
    std::vector<Row> m_pageRows;
    std::uint64_t m_reads = 0;
    std::uint64_t m_applied = 0;
};

} // namespace tessavane
