#include "data/stores/analytics/analytics_price_mover_store.h"

#include "data/database/sqlite_in_list.h"
#include "data/database/statement_values.h"
#include "data/stores/analytics/analytics_sql_filter.h"
#include "data/stores/pricing/price_snapshot_row.h"
#include "data/stores/pricing/pricing_store.h"
#include "foundation/money/decimal_money.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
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

// Each key's two ends while the newest rows are not kept: each key's newest observation is picked by one index probe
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

std::optional<MoverFigures> moverFigures(const std::optional<Decimal>& previous, const std::optional<Decimal>& current)
{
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

// The owned cards of the filter, as one list bound to the walks of the kept path. Without a condition each catalog
// card is tested for a copy once, instead of every copy being joined to its card, set and series and then made
// distinct; the joins keep the same cards either way.
SQLiteInList ownedMoverCards(SQLiteDatabase& database, const AnalyticsSQLFilter& filter)
{
    SQLiteInList cards;
    auto statement =
        database.prepare(filter.clauses().empty()
                             ? std::string("SELECT c.id FROM cards c\n"
                                           "JOIN sets st ON st.id = c.set_id\n"
                                           "LEFT JOIN set_overrides ov ON ov.set_id = st.id\n"
                                           "JOIN series s ON s.id = COALESCE(ov.series_id, st.series_id)\n"
                                           "WHERE EXISTS (SELECT 1 FROM collection_items ci WHERE ci.card_id = c.id);")
                             : "SELECT DISTINCT ci.card_id\n" + filter.from(AnalyticsSQLFilter::noJoins) + "\n" +
                                   filter.whereClause() + ";");
    filter.bind(statement);
    while (statement.step()) {
        if (const auto card = pricingColumnTextInPlace(statement, 0)) {
            cards.add(*card);
        }
    }
    return cards;
}

// A key of card, variant (none and "" alike) and marketplace as one text: each part behind its length, so no
// identifier's bytes can make two keys alike.
void appendKeyPart(std::string& key, std::string_view part)
{
    const auto size = static_cast<std::uint32_t>(part.size());
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(part);
}

void observationKey(std::string& key, const SQLiteStatement& row, std::array<int, 3> columns)
{
    key.clear();
    for (const auto column : columns) {
        appendKeyPart(key, pricingColumnTextInPlace(row, column).value_or(""));
    }
}

// Compares keys as the index orders them: by card, then variant, then marketplace, each by its bytes.
int compareKeys(std::string_view a, std::string_view b)
{
    while (!a.empty() && !b.empty()) {
        std::uint32_t sizeA = 0;
        std::uint32_t sizeB = 0;
        std::memcpy(&sizeA, a.data(), sizeof sizeA);
        std::memcpy(&sizeB, b.data(), sizeof sizeB);
        const auto partA = a.substr(sizeof sizeA, sizeA);
        const auto partB = b.substr(sizeof sizeB, sizeB);
        if (const auto order = partA.compare(partB); order != 0) {
            return order;
        }
        a.remove_prefix(sizeof sizeA + sizeA);
        b.remove_prefix(sizeof sizeB + sizeB);
    }
    return static_cast<int>(!a.empty()) - static_cast<int>(!b.empty());
}

// A key's first observation since the start: its least retrieved_at, then its least id.
struct FirstObservation {
    bool seen = false;
    std::string key;
    std::string retrievedAt;
    std::int64_t row = 0;
    // Other rows at the same least time, whose identifiers decide.
    std::vector<std::int64_t> tied;
    std::optional<Decimal> amount;
};

// The first observations of one card while its rows are walked. A variant of none and one of "" are one key, but
// the index keeps their rows apart, so a key can be met twice; a card has few keys, so they are found by a scan.
class CardFirsts {
public:
    FirstObservation& entry(std::string_view key)
    {
        for (auto& first : m_firsts) {
            if (first.key == key) {
                return first;
            }
        }
        auto& first = m_firsts.emplace_back();
        first.key.assign(key);
        return first;
    }

    // Hands the card's keys on in key order and starts the next card.
    void flush(std::vector<FirstObservation>& firsts)
    {
        std::ranges::sort(m_firsts, [](const FirstObservation& a, const FirstObservation& b) {
            return compareKeys(a.key, b.key) < 0;
        });
        std::ranges::move(m_firsts, std::back_inserter(firsts));
        m_firsts.clear();
    }

private:
    std::vector<FirstObservation> m_firsts;
};

// Every key's first observation since the start, in key order, from one walk of idx_price_snapshots_latest over
// the owned cards: within each variant spelling a key's rows come in time order, so its first row is its earliest
// and a later row is passed over after one comparison; no table row is read and no group is sorted.
std::vector<FirstObservation> walkFirstObservations(SQLiteDatabase& database, const SQLiteInList& cards,
                                                    const std::string& start)
{
    std::vector<FirstObservation> firsts;
    auto statement = database.prepare(
        "SELECT ps.card_id, ps.card_variant_id IS NULL, COALESCE(ps.card_variant_id, ''), ps.marketplace_id,\n"
        "       ps.retrieved_at, ps.rowid\n"
        "FROM price_snapshots ps INDEXED BY idx_price_snapshots_latest\n"
        "WHERE ps.card_id IN " +
        std::string(SQLiteInList::sql) +
        " AND ps.retrieved_at >= ?\n"
        "ORDER BY ps.card_id, ps.card_variant_id, ps.marketplace_id, ps.retrieved_at;");
    StatementBinder{statement}(cards, start);
    CardFirsts card;
    std::string currentCard;
    bool any = false;
    // The key of the row, and the run of rows of one card, variant spelling and marketplace with its key's entry.
    std::string key;
    bool runNull = false;
    FirstObservation* run = nullptr;
    while (statement.step()) {
        const auto cardID = pricingColumnTextInPlace(statement, 0).value_or("");
        if (!any || cardID != currentCard) {
            if (any) {
                card.flush(firsts);
            }
            any = true;
            currentCard.assign(cardID);
            run = nullptr;
        }
        const bool isNull = statement.int64(1) == 1;
        observationKey(key, statement, {0, 2, 3});
        const auto retrievedAt = pricingColumnTextInPlace(statement, 4).value_or("");
        const auto row = statement.int64(5);
        if (!run || isNull != runNull || key != run->key) {
            runNull = isNull;
            run = &card.entry(key);
            if (!run->seen || retrievedAt < run->retrievedAt) {
                run->seen = true;
                run->retrievedAt.assign(retrievedAt);
                run->row = row;
                run->tied.clear();
                continue;
            }
        }
        if (retrievedAt == run->retrievedAt) {
            run->tied.push_back(row);
        }
    }
    if (any) {
        card.flush(firsts);
    }
    return firsts;
}

// Settles the keys whose earliest time holds several observations by the least identifier.
void settleTies(SQLiteDatabase& database, std::vector<FirstObservation>& firsts)
{
    std::unordered_map<std::int64_t, std::size_t> keyOfRow;
    SQLiteInList rows;
    for (std::size_t index = 0; index < firsts.size(); ++index) {
        auto& first = firsts[index];
        if (first.tied.empty()) {
            continue;
        }
        first.tied.push_back(first.row);
        for (const auto row : first.tied) {
            keyOfRow.emplace(row, index);
            rows.add(row);
        }
    }
    if (rows.empty()) {
        return;
    }
    std::unordered_map<std::size_t, std::string> leastID;
    auto statement = database.prepare("SELECT ps.rowid, ps.id FROM price_snapshots ps WHERE ps.rowid IN " +
                                      std::string(SQLiteInList::sql) + ";");
    StatementBinder{statement}(rows);
    while (statement.step()) {
        const auto row = statement.int64(0);
        const auto index = keyOfRow.at(row);
        const auto id = pricingColumnTextInPlace(statement, 1).value_or("");
        if (const auto found = leastID.find(index); found == leastID.end() || id < found->second) {
            leastID[index] = std::string(id);
            firsts[index].row = row;
        }
    }
}

// The amount of each first observation, by one statement over their rows in the list's order.
void readFirstAmounts(SQLiteDatabase& database, std::vector<FirstObservation>& firsts)
{
    SQLiteInList rows;
    for (const auto& first : firsts) {
        rows.add(first.row);
    }
    auto statement = database.prepare("SELECT listed.key, " + moverAmount("ps") +
                                      "\nFROM json_each(?) listed CROSS JOIN price_snapshots ps ON ps.rowid = "
                                      "listed.value;");
    StatementBinder{statement}(rows);
    while (statement.step()) {
        const auto position = static_cast<std::size_t>(statement.int64(0));
        if (position < firsts.size()) {
            firsts[position].amount = moverColumnAmount(statement, 1);
        }
    }
}

// The kept newest rows of the owned cards in key order, the order the movers are read in. Columns as a mover row
// reads them: card, variant, marketplace, the key's variant, the newest amount, the currency, the newest time.
std::string keptNewestOfCardsSQL()
{
    return "SELECT l.card_id, l.card_variant_id, l.marketplace_id, l.variant_key, " + moverAmount("l") +
           ", COALESCE(NULLIF(l.currency, ''), ?), l.retrieved_at\n"
           "FROM price_snapshot_newest l\n"
           "WHERE l.card_id IN " +
           std::string(SQLiteInList::sql) + "\nORDER BY l.card_id, l.variant_key, l.marketplace_id;";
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

AnalyticsPriceMoverStore::AnalyticsPriceMoverStore(SQLiteDatabase& database, AnalyticsClock clock)
    : m_db(database)
    , m_clock(std::move(clock))
{
}

AnalyticsBoundedMovers AnalyticsPriceMoverStore::analyticsBoundedPriceMovers(const AnalyticsDashboardFilter& filter,
                                                                             Timestamp from,
                                                                             const std::string& currency,
                                                                             std::int64_t limit)
{
    const auto sql = m_clock.sqlFilter(filter);
    const auto cut = static_cast<std::size_t>(std::max<std::int64_t>(limit, 0));
    BoundedRanking gainers(cut, true);
    BoundedRanking decliners(cut, false);
    AnalyticsBoundedMovers bounded;
    const auto rank = [&](SQLiteStatement& row, std::optional<MoverFigures> figures) {
        if (!figures) {
            return;
        }
        bounded.hasHistory = true;
        auto& ranking = figures->change > Decimal() ? gainers : decliners;
        if (const auto index = ranking.place(figures->percent)) {
            ranking.insert(*index, mapBoundedMover(row, std::move(*figures), currency));
        }
    };
    const auto access = m_db.exclusiveAccess();
    const auto start = ISO8601::string(from);
    if (PricingStore(m_db).newestObservationsUsable()) {
        // Each key's first observation is found in memory; its newest is its kept row, read in key order.
        const auto cards = ownedMoverCards(m_db, sql);
        auto firsts = walkFirstObservations(m_db, cards, start);
        settleTies(m_db, firsts);
        readFirstAmounts(m_db, firsts);
        auto statement = m_db.prepare(keptNewestOfCardsSQL());
        StatementBinder{statement}(currency, cards);
        std::string key;
        auto first = firsts.begin();
        while (statement.step()) {
            observationKey(key, statement, {0, 3, 2});
            while (first != firsts.end() && compareKeys(first->key, key) < 0) {
                ++first;
            }
            if (first == firsts.end() || first->key != key || statement.isNull(4) ||
                !(first->retrievedAt < pricingColumnTextInPlace(statement, 6).value_or(""))) {
                continue;
            }
            rank(statement, moverFigures(first->amount, moverColumnAmount(statement, 4)));
        }
    } else {
        auto statement = m_db.prepare(boundedMoversSQL(sql));
        sql.bind(statement);
        StatementBinder(statement, sql.nextIndex())(start, currency);
        while (statement.step()) {
            rank(statement, moverFigures(moverColumnAmount(statement, 3), moverColumnAmount(statement, 4)));
        }
    }
    bounded.gainers = gainers.take();
    bounded.decliners = decliners.take();
    nameMovers(m_db, bounded.gainers, bounded.decliners);
    return bounded;
}

} // namespace tessavane
