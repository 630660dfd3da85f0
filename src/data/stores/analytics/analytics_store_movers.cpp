#include "data/database/sqlite_in_list.h"
#include "data/database/statement_values.h"
#include "data/stores/analytics/analytics_sql_filter.h"
#include "data/stores/analytics/analytics_store.h"
#include "data/stores/pricing/price_snapshot_row.h"
#include "data/stores/pricing/pricing_store.h"
#include "foundation/money/decimal_money.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

// A price column of a mover end: its text, else its stored number.
std::string moverFigure(std::string_view alias, std::string_view column)
{
    const std::string prefix = std::string(alias) + ".";
    return "COALESCE(NULLIF(" + prefix + std::string(column) + "_text, ''), " + prefix + std::string(column) + ")";
}

std::string moverAmount(std::string_view alias)
{
    return "COALESCE(" + moverFigure(alias, "market") + ", " + moverFigure(alias, "trend") + ", " +
           moverFigure(alias, "mid") + ")";
}

// The owned cards of the filter; the names of the few cards that rank are read afterwards, not joined to every key.
std::string ownedMoverCardsSQL(const AnalyticsSQLFilter& filter)
{
    return "WITH owned AS (\n"
           "SELECT DISTINCT ci.card_id AS card_id\n" +
           filter.from(AnalyticsSQLFilter::noJoins) + "\n" + filter.whereClause() + "\n)";
}

// The first observation since the start of every key observed since then, by one walk of the observations in key
// order: each key's first is its least retrieved_at, then id. The two are compared as one text, the time joined to
// the id by char(1), which orders as the pair does since no time holds a byte below it; SQLite reads the rowid of
// the row holding a group's minimum.
std::string firstObservationsSinceSQL()
{
    return "SELECT ps.card_id AS card_id, COALESCE(ps.card_variant_id, '') AS variant_key,\n"
           "       ps.marketplace_id AS marketplace_id, MIN(ps.retrieved_at || char(1) || ps.id) AS first_order,\n"
           "       ps.rowid AS first_row\n"
           "FROM price_snapshots ps INDEXED BY idx_price_snapshots_newest\n"
           "WHERE ps.card_id IN (SELECT card_id FROM owned) AND ps.retrieved_at >= ?\n"
           "GROUP BY ps.card_id, COALESCE(ps.card_variant_id, ''), ps.marketplace_id";
}

// The same from the kept newest rows: a key observed since the start is one whose newest observation is.
std::string keptBoundedMoversSQL(const AnalyticsSQLFilter& filter)
{
    return ownedMoverCardsSQL(filter) + ", ends AS (\n" + firstObservationsSinceSQL() +
           "\n)\n"
           "SELECT e.card_id, l.card_variant_id, l.marketplace_id, " +
           moverAmount("f") + ", " + moverAmount("l") +
           ", COALESCE(NULLIF(l.currency, ''), ?)\n"
           "FROM ends e\n"
           "JOIN price_snapshots f ON f.rowid = e.first_row\n"
           "JOIN price_snapshot_newest l ON l.card_id = e.card_id AND l.variant_key = e.variant_key\n"
           "  AND l.marketplace_id = e.marketplace_id\n"
           "WHERE f.retrieved_at < l.retrieved_at AND " +
           moverAmount("f") + " IS NOT NULL AND " + moverAmount("l") + " IS NOT NULL;";
}

// The same while the newest rows are not kept: each key's newest observation is picked by one index probe
// (idx_price_snapshots_newest), so no observation is ranked against all others.
std::string boundedMoversSQL(const AnalyticsSQLFilter& filter)
{
    return ownedMoverCardsSQL(filter) + ", ends AS (\n" + firstObservationsSinceSQL() +
           "\n)\n"
           "SELECT observed.card_id, l.card_variant_id, l.marketplace_id, " +
           moverAmount("f") + ", " + moverAmount("l") +
           ", COALESCE(NULLIF(l.currency, ''), ?)\n"
           "FROM ends observed\n"
           "JOIN price_snapshots f ON f.rowid = observed.first_row\n"
           "JOIN price_snapshots l ON l.rowid = (SELECT newest.rowid FROM price_snapshots newest WHERE " +
           sameObservationKey("newest") + "\n   ORDER BY " + newestObservationOrder("newest") +
           " LIMIT 1)\n"
           "WHERE f.retrieved_at < l.retrieved_at AND " +
           moverAmount("f") + " IS NOT NULL AND " + moverAmount("l") + " IS NOT NULL;";
}

std::optional<Decimal> moverColumnAmount(const SQLiteStatement& row, int column)
{
    if (row.isNull(column)) {
        return std::nullopt;
    }
    if (auto amount = DecimalMoney::decode(pricingColumnTextInPlace(row, column))) {
        return amount;
    }
    const auto stored = row.doubleValue(column);
    if (!std::isfinite(stored)) {
        return std::nullopt;
    }
    try {
        return Decimal::fromDouble(stored);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The amounts of one mover row, before its texts are read.
struct MoverFigures {
    Decimal previous;
    Decimal current;
    Decimal change;
    Decimal percent;
};

std::optional<MoverFigures> boundedMoverFigures(const SQLiteStatement& row)
{
    const auto previous = moverColumnAmount(row, 3);
    const auto current = moverColumnAmount(row, 4);
    if (!previous || !current || previous->isZero()) {
        return std::nullopt;
    }
    auto change = *current - *previous;
    if (change.isZero()) {
        return std::nullopt;
    }
    auto percent = change.divided(*previous, Decimal::maxScale);
    return MoverFigures{*previous, *current, std::move(change), std::move(percent)};
}

PriceMover mapBoundedMover(const SQLiteStatement& row, MoverFigures figures, const std::string& currency)
{
    PriceMover mover;
    mover.cardID = CardID(row.text(0).value_or(""));
    if (auto variant = row.text(1)) {
        mover.variantID = CardVariantID(std::move(*variant));
    }
    mover.marketplaceID = MarketplaceID(row.text(2).value_or(""));
    mover.previous = figures.previous;
    mover.current = figures.current;
    mover.change = std::move(figures.change);
    mover.percent = std::move(figures.percent);
    mover.currency = row.text(5).value_or(currency);
    return mover;
}

// The card and set names of the ranked movers, read once per card.
void nameMovers(SQLiteDatabase& database, std::vector<PriceMover>& gainers, std::vector<PriceMover>& decliners)
{
    std::vector<CardID> cards;
    for (const auto* movers : {&gainers, &decliners}) {
        for (const auto& mover : *movers) {
            cards.push_back(mover.cardID);
        }
    }
    if (cards.empty()) {
        return;
    }
    std::unordered_map<std::string, std::pair<std::string, std::string>> names;
    database.query("SELECT c.id, c.name, COALESCE(ov.name, st.name)\n"
                   "FROM cards c\n"
                   "JOIN sets st ON st.id = c.set_id\n"
                   "LEFT JOIN set_overrides ov ON ov.set_id = st.id\n"
                   "WHERE c.id IN " +
                       std::string(SQLiteInList::sql) + ";",
                   bindValues(SQLiteInList(cards)), [&names](SQLiteStatement& row) {
                       names[row.text(0).value_or("")] = {row.text(1).value_or(""), row.text(2).value_or("")};
                       return 0;
                   });
    for (auto* movers : {&gainers, &decliners}) {
        for (auto& mover : *movers) {
            if (const auto found = names.find(mover.cardID.rawValue()); found != names.end()) {
                mover.cardName = found->second.first;
                mover.setName = found->second.second;
            }
        }
    }
}

// The first `limit` movers of a stable ranking, kept while the rows arrive: a row enters after every listed mover
// it does not outrank, so equal percents keep their reading order as a stable sort would, and a row that would
// fall past the cut is never built.
class BoundedRanking {
public:
    BoundedRanking(std::size_t limit, bool steepestRiseFirst)
        : m_limit(limit)
        , m_riseFirst(steepestRiseFirst)
    {
    }

    // Where a mover of this percent would enter, or none past the cut.
    std::optional<std::size_t> place(const Decimal& percent) const
    {
        const auto at = std::ranges::upper_bound(
            m_movers, percent, [this](const Decimal& a, const Decimal& b) { return m_riseFirst ? a > b : a < b; },
            &PriceMover::percent);
        const auto index = static_cast<std::size_t>(at - m_movers.begin());
        if (index >= m_limit) {
            return std::nullopt;
        }
        return index;
    }

    void insert(std::size_t index, PriceMover mover)
    {
        m_movers.insert(m_movers.begin() + static_cast<std::ptrdiff_t>(index), std::move(mover));
        if (m_movers.size() > m_limit) {
            m_movers.pop_back();
        }
    }

    std::vector<PriceMover> take() { return std::move(m_movers); }

private:
    std::size_t m_limit;
    bool m_riseFirst;
    std::vector<PriceMover> m_movers;
};

} // namespace

AnalyticsBoundedMovers AnalyticsStore::analyticsBoundedPriceMovers(const AnalyticsDashboardFilter& filter,
                                                                   Timestamp from, const std::string& currency,
                                                                   std::int64_t limit)
{
    const auto sql = sqlFilter(filter);
    const auto cut = static_cast<std::size_t>(std::max<std::int64_t>(limit, 0));
    BoundedRanking gainers(cut, true);
    BoundedRanking decliners(cut, false);
    AnalyticsBoundedMovers bounded;
    {
        const auto access = m_db.exclusiveAccess();
        auto statement = m_db.prepare(PricingStore(m_db).newestObservationsUsable() ? keptBoundedMoversSQL(sql)
                                                                                    : boundedMoversSQL(sql));
        sql.bind(statement);
        const auto start = ISO8601::string(from);
        StatementBinder(statement, sql.nextIndex())(start, currency);
        while (statement.step()) {
            auto figures = boundedMoverFigures(statement);
            if (!figures) {
                continue;
            }
            bounded.hasHistory = true;
            auto& ranking = figures->change > Decimal() ? gainers : decliners;
            if (const auto index = ranking.place(figures->percent)) {
                ranking.insert(*index, mapBoundedMover(statement, std::move(*figures), currency));
            }
        }
        bounded.gainers = gainers.take();
        bounded.decliners = decliners.take();
        nameMovers(m_db, bounded.gainers, bounded.decliners);
    }
    return bounded;
}

} // namespace tessavane
