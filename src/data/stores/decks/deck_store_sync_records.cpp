#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/decks/deck_store_support.h"
#include "data/stores/sync/sync_store.h"
#include "foundation/json/json_coding.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// One line of a deck in its portable form.
struct BattleDeckSyncCard {
    std::string id;
    std::int64_t quantity = 1;
    std::vector<std::string> roles;
    std::optional<std::string> gameplayIdentityID;
    std::optional<std::string> preferredVariantID;
    PortableCatalogIdentity catalog;

    friend bool operator==(const BattleDeckSyncCard&, const BattleDeckSyncCard&) = default;
};

nlohmann::json catalogJSON(const PortableCatalogIdentity& catalog)
{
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

std::string encodedCards(const std::vector<BattleDeckSyncCard>& cards)
{
    auto array = nlohmann::json::array();
    for (const auto& card : cards) {
        nlohmann::json json{{"id", card.id},
                            {"quantity", card.quantity},
                            {"roles", card.roles},
                            {"catalog", catalogJSON(card.catalog)}};
        if (card.gameplayIdentityID) {
            json["gameplayIdentityID"] = *card.gameplayIdentityID;
        }
        if (card.preferredVariantID) {
            json["preferredVariantID"] = *card.preferredVariantID;
        }
        array.push_back(std::move(json));
    }
    return JSONCoding::compactText(array, nlohmann::json::error_handler_t::replace);
}

// An optional text member: absent or null is none; another type makes the element unreadable.
bool readOptionalText(const nlohmann::json& object, const char* key, std::optional<std::string>& field)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        field.reset();
        return true;
    }
    if (!found->is_string()) {
        return false;
    }
    field = found->get<std::string>();
    return true;
}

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

std::optional<BattleDeckSyncCard> decodedCard(const nlohmann::json& json)
{
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto id = json.find("id");
    const auto quantity = json.find("quantity");
    const auto roles = json.find("roles");
    const auto catalog = json.find("catalog");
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

// Every element readable, or no lines at all.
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
            return {};
        }
        cards.push_back(std::move(*card));
    }
    return cards;
}

std::optional<std::string> field(const PersonalSyncRecord& record, const char* key)
{
    const auto found = record.fields.find(key);
    return found == record.fields.end() ? std::nullopt : std::optional(found->second);
}

PersonalSyncRecord deckRecordShell(const BattleDeckID& id, SyncStore& sync)
{
    PersonalSyncRecord record;
    record.recordType = SyncEntityType::battleDeck;
    record.recordName = id.rawValue();
    record.originDeviceID = sync.ensureInstallationIdentity(false);
    record.payloadVersion = 1;
    return record;
}

std::int64_t nextVersion(SyncStore& sync, const BattleDeckID& id)
{
    const auto metadata = sync.entityMetadataRaw(SyncEntityType::battleDeck, id.rawValue());
    return metadata ? metadata->version + 1 : 1;
}

} // namespace

PersonalSyncRecord DeckStore::battleDeckSyncRecord(const BattleDeck& deck)
{
    SyncStore sync(m_db);
    std::vector<BattleDeckSyncCard> cards;
    cards.reserve(deck.cards.size());
    for (const auto& line : deck.cards) {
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
        if (line.cardID) {
            card.catalog = sync.catalogIdentity(*line.cardID, std::string(), std::string());
        }
        cards.push_back(std::move(card));
    }

    auto record = deckRecordShell(deck.id, sync);
    record.fields = {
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
    const auto metadata = sync.entityMetadataRaw(SyncEntityType::battleDeck, deck.id.rawValue());
    record.syncVersion = metadata ? metadata->version : 1;
    record.deletedAt = metadata ? metadata->deletedAt : std::nullopt;
    record.deleted = record.deletedAt.has_value();
    record.updatedAt = metadata ? metadata->updatedAt.value_or("") : "";
    record.fieldModifiedAt = sync.fieldModifiedMap(SyncEntityType::battleDeck, deck.id.rawValue());
    return record;
}

std::optional<PersonalSyncRecord> DeckStore::battleDeckRecord(const BattleDeckID& id)
{
    const auto lock = m_db.exclusiveAccess();
    const auto deck = battleDeck(id);
    return deck ? std::optional(battleDeckSyncRecord(*deck)) : std::nullopt;
}

std::vector<PersonalSyncRecord> DeckStore::exportBattleDeckRecords()
{
    const auto lock = m_db.exclusiveAccess();
    const auto ids = m_db.query("SELECT id FROM battle_decks;", {},
                                [](SQLiteStatement& row) { return BattleDeckID(row.text(0).value_or("")); });
    std::vector<PersonalSyncRecord> records;
    records.reserve(ids.size());
    for (const auto& id : ids) {
        if (auto record = battleDeckRecord(id)) {
            records.push_back(std::move(*record));
        }
    }
    return records;
}

void DeckStore::enqueueBattleDeck(const BattleDeckID& id)
{
    const auto deck = battleDeck(id);
    if (!deck) {
        return;
    }
    SyncStore sync(m_db);
    auto record = deckRecordShell(id, sync);
    record.fields = battleDeckSyncRecord(*deck).fields;
    record.syncVersion = nextVersion(sync, id);
    record.updatedAt = ISO8601::nowString();
    sync.enqueueOutbox(record, SyncOperation::update, true);
}

void DeckStore::enqueueBattleDeckDeletion(const BattleDeckID& id)
{
    SyncStore sync(m_db);
    auto record = deckRecordShell(id, sync);
    record.syncVersion = nextVersion(sync, id);
    record.deleted = true;
    record.deletedAt = ISO8601::nowString();
    record.updatedAt = *record.deletedAt;
    sync.enqueueOutbox(record, SyncOperation::remove, true);
}

void DeckStore::applyRemoteBattleDeck(const PersonalSyncRecord& record)
{
    m_db.transaction([&] {
        SyncStore sync(m_db);
        const BattleDeckID id(record.recordName);
        if (record.deleted) {
            m_db.run("DELETE FROM battle_decks WHERE id = ?;", bindValues(id));
            sync.persistIncomingTombstone(record);
            return;
        }
        const auto local = battleDeckRecord(id);
        if (local && record.hasSameSemanticPayload(*local)) {
            if (!sync.entityMetadataRaw(SyncEntityType::battleDeck, record.recordName)) {
                sync.upsertEntityMetadata(record, false);
            }
            sync.markEntitySynced(SyncEntityType::battleDeck, record.recordName, record.syncVersion);
            return;
        }
        upsertBattleDeck(remoteDeck(record), false);
        sync.upsertEntityMetadata(record, false);
        sync.markEntitySynced(SyncEntityType::battleDeck, record.recordName, record.syncVersion);
    });
}

BattleDeck DeckStore::remoteDeck(const PersonalSyncRecord& record)
{
    BattleDeck deck;
    deck.id = BattleDeckID(record.recordName);
    deck.name = field(record, "name").value_or("");
    deck.formatID = BattleFormatID(field(record, "formatID").value_or("standard"));
    deck.strategy = field(record, "strategy");
    deck.source = battleDeckSourceFromString(field(record, "source").value_or("")).value_or(BattleDeckSource::manual);
    const auto archetype = field(record, "archetypeID");
    if (archetype && !archetype->empty()) {
        deck.archetypeID = CompetitiveArchetypeID(*archetype);
    }
    deck.isFavorite = field(record, "isFavorite") == "1";
    deck.notes = field(record, "notes");
    deck.createdAt = DeckStoreSupport::dateOrNow(field(record, "createdAt"));
    deck.updatedAt = DeckStoreSupport::dateOrNow(record.updatedAt);
    deck.cards = remoteLines(record);
    return deck;
}

// A received card or variant this catalog lacks is left out of the line rather than failing the whole deck on
// its reference: the line keeps its identity and quantity.
std::vector<BattleDeckCard> DeckStore::remoteLines(const PersonalSyncRecord& record)
{
    const auto rowExists = [&](const char* sql, const std::string& id) {
        return m_db.scalarInt(sql, bindValues(id)) > 0;
    };
    const auto cardsText = field(record, "cards");
    const auto cards = cardsText ? decodedCards(*cardsText) : std::vector<BattleDeckSyncCard>{};
    CatalogStore catalog(m_db);
    std::vector<BattleDeckCard> lines;
    lines.reserve(cards.size());
    std::int64_t position = 0;
    for (const auto& card : cards) {
        BattleDeckCard line;
        const auto& identity = card.catalog;
        const auto matches = catalog.matchCatalogCards(identity.cardID, identity.provider, identity.providerCardID,
                                                       identity.setName, identity.collectorNumber, identity.cardName);
        if (matches.size() == 1) {
            line.cardID = matches.front();
        } else if (identity.cardID && rowExists("SELECT COUNT(*) FROM cards WHERE id = ?;", *identity.cardID)) {
            line.cardID = CardID(*identity.cardID);
        }
        line.id = BattleDeckCardID(card.id);
        line.deckID = BattleDeckID(record.recordName);
        if (card.gameplayIdentityID) {
            line.gameplayIdentityID = GameplayIdentityID(*card.gameplayIdentityID);
        }
        line.quantity = std::max<std::int64_t>(card.quantity, 1);
        line.roles = battleCardRolesFromStrings(card.roles);
        if (card.preferredVariantID &&
            rowExists("SELECT COUNT(*) FROM card_variants WHERE id = ?;", *card.preferredVariantID)) {
            line.preferredCollectionVariantID = CardVariantID(*card.preferredVariantID);
        }
        // Two lines whose cards are not here may now share a slot: one line holds both quantities.
        const auto sameSlot = std::find_if(lines.begin(), lines.end(), [&](const BattleDeckCard& kept) {
            return kept.gameplayIdentityID == line.gameplayIdentityID && kept.cardID == line.cardID;
        });
        if (sameSlot != lines.end()) {
            sameSlot->quantity += line.quantity;
            continue;
        }
        line.displayOrder = position++;
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace tessavane
