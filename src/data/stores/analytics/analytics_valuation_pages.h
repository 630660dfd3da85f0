#pragma once

#include "data/database/sqlite_database.h"
#include "data/database/sqlite_in_list.h"
#include "data/database/statement_values.h"
#include "data/stores/analytics/analytics_sql_filter.h"
#include "models/pricing/card_valuation_service.h"
#include "models/pricing/price_snapshot.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tessavane {

// Rows of one page of the valuation reads; the payload loader and the collection browse read 100 at a time.
inline constexpr std::int64_t analyticsValuationChunkSize = 100;

// What the valuation and the bundle read of one analytics row. The texts the bundle alone reads are buffers that
// the next page's rows write over, so a page after the first allocates little.
struct ValuationLine {
    // The card, variant, grading and manual-value fields, as the valuation service reads them.
    OwnedValuationRow valuation;
    std::optional<FoilType> foilType;
    bool isFavorite = false;
    bool isForTrade = false;
    std::string itemID;
    std::string cardName;
    std::string setID;
    std::string setName;
    std::string seriesID;
    std::optional<std::string> rarityID;
};

// The rows of one page, kept between pages so their buffers are reused.
class ValuationPage {
public:
    // Reads up to `limit` rows; returns how many.
    std::size_t read(SQLiteStatement& statement, std::size_t limit);
    std::span<const ValuationLine> lines() const { return {m_lines.data(), m_size}; }
    // The page's cards, each once, as the lookup's list parameter.
    SQLiteInList distinctCards();

private:
    std::vector<ValuationLine> m_lines;
    std::size_t m_size = 0;
    std::unordered_set<std::string_view> m_seen;
};

// The valuation of one line, and its unit and line values.
struct LineValue {
    const CardValuation* valuation = nullptr;
    std::optional<Decimal> unitValue;
    std::optional<Decimal> lineValue;
};

// Values each line of a page from its card's newest observations narrowed to its variant. The observations are
// read straight into their card's group, in reading order; the groups keep their storage from page to page, and
// the narrowed list of a card and variant is made once per page.
class PageValuation {
public:
    explicit PageValuation(const CardValuationService& service);

    // Reads the newest observations of the page's cards.
    void observe(SQLiteStatement& lookup);
    LineValue value(const ValuationLine& line);

private:
    const CardValuation& valuationOf(const OwnedValuationRow& row);
    const std::vector<PriceSnapshot>& snapshotsOf(const OwnedValuationRow& row);

    // The observations of one card; the map's keys view `cardID`, which a deque keeps in place as groups are added.
    struct CardGroup {
        std::string cardID;
        std::vector<PriceSnapshot> snapshots;
    };

    const CardValuationService& m_service;
    std::deque<CardGroup> m_groups;
    std::size_t m_used = 0;
    std::unordered_map<std::string_view, std::size_t> m_byCard;
    std::unordered_map<std::string, std::vector<PriceSnapshot>> m_byVariant;
    const std::vector<PriceSnapshot> m_none;
    std::string m_key;
    std::unordered_map<std::string, CardValuation> m_valuations;
    std::string m_valuationKey;
    CardValuation m_manual;
};

// The rows read over all pages and the largest page.
struct PagesRead {
    std::int64_t rows = 0;
    std::int64_t peakPage = 0;
};

// The statement of the newest observations of one page's cards, by what the database keeps of them.
const std::string& pageObservationsSQL(SQLiteDatabase& database);

// Reads the filtered rows in page order, `chunkSize` at a time, and hands each row with its valuation (from the
// newest observations of the page's cards) to `visit`.
template <typename Visit>
PagesRead forEachValuationPage(SQLiteDatabase& database, const AnalyticsSQLFilter& filter, const std::string& rowsSQL,
                               std::int64_t chunkSize, const CardValuationService& service, const Visit& visit)
{
    const auto access = database.exclusiveAccess();
    PagesRead read;
    const auto& observationsSQL = pageObservationsSQL(database);
    // One ordered statement read a page at a time: every page costs its own rows, not a re-sort of all before it.
    auto statement = database.prepare(rowsSQL + ";");
    filter.bind(statement);
    const auto pageSize = static_cast<std::size_t>(std::max<std::int64_t>(chunkSize, 1));
    ValuationPage page;
    PageValuation valuation(service);
    // A short page is the last: a statement stepped again after its end would run anew.
    for (auto size = page.read(statement, pageSize); size > 0;
         size = size < pageSize ? 0 : page.read(statement, pageSize)) {
        read.peakPage = std::max(read.peakPage, static_cast<std::int64_t>(size));
        read.rows += static_cast<std::int64_t>(size);
        {
            auto lookup = database.prepare(observationsSQL);
            bindAll(lookup, page.distinctCards());
            valuation.observe(lookup);
        }
        for (const auto& line : page.lines()) {
            visit(line, valuation.value(line));
        }
    }
    return read;
}

} // namespace tessavane
