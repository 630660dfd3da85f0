/*
 * Loads the evolution catalog from SQLite: it reads card records, adds cards related to them
 * within their set and cards that stored user chains need, then passes the list to the catalog
 * builders for families, merging and the final index. The main read selects only cards whose
 * species already has a family, so the relationship rebuild has to come first. Free functions do
 * the SQL and the filtering, and CardList carries the growing list with one position per id.
 * Loading and replacing the builders both take exclusive database access, since they share the
 * builder pointer.
 */
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/catalog/card_family_sql.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/storage/storage_path.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "models/evolution/evolution_brief_name.h"
#include "models/evolution/evolution_catalog_builders.h"
#include "models/evolution/evolution_catalog_index.h"
#include "models/evolution/evolution_graph_builder.h"
#include "models/evolution/evolution_set_chain_builder.h"
#include "models/evolution/user_evolution_chain.h"

#include <charconv>
#include <map>
#include <set>
#include <unordered_set>

namespace tessavane {
namespace {

// Shared by the family query and the one-card query; the caller supplies the species column (pokemon_id) and FROM.
constexpr std::string_view recordColumns =
    "c.id, c.name, c.collector_number, c.set_id, COALESCE(ov.name, st.name) AS set_name, "
    "COALESCE(ov.series_id, st.series_id) AS series_id, COALESCE(os.name, s.name) AS series_name, "
    "COALESCE(ov.release_date, st.release_date) AS release_date, "
    "(SELECT t.name FROM card_types ct JOIN tcg_types t ON t.id = ct.tcg_type_id WHERE ct.card_id = c.id "
    "ORDER BY ct.display_order LIMIT 1) AS type_name, "
    "(SELECT remote_url FROM card_images WHERE card_id = c.id AND kind = 'cardSmall' LIMIT 1) AS image_url, "
    "ov.local_logo_relative_path, st.logo_remote_url, COALESCE(own.quantity, 0) AS owned_quantity, "
    "CASE WHEN wl.card_id IS NULL THEN 0 ELSE 1 END AS is_wishlisted, "
    "CASE WHEN fl.is_favorite > 0 THEN 1 ELSE 0 END AS is_favorite, "
    "CASE WHEN own.for_trade > 0 THEN 1 ELSE 0 END AS is_for_trade, "
    "CASE WHEN (SELECT COUNT(*) FROM card_pokemon m WHERE m.card_id = c.id) > 1 THEN 1 ELSE 0 END AS is_multi_species, "
    "c.stage, CASE WHEN c.is_hydrated = 0 THEN 1 ELSE 0 END AS details_pending, c.evolves_from";

// Ownership and wishlist rows are collapsed to one row per card before the join, so a card with
// two collection items of quantity 2 and 1 stays one row with owned_quantity 3. set_overrides and
// collection_card_flags are joined directly, so a second row for the same set or card would repeat
// the card. The joins to sets and series are inner: a card without a set, or whose set has no
// series, is not read, while a missing override, item or flag only leaves NULLs in the row.
constexpr std::string_view recordJoins =
    " JOIN sets st ON st.id = c.set_id JOIN series s ON s.id = st.series_id "
    "LEFT JOIN set_overrides ov ON ov.set_id = st.id LEFT JOIN series os ON os.id = ov.series_id "
    "LEFT JOIN (SELECT card_id, SUM(quantity) AS quantity, MAX(is_for_trade) AS for_trade FROM collection_items "
    "GROUP BY card_id) own ON own.card_id = c.id "
    "LEFT JOIN (SELECT DISTINCT card_id FROM wishlist_items) wl ON wl.card_id = c.id "
    "LEFT JOIN collection_card_flags fl ON fl.card_id = c.id";

std::optional<std::int64_t> releaseYear(const std::optional<std::string>& date)
{
    // The length is checked first because the parse below reads four characters from the start
    // without looking at the size of the text.
    if (!date || date->size() < 4) {
        return std::nullopt;
    }
    std::int64_t year = 0;
    const auto* first = date->data();
    const auto [end, error] = std::from_chars(first, first + 4, year);
    // The parse must use up exactly four characters: text starting with 1999 gives 1999, while
    // "199x" stops after three and gives no value.
    if (error != std::errc() || end != first + 4) {
        return std::nullopt;
    }
    return year;
}

// Paths come from downloaded catalog rows: one that could leave the storage root is not offered.
std::string safeRelativePath(const std::optional<std::string>& path)
{
    // The root serves only to test whether the path resolves; what is returned is the stored
    // relative text. An absent path and a refused one both come out as an empty string.
    if (!path || !StoragePath::resolve(std::filesystem::path("/"), *path)) {
        return {};
    }
    return *path;
}

// The artwork path is derived from the card id, so an id that fails the file-name check gives an
// empty path. The record's image URL is read separately and is not affected.
std::string smallArtworkPath(const CardID& cardID)
{
    if (!StoragePath::isSafeFileName(cardID.rawValue())) {
        return {};
    }
    return CatalogArtworkPaths::relativePath(cardID, ImageKind::cardSmall);
}

// Columns are read by name, so an alias renamed in recordColumns must be renamed here too.
EvolutionCardRecord mapEvolutionCardRecord(const SQLiteRowReader& row)
{
    EvolutionCardRecord record;
    record.id = CardID(row.string("id"));
    record.pokemonID = PokemonID(row.string("pokemon_id"));
    record.name = row.string("name");
    record.collectorNumber = row.text("collector_number");
    record.setID = SetID(row.string("set_id"));
    record.setName = row.string("set_name");
    record.seriesID = SeriesID(row.string("series_id"));
    record.seriesName = row.string("series_name");
    record.releaseYear = releaseYear(row.text("release_date"));
    record.typeName = row.text("type_name");
    record.imagePath = smallArtworkPath(record.id);
    record.imageURL = row.url("image_url");
    record.setLogoPath = safeRelativePath(row.text("local_logo_relative_path"));
    record.setLogoURL = row.url("logo_remote_url");
    record.ownedQuantity = row.int64("owned_quantity");
    record.isWishlisted = row.int64("is_wishlisted") != 0;
    record.isFavorite = row.int64("is_favorite") != 0;
    record.isForTrade = row.int64("is_for_trade") != 0;
    record.isMultiSpecies = row.int64("is_multi_species") != 0;
    record.printedStage = row.text("stage");
    record.detailsPending = row.int64("details_pending") != 0;
    record.evolvesFrom = row.text("evolves_from");
    record.anchorsScope = true;
    return record;
}

// Expects the id in the first column of the query. Empty ids are dropped; order and repeats are
// kept.
std::vector<CardID> idColumn(SQLiteDatabase& database, std::string_view sql, const SQLiteBinder& bind = {})
{
    const auto ids = database.query(sql, bind, [](SQLiteStatement& row) { return row.string(0); });
    std::vector<CardID> cards;
    for (const auto& id : ids) {
        if (!id.empty()) {
            cards.emplace_back(id);
        }
    }
    return cards;
}

// A card with its set and a name as SQLite's lower(trim()) reads it.
// A catalog card as the relation search reads it: names as SQLite's lower(trim()) gives them.
struct RelationCard {
    CardID id;
    std::string setID;
    std::string nameKey;
    // Only when the card names one.
    std::optional<std::string> evolvesFromKey;
    bool pokemon = false;
    // True for a NULL or blank supertype. Such a card can still be found as a parent in the search
    // below, but counts as a child only when it is linked to a species.
    bool untyped = false;
    // The card has at least one row in card_pokemon.
    bool linked = false;
};

std::vector<RelationCard> relationCards(SQLiteDatabase& database)
{
    // The mapper reads by position, so the column order must match the field order of
    // RelationCard. The CASE yields NULL for a missing or blank evolves_from, and COALESCE turns a
    // supertype test that comes out NULL into 0. Cards whose provider is 'user' take no part in
    // the search.
    return database.query("SELECT c.id, c.set_id, lower(trim(c.name)), CASE WHEN length(trim(c.evolves_from)) > 0 THEN "
                          "lower(trim(c.evolves_from)) END, COALESCE(" +
                              CardFamilySQL::isPokemonSupertype("c.supertype") +
                              ", 0), "
                              "c.supertype IS NULL OR trim(c.supertype) = '', EXISTS (SELECT 1 FROM card_pokemon cp "
                              "WHERE cp.card_id = c.id) "
                              "FROM cards c WHERE c.primary_provider != 'user';",
                          {}, [](SQLiteStatement& row) {
                              return RelationCard{CardID(row.string(0)), row.string(1),     row.string(2),
                                                  row.text(3),           row.int64(4) != 0, row.int64(5) != 0,
                                                  row.int64(6) != 0};
                          });
}

// The explicit children (cards naming the card they evolve from) and the same-set parents (cards another card of
// their set names) that the main read lacks. Matched here, so a set's cards are never compared pairwise.
std::vector<CardID> relationshipCardsOutsideRead(SQLiteDatabase& database, const std::unordered_set<CardID>& known)
{
    // For one set and one parent name: how many cards name that parent, and the first that does.
    // Together they tell whether a card is named by a card other than itself.
    struct Named {
        std::int64_t children = 0;
        // Points into the cards vector below, which is const and lives longer than the map holding
        // this entry.
        const CardID* firstChild = nullptr;
    };
    const auto cards = relationCards(database);
    // The separator keeps the two parts apart: set "ab" with name "c" and set "a" with name "bc"
    // give different keys.
    const auto setAndName = [](const std::string& setID, const std::string& nameKey) {
        return setID + '\x1f' + nameKey;
    };
    std::vector<CardID> lacking;
    std::unordered_map<std::string, Named> named;
    // The first pass counts children even when they are already known, because a known child can
    // be what brings in a parent the main read lacks.
    for (const auto& card : cards) {
        if (!card.evolvesFromKey || !(card.pokemon || card.linked)) {
            continue;
        }
        auto& entry = named[setAndName(card.setID, *card.evolvesFromKey)];
        if (entry.children++ == 0) {
            entry.firstChild = &card.id;
        }
        if (!known.count(card.id)) {
            lacking.push_back(card.id);
        }
    }
    // The second pass looks for parents and needs the finished counts of the first, since a child
    // may come after its parent in the list.
    for (const auto& card : cards) {
        if (known.count(card.id) || !(card.untyped || card.pokemon || card.linked)) {
            continue;
        }
        const auto entry = named.find(setAndName(card.setID, card.nameKey));
        // A card that names itself does not become its own parent. With a single child the ids are
        // compared; with two or more, at least one of them is another card, so the count alone
        // decides.
        if (entry != named.end() && (entry->second.children > 1 || *entry->second.firstChild != card.id)) {
            // A card already added as a child can be added again here as a parent;
            // evolutionCardRecords drops the repeat.
            lacking.push_back(card.id);
        }
    }
    return lacking;
}

// Only cards linked to this one species qualify, so a card showing two species is left out.
// Sorting by id gives the cards a fixed order in the list they are added to.
std::vector<CardID> evolutionCardIDs(SQLiteDatabase& database, const PokemonID& pokemonID, const SetID& setID)
{
    return idColumn(database,
                    "SELECT c.id FROM cards c JOIN card_pokemon cp ON cp.card_id = c.id WHERE cp.pokemon_id = ? AND "
                    "c.set_id = ? AND (SELECT COUNT(*) FROM card_pokemon m WHERE m.card_id = c.id) = 1 "
                    "ORDER BY c.id;",
                    [&](SQLiteStatement& statement) { bindAll(statement, pokemonID.rawValue(), setID.rawValue()); });
}

// A species without an evolution_family_id contributes no cards, so the result depends on the last
// relationship rebuild. Requiring a single card_pokemon row also means a card appears once here
// and not once per species.
std::vector<EvolutionCardRecord> mainEvolutionCardRecords(SQLiteDatabase& database)
{
    return database.query("SELECT cp.pokemon_id, " + std::string(recordColumns) +
                              " FROM card_pokemon cp JOIN pokemon p ON p.id = cp.pokemon_id "
                              "JOIN cards c ON c.id = cp.card_id" +
                              std::string(recordJoins) + " WHERE p.evolution_family_id IS NOT NULL AND " +
                              CardFamilySQL::isPokemonSupertype("c.supertype") +
                              " AND (SELECT COUNT(*) FROM card_pokemon m WHERE m.card_id = c.id) = 1;",
                          {}, byColumnName(mapEvolutionCardRecord));
}

std::optional<EvolutionCardRecord> evolutionCardRecord(SQLiteDatabase& database, const CardID& id)
{
    // Unlike the main read, this accepts a card whatever its supertype, family or number of
    // species. The subquery is an aggregate and yields one value: MAX picks out the only linked
    // species, and with none or several the CASE leaves pokemon_id NULL. An unknown id, or a card
    // the inner joins drop, gives no record.
    auto record = database.queryOne(
        "SELECT (SELECT CASE WHEN COUNT(*) = 1 THEN MAX(pokemon_id) END FROM card_pokemon WHERE card_id = c.id) "
        "AS pokemon_id, " +
            std::string(recordColumns) + " FROM cards c" + std::string(recordJoins) + " WHERE c.id = ?;",
        bindValues(id), byColumnName(mapEvolutionCardRecord));
    return record;
}

// Each id is read once, however often the candidate lists name it.
std::vector<EvolutionCardRecord> evolutionCardRecords(SQLiteDatabase& database, const std::vector<CardID>& ids)
{
    std::vector<EvolutionCardRecord> records;
    std::unordered_set<CardID> read;
    for (const auto& id : ids) {
        if (!read.insert(id).second) {
            continue;
        }
        // Ids without a record are passed over, so the result can be shorter than the list of
        // distinct ids.
        if (auto record = evolutionCardRecord(database, id)) {
            records.push_back(std::move(*record));
        }
    }
    return records;
}

// Keeps, of the records from `first` on, those related within their set to another record (one naming the card it
// evolves from, or one another card of its set names), each identifier once and never one already `known`; the
// records before `first` stay as they are.
void keepSameSetRelatives(std::vector<EvolutionCardRecord>& records, std::size_t first,
                          std::unordered_set<CardID>& known)
{
    const auto hasEvolvesFrom = [](const EvolutionCardRecord& record) {
        return record.evolvesFrom && !Text::isBlank(*record.evolvesFrom);
    };
    // The parent names given by the cards of each set, gathered from the whole list before
    // anything moves. Records before `first` can therefore make a later one related, and the
    // compaction below cannot disturb the lookup.
    std::map<SetID, std::set<std::string>, bool (*)(const SetID&, const SetID&)> parentKeys(
        [](const SetID& lhs, const SetID& rhs) { return lhs.rawValue() < rhs.rawValue(); });
    for (const auto& record : records) {
        if (hasEvolvesFrom(record)) {
            // A name that is not blank may still reduce to an empty key. It is not stored, as it
            // would match any card whose own name also reduces to nothing.
            if (auto key = EvolutionBriefName::key(*record.evolvesFrom); !key.empty()) {
                parentKeys[record.setID].insert(std::move(key));
            }
        }
    }
    // The SQL search compared names by lower(trim()); here parents are matched by the
    // EvolutionBriefName key, so a candidate found there can still be dropped. A record that names
    // its parent is related without any match.
    const auto related = [&](const EvolutionCardRecord& record) {
        const auto keys = parentKeys.find(record.setID);
        return hasEvolvesFrom(record) ||
               (keys != parentKeys.end() && keys->second.count(EvolutionBriefName::key(record.name)));
    };
    // Compacts in place. With `first` at 100 and candidates at 100, 101 and 102, of which 101 is
    // unrelated, the record at 102 moves to 101, `kept` ends at 102 and the erase removes the
    // leftover slot.
    std::size_t kept = first;
    for (std::size_t index = first; index < records.size(); ++index) {
        // The relation is tested first so that a rejected card is not entered in `known`.
        if (related(records[index]) && known.insert(records[index].id).second) {
            // Keeps a record from being moved onto itself.
            if (kept != index) {
                records[kept] = std::move(records[index]);
            }
            ++kept;
        }
    }
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(kept), records.end());
}

// The whole text has to be a number: "12" gives 12, while "12x", an empty value or a missing one
// gives 0. The relationship rebuild writes its count under the same key.
std::int64_t storedUnresolvedCount(SQLiteDatabase& database)
{
    const auto text = SettingsStore(database).metadata("evolution_unresolved_count");
    std::int64_t count = 0;
    if (!text || text->empty()) {
        return 0;
    }
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), count);
    return error == std::errc() && end == text->data() + text->size() ? count : 0;
}

// A list of records with an index by id. The stored positions stay right because cards are only
// appended, until takeCards empties the list.
class CardList {
public:
    explicit CardList(std::vector<EvolutionCardRecord> cards)
        : m_cards(std::move(cards))
    {
        // emplace keeps the first position of a repeated id. The repeat stays in m_cards but
        // cannot be reached by id.
        for (std::size_t index = 0; index < m_cards.size(); ++index) {
            m_positions.emplace(m_cards[index].id, index);
        }
    }

    bool contains(const CardID& id) const { return m_positions.count(id) > 0; }
    // The id must be in the list, as the map lookup throws std::out_of_range otherwise. The
    // reference lasts only until addNew appends, which may reallocate the vector.
    const EvolutionCardRecord& at(const CardID& id) const { return m_cards[m_positions.at(id)]; }

    void addNew(const std::vector<EvolutionCardRecord>& records)
    {
        for (const auto& record : records) {
            // The size is read before the append, so it is the index the new record is about to
            // get. An id already present keeps its existing record.
            if (m_positions.emplace(record.id, m_cards.size()).second) {
                m_cards.push_back(record);
            }
        }
    }

    const std::vector<EvolutionCardRecord>& cards() const { return m_cards; }
    // Leaves m_positions referring to records that are gone, so this has to be the last use of the
    // list.
    std::vector<EvolutionCardRecord> takeCards() { return std::move(m_cards); }
    // Every card by its identifier, the first of a repeated one.
    std::unordered_map<CardID, EvolutionCardRecord> byID() const
    {
        std::unordered_map<CardID, EvolutionCardRecord> map;
        map.reserve(m_positions.size());
        for (const auto& [id, position] : m_positions) {
            map.emplace(id, m_cards[position]);
        }
        return map;
    }

private:
    std::vector<EvolutionCardRecord> m_cards;
    std::unordered_map<CardID, std::size_t> m_positions;
};

// The records of the main read keep their places at the front; only those appended after them can
// be filtered out again.
std::vector<EvolutionCardRecord> relationshipCards(SQLiteDatabase& database)
{
    auto records = mainEvolutionCardRecords(database);
    std::unordered_set<CardID> known;
    for (const auto& record : records) {
        known.insert(record.id);
    }
    const auto candidates = relationshipCardsOutsideRead(database, known);
    if (candidates.empty()) {
        return records;
    }
    // The extra cards are judged beside the main read in one list, not a copy of it: the read is the load's largest.
    const std::size_t first = records.size();
    auto extra = evolutionCardRecords(database, candidates);
    records.insert(records.end(), std::make_move_iterator(extra.begin()), std::make_move_iterator(extra.end()));
    extra = {};
    keepSameSetRelatives(records, first, known);
    return records;
}

// The first pass adds the cards that chains name directly. The second handles members that name
// only a species, and does so only for chains whose found cards share one set.
void addChainCards(SQLiteDatabase& database, const std::vector<StoredUserEvolutionChain>& chains, CardList& list)
{
    std::vector<CardID> missing;
    for (const auto& chain : chains) {
        for (const auto& member : chain.members) {
            if (member.cardID && !list.contains(*member.cardID)) {
                missing.push_back(*member.cardID);
            }
        }
    }
    // Has to finish before the second pass, which works out a chain's set from cards in the list.
    // A card id without a record does not count towards that set.
    list.addNew(evolutionCardRecords(database, missing));

    for (const auto& chain : chains) {
        std::optional<SetID> chainSet;
        bool oneSet = true;
        for (const auto& member : chain.members) {
            if (member.cardID && list.contains(*member.cardID)) {
                const auto& setID = list.at(*member.cardID).setID;
                // chainSet keeps the set of the first card found, and oneSet stays false once a
                // card from another set turns up. Two cards from set A give A, cards from A and B
                // rule the chain out, and a chain with no card found has no set.
                oneSet = oneSet && (!chainSet || *chainSet == setID);
                chainSet = chainSet.value_or(setID);
            }
        }
        if (!chainSet || !oneSet) {
            continue;
        }
        for (const auto& member : chain.members) {
            // A member with only a species stands for that species' cards in the chain's set, so
            // possibly several cards are added for it.
            if (!member.cardID && member.pokemonID) {
                list.addNew(evolutionCardRecords(database, evolutionCardIDs(database, *member.pokemonID, *chainSet)));
            }
        }
    }
}

} // namespace

EvolutionStore::EvolutionStore(SQLiteDatabase& database)
    : m_db(database)
    , m_evolutionCatalogBuilders(std::make_shared<EvolutionCatalogBuilders>())
{
}

void EvolutionStore::setEvolutionCatalogBuilders(std::shared_ptr<EvolutionCatalogBuilders> builders)
{
    auto access = m_db.exclusiveAccess();
    // Null restores the default builders, so the pointer is not left empty; loadEvolutionCatalog
    // uses it without a check.
    m_evolutionCatalogBuilders = builders ? std::move(builders) : std::make_shared<EvolutionCatalogBuilders>();
}

// Returns the main read alone, without same-set relatives or chain cards. It starts no rebuild, so
// the families it relies on are those already stored.
std::vector<EvolutionCardRecord> EvolutionStore::evolutionCardRecords()
{
    auto access = m_db.exclusiveAccess();
    return mainEvolutionCardRecords(m_db);
}

EvolutionCatalogIndex EvolutionStore::loadEvolutionCatalog()
{
    auto access = m_db.exclusiveAccess();
    const auto builders = m_evolutionCatalogBuilders;
    // Comes before the reads because they select by the family ids it stores. It takes exclusive
    // access again while this method holds it, so that access has to allow nesting.
    rebuildEvolutionRelationships();
    // The raw read goes once the prepared cards exist, before families and the index are built beside them.
    CardList list = [&] {
        const auto records = relationshipCards(m_db);
        const auto aliases = EvolutionGraphBuilder::aliases(EvolutionSetChainBuilder::facts(records));
        return CardList(builders->preparedCards(records, aliases));
    }();
    const auto chains = storedUserEvolutionChains();
    // Chain cards join after preparedCards has run, so they keep the values as read, but still in
    // time to be part of the families.
    addChainCards(m_db, chains, list);
    auto families = builders->families(list.cards());
    // Only chains read the card map: without any, it stays empty.
    const auto cardsByID = chains.empty() ? std::unordered_map<CardID, EvolutionCardRecord>() : list.byID();
    // takeCards moves the records out of the list, so the families and the card map, which both
    // read from it, have to be built before this call.
    auto merged = builders->merge(std::move(families), list.takeCards(), chains, cardsByID);
    return EvolutionCatalogIndex(std::move(merged.families), std::move(merged.cards), storedUnresolvedCount(m_db));
}

} // namespace tessavane
