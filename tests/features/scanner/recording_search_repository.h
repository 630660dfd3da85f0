/*
 * Answers name searches from a card list in memory and lets a test steer and observe them. Both
 * name searches go through answer, which logs the query, may wait, then throws or returns the
 * matches; the finished count goes up once per search on either path. One mutex guards the state
 * shared by the test and the searching threads, and one condition variable wakes the waiting
 * counts.
 */
#pragma once

#include "data/repositories/search_repository.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "support/held_workers.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tessavane::testing {

// A name search over a fixed list of cards: a card matches when its name contains the text. Records every query;
// searches of a held text wait in their count until released. Safe from worker threads.
class RecordingSearchRepository final : public SearchRepository {
public:
    enum class Failure { none, database, cancelled };

    explicit RecordingSearchRepository(std::vector<CatalogCardSummary> cards = {})
        : m_cards(std::move(cards))
    {
    }

    void setFailure(Failure failure)
    {
        std::lock_guard lock(m_mutex);
        m_failure = failure;
    }
    void hold(const std::string& text)
    {
        std::lock_guard lock(m_mutex);
        m_held.insert(text);
    }
    void release(const std::string& text)
    {
        {
            std::lock_guard lock(m_mutex);
            m_held.erase(text);
        }
        // Wakes every waiting count, since counts held for different texts share the condition
        // variable; each checks its own text again. The inner scope has ended by now, so a woken
        // thread need not wait for this one to unlock.
        m_released.notify_all();
    }
    // Count queries then page queries, in the order they arrived.
    std::vector<CatalogNameSearchQuery> queries() const
    {
        std::lock_guard lock(m_mutex);
        return m_queries;
    }
    std::size_t finishedCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_finished;
    }

    std::vector<CatalogCardSummary> searchCardsByName(const CatalogNameSearchQuery& query) override
    {
        // The lock comes after answer has returned, because answer takes the same non-recursive
        // mutex.
        const auto matches = answer(query);
        std::lock_guard lock(m_mutex);
        ++m_finished;
        // Clamped to the matches: with 2 matches, offset 50 and limit 50 give start 2 and end 2,
        // an empty page.
        const auto start = std::min<std::size_t>(static_cast<std::size_t>(query.offset), matches.size());
        const auto end = std::min<std::size_t>(start + static_cast<std::size_t>(query.limit), matches.size());
        return {matches.begin() + static_cast<std::ptrdiff_t>(start),
                matches.begin() + static_cast<std::ptrdiff_t>(end)};
    }
    std::int64_t searchCardsByNameCount(const CatalogNameSearchQuery& query) override
    {
        const auto matches = answer(query, true);
        std::lock_guard lock(m_mutex);
        ++m_finished;
        return static_cast<std::int64_t>(matches.size());
    }

    std::vector<CatalogCardSummary> search(const SearchQuery&) override { return {}; }
    std::int64_t searchCount(const SearchQuery&) override { return 0; }
    std::vector<CatalogCardSummary> searchCatalogCards(const SearchQuery&) override { return {}; }
    std::int64_t searchCatalogCardsCount(const SearchQuery&) override { return 0; }

private:
    std::vector<CatalogCardSummary> answer(const CatalogNameSearchQuery& query, bool waitsWhileHeld = false)
    {
        std::unique_lock lock(m_mutex);
        // Logged before the wait, so a held query already shows in queries() while finishedCount
        // leaves it out.
        m_queries.push_back(query);
        if (waitsWhileHeld) {
            waitOutsideThePool(m_released, lock, [&] { return !m_held.contains(query.text); });
        }
        // Read after the wait, so a failure set while a count is held hits it on release. The
        // finished count rises here because the throw skips the caller's increment.
        if (m_failure == Failure::database) {
            ++m_finished;
            throw AppError::database("disk I/O error");
        }
        if (m_failure == Failure::cancelled) {
            ++m_finished;
            throw CancellationError();
        }
        std::vector<CatalogCardSummary> matches;
        for (const auto& card : m_cards) {
            // Case counts, and an empty text matches every card.
            if (card.name.find(query.text) != std::string::npos) {
                matches.push_back(card);
            }
        }
        return matches;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::vector<CatalogCardSummary> m_cards;
    std::set<std::string> m_held;
    std::vector<CatalogNameSearchQuery> m_queries;
    Failure m_failure = Failure::none;
    std::size_t m_finished = 0;
};

} // namespace tessavane::testing
