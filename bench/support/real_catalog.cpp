/*
 * Turns the parsed TCGdex export into the ingest records the catalog store takes, and can write
 * those records into a database. The small JSON readers at the top absorb missing or unexpectedly
 * typed fields, so a sparse card still becomes a record, with gaps. The links between series, sets
 * and cards are strict instead: one that leads nowhere makes the whole read return nothing. Sets
 * point to their series by position in the series list, and storing relies on that same order to
 * find the identifier each series was given.
 */
#include "real_catalog.h"

#include "data/stores/catalog/catalog_store.h"
#include "foundation/time/iso8601.h"
#include "support/real_catalog_fixture.h"

#include <map>
#include <string>

namespace tessavane::bench {
namespace {

// Strings as they are, numbers as their decimal text (some exports give damage or values as numbers).
std::optional<std::string> optionalText(const nlohmann::json& object, const char* key)
{
    // A lookup in a JSON value that is not an object finds nothing instead of throwing, so
    // malformed entries read as empty ones.
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (found->is_string()) {
        return found->get<std::string>();
    }
    if (found->is_number_integer()) {
        return std::to_string(found->get<std::int64_t>());
    }
    // Fractions, booleans, arrays and objects count as absent: 120 gives "120" and "30+" stays
    // "30+", but 1.5 gives nothing.
    return std::nullopt;
}

// Absent and empty text look the same to the caller; fields that must keep them apart go through
// optionalText.
std::string text(const nlohmann::json& object, const char* key)
{
    return optionalText(object, key).value_or("");
}

// A number written as a string, such as "60", gives nothing here: no conversion is tried.
std::optional<std::int64_t> optionalInteger(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_number_integer() ? std::optional(found->get<std::int64_t>())
                                                               : std::nullopt;
}

// Entries that are not strings are dropped and the rest close up, so a position in the result need
// not match the file's.
std::vector<std::string> texts(const nlohmann::json& object, const char* key)
{
    std::vector<std::string> values;
    const auto found = object.find(key);
    if (found != object.end() && found->is_array()) {
        for (const auto& value : *found) {
            if (value.is_string()) {
                values.push_back(value.get<std::string>());
            }
        }
    }
    return values;
}

const nlohmann::json& member(const nlohmann::json& object, const char* key)
{
    // Static because a reference is returned, so the fallback has to outlive the call. Being an
    // empty object, it lets nested reads chain: a card without a set simply gets an empty set id.
    static const nlohmann::json empty = nlohmann::json::object();
    const auto found = object.find(key);
    return found != object.end() && found->is_object() ? *found : empty;
}

std::vector<CatalogIngestTypedValue> typedValues(const nlohmann::json& card, const char* key)
{
    // Each element keeps its place, even one lacking a type or value; the number 2 as a value
    // becomes the text "2".
    std::vector<CatalogIngestTypedValue> values;
    const auto found = card.find(key);
    if (found != card.end() && found->is_array()) {
        for (const auto& value : *found) {
            values.push_back({.type = text(value, "type"), .value = optionalText(value, "value")});
        }
    }
    return values;
}

CatalogIngestCard ingestCard(const nlohmann::json& card)
{
    CatalogIngestCardData data;
    data.providerID = text(card, "id");
    data.setProviderID = text(member(card, "set"), "id");
    data.name = text(card, "name");
    data.localID = text(card, "localId");
    // Built from the two ids, not read from the card: set "base1" and number "4" make an address
    // ending in base1/4.
    data.imageURL = "https://assets.tcgdex.net/en/" + data.setProviderID + "/" + data.localID;
    data.category = optionalText(card, "category");
    data.rarity = optionalText(card, "rarity");
    data.illustrator = optionalText(card, "illustrator");
    data.hp = optionalInteger(card, "hp");
    data.stage = optionalText(card, "stage");
    data.types = texts(card, "types");
    data.evolveFrom = optionalText(card, "evolveFrom");
    data.retreat = optionalInteger(card, "retreat");
    data.regulationMark = optionalText(card, "regulationMark");
    data.trainerType = optionalText(card, "trainerType");
    data.energyType = optionalText(card, "energyType");
    if (const auto dex = card.find("dexId"); dex != card.end() && dex->is_array()) {
        for (const auto& number : *dex) {
            if (number.is_number_integer()) {
                data.dexIDs.push_back(number.get<std::int64_t>());
            }
        }
    }
    if (const auto attacks = card.find("attacks"); attacks != card.end() && attacks->is_array()) {
        for (const auto& attack : *attacks) {
            data.attacks.push_back({.name = text(attack, "name"),
                                    .text = optionalText(attack, "effect"),
                                    .damage = optionalText(attack, "damage"),
                                    .cost = texts(attack, "cost")});
        }
    }
    if (const auto abilities = card.find("abilities"); abilities != card.end() && abilities->is_array()) {
        for (const auto& ability : *abilities) {
            data.abilities.push_back({.name = text(ability, "name"),
                                      .type = optionalText(ability, "type"),
                                      .text = optionalText(ability, "effect")});
        }
    }
    data.weaknesses = typedValues(card, "weaknesses");
    data.resistances = typedValues(card, "resistances");
    // Each name can only switch its flag on, so order and repeats do not matter: ["normal",
    // "holo"] sets two flags and leaves three as they were. Other names change nothing.
    for (const auto& variant : texts(card, "variants")) {
        data.variants.normal |= variant == "normal";
        data.variants.holo |= variant == "holo";
        data.variants.reverse |= variant == "reverse";
        data.variants.firstEdition |= variant == "firstEdition";
        data.variants.promo |= variant == "wPromo";
    }
    data.isFullyHydrated = true;
    data.language = "en";
    return CatalogIngestCard(std::move(data));
}

} // namespace

bool fullCatalogPresent()
{
    return testing::realCatalogFixturePresent();
}

std::optional<nlohmann::json> readFullCatalogDocument()
{
    return testing::readRealCatalogFixture();
}

std::optional<IngestCatalog> readFullCatalog()
{
    const auto document = readFullCatalogDocument();
    if (!document) {
        return std::nullopt;
    }
    IngestCatalog catalog;
    std::map<std::string, std::size_t> seriesIndex;
    for (const auto& series : document->at("series")) {
        // The size before the push is the position the new entry is about to take. Should an id
        // repeat, both entries stay in the list and the map points to the later one.
        seriesIndex[text(series, "id")] = catalog.series.size();
        catalog.series.push_back({.providerID = text(series, "id"),
                                  .name = text(series, "name"),
                                  .logoURL = std::nullopt,
                                  .language = "en"});
    }
    std::map<std::string, std::size_t> setIndex;
    for (const auto& set : document->at("sets")) {
        CatalogIngestSetData data;
        data.providerID = text(set, "id");
        data.seriesProviderID = text(member(set, "serie"), "id");
        data.name = text(set, "name");
        data.releaseDate = ISO8601::date(optionalText(set, "releaseDate"));
        data.officialCardCount = optionalInteger(member(set, "cardCount"), "official");
        data.officialAbbreviation = optionalText(set, "abbreviation");
        data.tcgOnlineCode = optionalText(set, "tcgOnline");
        const auto series = seriesIndex.find(data.seriesProviderID);
        // One set naming an unlisted series discards the catalog, so every seriesIndex in a
        // returned catalog is a valid position.
        if (series == seriesIndex.end()) {
            return std::nullopt;
        }
        setIndex[data.providerID] = catalog.sets.size();
        catalog.sets.push_back(IngestSet{CatalogIngestSet(data), series->second, {}});
    }
    for (const auto& card : document->at("cards")) {
        // Needs the set map complete. Cards of different sets may be mixed in the file; each joins
        // its own set in the order read.
        const auto set = setIndex.find(text(member(card, "set"), "id"));
        if (set == setIndex.end()) {
            return std::nullopt;
        }
        catalog.sets[set->second].cards.push_back(ingestCard(card));
        ++catalog.cardCount;
    }
    return catalog;
}

std::vector<CardID> storeCatalogCardByCard(SQLiteDatabase& database, const IngestCatalog& catalog)
{
    CatalogStore store(database);
    std::vector<CardID> cardIDs;
    database.transaction([&] {
        // Filled in the order of catalog.series, so a set's seriesIndex picks the right
        // identifier. Parents go first because each upsert below takes the identifier the one
        // above returned.
        std::vector<SeriesID> seriesIDs;
        for (const auto& series : catalog.series) {
            seriesIDs.push_back(store.upsertSeries(series, "tcgdex"));
        }
        for (const auto& set : catalog.sets) {
            const auto setID = store.upsertSet(set.set, seriesIDs.at(set.seriesIndex), "tcgdex");
            for (const auto& card : set.cards) {
                // Identifiers are collected set by set, then card by card within the set.
                cardIDs.push_back(store.upsertCard(card, setID, "tcgdex", set.set.officialCardCount, false));
            }
        }
    });
    return cardIDs;
}

} // namespace tessavane::bench
