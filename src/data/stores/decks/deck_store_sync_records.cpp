/*
 * Turns decks into sync records and applies received records to the local tables. Outgoing changes
 * pass through enqueueBattleDeck or enqueueBattleDeckDeletion into the outbox, while
 * battleDeckRecord and exportBattleDeckRecords describe the state as stored. Incoming records go
 * through applyRemoteBattleDeck, which deletes, acknowledges or stores the deck, using remoteLines
 * to map received cards onto the local catalog. Versions, dates and tombstones live in the
 * outbox's entity metadata, keyed by the deck ID that also serves as record name.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_outbox_next_record.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "models/decks/battle_deck_sync_codec.h"

#include <algorithm>

namespace tessavane {
namespace {

// Sets only what live and deleted records have in common. Version, dates and fields are left for
// the caller to fill in.
PersonalSyncRecord deckRecordShell(const BattleDeckID& id, SyncOutboxStore& outbox)
{
    PersonalSyncRecord record;
    record.recordType = SyncEntityType::battleDeck;
    record.recordName = id.rawValue();
    record.originDeviceID = outbox.ensureInstallationIdentity(false);
    record.payloadVersion = 1;
    return record;
}

} // namespace

PersonalSyncRecord DeckStore::battleDeckSyncRecord(const BattleDeck& deck)
{
    SyncOutboxStore outbox(m_db);
    CollectionSyncRecordStore sync(m_db);
    std::vector<BattleDeckSyncCard> cards;
    cards.reserve(deck.cards.size());
    for (const auto& line : deck.cards) {
        // A line without a card still yields a sync card, with an empty catalog identity, so the
        // received deck does not lose it.
        auto catalog =
            line.cardID ? sync.catalogIdentity(*line.cardID, std::string(), std::string()) : PortableCatalogIdentity{};
        cards.push_back(BattleDeckSyncCodec::portableCard(line, std::move(catalog)));
    }

    auto record = deckRecordShell(deck.id, outbox);
    record.fields = BattleDeckSyncCodec::fields(deck, cards);
    const auto metadata = outbox.entityMetadataRaw(SyncEntityType::battleDeck, deck.id.rawValue());
    // Reports the version already on record, or 1 for a deck without metadata; it does not advance
    // it. enqueueBattleDeck asks for the next version instead.
    record.syncVersion = metadata ? metadata->version : 1;
    record.deletedAt = metadata ? metadata->deletedAt : std::nullopt;
    record.deleted = record.deletedAt.has_value();
    // A deck never synced is dated by its own last change: a record always carries a date.
    const auto synced = metadata ? metadata->updatedAt : std::nullopt;
    record.updatedAt = synced && ISO8601::date(*synced) ? *synced : ISO8601::string(deck.updatedAt);
    record.fieldModifiedAt = outbox.fieldModifiedMap(SyncEntityType::battleDeck, deck.id.rawValue());
    return record;
}

std::optional<PersonalSyncRecord> DeckStore::battleDeckRecord(const BattleDeckID& id)
{
    // Keeps the deck and its sync metadata from changing between the two reads.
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

// Does nothing when the deck does not exist. Only the fields of the full record are reused:
// version and date are set anew, because this announces a fresh change rather than the last synced
// state.
void DeckStore::enqueueBattleDeck(const BattleDeckID& id)
{
    const auto deck = battleDeck(id);
    if (!deck) {
        return;
    }
    SyncOutboxStore outbox(m_db);
    auto record = deckRecordShell(id, outbox);
    record.fields = battleDeckSyncRecord(*deck).fields;
    record.syncVersion = nextOutboxVersion(outbox, SyncEntityType::battleDeck, id.rawValue());
    record.updatedAt = ISO8601::nowString();
    outbox.enqueueOutbox(record, SyncOperation::update, true);
}

// Needs only the ID and never loads the deck, so it also works once the row is gone. The record
// carries no deck fields.
void DeckStore::enqueueBattleDeckDeletion(const BattleDeckID& id)
{
    SyncOutboxStore outbox(m_db);
    auto record = deckRecordShell(id, outbox);
    record.syncVersion = nextOutboxVersion(outbox, SyncEntityType::battleDeck, id.rawValue());
    record.deleted = true;
    record.deletedAt = ISO8601::nowString();
    // Copied from deletedAt so both dates are the same instant; a second clock reading could
    // differ.
    record.updatedAt = *record.deletedAt;
    outbox.enqueueOutbox(record, SyncOperation::remove, true);
}

void DeckStore::applyRemoteBattleDeck(const PersonalSyncRecord& record)
{
    // The deck rows and the sync metadata change in one transaction, so a failure midway does not
    // leave a deck stored without its version.
    m_db.transaction([&] {
        SyncOutboxStore outbox(m_db);
        CollectionSyncApplier collectionSync(m_db);
        const BattleDeckID id(record.recordName);
        if (record.deleted) {
            m_db.run("DELETE FROM battle_decks WHERE id = ?;", bindValues(id));
            collectionSync.persistIncomingTombstone(record);
            return;
        }
        const auto local = battleDeckRecord(id);
        // The content already matches, so the deck is not rewritten and only the version is
        // acknowledged. Metadata is created first if there is none, so that the entity has an
        // entry to mark.
        if (local && record.hasSameSemanticPayload(*local)) {
            if (!outbox.entityMetadataRaw(SyncEntityType::battleDeck, record.recordName)) {
                outbox.upsertEntityMetadata(record, false);
            }
            outbox.markEntitySynced(SyncEntityType::battleDeck, record.recordName, record.syncVersion);
            return;
        }
        upsertBattleDeck(remoteDeck(record), false);
        outbox.upsertEntityMetadata(record, false);
        outbox.markEntitySynced(SyncEntityType::battleDeck, record.recordName, record.syncVersion);
    });
}

BattleDeck DeckStore::remoteDeck(const PersonalSyncRecord& record)
{
    auto deck = BattleDeckSyncCodec::receivedDeck(record);
    // The codec supplies the deck's own fields; the lines are set here because matching their
    // cards needs the local catalog.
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
    const auto cards = BattleDeckSyncCodec::receivedCards(record);
    CatalogStore catalog(m_db);
    std::vector<BattleDeckCard> lines;
    lines.reserve(cards.size());
    std::int64_t position = 0;
    for (const auto& card : cards) {
        BattleDeckCard line;
        const auto& identity = card.catalog;
        const auto matches = catalog.matchCatalogCards(identity.cardID, identity.provider, identity.providerCardID,
                                                       identity.setName, identity.collectorNumber, identity.cardName);
        // Only a single match is accepted. With none or several, the received card ID is used if
        // the catalog has that row; otherwise the line stays without a card.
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
        // A received quantity of 0 or less becomes 1, so each received card adds at least one
        // copy.
        line.quantity = std::max<std::int64_t>(card.quantity, 1);
        line.roles = battleCardRolesFromStrings(card.roles);
        if (card.preferredVariantID &&
            rowExists("SELECT COUNT(*) FROM card_variants WHERE id = ?;", *card.preferredVariantID)) {
            line.preferredCollectionVariantID = CardVariantID(*card.preferredVariantID);
        }
        // Two lines whose cards are not here may now share a slot: one line holds both quantities.
        const auto sameSlot = std::find_if(lines.begin(), lines.end(), [&](const BattleDeckCard& kept) {
            // Absent values compare equal, so two lines with the same identity and no local card
            // merge: quantities 2 and 3 become one line of 5.
            return kept.gameplayIdentityID == line.gameplayIdentityID && kept.cardID == line.cardID;
        });
        // The line kept first retains its ID, roles and preferred variant; those of the merged
        // line are dropped.
        if (sameSlot != lines.end()) {
            sameSlot->quantity += line.quantity;
            continue;
        }
        // Advances only for lines that are kept, so the order has no gaps: if the second of three
        // cards merges into the first, the third gets position 1.
        line.displayOrder = position++;
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace tessavane
