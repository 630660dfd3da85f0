/*
 * Wraps SQLite's built-in page cache to skip truncations that would remove nothing. Each cache
 * pairs the built-in one with an upper bound on the keys it may hold; fetches and rekeys raise
 * that bound, and a truncation that goes through lowers it. The other calls are forwarded as they
 * are. Installation has to come before SQLite is initialized, because sqlite3_config refuses these
 * changes afterwards.
 */
#include "data/database/sqlite_page_cache.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <sqlite3.h>

namespace tessavane {

// The bound may be too high, which costs one needless truncation, but must never be too low, or
// stale pages would stay cached. That is why discarding a page does not lower it.
void SQLitePageKeyBound::noteFetched(unsigned key)
{
    m_fetchBound = std::max(m_fetchBound, key);
}

// A key moved above the bound is listed separately instead of raising it. With a bound of 10,
// moving 4 to 900 lists 900, and moving 900 back to 5 removes it, so a truncation from 11 can be
// skipped again.
void SQLitePageKeyBound::noteMoved(unsigned oldKey, unsigned newKey)
{
    std::erase(m_movedAbove, oldKey);
    if (newKey > m_fetchBound) {
        m_movedAbove.push_back(newKey);
    }
}

bool SQLitePageKeyBound::mayHoldKeyFrom(unsigned limit) const
{
    return m_fetchBound >= limit ||
           std::any_of(m_movedAbove.begin(), m_movedAbove.end(), [&](unsigned key) { return key >= limit; });
}

void SQLitePageKeyBound::noteTruncated(unsigned limit)
{
    // A truncation from 21 turns a bound of 40 into 20. For limit 0 the subtraction would wrap to
    // the largest unsigned value, so the bound is left as it is.
    if (limit > 0) {
        m_fetchBound = std::min(m_fetchBound, limit - 1);
    }
    std::erase_if(m_movedAbove, [&](unsigned key) { return key >= limit; });
}

namespace {

// Filled once by install before the wrappers are registered; each of them calls through it.
sqlite3_pcache_methods2 builtInCache{};
std::atomic_bool sqlitePageCacheInstalled{false};

// SQLite calls a cache only from the connection that owns it, under that connection's mutex.
struct TrackedCache {
    // Owned by this object: made in create and released in destroy.
    sqlite3_pcache* inner = nullptr;
    SQLitePageKeyBound keys;
};

TrackedCache* tracked(sqlite3_pcache* cache)
{
    return reinterpret_cast<TrackedCache*>(cache);
}

sqlite3_pcache* create(int pageSize, int extraSize, int purgeable)
{
    sqlite3_pcache* inner = builtInCache.xCreate(pageSize, extraSize, purgeable);
    if (!inner) {
        return nullptr;
    }
    // SQLite calls this from C, so a failed allocation must become a null result, not an
    // exception; the inner cache is then destroyed to avoid a leak.
    auto* cache = new (std::nothrow) TrackedCache{.inner = inner};
    if (!cache) {
        builtInCache.xDestroy(inner);
        return nullptr;
    }
    return reinterpret_cast<sqlite3_pcache*>(cache);
}

void setCacheSize(sqlite3_pcache* cache, int pages)
{
    builtInCache.xCachesize(tracked(cache)->inner, pages);
}

int pageCount(sqlite3_pcache* cache)
{
    return builtInCache.xPagecount(tracked(cache)->inner);
}

sqlite3_pcache_page* fetch(sqlite3_pcache* cache, unsigned key, int createFlag)
{
    auto* self = tracked(cache);
    sqlite3_pcache_page* page = builtInCache.xFetch(self->inner, key, createFlag);
    // A null page means the key was not cached or could not be allocated, so the bound need not
    // cover it.
    if (page) {
        self->keys.noteFetched(key);
    }
    return page;
}

void unpin(sqlite3_pcache* cache, sqlite3_pcache_page* page, int discard)
{
    builtInCache.xUnpin(tracked(cache)->inner, page, discard);
}

void rekey(sqlite3_pcache* cache, sqlite3_pcache_page* page, unsigned oldKey, unsigned newKey)
{
    auto* self = tracked(cache);
    builtInCache.xRekey(self->inner, page, oldKey, newKey);
    self->keys.noteMoved(oldKey, newKey);
}

void truncate(sqlite3_pcache* cache, unsigned limit)
{
    auto* self = tracked(cache);
    // Checked before the inner call, since noteTruncated is only true once the pages from `limit`
    // up are gone.
    if (!self->keys.mayHoldKeyFrom(limit)) {
        return;
    }
    builtInCache.xTruncate(self->inner, limit);
    self->keys.noteTruncated(limit);
}

void destroy(sqlite3_pcache* cache)
{
    auto* self = tracked(cache);
    builtInCache.xDestroy(self->inner);
    delete self;
}

void shrink(sqlite3_pcache* cache)
{
    builtInCache.xShrink(tracked(cache)->inner);
}

} // namespace

bool SQLitePageCache::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_pcache_methods2 builtIn{};
        if (sqlite3_config(SQLITE_CONFIG_GETPCACHE2, &builtIn) != SQLITE_OK || !builtIn.xCreate) {
            return;
        }
        builtInCache = builtIn;
        // Starting from a copy keeps the built-in entries that are not replaced below, such as
        // xInit and xShutdown.
        sqlite3_pcache_methods2 wrapped = builtIn;
        wrapped.xCreate = create;
        wrapped.xCachesize = setCacheSize;
        wrapped.xPagecount = pageCount;
        wrapped.xFetch = fetch;
        wrapped.xUnpin = unpin;
        wrapped.xRekey = rekey;
        wrapped.xTruncate = truncate;
        wrapped.xDestroy = destroy;
        wrapped.xShrink = shrink;
        sqlitePageCacheInstalled = sqlite3_config(SQLITE_CONFIG_PCACHE2, &wrapped) == SQLITE_OK;
    });
    return sqlitePageCacheInstalled;
}

bool SQLitePageCache::isInstalled()
{
    return sqlitePageCacheInstalled;
}

} // namespace tessavane
