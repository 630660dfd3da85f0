#pragma once

#include "models/analytics/named_count.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tessavane {

class SQLiteDatabase;
class SQLiteStatement;

// Adds one row's copies to a tally; throws std::overflow_error when the total passes the range, as a sum in SQL fails.
void addTalliedCopies(std::int64_t& total, std::int64_t quantity);

// Hashes texts and views alike, so a tally looks up a text read in place without copying it.
struct AnalyticsTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Distinct texts, each copied once, when first seen. The gathered rows come card by card, so a text that repeats the
// one before it is passed over without a lookup.
class AnalyticsTextSet {
public:
    AnalyticsTextSet() = default;
    // Moved, its texts keep their places; a copy would point at the texts of the original.
    AnalyticsTextSet(AnalyticsTextSet&&) noexcept = default;
    AnalyticsTextSet& operator=(AnalyticsTextSet&&) noexcept = default;
    AnalyticsTextSet(const AnalyticsTextSet&) = delete;
    AnalyticsTextSet& operator=(const AnalyticsTextSet&) = delete;

    void insert(std::string_view text);
    std::int64_t size() const { return static_cast<std::int64_t>(m_texts.size()); }
    const auto& texts() const { return m_texts; }

private:
    std::unordered_set<std::string, AnalyticsTextHash, std::equal_to<>> m_texts;
    const std::string* m_last = nullptr;
};

// Numbers the distinct texts of one read in order of first sight, so the tallies over that read mark a text by its
// number instead of each copying it into a set of its own. A text that repeats the one before it is numbered without
// a lookup.
class AnalyticsTextNumbers {
public:
    std::uint32_t numberOf(std::string_view text);
    std::int64_t size() const { return static_cast<std::int64_t>(m_numbers.size()); }

private:
    std::unordered_map<std::string, std::uint32_t, AnalyticsTextHash, std::equal_to<>> m_numbers;
    const std::pair<const std::string, std::uint32_t>* m_last = nullptr;
};

// Copies and distinct cards per group of one dimension, tallied row by row, so one read of the gathered items counts
// several dimensions instead of one sort of them each. A group's name is the one of its last row read.
class AnalyticsGroupTally {
public:
    enum class Order {
        // Most copies first, then by name, then by key.
        mostCopies,
        byKey,
    };

    AnalyticsGroupTally() = default;
    AnalyticsGroupTally(AnalyticsGroupTally&&) noexcept = default;
    AnalyticsGroupTally& operator=(AnalyticsGroupTally&&) noexcept = default;
    AnalyticsGroupTally(const AnalyticsGroupTally&) = delete;
    AnalyticsGroupTally& operator=(const AnalyticsGroupTally&) = delete;

    // Throws std::overflow_error when the group's copies pass the range, as a sum in SQL fails.
    // The card is its number in the read's AnalyticsTextNumbers.
    void add(std::string_view key, std::string_view name, std::uint32_t card, std::int64_t quantity);
    std::vector<NamedCount> counts(Order order = Order::mostCopies) const;

private:
    struct Group {
        std::string name;
        std::int64_t copies = 0;
        std::int64_t cards = 0;
        // By card number: whether the card is counted.
        std::vector<bool> counted;
    };
    std::unordered_map<std::string, Group, AnalyticsTextHash, std::equal_to<>> m_groups;
    // The group of the row before, found again without a lookup when the next row is of the same.
    std::pair<const std::string, Group>* m_last = nullptr;
};

// The rows of a small table of names by identifier (languages, locations), read once, so each gathered row finds its
// group in memory instead of joining the table. A row whose identifier is absent or names no row falls in the
// fallback group, as a LEFT JOIN with COALESCE(id, fallback) and COALESCE(name, fallback) groups it.
class AnalyticsKnownNames {
public:
    // The statement gives the identifier, then the name.
    AnalyticsKnownNames(SQLiteDatabase& database, const std::string& sql, std::string fallback);

    struct Group {
        std::string_view key;
        std::string_view name;
    };
    Group of(std::optional<std::string_view> id) const;

private:
    std::unordered_map<std::string, std::optional<std::string>, AnalyticsTextHash, std::equal_to<>> m_names;
    std::string m_fallback;
};

// Adds one row to each tally: column 0 is the card (or what is counted once), numbered in `numbers`, 1 the copies,
// then a key and a name for each tally in turn.
void addRowToTallies(std::span<AnalyticsGroupTally> tallies, AnalyticsTextNumbers& numbers, const SQLiteStatement& row);

// The rows of a statement giving a key, a name, a count and optionally a second count, in its order.
std::vector<NamedCount> readNamedCounts(SQLiteDatabase& database, const std::string& sql,
                                        const std::function<void(SQLiteStatement&)>& bind);

} // namespace tessavane
