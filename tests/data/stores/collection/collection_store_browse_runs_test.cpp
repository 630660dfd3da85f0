/*
 * Compares the pages the store browses with those of a plain sort, for orders in which many copies
 * tie on the leading terms. The fixture fills a small catalog and 90 copies; plainPage and
 * runStarts query it directly with the order written out in SQL, while browse asks the store. The
 * test finds the positions where runs of equal terms begin and cuts pages at, before and across
 * them, in both directions, with and without a filter. Both sides read the same rows, so a
 * difference is one of order, filter or paging.
 */
#include "data/database/collection_test_support.h"
#include "data/stores/collection/collection_store.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tessavane {
namespace {

// Pages of orders whose leading terms many copies share: names equal but for case, numbers equal as integers but not
// as text, missing numbers and dates, sets and series whose names are equal but for case. Copy identifiers are
// scrambled across the cards, so every run of equal terms needs its copies sorted.
class CollectionBrowseRunsTest : public testing::EmptyCollectionFixture {
protected:
    CollectionBrowseRunsTest()
    {
        db().execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES "
                     "('series.run.a', 'tcgdex', 'run-a', 'Run Series'), "
                     "('series.run.b', 'tcgdex', 'run-b', 'run SERIES');"
                     "INSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date) VALUES "
                     "('set.run.a', 'tcgdex', 'run-a', 'series.run.a', 'Run Alpha', '2001-01-01'), "
                     "('set.run.b', 'tcgdex', 'run-b', 'series.run.b', 'run ALPHA', NULL), "
                     "('set.run.c', 'tcgdex', 'run-c', 'series.run.a', 'Run Beta', '2003-01-01');");
        // Set letter, name, collector number, release date. "025" and "25" both cast to 25,
        // "SV001" and "TG05" both to 0, and "1a" to 1 like "1", so the text has to break those
        // ties.
        const std::vector<std::tuple<const char*, const char*, std::optional<std::string>, std::optional<std::string>>>
            cards{{"a", "Pikachu", "025", "2001-06-01"},    {"b", "PIKACHU", "25", "2001-06-01"},
                  {"c", "pikachu", "25", std::nullopt},     {"a", "Eevee", std::nullopt, "2002-06-01"},
                  {"b", "eevee", "SV001", "2001-06-01"},    {"c", "Mew", "TG05", std::nullopt},
                  {"a", "Mew", "1a", "2002-06-01"},         {"b", "Abra", "1", "2002-06-01"},
                  {"c", "abra", std::nullopt, std::nullopt}};
        for (std::size_t index = 0; index < cards.size(); ++index) {
            const auto& [set, name, number, released] = cards[index];
            m_cards.push_back("card.run." + std::to_string(index));
            db().run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                     "supertype, release_date, created_at, updated_at) VALUES (?, 'tcgdex', ?, ?, ?, ?, 'Pokemon', ?, "
                     "'2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');",
                     [&](SQLiteStatement& s) {
                         s.bind(m_cards.back(), 1);
                         s.bind(m_cards.back(), 2);
                         s.bind("set.run." + std::string(set), 3);
                         s.bind(name, 4);
                         s.bind(number, 5);
                         s.bind(released, 6);
                     });
        }
        // 37 shares no factor with 90, so the identifiers are distinct but out of step with k:
        // run-00, run-37, run-74, run-21. Within each nine values of k the card index meets all
        // nine cards once (k = 0, 1, 2, 3 give cards 0, 5, 1, 6), and k / 9 shifts where the round
        // begins. Each card ends up with ten copies.
        for (int k = 0; k < 90; ++k) {
            char id[16];
            std::snprintf(id, sizeof id, "run-%02d", (k * 37) % 90);
            auto item = makeItem(id, m_cards[static_cast<std::size_t>(k * 5 + k / 9) % m_cards.size()], k);
            // Every fourth copy is graded, 23 of the 90, which leaves 67 for the raw filter.
            item.isGraded = k % 4 == 0;
            if (item.isGraded) {
                item.gradingCompanyID = GradingCompanyID("grade-psa");
                item.grade = "9";
            }
            insert(item, false);
        }
    }

    // The page by the defining statement: every catalog row left-joined, sorted by the order's terms.
    std::vector<std::string> plainPage(const std::string& order, const std::string& where, std::int64_t offset,
                                       std::int64_t limit)
    {
        // The order and the condition are spliced in as SQL text and so must be valid SQL over
        // these aliases; only limit and offset are bound.
        return db().query(
            "SELECT ci.id FROM collection_items ci LEFT JOIN cards c ON c.id = ci.card_id "
            "LEFT JOIN sets st ON st.id = c.set_id LEFT JOIN series s ON s.id = st.series_id WHERE " +
                where + " ORDER BY " + order + " LIMIT ? OFFSET ?;",
            [&](SQLiteStatement& s) {
                s.bind(limit, 1);
                s.bind(offset, 2);
            },
            [](SQLiteStatement& row) { return row.string(0); });
    }

    // Where a run of equal leading terms starts, in the order's sequence (each position where the terms change).
    std::vector<std::int64_t> runStarts(const std::string& order, const std::string& runKey, const std::string& where)
    {
        // The key is read as text, so runKey has to turn a NULL into text itself, as quote() does.
        const auto keys = db().query("SELECT " + runKey +
                                         " FROM collection_items ci LEFT JOIN cards c ON c.id = ci.card_id "
                                         "LEFT JOIN sets st ON st.id = c.set_id LEFT JOIN series s ON s.id = "
                                         "st.series_id WHERE " +
                                         where + " ORDER BY " + order + ";",
                                     {}, [](SQLiteStatement& row) { return row.string(0); });
        // Position 0 is left out, as no row precedes it. Names ascending without a filter run abra
        // 20, eevee 20, mew 20, pikachu 30 copies, which gives 20, 40, 60.
        std::vector<std::int64_t> starts;
        for (std::size_t index = 1; index < keys.size(); ++index) {
            if (keys[index] != keys[index - 1]) {
                starts.push_back(static_cast<std::int64_t>(index));
            }
        }
        return starts;
    }

    std::vector<std::string> browse(const CollectionQuery& query)
    {
        std::vector<std::string> page;
        for (const auto& record : CollectionStore(db()).browseCollection(query, {})) {
            page.push_back(record.item.id.rawValue());
        }
        return page;
    }

    std::vector<std::string> m_cards;
};

TEST_F(CollectionBrowseRunsTest, PagesAtTheEdgesOfRunsOfEqualTermsMatchThePlainSort)
{
    struct Order {
        CollectionSort sort;
        // The order's terms, "%" standing for the direction.
        const char* terms;
        // The leading terms as one text, equal exactly where the order ties.
        const char* runKey;
    };
    // Only the term marked % changes direction; the later ones stay ascending. A bare || would
    // make the whole key NULL for a missing number, where quote() keeps it as text. lower() folds
    // ASCII letters just as NOCASE does.
    const Order orders[] = {
        {CollectionSort::name, "c.name COLLATE NOCASE %, ci.id", "lower(c.name)"},
        {CollectionSort::pokemon, "c.name COLLATE NOCASE %, ci.id", "lower(c.name)"},
        {CollectionSort::collectorNumber, "CAST(c.collector_number AS INTEGER) %, c.collector_number, ci.id",
         "quote(CAST(c.collector_number AS INTEGER)) || '/' || quote(c.collector_number)"},
        {CollectionSort::releaseDate, "c.release_date IS NULL, c.release_date %, ci.id", "quote(c.release_date)"},
        {CollectionSort::set, "st.name COLLATE NOCASE %, c.name COLLATE NOCASE, ci.id",
         "lower(st.name) || '/' || lower(c.name)"},
        {CollectionSort::series, "s.name COLLATE NOCASE %, st.name COLLATE NOCASE, ci.id",
         "lower(s.name) || '/' || lower(st.name)"},
    };
    struct Filter {
        const char* name;
        bool rawOnly;
        const char* where;
    };
    const Filter filters[] = {{"all", false, "1"}, {"raw", true, "ci.is_graded = 0"}};
    // Sets whose names are equal but for case share a place in the set and series orders; then each has its own.
    const char* const catalogs[] = {"", "UPDATE sets SET name = 'Run Gamma' WHERE id = 'set.run.b';"};
    // The rename stays in the database, so this loop has to be the outermost and the shared names
    // have to come first. In the unfiltered series order it turns two runs of 60 and 30 copies
    // into three of 30.
    for (const auto* catalog : catalogs) {
        db().execute(catalog);
        for (const auto& order : orders) {
            for (const bool ascending : {true, false}) {
                for (const auto& filter : filters) {
                    auto terms = std::string(order.terms);
                    // Each order needs its %: without one, find would return npos and replace
                    // would throw.
                    terms.replace(terms.find('%'), 1, ascending ? "ASC" : "DESC");
                    const auto total = static_cast<std::int64_t>(plainPage(terms, filter.where, 0, 1000).size());
                    // All but the first row, the last two rows, and two starts with nothing left,
                    // which must give an empty page.
                    std::vector<std::pair<std::int64_t, std::int64_t>> pages{
                        {1, total}, {total - 2, 5}, {total, 5}, {total + 7, 5}};
                    std::int64_t previous = 0;
                    // With names ascending and no filter, the start 20 adds rows 20-22, 17-19,
                    // 18-22 and 0-19.
                    for (const auto start : runStarts(terms, order.runKey, filter.where)) {
                        pages.insert(pages.end(), {{start, 3},                     // from a run's first row
                                                   {start - 3, 3},                 // to a run's last row
                                                   {start - 2, 5},                 // across two runs
                                                   {previous, start - previous}}); // one whole run
                        previous = start;
                    }
                    for (const auto& [offset, limit] : pages) {
                        // A first run of one or two rows would put start - 3 below zero, which is
                        // no page of the order.
                        if (offset < 0) {
                            continue;
                        }
                        CollectionQuery query;
                        query.sort = order.sort;
                        query.ascending = ascending;
                        query.rawOnly = filter.rawOnly;
                        query.offset = offset;
                        query.limit = limit;
                        EXPECT_EQ(browse(query), plainPage(terms, filter.where, offset, limit))
                            << toString(order.sort) << (ascending ? " ascending " : " descending ") << filter.name
                            << " from " << offset << " for " << limit << (*catalog ? " (own places)" : "");
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace tessavane
