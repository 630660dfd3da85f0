#pragma once

#include "domain/models/analytics/named_count.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tessavane {

// Adds one row's copies to a tally; throws std::overflow_error when the total passes the range, as a sum in SQL fails.
void addTalliedCopies(std::int64_t& total, std::int64_t quantity);

// Copies and distinct cards per group of one dimension, tallied row by row, so one read of the gathered items counts
// several dimensions instead of one sort of them each. A group's name is the one of its last row read.
class AnalyticsGroupTally {
public:
    enum class Order {
        // Most copies first, then by name, then by key.
        mostCopies,
        byKey,
    };

    // Throws std::overflow_error when the group's copies pass the range, as a sum in SQL fails.
    void add(const std::string& key, const std::string& name, const std::string& card, std::int64_t quantity);
    std::vector<NamedCount> counts(Order order = Order::mostCopies) const;

private:
    struct Group {
        std::string name;
        std::int64_t copies = 0;
        std::unordered_set<std::string> cards;
    };
    std::unordered_map<std::string, Group> m_groups;
};

} // namespace tessavane
