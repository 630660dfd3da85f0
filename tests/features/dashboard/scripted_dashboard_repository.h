/*
 * Stands in for the dashboard's data source and answers each read from an in-memory script. The
 * reads take the one mutex and go through answer(), which counts the call, throws if the script
 * lists that read as failing, and otherwise returns a copy from the script. A test changes the
 * script with edit(), and can stop a snapshot read midway with holdNextSnapshot(), watch for it
 * with isHolding() and let it go with release().
 */
#pragma once

#include "data/repositories/collection_dashboard_repository.h"
#include "support/held_workers.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace tessavane::testing {

// Dashboard reads answered from a script the test edits between steps; safe from worker threads. Counts every
// call, can fail any read, and can hold the next snapshot read until the test releases it.
class ScriptedDashboardRepository final : public CollectionDashboardRepository {
public:
    // An untouched script answers with empty or zero values, so a test sets only what it needs.
    struct Script {
        CollectionSnapshot snapshot;
        std::vector<CollectionItemRecord> recent;
        std::int64_t issueCount = 0;
        std::int64_t catalogCardCount = 0;
        std::vector<SetGoal> goals;
        // Keyed by the raw set identifier. A set without an entry is answered with nullopt, not
        // with an exception.
        std::map<std::string, ExpansionSet> sets;
        std::map<std::string, SetCompletionSummary> completions;
        HomeActivityTotals activity;
        CollectionPricingSummary pricing;
        // Names of the reads that throw ("snapshot", "ledger", ...).
        std::vector<std::string> failing;
    };

    ~ScriptedDashboardRepository() override { release(); }

    // The callback runs while the mutex is held, so it must not call back into this repository:
    // the mutex is not recursive and the thread would block itself.
    void edit(const std::function<void(Script&)>& change)
    {
        const std::lock_guard lock(m_mutex);
        change(m_script);
    }
    // Takes the same names as the failing list. Failed calls are included, and a name that was
    // never read gives 0 without adding an entry.
    int calls(const std::string& read) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_calls.find(read);
        return found == m_calls.end() ? 0 : found->second;
    }
    // The next snapshot read waits, then answers with the script as it is when released.
    void holdNextSnapshot()
    {
        // This only arms the hold. m_held turns true later, when a snapshot read arrives, so
        // isHolding() is still false right after this call.
        const std::lock_guard lock(m_mutex);
        m_holdNext = true;
        m_held = false;
    }
    // Clearing both flags means that a release before the read arrives cancels the hold. The
    // notification comes after the inner scope has given up the mutex, so the woken thread can
    // take it at once.
    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held = false;
            m_holdNext = false;
        }
        m_changed.notify_all();
    }
    // Lets a test wait until the read has really arrived before it takes its next step.
    bool isHolding() const
    {
        const std::lock_guard lock(m_mutex);
        return m_held;
    }

    CollectionSnapshot snapshot() override
    {
        std::unique_lock lock(m_mutex);
        if (m_holdNext) {
            // Disarmed before waiting, so just one read is held and a second snapshot read that
            // arrives meanwhile passes straight through.
            m_holdNext = false;
            m_held = true;
            // The predicate keeps a spurious wakeup from ending the hold early. The lock is handed
            // over because edit() and release() need the same mutex while this read waits.
            waitOutsideThePool(m_changed, lock, [this] { return !m_held; });
        }
        // Reached only after the release, so a held read is not yet in calls("snapshot"), and
        // edits or failures scripted during the hold apply to it.
        return answer("snapshot", lock, [](const Script& script) { return script.snapshot; });
    }
    std::vector<CollectionItemRecord> recentlyAdded(std::int64_t limit) override
    {
        std::unique_lock lock(m_mutex);
        auto records = answer("recent", lock, [](const Script& script) { return script.recent; });
        // Taking the smaller size means the list is only ever cut, never padded: with 5 scripted
        // records, a limit of 2 gives 2 and a limit of 10 gives 5.
        records.resize(std::min(records.size(), static_cast<std::size_t>(limit)));
        return records;
    }
    std::int64_t unresolvedIssueCount() override
    {
        std::unique_lock lock(m_mutex);
        return answer("issues", lock, [](const Script& script) { return script.issueCount; });
    }
    DatabaseInformation databaseInformation() override
    {
        std::unique_lock lock(m_mutex);
        // Only the card count is scripted; the other fields keep their defaults.
        DatabaseInformation information;
        information.catalogCardCount =
            answer("information", lock, [](const Script& script) { return script.catalogCardCount; });
        return information;
    }
    std::vector<SetGoal> setGoals() override
    {
        std::unique_lock lock(m_mutex);
        return answer("goals", lock, [](const Script& script) { return script.goals; });
    }
    std::optional<ExpansionSet> set(const SetID& id) override
    {
        std::unique_lock lock(m_mutex);
        return answer("set", lock, [&id](const Script& script) -> std::optional<ExpansionSet> {
            const auto found = script.sets.find(id.rawValue());
            return found == script.sets.end() ? std::nullopt : std::optional(found->second);
        });
    }
    std::optional<SetCompletionSummary> setCompletion(const SetID& setID) override
    {
        std::unique_lock lock(m_mutex);
        return answer("completion", lock, [&setID](const Script& script) -> std::optional<SetCompletionSummary> {
            const auto found = script.completions.find(setID.rawValue());
            return found == script.completions.end() ? std::nullopt : std::optional(found->second);
        });
    }
    HomeActivityTotals homeActivityTotals() override
    {
        std::unique_lock lock(m_mutex);
        return answer("activity", lock, [](const Script& script) { return script.activity; });
    }
    CollectionPricingLedger collectionPricingLedger() override
    {
        std::unique_lock lock(m_mutex);
        // Only the summary is scripted; the rest of the ledger keeps its defaults.
        CollectionPricingLedger ledger;
        ledger.summary = answer("ledger", lock, [](const Script& script) { return script.pricing; });
        return ledger;
    }

private:
    // The unnamed lock parameter is there to make callers hold the mutex, since the counters and
    // the script are used here without locking. If this throws, the caller's lock is released as
    // the exception passes through.
    template <typename Read>
    auto answer(const std::string& read, std::unique_lock<std::mutex>&, Read&& value)
        -> std::invoke_result_t<Read&, const Script&>
    {
        // Counted before the failure check, so a test can also see how often a failing read was
        // tried.
        ++m_calls[read];
        if (std::find(m_script.failing.begin(), m_script.failing.end(), read) != m_script.failing.end()) {
            throw std::runtime_error("scripted failure of " + read);
        }
        return value(m_script);
    }

    // Mutable so that the const queries calls() and isHolding() can lock it.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Script m_script;
    std::map<std::string, int> m_calls;
    // The two flags are never true together: armed is m_holdNext, waiting is m_held, and both are
    // false when nothing is held.
    bool m_holdNext = false;
    bool m_held = false;
};

} // namespace tessavane::testing
