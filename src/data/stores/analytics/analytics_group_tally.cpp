/*
 * Tallies copies and distinct cards in memory while a statement's rows stream past.
 * addRowToTallies numbers a row's card once and passes that number to each tally, which marks it
 * in a bit vector per group. The text containers remember the entry last used, so runs of equal
 * texts skip the hash lookup.
 */
#include "data/stores/analytics/analytics_group_tally.h"

#include "data/database/sqlite_database.h"
#include "data/database/sqlite_statement.h"
#include "data/stores/pricing/price_snapshot_row.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace tessavane {

void addTalliedCopies(std::int64_t& total, std::int64_t quantity)
{
    // The builtin stores the wrapped sum even on overflow, so the total is unusable after the
    // throw.
    if (__builtin_add_overflow(total, quantity, &total)) {
        throw std::overflow_error("integer overflow");
    }
}

void AnalyticsTextSet::insert(std::string_view text)
{
    if (m_last && *m_last == text) {
        return;
    }
    auto found = m_texts.find(text);
    if (found == m_texts.end()) {
        found = m_texts.emplace(text).first;
    }
    // Elements of an unordered set stay in place when it rehashes, so the pointer outlives later
    // insertions.
    m_last = &*found;
}

std::uint32_t AnalyticsTextNumbers::numberOf(std::string_view text)
{
    if (!m_last || m_last->first != text) {
        auto found = m_numbers.find(text);
        if (found == m_numbers.end()) {
            // The size before the insertion is the new number: texts a, b, a are numbered 0, 1, 0.
            found = m_numbers.emplace(std::string(text), static_cast<std::uint32_t>(m_numbers.size())).first;
        }
        m_last = &*found;
    }
    return m_last->second;
}

void AnalyticsGroupTally::add(std::string_view key, std::string_view name, std::uint32_t card, std::int64_t quantity)
{
    if (!m_last || m_last->first != key) {
        auto found = m_groups.find(key);
        if (found == m_groups.end()) {
            found = m_groups.emplace(std::string(key), Group{}).first;
        }
        m_last = &*found;
    }
    auto& group = m_last->second;
    if (group.name != name) {
        group.name.assign(name);
    }
    addTalliedCopies(group.copies, quantity);
    if (card >= group.counted.size()) {
        // Growth at least doubles, so rising card numbers do not resize each time: card 6 on a
        // vector of 6 makes it 12. New places start as not counted.
        group.counted.resize(std::max<std::size_t>(card + 1, 2 * group.counted.size()));
    }
    if (!group.counted[card]) {
        group.counted[card] = true;
        ++group.cards;
    }
}

std::vector<NamedCount> AnalyticsGroupTally::counts(Order order) const
{
    std::vector<NamedCount> counts;
    counts.reserve(m_groups.size());
    for (const auto& [key, group] : m_groups) {
        counts.push_back({key, group.name, group.copies, group.cards, std::nullopt});
    }
    if (order == Order::byKey) {
        std::ranges::sort(counts, {}, &NamedCount::id);
        return counts;
    }
    // Keys are unique, so the last comparison leaves no ties and the order does not depend on the
    // hash map.
    std::ranges::sort(counts, [](const NamedCount& a, const NamedCount& b) {
        if (a.count != b.count) {
            return a.count > b.count;
        }
        return std::tie(a.name, a.id) < std::tie(b.name, b.id);
    });
    return counts;
}

AnalyticsKnownNames::AnalyticsKnownNames(SQLiteDatabase& database, const std::string& sql, std::string fallback)
    : m_fallback(std::move(fallback))
{
    database.query(sql, {}, [this](SQLiteStatement& row) {
        if (auto id = row.text(0)) {
            // A null name is kept as absent, so the row still has its own key; for a repeated
            // identifier the first row stays.
            m_names.emplace(std::move(*id), row.text(1));
        }
        return 0;
    });
}

// The views point into this object and must not outlive it.
AnalyticsKnownNames::Group AnalyticsKnownNames::of(std::optional<std::string_view> id) const
{
    if (id) {
        if (const auto found = m_names.find(*id); found != m_names.end()) {
            return {found->first, found->second ? std::string_view(*found->second) : std::string_view(m_fallback)};
        }
    }
    return {m_fallback, m_fallback};
}

void addRowToTallies(std::span<AnalyticsGroupTally> tallies, AnalyticsTextNumbers& numbers, const SQLiteStatement& row)
{
    const auto counted = numbers.numberOf(pricingColumnTextInPlace(row, 0).value_or(""));
    const auto quantity = row.int64(1);
    for (std::size_t tally = 0; tally < tallies.size(); ++tally) {
        // Each tally takes two columns after the card and the copies: tally 1 reads its key from
        // column 4 and its name from 5.
        const auto column = static_cast<int>(2 + 2 * tally);
        tallies[tally].add(pricingColumnTextInPlace(row, column).value_or(""),
                           pricingColumnTextInPlace(row, column + 1).value_or(""), counted, quantity);
    }
}

std::vector<NamedCount> readNamedCounts(SQLiteDatabase& database, const std::string& sql,
                                        const std::function<void(SQLiteStatement&)>& bind)
{
    return database.query(sql, bind, [](SQLiteStatement& row) {
        // A null in the fourth column leaves the second count unset instead of 0.
        return NamedCount{row.text(0).value_or(""), row.text(1).value_or(""), row.int64(2), row.optionalInt64(3),
                          std::nullopt};
    });
}

} // namespace tessavane
