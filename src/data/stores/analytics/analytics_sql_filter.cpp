/*
 * Turns a dashboard filter into SQL text and the parameter bindings that belong to it.
 * Construction first builds a list of clauses, then derives from it the WHERE text and the
 * parameter numbers, and sets the joins the conditions need. A statement puts the text of from()
 * ahead of whereClause(), calls bind(), and binds its own values from nextIndex() on. The narrowed
 * and the activity forms are built from the same clauses, which keeps text and numbering in step.
 */
#include "data/stores/analytics/analytics_sql_filter.h"

#include "data/database/statement_values.h"
#include "foundation/text/sql_placeholders.h"

#include <algorithm>
#include <chrono>

namespace tessavane {
namespace {

// Counts question marks anywhere in the text, also in a quoted literal, so a clause may use the
// character for placeholders only.
int placeholderCount(const std::string& sql)
{
    return static_cast<int>(std::ranges::count(sql, '?'));
}

// The list is sized by the same key lookup whose result filterClauses binds, so placeholders and
// values agree in number.
std::string finishClause(FoilType finish)
{
    return "cv.provider_variant_key IN (" + SQLPlaceholders::list(matchingCatalogKeys(finish).size()) + ")";
}

std::string replacedAll(std::string text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text. The replacement for ci.created_at contains
    // ci.created_at itself, so resuming at the match would never end.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::vector<AnalyticsSQLFilter::Clause> filterClauses(const AnalyticsDashboardFilter& filter,
                                                      const std::optional<Timestamp>& addedSince)
{
    using Clause = AnalyticsSQLFilter::Clause;
    std::vector<Clause> clauses;
    // The binder owns its value and does not need the filter to exist any more when a statement is
    // bound.
    const auto textValue = [](std::string value) {
        return [value = std::move(value)](SQLiteStatement& statement, int first) {
            StatementBinder(statement, first)(value);
        };
    };
    if (filter.seriesID) {
        // The alias s follows the set override's series where there is one, so an overridden set
        // matches under that series.
        clauses.push_back({"s.id = ?", textValue(filter.seriesID->rawValue())});
    }
    if (filter.setID) {
        clauses.push_back({"st.id = ?", textValue(filter.setID->rawValue())});
    }
    if (filter.rarityID) {
        clauses.push_back({"c.rarity_id = ?", textValue(filter.rarityID->rawValue())});
    }
    if (filter.foilType) {
        clauses.push_back({finishClause(*filter.foilType),
                           [keys = matchingCatalogKeys(*filter.foilType)](SQLiteStatement& statement, int first) {
                               StatementBinder(statement, first).each(keys);
                           }});
    }
    if (filter.condition == AnalyticsConditionFilter::raw) {
        clauses.push_back({"ci.is_graded = 0", {}});
    } else if (filter.condition == AnalyticsConditionFilter::graded) {
        clauses.push_back({"ci.is_graded = 1", {}});
    }
    if (filter.favoritesOnly) {
        // The flags are left-joined: a card without a flags row yields null, which counts as not
        // favorite.
        clauses.push_back({"COALESCE(f.is_favorite, 0) = 1", {}});
    }
    if (addedSince) {
        clauses.push_back({"ci.created_at >= ?", textValue(ISO8601::string(*addedSince))});
    }
    return clauses;
}

} // namespace

AnalyticsSQLFilter::AnalyticsSQLFilter(const AnalyticsDashboardFilter& filter, Timestamp now,
                                       const CalendarSettings& calendar)
    : m_clauses(filterClauses(filter, startDate(filter.dateAdded, now, calendar)))
{
    std::string conditions;
    for (const auto& clause : m_clauses) {
        conditions += (conditions.empty() ? "" : " AND ") + clause.sql;
        if (clause.bind) {
            // With a set, a finish of three keys and a start date, the first indexes are 1, 2 and
            // 5, and the next free one is 6. Clauses without a binder get no entry, and bind()
            // skips them in the same way.
            m_firstIndexes.push_back(m_nextIndex);
            m_nextIndex += placeholderCount(clause.sql);
        }
    }
    m_whereClause = conditions.empty() ? "WHERE 1=1" : "WHERE " + conditions;
    // These bits must cover the aliases used in the conditions (cv and f), or the WHERE text would
    // name a table that is not joined.
    if (filter.foilType) {
        m_joins |= variantJoin;
    }
    if (filter.favoritesOnly) {
        m_joins |= flagsJoin;
    }
}

AnalyticsSQLFilter::AnalyticsSQLFilter(const AnalyticsDashboardFilter& filter)
    : AnalyticsSQLFilter(filter, std::chrono::system_clock::now(), CalendarSettings::current())
{
}

AnalyticsSQLFilter AnalyticsSQLFilter::ofCards(const std::vector<CardID>& cards) const
{
    auto narrowed = *this;
    Clause clause{"ci.card_id IN " + std::string(SQLiteInList::sql),
                  [list = SQLiteInList(cards)](SQLiteStatement& statement, int first) {
                      StatementBinder(statement, first)(list);
                  }};
    // Appending the card condition last leaves the earlier parameter numbers valid.
    narrowed.m_whereClause += " AND " + clause.sql;
    narrowed.m_firstIndexes.push_back(narrowed.m_nextIndex);
    // The whole card list is one parameter, whatever its length.
    narrowed.m_nextIndex += 1;
    narrowed.m_clauses.push_back(std::move(clause));
    return narrowed;
}

std::string AnalyticsSQLFilter::from(unsigned needed) const
{
    const auto joins = needed | m_joins;
    std::string text = "FROM collection_items ci\n"
                       "JOIN cards c ON c.id = ci.card_id\n"
                       "JOIN sets st ON st.id = c.set_id\n"
                       "LEFT JOIN set_overrides ov ON ov.set_id = st.id\n"
                       "JOIN series s ON s.id = COALESCE(ov.series_id, st.series_id)";
    if (joins & variantJoin) {
        text += "\nLEFT JOIN card_variants cv ON cv.id = ci.card_variant_id";
    }
    if (joins & rarityJoin) {
        text += "\nLEFT JOIN rarities r ON r.id = c.rarity_id";
    }
    if (joins & flagsJoin) {
        text += "\nLEFT JOIN collection_card_flags f ON f.card_id = ci.card_id";
    }
    return text;
}

void AnalyticsSQLFilter::bind(SQLiteStatement& statement) const
{
    std::size_t bound = 0;
    for (const auto& clause : m_clauses) {
        if (clause.bind) {
            clause.bind(statement, m_firstIndexes[bound++]);
        }
    }
}

// Returns no join text, so the calling query must itself provide the aliases the conditions name.
// With firstIndex 3, a set is bound at 3 and a start date at 4.
AnalyticsSQLFilter::ActivityClauses AnalyticsSQLFilter::activityClauses(int firstIndex) const
{
    ActivityClauses rebased;
    int index = firstIndex;
    for (const auto& clause : m_clauses) {
        const auto sql = replacedAll(clause.sql, "ci.created_at", "COALESCE(ci.created_at, a.created_at)");
        rebased.sql += " AND " + sql;
        if (clause.bind) {
            // Binder and index are captured by value, so the result stays usable after this filter
            // is gone.
            rebased.binders.push_back(
                [bind = clause.bind, index](SQLiteStatement& statement) { bind(statement, index); });
            index += placeholderCount(sql);
        }
    }
    return rebased;
}

} // namespace tessavane
