#pragma once

#include <vector>

namespace tessavane {

// An upper bound on the page numbers a page cache holds, kept from what the cache is asked to do: every page it holds
// is numbered at most `fetchBound`, or is listed in `movedAbove` (pages renumbered past that bound). Pages the cache
// drops on its own only make the bound looser.
class SQLitePageKeyBound {
public:
    void noteFetched(unsigned key);
    void noteMoved(unsigned oldKey, unsigned newKey);
    // False only when no page numbered `limit` or above can be in the cache.
    bool mayHoldKeyFrom(unsigned limit) const;
    // After the cache dropped every page numbered `limit` or above.
    void noteTruncated(unsigned limit);

private:
    unsigned m_fetchBound = 0;
    std::vector<unsigned> m_movedAbove;
};

// SQLite's own page cache, with one difference: a truncation that has nothing above its limit to drop returns at once.
//
// B-tree balancing parks a page at the lock-byte page number for a moment while it swaps two page numbers. The
// built-in cache remembers that number as its highest key, and since every commit truncates the cache to the file's
// end, the next commit walks every slot of the cache looking for pages above it: on a large cache, a seventh of the
// cost of adding a copy. This cache keeps its own bound, so the walk happens only when a page above the file's end
// may really be there (a rolled-back transaction that grew the file, a file that shrank).
class SQLitePageCache {
public:
    // Installs the cache for every connection opened afterwards. Works only before SQLite is first used in the
    // process; returns false (and SQLite keeps its own cache) otherwise.
    static bool install();
    static bool isInstalled();
};

} // namespace tessavane
