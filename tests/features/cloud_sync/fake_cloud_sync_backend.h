/*
 * Funnels each backend override through the private call() template, which counts the call, throws
 * a registered failure or runs a small lambda on the public fields, all under one mutex. A test
 * prepares answers in those fields and reads back what the saving and resolving calls recorded
 * there. To catch a call midway, the order is hold() with its name, trigger the call, wait until
 * isHolding() is true, look at the screen, then release(). The names given to calls(), fail() and
 * hold() are the method names as plain strings, so a misspelt name matches nothing.
 */
#pragma once

#include "features/cloud_sync/cloud_sync_screen_backend.h"
#include "foundation/errors/app_error.h"

#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace tessavane::testing {

// The cloud sync screens' backend held in memory: it counts every call, answers with what the test set, fails the
// calls the test names and can hold one kind of call until the test lets it go. Any thread.
class FakeCloudSyncBackend final : public CloudSyncScreenBackend {
public:
    // These fields can be touched directly only while no worker is inside a call; otherwise go
    // through change() or observed(), which take the lock.
    AppSettings settings;
    // Filled by default. Resetting it to nullopt makes diagnostics() throw a database error from
    // inside its work, without using fail().
    std::optional<SyncDiagnostics> diagnosticsValue = SyncDiagnostics{};
    std::vector<SyncConflictRecord> conflicts;
    SyncConflictValueNames valueNames;
    std::vector<PersonalSyncSetAsideRecord> setAside;
    SyncEnablementPreview preview;
    CollectionCloudSyncStatus status = CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::idle);
    std::string exportText = "schema=1";
    std::vector<std::int64_t> persistedPageSizes;
    std::vector<std::pair<std::string, bool>> resolved;
    std::vector<AppSettings> saved;

    // Failed calls count too, because call() raises the count before it looks for a failure. A
    // name not called yet gives 0.
    int calls(const std::string& name) const
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_calls.find(name);
        return found == m_calls.end() ? 0 : found->second;
    }
    void fail(const std::string& name, std::exception_ptr error)
    {
        std::lock_guard lock(m_mutex);
        // The failure stays in place for later calls of that name. Storing a null exception_ptr
        // lifts it, since call() throws only when the pointer is set.
        m_failures[name] = std::move(error);
    }
    // The next call of that name waits until release().
    void hold(const std::string& name)
    {
        std::lock_guard lock(m_mutex);
        // There is one slot, so a second hold() before the first is taken replaces it.
        m_held = name;
    }
    // Turns true once the held call has done its work and is waiting. The wait gives up the mutex,
    // so this can be polled meanwhile.
    bool isHolding() const
    {
        std::lock_guard lock(m_mutex);
        return m_holding;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        // The flag stays set until a held call consumes it, so a release() that comes first lets
        // the next held call pass without waiting.
        m_releasing = true;
        m_released.notify_all();
    }
    // Sets what the next reads answer, under the lock the worker reads it with.
    template <typename Change> void change(Change change)
    {
        // The mutex is not recursive, so the function passed in must touch the fields directly and
        // not call any method here that locks.
        std::lock_guard lock(m_mutex);
        change(*this);
    }
    // Reads what the calls recorded, under the lock the worker records it with.
    template <typename Read> auto observed(Read read) const
    {
        std::lock_guard lock(m_mutex);
        return read(*this);
    }

    AppSettings loadSettings() override
    {
        return call("loadSettings", [&] { return settings; });
    }
    void saveSettings(const AppSettings& value) override
    {
        call("saveSettings", [&] { saved.push_back(value); });
    }
    void persistPageSize(std::int64_t size) override
    {
        call("persistPageSize", [&] { persistedPageSizes.push_back(size); });
    }
    SyncDiagnostics diagnostics() override
    {
        return call("diagnostics", [&] {
            if (!diagnosticsValue) {
                throw AppError::database("diagnostics unreadable");
            }
            return *diagnosticsValue;
        });
    }
    SyncConflictValueNames conflictValueNames() override
    {
        return call("conflictValueNames", [&] { return valueNames; });
    }
    std::vector<PersonalSyncSetAsideRecord> setAsideRecords(std::int64_t limit) override
    {
        return call("setAsideRecords", [&] {
            // The cap keeps the end iterator inside the vector: a limit of 2 over 5 records gives
            // the first 2, a limit of 200 over 1 record gives 1. The limit must not be negative.
            return std::vector(setAside.begin(),
                               setAside.begin() + std::min<std::ptrdiff_t>(limit, std::ssize(setAside)));
        });
    }
    std::vector<SyncConflictRecord> openConflicts() override
    {
        return call("openConflicts", [&] { return conflicts; });
    }
    SyncEnablementPreview enablementPreview() override
    {
        return call("enablementPreview", [&] { return preview; });
    }
    std::string exportDiagnostics() override
    {
        return call("exportDiagnostics", [&] { return exportText; });
    }
    CollectionCloudSyncStatus currentStatus() override
    {
        return call("currentStatus", [&] { return status; });
    }
    void enableAndSync() override
    {
        // Changes the same settings that loadSettings() returns, so a reload after this call sees
        // sync switched on.
        call("enableAndSync", [&] { settings.cloudSyncEnabled = true; });
    }
    void disable() override
    {
        call("disable", [&] { settings.cloudSyncEnabled = false; });
    }
    CollectionCloudSyncStatus syncNow() override
    {
        return call("syncNow", [&] { return status; });
    }
    void resumeAfterRestore() override
    {
        call("resumeAfterRestore", [] {});
    }
    void keepLocalCollectionOnly() override
    {
        call("keepLocalCollectionOnly", [] {});
    }
    void resetSyncState() override
    {
        call("resetSyncState", [] {});
    }
    void deleteCloudData() override
    {
        call("deleteCloudData", [] {});
    }
    void resolveConflict(const SyncConflictID& id, bool keepLocal) override
    {
        call("resolveConflict", [&] { resolved.emplace_back(id.rawValue(), keepLocal); });
    }

private:
    // The call does its work, then waits while held, so a held read answers what it read before the hold.
    template <typename Work> std::invoke_result_t<Work&> call(const std::string& name, Work work)
    {
        // A unique_lock rather than a lock_guard, because the condition variable has to unlock it
        // while the call is held.
        std::unique_lock lock(m_mutex);
        ++m_calls[name];
        if (const auto failure = m_failures.find(name); failure != m_failures.end() && failure->second) {
            std::rethrow_exception(failure->second);
        }
        // A void result cannot be kept in a variable across the wait, hence two branches. The
        // decltype does not run the work, so it still happens once.
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            waitWhileHeld(lock, name);
        } else {
            auto result = work();
            waitWhileHeld(lock, name);
            return result;
        }
    }
    void waitWhileHeld(std::unique_lock<std::mutex>& lock, const std::string& name)
    {
        // An empty optional equals no string, so without a hold this returns at once.
        if (m_held != name) {
            return;
        }
        // Cleared before waiting, so a hold catches one call; another call of the same name passes
        // while this one waits.
        m_held.reset();
        m_holding = true;
        // Waiting unlocks the mutex, so other calls, change() and release() can go on. The
        // predicate ignores spurious wake-ups.
        m_released.wait(lock, [&] { return m_releasing; });
        // Reset under the regained lock; left set, it would let the next held call straight
        // through.
        m_releasing = false;
        m_holding = false;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::map<std::string, int> m_calls;
    std::map<std::string, std::exception_ptr> m_failures;
    std::optional<std::string> m_held;
    bool m_holding = false;
    bool m_releasing = false;
};

} // namespace tessavane::testing
