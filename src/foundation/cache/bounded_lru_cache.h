#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace tessavane {

// A memory cache bounded by item count and total cost that drops the least recently used entries first. Every
// entry that leaves (pushed out by a limit, replaced under its key, removed, or emptied) is reported to the
// eviction callback after the cache has changed, so the callback sees the cache as it now is. A limit of 0 means
// no limit; an entry costlier than the cost limit is refused, and an older entry under its key leaves with it.
// Not synchronised: its owner guards it.
template <typename Value> class BoundedLRUCache {
public:
    using EvictionCallback = std::function<void(const std::string& key, const Value& value, std::int64_t cost)>;

    BoundedLRUCache(std::int64_t countLimit, std::int64_t costLimit, EvictionCallback onEvict = {})
        : m_countLimit(countLimit)
        , m_costLimit(costLimit)
        , m_onEvict(std::move(onEvict))
    {
    }

    // Marks the entry as the most recently used.
    const Value* get(const std::string& key)
    {
        const auto found = m_index.find(key);
        if (found == m_index.end()) {
            return nullptr;
        }
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return &found->second->value;
    }

    bool contains(const std::string& key) const { return m_index.contains(key); }
    // The entry's cost without marking it used; none when absent.
    std::optional<std::int64_t> cost(const std::string& key) const
    {
        const auto found = m_index.find(key);
        if (found == m_index.end()) {
            return std::nullopt;
        }
        return found->second->cost;
    }

    // False when the entry was refused for its cost.
    bool insert(const std::string& key, Value value, std::int64_t cost)
    {
        std::list<Entry> gone;
        takeOut(key, gone);
        const bool accepted = m_costLimit <= 0 || cost <= m_costLimit;
        if (accepted) {
            m_entries.push_front(Entry{key, std::move(value), cost});
            m_index[key] = m_entries.begin();
            m_totalCost += cost;
            trim(gone);
        }
        report(gone);
        return accepted;
    }

    void remove(const std::string& key)
    {
        std::list<Entry> gone;
        takeOut(key, gone);
        report(gone);
    }

    void removeAll()
    {
        std::list<Entry> gone;
        gone.swap(m_entries);
        m_index.clear();
        m_totalCost = 0;
        report(gone);
    }

    void setLimits(std::int64_t countLimit, std::int64_t costLimit)
    {
        m_countLimit = countLimit;
        m_costLimit = costLimit;
        std::list<Entry> gone;
        trim(gone);
        report(gone);
    }

    std::int64_t count() const { return static_cast<std::int64_t>(m_entries.size()); }
    std::int64_t totalCost() const { return m_totalCost; }
    std::int64_t countLimit() const { return m_countLimit; }
    std::int64_t costLimit() const { return m_costLimit; }

private:
    struct Entry {
        std::string key;
        Value value;
        std::int64_t cost = 0;
    };

    void takeOut(const std::string& key, std::list<Entry>& gone)
    {
        const auto found = m_index.find(key);
        if (found == m_index.end()) {
            return;
        }
        m_totalCost -= found->second->cost;
        gone.splice(gone.end(), m_entries, found->second);
        m_index.erase(found);
    }

    void trim(std::list<Entry>& gone)
    {
        while (!m_entries.empty() &&
               ((m_countLimit > 0 && count() > m_countLimit) || (m_costLimit > 0 && m_totalCost > m_costLimit))) {
            takeOut(m_entries.back().key, gone);
        }
    }

    void report(std::list<Entry>& gone)
    {
        if (!m_onEvict) {
            return;
        }
        for (const auto& entry : gone) {
            m_onEvict(entry.key, entry.value, entry.cost);
        }
    }

    std::list<Entry> m_entries;
    std::unordered_map<std::string, typename std::list<Entry>::iterator> m_index;
    std::int64_t m_countLimit;
    std::int64_t m_costLimit;
    std::int64_t m_totalCost = 0;
    EvictionCallback m_onEvict;
};

} // namespace tessavane
