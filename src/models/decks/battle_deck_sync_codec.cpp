/*
 * Turns a deck into the text fields of a sync record and reads such a record back. Outgoing,
 * portableCard reshapes one line at a time, and fields packs the deck's own values beside a single
 * JSON text holding the lines. Incoming, receivedDeck rebuilds the deck and receivedCards supplies
 * its lines separately. Decoding and unreadableCardsReason both judge an entry with decodedCard,
 * so they agree on which entries are readable. No state is kept between calls.
 */
#include "models/decks/battle_deck_sync_codec.h"

#include "foundation/json/json_coding.h"
#include "foundation/time/iso8601.h"

#include <nlohmann/json.hpp>

namespace tessavane::BattleDeckSyncCodec {
namespace {

nlohmann::json catalogJSON(const PortableCatalogIdentity& catalog)
{
    // Starts as an object, not the default null: an identity with no members must still be written
    // as an object, since decodedCatalog refuses anything else.
    auto json = nlohmann::json::object();
    const auto put = [&](const char* key, const std::optional<std::string>& value) {
        if (value) {
            json[key] = *value;
        }
    };
    put("cardID", catalog.cardID);
    put("provider", catalog.provider);
    put("providerCardID", catalog.providerCardID);
    put("setName", catalog.setName);
    put("setProviderID", catalog.setProviderID);
    put("collectorNumber", catalog.collectorNumber);
    put("cardName", catalog.cardName);
    return json;
}

// An optional text member: absent or null is none; another type makes the element unreadable.
bool readOptionalText(const nlohmann::json& object, const char* key, std::optional<std::string>& field)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        // Clears whatever the field held, so the result depends on the JSON alone.
        field.reset();
        return true;
    }
    if (!found->is_string()) {
        return false;
    }
    field = found->get<std::string>();
    return true;
}

// No member is required: an empty object decodes to an empty identity. One member of the wrong
// type rejects the whole identity.
std::optional<PortableCatalogIdentity> decodedCatalog(const nlohmann::json& json)
{
    if (!json.is_object()) {
        return std::nullopt;
    }
    PortableCatalogIdentity catalog;
    const bool readable = readOptionalText(json, "cardID", catalog.cardID) &&
                          readOptionalText(json, "provider", catalog.provider) &&
                          readOptionalText(json, "providerCardID", catalog.providerCardID) &&
                          readOptionalText(json, "setName", catalog.setName) &&
                          readOptionalText(json, "setProviderID", catalog.setProviderID) &&
                          readOptionalText(json, "collectorNumber", catalog.collectorNumber) &&
                          readOptionalText(json, "cardName", catalog.cardName);
    return readable ? std::optional(catalog) : std::nullopt;
}

// All or nothing: id, quantity, roles and catalog must be present, while the two identifiers read
// at the end may be absent. Keys not looked up here are ignored.
std::optional<BattleDeckSyncCard> decodedCard(const nlohmann::json& json)
{
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto id = json.find("id");
    const auto quantity = json.find("quantity");
    const auto roles = json.find("roles");
    const auto catalog = json.find("catalog");
    // Each iterator is compared with end before it is dereferenced, so the order within each pair
    // matters. A quantity of 4 passes, 4.0 or "4" does not. The catalog is only tested for
    // presence here; decodedCatalog judges its type.
    if (id == json.end() || !id->is_string() || quantity == json.end() || !quantity->is_number_integer() ||
        roles == json.end() || !roles->is_array() || catalog == json.end()) {
        return std::nullopt;
    }
    BattleDeckSyncCard card;
    card.id = id->get<std::string>();
    card.quantity = quantity->get<std::int64_t>();
    for (const auto& role : *roles) {
        if (!role.is_string()) {
            return std::nullopt;
        }
        // The text is kept as received and not matched against BattleCardRole, so an unfamiliar
        // role name does not make the line unreadable.
        card.roles.push_back(role.get<std::string>());
    }
    auto identity = decodedCatalog(*catalog);
    if (!identity || !readOptionalText(json, "gameplayIdentityID", card.gameplayIdentityID) ||
        !readOptionalText(json, "preferredVariantID", card.preferredVariantID)) {
        return std::nullopt;
    }
    card.catalog = std::move(*identity);
    return card;
}

// Keeps a missing field (none) apart from one that is present but empty (empty text).
std::optional<std::string> field(const PersonalSyncRecord& record, const char* key)
{
    const auto found = record.fields.find(key);
    return found == record.fields.end() ? std::nullopt : std::optional(found->second);
}

// The received time; now when it is missing, empty or unreadable.
Timestamp dateOrNow(const std::optional<std::string>& text)
{
    const auto date = text && !text->empty() ? ISO8601::date(*text) : std::nullopt;
    // The system clock may tick finer than Timestamp, and chrono does not narrow implicitly, hence
    // the cast.
    return date.value_or(std::chrono::time_point_cast<Timestamp::duration>(std::chrono::system_clock::now()));
}

} // namespace

// The line's displayOrder and allocatedCollectionItemID are not carried over, so the order of
// lines travels only as their order in the list.
BattleDeckSyncCard portableCard(const BattleDeckCard& line, PortableCatalogIdentity catalog)
{
    BattleDeckSyncCard card;
    card.id = line.id.rawValue();
    card.quantity = line.quantity;
    card.roles = battleCardRoleStrings(line.roles);
    if (line.gameplayIdentityID) {
        card.gameplayIdentityID = line.gameplayIdentityID->rawValue();
    }
    if (line.preferredCollectionVariantID) {
        card.preferredVariantID = line.preferredCollectionVariantID->rawValue();
    }
    card.catalog = std::move(catalog);
    return card;
}

SyncFieldMap fields(const BattleDeck& deck, const std::vector<BattleDeckSyncCard>& cards)
{
    // Every value is text: the flag becomes "1" or "0", and an absent strategy, archetype or notes
    // becomes empty text. The deck's id and updatedAt are not among the fields; receivedDeck takes
    // them from the record itself.
    return {
        {"name", deck.name},
        {"formatID", deck.formatID.rawValue()},
        {"strategy", deck.strategy.value_or("")},
        {"source", std::string(toString(deck.source))},
        {"archetypeID", deck.archetypeID ? deck.archetypeID->rawValue() : std::string()},
        {"isFavorite", deck.isFavorite ? "1" : "0"},
        {"notes", deck.notes.value_or("")},
        {"createdAt", ISO8601::string(deck.createdAt)},
        {"cards", encodedCards(cards)},
    };
}

std::string encodedCards(const std::vector<BattleDeckSyncCard>& cards)
{
    auto array = nlohmann::json::array();
    for (const auto& card : cards) {
        // Each inner pair begins with a string, which makes the library build an object here and
        // not an array.
        nlohmann::json json{{"id", card.id},
                            {"quantity", card.quantity},
                            {"roles", card.roles},
                            {"catalog", catalogJSON(card.catalog)}};
        // Absent identifiers are left out, which readOptionalText reads back as none.
        if (card.gameplayIdentityID) {
            json["gameplayIdentityID"] = *card.gameplayIdentityID;
        }
        if (card.preferredVariantID) {
            json["preferredVariantID"] = *card.preferredVariantID;
        }
        array.push_back(std::move(json));
    }
    // With replace, invalid UTF-8 in a text becomes the replacement character; the default handler
    // would throw and lose the whole list.
    return JSONCoding::compactText(array, nlohmann::json::error_handler_t::replace);
}

// An empty result can mean an empty array or unreadable text; unreadableCardsReason tells the two
// apart.
std::vector<BattleDeckSyncCard> decodedCards(const std::string& text)
{
    const auto parsed = JSONCoding::parseIfValid(text);
    if (!parsed || !parsed->is_array()) {
        return {};
    }
    const auto& json = *parsed;
    std::vector<BattleDeckSyncCard> cards;
    for (const auto& element : json) {
        auto card = decodedCard(element);
        if (!card) {
            // Drops the entries already read as well: if the third of three fails, the first two
            // are not returned, so a partial list cannot pass for the full deck.
            return {};
        }
        cards.push_back(std::move(*card));
    }
    return cards;
}

std::optional<std::string> unreadableCardsReason(const PersonalSyncRecord& record)
{
    const auto cardsText = field(record, "cards");
    if (!cardsText || cardsText->empty()) {
        return std::nullopt;
    }
    const auto parsed = JSONCoding::parseIfValid(*cardsText);
    if (!parsed || !parsed->is_array()) {
        return "cards is not a JSON array";
    }
    // Counted from zero, so a failure in the second element is reported as entry 1.
    std::size_t position = 0;
    for (const auto& element : *parsed) {
        if (!decodedCard(element)) {
            return "cards entry " + std::to_string(position) + " is unreadable";
        }
        ++position;
    }
    return std::nullopt;
}

std::vector<BattleDeckSyncCard> receivedCards(const PersonalSyncRecord& record)
{
    const auto cardsText = field(record, "cards");
    return cardsText ? decodedCards(*cardsText) : std::vector<BattleDeckSyncCard>{};
}

BattleDeck receivedDeck(const PersonalSyncRecord& record)
{
    BattleDeck deck;
    deck.id = BattleDeckID(record.recordName);
    deck.name = field(record, "name").value_or("");
    deck.formatID = BattleFormatID(field(record, "formatID").value_or("standard"));
    deck.strategy = field(record, "strategy");
    // Both a missing source and a name that matches no case end up as manual.
    deck.source = battleDeckSourceFromString(field(record, "source").value_or("")).value_or(BattleDeckSource::manual);
    const auto archetype = field(record, "archetypeID");
    // Empty text is how fields writes a deck without an archetype, so it must not become an
    // identifier.
    if (archetype && !archetype->empty()) {
        deck.archetypeID = CompetitiveArchetypeID(*archetype);
    }
    // Compares an optional with text: a missing field, or anything but "1", gives false.
    deck.isFavorite = field(record, "isFavorite") == "1";
    deck.notes = field(record, "notes");
    deck.createdAt = dateOrNow(field(record, "createdAt"));
    deck.updatedAt = dateOrNow(record.updatedAt);
    return deck;
}

} // namespace tessavane::BattleDeckSyncCodec
