/*
 * Replaces a provisional card with the official card it matches exactly, carrying the user's data
 * across and then deleting the provisional row. The match is checked again under the database
 * lock, and the move runs in one transaction. Within it, pictures, variants, collection copies and
 * deck lines have steps of their own; a pass driven by the database schema then re-points the
 * remaining references, and the card row goes last. Totals of the user's data are taken before and
 * after the move, and any difference aborts it. The order matters, because the later steps rely on
 * rows that the earlier ones have already merged or moved.
 */
#include "data/database/sql_identifier.h"
#include "data/database/statement_values.h"
#include "data/stores/audit/audit_store.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_distribution/catalog_reconciliation_store.h"
#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/text/text_folding.h"
#include "foundation/time/iso8601.h"
#include "models/catalog_distribution/catalog_distribution_error.h"
#include "models/catalog_distribution/provisional_catalog_matcher.h"
#include "models/collection/collection_item_draft.h"

#include <algorithm>
#include <array>

namespace tessavane {

namespace {

// Column names under which retargetCardReferences looks for card ids. A table that refers to cards
// under another name is not reached by that pass, so a new kind of reference column has to be
// added here.
constexpr std::array<std::string_view, 5> cardReferenceColumns = {
    "card_id", "selected_card_id", "initial_predicted_card_id", "corrected_card_id", "observed_card_id"};

// Tables whose links to a copy follow it when it is merged into another one.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> copyReferenceColumns = {{
    {"scan_history", "collection_item_id"},
    {"collection_quantity_events", "collection_item_id"},
    {"condition_analysis_runs", "collection_item_id"},
    {"battle_deck_cards", "allocated_collection_item_id"},
}};

// One collection row as it stood before the move. The merge works out the keeper's new quantity,
// date and photo from these values, not from rows it has already changed.
struct StoredCopy {
    std::string id;
    std::int64_t quantity = 0;
    // acquired_at, else created_at.
    std::optional<std::string> acquired;
    std::optional<std::string> photo;
};

// Oldest copy first, with rowid settling equal dates, so front() is the keeper of a merge. SQLite
// sorts NULL first, so a copy with neither date would come before the dated ones.
std::vector<StoredCopy> copiesOf(SQLiteDatabase& database, const std::string& cardID)
{
    return database.query(
        "SELECT id, quantity, COALESCE(acquired_at, created_at), user_photo_image_id FROM collection_items\n"
        "WHERE card_id = ? ORDER BY COALESCE(acquired_at, created_at), rowid;",
        [&](SQLiteStatement& s) { bindAll(s, cardID); },
        [](SQLiteStatement& row) {
            return StoredCopy{
                .id = row.text(0).value_or(""),
                .quantity = row.optionalInt64(1).value_or(0),
                .acquired = row.text(2),
                .photo = row.text(3),
            };
        });
}

} // namespace

// Throws matchRejected before anything is moved when the stored row or the fresh match does not
// hold, and identityCollision when the user's totals change during the move.
void CatalogReconciliationStore::replaceProvisionalCard(const std::string& sourceCardID, const CommitGate& commitGate)
{
    const auto lock = m_db.exclusiveAccess();
    ensureReconciliationTable();
    const auto row = reconciliationRow(sourceCardID);
    // A card already replaced is rejected here, so a second call for the same source does not run
    // the move again. A skipped match is not rejected; only replaceAllExactProvisionalMatches
    // leaves those out.
    if (!row || !row->target || row->decision == CatalogMatchDecision::replaced || !row->exact) {
        throw CatalogDistributionError::matchRejected();
    }
    const auto target = *row->target;
    const auto officials = officialIdentities();
    const auto provisionals = provisionalIdentities();
    const auto provisional = std::find_if(provisionals.begin(), provisionals.end(),
                                          [&](const ProvisionalRow& entry) { return entry.cardID == sourceCardID; });
    const auto official = std::find_if(officials.begin(), officials.end(),
                                       [&](const OfficialCardIdentity& entry) { return entry.cardID == target; });
    if (provisional == provisionals.end() || official == officials.end()) {
        throw CatalogDistributionError::matchRejected();
    }
    // The stored row may be older than the card data, so the matcher runs again on the current
    // identities, with the chosen target as the sole candidate. official() is read only once the
    // kind is known to be exact.
    const auto result = ProvisionalCatalogMatcher::match(provisional->identity, {*official});
    if (result.kind() != ProvisionalMatchResult::Kind::exact || result.official()->cardID != target) {
        throw CatalogDistributionError::matchRejected();
    }

    // Taken under the lock but ahead of the transaction, so it describes the state before the
    // first write.
    const auto before = personalPreservationSnapshot();
    m_db.transaction([&] {
        migrateIdentity(sourceCardID, target);
        // Compared inside the transaction, so the throw leaves it before the decision is recorded.
        if (personalPreservationSnapshot() != before) {
            throw CatalogDistributionError::identityCollision();
        }
        m_db.run("UPDATE catalog_identity_reconciliations SET decision = ?, decided_at = ?, target_card_id = ?\n"
                 "WHERE source_card_id = ?;",
                 [&](SQLiteStatement& s) {
                     bindAll(s, CatalogMatchDecision::replaced, ISO8601::nowString(), target, sourceCardID);
                 });
        // Runs last, after every write but still inside the transaction, so a gate that throws can
        // stop the replacement from being committed. An empty gate is passed over.
        if (commitGate) {
            commitGate();
        }
    });
}

// Each card gets its own transaction. If one replacement throws, the loop ends and no count is
// returned, but the cards replaced before it stay replaced. The lock is held throughout and taken
// again by each call, so it has to allow re-entry by its holder.
std::int64_t CatalogReconciliationStore::replaceAllExactProvisionalMatches()
{
    const auto lock = m_db.exclusiveAccess();
    std::int64_t replaced = 0;
    for (const auto& candidate : pendingCatalogMatches()) {
        if (!candidate.isExact || !candidate.targetCardID || candidate.decision == CatalogMatchDecision::skipped) {
            continue;
        }
        replaceProvisionalCard(candidate.sourceCardID);
        ++replaced;
    }
    return replaced;
}

void CatalogReconciliationStore::migrateIdentity(const std::string& source, const std::string& target)
{
    // IS NOT also compares NULL, so a card without a provider counts as official; with <> that row
    // would drop out. A missing target gives 0 and is rejected.
    const auto officialTargets =
        m_db.scalarInt("SELECT COUNT(*) FROM cards WHERE id = ? AND primary_provider IS NOT ?;",
                       bindValues(target, std::string_view("user")));
    if (officialTargets != 1) {
        throw CatalogDistributionError::matchRejected();
    }
    // The user's own pictures go along; catalog pictures of the provisional card disappear with it.
    m_db.run("UPDATE card_images SET card_id = ?\n"
             "WHERE card_id = ? AND (provider = 'user' OR local_relative_path IS NOT NULL);",
             bindValues(target, source));
    // This has to come before retargetCardReferences, which also re-points the card_variants rows
    // that are left. A variant key held by both cards would otherwise collide there.
    mergeMatchingVariants(source, target);
    moveCollectionItems(source, target);
    DeckStore(m_db).moveDeckLines(CardID(source), CardID(target));
    retargetCardReferences(source, target);
    // The source's observations now belong to the target: the newest of each key of both cards again.
    PricingStore(m_db).refreshNewestObservations({CardID(source), CardID(target)}, 0);
    // The row goes only after the references have moved, so the rows that now belong to the target
    // no longer depend on it.
    m_db.run("DELETE FROM cards WHERE id = ?;", bindValues(source));
    // The card search must not offer the card that no longer exists.
    CatalogStore(m_db).reindexCard(CardID(source));
}

// A provisional copy merges into the official card's oldest copy (the keeper) only when the collection's
// compatible-copy rule holds between them, so no grading, condition, place or price is lost; every other copy moves
// to the official card as it is. Full-text rows and sync changes follow each copy.
void CatalogReconciliationStore::moveCollectionItems(const std::string& source, const std::string& target)
{
    CollectionStore collection(m_db);
    SyncOutboxStore outbox(m_db);
    CloudSyncStateStore cloudState(m_db);
    CollectionSyncRecordStore sync(m_db);
    // Read before any source copy is re-pointed, so this list holds only copies the official card
    // already had.
    const auto targetCopies = copiesOf(m_db, target);
    std::vector<StoredCopy> merged;
    std::vector<StoredCopy> repointed;
    // A merge never takes the keeper past the largest quantity one copy may hold; a copy that would stays apart.
    std::int64_t keeperQuantity = targetCopies.empty() ? 0 : targetCopies.front().quantity;
    for (auto& copy : copiesOf(m_db, source)) {
        const auto item = collection.collectionItem(CollectionItemID(copy.id));
        // The running total counts copies already accepted. With a keeper of 3 and source copies
        // of 2 and 4, the sums tested against the limit are 5 and then 9. If 9 were too many, the
        // copy of 4 would stay apart, and a smaller one after it could still merge. Without a
        // target copy, or when the item cannot be loaded, the copy is re-pointed.
        if (!targetCopies.empty() && item && keeperQuantity + copy.quantity <= CollectionItemDraft::maximumQuantity &&
            collection.isCompatibleCollectionItem(CollectionItemID(targetCopies.front().id), *item)) {
            keeperQuantity += copy.quantity;
            merged.push_back(std::move(copy));
        } else {
            repointed.push_back(std::move(copy));
        }
    }

    for (const auto& copy : repointed) {
        m_db.run("UPDATE collection_items SET card_id = ? WHERE id = ?;", bindValues(target, copy.id));
    }

    if (!merged.empty()) {
        // The merged list is filled only when targetCopies is not empty, so front() is valid here.
        const auto& keeper = targetCopies.front();
        std::int64_t added = 0;
        std::optional<std::string> date = keeper.acquired;
        std::optional<std::string> photo = keeper.photo;
        for (const auto& copy : merged) {
            added += copy.quantity;
            // The earliest date wins, compared as text, which works because ISO 8601 strings sort
            // by time. A keeper from 2024-05-01 merged with a copy from 2023-11-10 ends up with
            // 2023-11-10.
            if (copy.acquired && (!date || *copy.acquired < *date)) {
                date = copy.acquired;
            }
            // The keeper's own photo has priority; failing that, the first merged copy that has
            // one supplies it, which is the oldest such copy.
            if (!photo) {
                photo = copy.photo;
            }
        }
        // Merged copies carry the keeper's notes (the rule requires it), so the keeper's notes stay as they are.
        m_db.run("UPDATE collection_items SET quantity = quantity + ?, acquired_at = COALESCE(?, acquired_at),\n"
                 "    user_photo_image_id = COALESCE(user_photo_image_id, ?), updated_at = ?\n"
                 "WHERE id = ?;",
                 bindValues(added, date, photo, ISO8601::nowString(), keeper.id));
        for (const auto& copy : merged) {
            const CollectionItemID copyID(copy.id);
            // Fetched while the copy's row still exists, since the row is deleted below and the
            // removal sent to other devices is built from this record.
            auto removal = sync.localSyncRecord(copyID);
            // Links are moved before the row is deleted, so scans, quantity events, analysis runs
            // and deck allocations keep pointing at a copy that exists. Table and column names
            // come from the constant list; only the ids are bound.
            for (const auto& [table, column] : copyReferenceColumns) {
                m_db.run("UPDATE " + std::string(table) + " SET " + std::string(column) + " = ? WHERE " +
                             std::string(column) + " = ?;",
                         bindValues(keeper.id, copy.id));
            }
            AuditStore(m_db).repointCollectionItem(copyID, CollectionItemID(keeper.id));
            collection.removeCollectionSearchRow(copyID);
            m_db.run("DELETE FROM collection_items WHERE id = ?;", bindValues(copy.id));
            // Without a sync record no removal is queued. Otherwise the record becomes a deletion
            // one version up, for example from 4 to 5, with the same time for deletedAt and
            // updatedAt.
            if (removal) {
                const auto now = ISO8601::nowString();
                removal->deleted = true;
                removal->deletedAt = now;
                removal->syncVersion += 1;
                removal->updatedAt = now;
                outbox.enqueueOutbox(*removal, SyncOperation::remove);
            }
            cloudState.supersedeOpenConflicts(SyncEntityType::collectionItem, copy.id);
        }
        collection.reindexCollectionItem(CollectionItemID(keeper.id));
        std::vector<std::string> changed = {"quantity"};
        // The photo is reported as changed only when the keeper had none and a merged copy
        // supplied one.
        if (!keeper.photo && photo) {
            changed.emplace_back("userPhotoImageID");
        }
        sync.enqueueLocalCollectionChange(CollectionItemID(keeper.id), SyncOperation::update, changed);
    }

    for (const auto& copy : repointed) {
        collection.reindexCollectionItem(CollectionItemID(copy.id));
        // The record carries its card's identity, which is what changed.
        sync.enqueueLocalCollectionChange(CollectionItemID(copy.id), SyncOperation::update, {});
    }
    // Copies have left one card and joined the other, so the stacks of both are rewritten, after
    // all rows are in place.
    collection.rewriteCollectionStacks(CardID(source));
    collection.rewriteCollectionStacks(CardID(target));
}

// Variants both cards have (the same provider key) become the official card's: every reference to the provisional
// card's variant moves to the official one first, so re-pointing the variants never meets their unique key.
void CatalogReconciliationStore::mergeMatchingVariants(const std::string& source, const std::string& target)
{
    // IS also pairs variants whose keys are both NULL. If one source variant pairs with several
    // official ones, the first pair takes all its references and later pairs find nothing left to
    // move.
    const auto pairs = m_db.query("SELECT s.id, t.id FROM card_variants s JOIN card_variants t\n"
                                  "    ON t.card_id = ? AND t.provider_variant_key IS s.provider_variant_key\n"
                                  "WHERE s.card_id = ?;",
                                  bindValues(target, source), [](SQLiteStatement& row) {
                                      return std::make_pair(row.text(0).value_or(""), row.text(1).value_or(""));
                                  });
    if (pairs.empty()) {
        return;
    }
    // Tables are read from the schema, so a new table with one of the two variant columns below is
    // covered without a change here.
    const auto tables = m_db.query(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND name NOT LIKE '%_fts%'\n"
        "AND name <> 'card_variants' ORDER BY name;",
        {}, [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    std::vector<std::pair<std::string, std::string>> references;
    for (const auto& table : tables) {
        if (!SQLIdentifier::isSafeIdentifier(table)) {
            continue;
        }
        for (const auto& column :
             m_db.query("SELECT name FROM pragma_table_info(?) WHERE name IN ('card_variant_id', "
                        "'preferred_collection_variant_id');",
                        bindValues(table), [](SQLiteStatement& row) { return row.text(0).value_or(""); })) {
            references.emplace_back(table, column);
        }
    }
    for (const auto& [sourceVariant, targetVariant] : pairs) {
        for (const auto& [table, column] : references) {
            retargetColumn(table, column, sourceVariant, targetVariant);
        }
        // By now the references found above name the official variant, so the duplicate can go.
        m_db.run("DELETE FROM card_variants WHERE id = ?;", bindValues(sourceVariant));
    }
}

// Every other table that refers to cards: a table that holds one row per card (the column leads its primary key or
// is a unique key on its own) keeps the official card's row and drops the provisional one's; the rest is re-pointed.
void CatalogReconciliationStore::retargetCardReferences(const std::string& source, const std::string& target)
{
    // The tables left out have their own handling: copies, deck lines and user pictures have
    // already moved, the newest prices are refreshed afterwards, and the reconciliation row is
    // updated by replaceProvisionalCard.
    const auto tables =
        m_db.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND name NOT LIKE "
                   "'%_fts%'\n"
                   "AND name NOT IN ('cards', 'collection_items', 'battle_deck_cards', 'card_images', "
                   "'catalog_identity_reconciliations', 'price_snapshot_newest', 'price_snapshot_newest_state')\n"
                   "ORDER BY name;",
                   {}, [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    for (const auto& table : tables) {
        if (!SQLIdentifier::isSafeIdentifier(table)) {
            continue;
        }
        const auto columns =
            m_db.query("SELECT name, pk FROM pragma_table_info(?);", bindValues(table),
                       [](SQLiteStatement& row) { return std::make_pair(row.text(0).value_or(""), row.int64(1)); });
        // Finds columns that are unique by themselves. An index over several columns is left out,
        // because it still allows many rows for one card.
        const auto soleUniqueColumns =
            m_db.query("SELECT ii.name FROM pragma_index_list(?) il JOIN pragma_index_info(il.name) ii\n"
                       "WHERE il.\"unique\" = 1 AND (SELECT COUNT(*) FROM pragma_index_info(il.name)) = 1;",
                       bindValues(table), [](SQLiteStatement& row) { return row.text(0).value_or(""); });
        for (const auto referenceColumn : cardReferenceColumns) {
            const auto column = std::find_if(columns.begin(), columns.end(),
                                             [&](const auto& entry) { return entry.first == referenceColumn; });
            if (column == columns.end()) {
                continue;
            }
            // pk is the column's position in the primary key, counted from 1, and 0 outside it.
            // With PRIMARY KEY (card_id) the value is 1 and the table counts as one row per card;
            // with (provider, card_id) it is 2, and the rows are simply re-pointed.
            const bool onePerCard = column->second == 1 || std::find(soleUniqueColumns.begin(), soleUniqueColumns.end(),
                                                                     column->first) != soleUniqueColumns.end();
            if (onePerCard) {
                const auto where = " WHERE " + SQLIdentifier::quoted(column->first) + " = ?";
                // The source row is dropped only when the target has one. Otherwise it stays, and
                // the update below hands it to the official card.
                if (m_db.scalarInt("SELECT EXISTS (SELECT 1 FROM " + SQLIdentifier::quoted(table) + where + ");",
                                   bindValues(target)) != 0) {
                    m_db.run("DELETE FROM " + SQLIdentifier::quoted(table) + where + ";", bindValues(source));
                }
            }
            retargetColumn(table, column->first, source, target);
        }
    }
}

// Table and column names cannot be bound as parameters, so they are checked and quoted here, while
// both ids are bound. A name that fails the check is skipped without an error.
void CatalogReconciliationStore::retargetColumn(const std::string& table, const std::string& column,
                                                const std::string& from, const std::string& to)
{
    if (!SQLIdentifier::isSafeIdentifier(table) || !SQLIdentifier::isSafeIdentifier(column)) {
        return;
    }
    m_db.run("UPDATE " + SQLIdentifier::quoted(table) + " SET " + SQLIdentifier::quoted(column) + " = ? WHERE " +
                 SQLIdentifier::quoted(column) + " = ?;",
             bindValues(to, from));
}

// Covers whole tables, not one card. Quantities are summed because merging changes the number of
// rows but not the total: copies of 2 and 3 become one copy of 5. Scans and personal pictures are
// counted, since they are only re-pointed.
CatalogReconciliationStore::PreservationSnapshot CatalogReconciliationStore::personalPreservationSnapshot()
{
    return PreservationSnapshot{
        .collectionQuantity = m_db.scalarInt("SELECT COALESCE(SUM(quantity), 0) FROM collection_items;"),
        .scans = m_db.scalarInt("SELECT COUNT(*) FROM scan_history;"),
        .personalImages = m_db.scalarInt(
            "SELECT COUNT(*) FROM card_images WHERE local_relative_path IS NOT NULL OR provider = 'user';"),
        .deckQuantity = m_db.scalarInt("SELECT COALESCE(SUM(quantity), 0) FROM battle_deck_cards;"),
    };
}

} // namespace tessavane
