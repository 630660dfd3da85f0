#pragma once

#include "foundation/errors/app_error.h"
#include "services/catalog_browser/catalog_browser_repository.h"
#include "support/held_workers.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>

namespace tessavane::testing {

// A catalog browser repository answering from a script. Card searches whose text is held wait until released, so
// a test decides the order in which overlapping searches finish. Safe from worker threads.
class ScriptedCatalogBrowserRepository final : public CatalogBrowserRepository {
public:
    struct Script {
        AppSettings settings;
        std::vector<Series> series;
        std::vector<ExpansionSet> sets;
        SetOfflineArtworkStatuses statuses;
        // Search text to its whole result; pages are cut from it by offset and limit.
        std::map<std::string, std::vector<CatalogCardSummary>> cards;
        // Search text to the count reported, when it differs from the result's size.
        std::map<std::string, std::int64_t> counts;
        // Reads that throw a database error: "settings", "series", "sets", "statuses", "count", "page".
        std::set<std::string> failing;
    };

    // The change runs under the mutex, so it must not call back into this repository: the mutex is
    // not recursive and the call would deadlock.
    void edit(const std::function<void(Script&)>& change)
    {
        std::lock_guard lock(m_mutex);
        change(m_script);
    }
    // Searches of this text wait in their count read until released.
    void hold(const std::string& text)
    {
        std::lock_guard lock(m_mutex);
        m_held.insert(text);
    }
    void release(const std::string& text)
    {
        {
            // The inner scope ends the lock before the notification, so a woken search does not at
            // once block on the mutex again.
            std::lock_guard lock(m_mutex);
            m_held.erase(text);
        }
        m_released.notify_all();
    }
    // Gives 0 for a name never read. Failed reads are counted too, and a held count read is
    // counted only after its release.
    int calls(const std::string& read) const
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_calls.find(read);
        return found == m_calls.end() ? 0 : found->second;
    }
    std::vector<SearchQuery> pageQueries() const
    {
        std::lock_guard lock(m_mutex);
        return m_pageQueries;
    }
    std::vector<std::int64_t> persistedSizes() const
    {
        std::lock_guard lock(m_mutex);
        return m_persisted;
    }

    AppSettings loadSettings() override
    {
        return read("settings", [&] { return m_script.settings; });
    }
    std::vector<Series> allSeries() override
    {
        return read("series", [&] { return m_script.series; });
    }
    std::optional<Series> series(const SeriesID& id) override
    {
        // Shares the name "series" with allSeries(), so both add to one count and fail together;
        // the two set reads share "sets" in the same way.
        return read("series", [&]() -> std::optional<Series> {
            for (const auto& record : m_script.series) {
                if (record.id == id) {
                    return record;
                }
            }
            return std::nullopt;
        });
    }
    std::vector<ExpansionSet> sets(const SeriesID& seriesID) override
    {
        return read("sets", [&] {
            std::vector<ExpansionSet> result;
            for (const auto& set : m_script.sets) {
                if (set.seriesID == seriesID) {
                    result.push_back(set);
                }
            }
            return result;
        });
    }
    std::vector<ExpansionSet> allSets() override
    {
        return read("sets", [&] { return m_script.sets; });
    }
    SetOfflineArtworkStatuses offlineArtworkStatusBySet() override
    {
        return read("statuses", [&] { return m_script.statuses; });
    }
    std::int64_t searchCatalogCardsCount(const SearchQuery& query) override
    {
        {
            // The lock must end with this scope, because read() takes the same mutex again. The
            // predicate looks up the query's own text, so releasing one text leaves searches of
            // other texts waiting.
            std::unique_lock lock(m_mutex);
            waitOutsideThePool(m_released, lock, [&] { return !m_held.contains(query.text); });
        }
        return read("count", [&]() -> std::int64_t {
            const auto count = m_script.counts.find(query.text);
            if (count != m_script.counts.end()) {
                return count->second;
            }
            const auto found = m_script.cards.find(query.text);
            return found == m_script.cards.end() ? 0 : static_cast<std::int64_t>(found->second.size());
        });
    }
    std::vector<CatalogCardSummary> searchCatalogCards(const SearchQuery& query) override
    {
        return read("page", [&] {
            // Recorded inside the answer, so a page read that is scripted to fail adds to
            // calls("page") but leaves no query here.
            m_pageQueries.push_back(query);
            std::vector<CatalogCardSummary> result;
            const auto found = m_script.cards.find(query.text);
            if (found == m_script.cards.end()) {
                return result;
            }
            // With four results, offset 2 and limit 3 give the cards at 2 and 3. An offset at or
            // past the end gives an empty page.
            for (auto index = static_cast<std::size_t>(query.offset);
                 index < found->second.size() && result.size() < static_cast<std::size_t>(query.limit); ++index) {
                result.push_back(found->second[index]);
            }
            return result;
        });
    }
    void persistPageSize(std::int64_t size) override
    {
        // Does not go through read(), so saving is neither counted nor made to fail.
        std::lock_guard lock(m_mutex);
        m_persisted.push_back(size);
        // As the settings store does: the next read gives the stored size.
        m_script.settings.itemsPerPage = size;
    }

private:
    // The answer runs while the mutex is held and returns by value, so the caller gets a copy that
    // later edits cannot change. An answer must use the members directly, not the public methods,
    // which would lock again.
    template <typename Read> std::invoke_result_t<Read> read(const std::string& name, Read answer)
    {
        std::lock_guard lock(m_mutex);
        // Counted before the failure check, so a test can see that a failing read was tried.
        ++m_calls[name];
        if (m_script.failing.contains(name)) {
            throw AppError::database("scripted failure of " + name);
        }
        return answer();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    Script m_script;
    std::set<std::string> m_held;
    std::map<std::string, int> m_calls;
    std::vector<SearchQuery> m_pageQueries;
    std::vector<std::int64_t> m_persisted;
};

} // namespace tessavane::testing
