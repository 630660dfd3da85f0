#pragma once

#include "data/database/sqlite_database.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tessavane {

// One value made from the database's content (a valuation of the collection), kept while that content stays as it
// was (SQLiteDatabase::contentStamp) and the same key asks again, for at most a lifetime (what the value says of a
// price's age moves with the clock). A write changes the stamp, so the next ask makes it anew. While one caller makes
// it, the others asking for the same stamp and key wait for that value instead of making their own.
template <typename Key, typename Value> class ContentKeptValue {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Stamp = SQLiteDatabase::ContentStamp;

    explicit ContentKeptValue(std::chrono::seconds lifetime, Clock clock = {})
        : m_lifetime(lifetime)
        , m_clock(std::move(clock))
    {
    }

    // The kept value for the stamp and key, else `make()`'s, kept for the next call. Without a stamp (inside a
    // transaction) nothing is kept or awaited. Call it without holding the database's access: the maker takes it,
    // and a caller waiting here must not hold what the maker needs.
    std::shared_ptr<const Value> value(const std::optional<Stamp>& stamp, const Key& key,
                                       const std::function<Value()>& make)
    {
        if (!stamp) {
            return std::make_shared<const Value>(make());
        }
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (auto kept = keptLocked(*stamp, key)) {
                return kept;
            }
            if (!(m_making && m_making->first == *stamp && m_making->second == key)) {
                break;
            }
            m_made.wait(lock);
        }
        m_making.emplace(*stamp, key);
        // Let go of an outlived or other value before the new one adds its own.
        m_entry.reset();
        const auto madeAt = now();
        lock.unlock();
        std::shared_ptr<const Value> made;
        try {
            made = std::make_shared<const Value>(make());
        } catch (...) {
            lock.lock();
            m_making.reset();
            m_made.notify_all();
            throw;
        }
        lock.lock();
        m_entry = Entry{*stamp, key, madeAt, made};
        m_making.reset();
        m_made.notify_all();
        return made;
    }

    // The kept value for the stamp and key, without waiting for one being made: for a caller holding the database.
    std::shared_ptr<const Value> find(const std::optional<Stamp>& stamp, const Key& key)
    {
        if (!stamp) {
            return nullptr;
        }
        std::lock_guard lock(m_mutex);
        return keptLocked(*stamp, key);
    }

    // Keeps a value the caller made from the stamp's content.
    void keep(const std::optional<Stamp>& stamp, const Key& key, std::shared_ptr<const Value> value)
    {
        if (!stamp || !value) {
            return;
        }
        std::lock_guard lock(m_mutex);
        m_entry = Entry{*stamp, key, now(), std::move(value)};
    }

    void clear() { static_cast<void>(release()); }

    // Lets the kept value go, whatever it was made for, and hands it over: none when nothing was kept. A caller
    // already holding it keeps its copy.
    std::shared_ptr<const Value> release()
    {
        std::lock_guard lock(m_mutex);
        auto released = m_entry ? std::move(m_entry->value) : nullptr;
        m_entry.reset();
        return released;
    }

private:
    struct Entry {
        Stamp stamp;
        Key key;
        std::chrono::steady_clock::time_point madeAt;
        std::shared_ptr<const Value> value;
    };

    std::chrono::steady_clock::time_point now() const { return m_clock ? m_clock() : std::chrono::steady_clock::now(); }

    std::shared_ptr<const Value> keptLocked(const Stamp& stamp, const Key& key) const
    {
        if (m_entry && m_entry->stamp == stamp && m_entry->key == key && now() - m_entry->madeAt < m_lifetime) {
            return m_entry->value;
        }
        return nullptr;
    }

    const std::chrono::seconds m_lifetime;
    Clock m_clock;
    std::mutex m_mutex;
    std::condition_variable m_made;
    std::optional<Entry> m_entry;
    std::optional<std::pair<Stamp, Key>> m_making;
};

} // namespace tessavane
