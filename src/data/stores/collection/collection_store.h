#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_item_sync_source.h"
#include "data/stores/collection/collection_order_terms.h"
#include "data/stores/collection/removed_collection_item.h"
#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/ids/uuid.h"
#include "foundation/logging/app_logger.h"
#include "models/collection/card_favorite_flag.h"
#include "models/collection/collection_activity_source.h"
#include "models/collection/collection_item_record.h"
#include "models/collection/collection_language.h"
#include "models/collection/collection_query.h"
#include "models/collection/collection_totals.h"
#include "models/collection/duplicate_record.h"
#include "models/collection/usable_current_price.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

// What a collection write adds besides the item's own rows.
struct CollectionWriteOptions {
    bool enqueueSync = true;
    bool recordsActivity = true;
};

class CollectionStore {
public:
    explicit CollectionStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Collection reads and browse (collection_store_reads.cpp) ----
    std::optional<CollectionItem> collectionItem(const CollectionItemID& id);
    std::optional<CollectionItemRecord> collectionItemRecord(const CollectionItemID& id);
    // The item with what its sync record carries of the catalog. None when the item, its card, set or series is
    // missing.
    std::optional<CollectionItemSyncSource> collectionItemSyncSource(const CollectionItemID& id);
    // Every item's, in one read; items whose card, set or series is missing are left out.
    std::vector<CollectionItemSyncSource> collectionItemSyncSources();
    // Those of the listed items, in no particular order.
    std::vector<CollectionItemSyncSource> collectionItemSyncSources(const std::vector<CollectionItemID>& ids);
    // The oldest ungraded stored item a new copy can merge into; none for a graded copy.
    std::optional<CollectionItem> compatibleCollectionItem(const CollectionItem& item);
    // What the merge rule compares of a stored ungraded copy, with its quantity.
    struct MergeableCopy {
        CollectionItemID id;
        std::int64_t quantity = 0;
        std::optional<std::string> variantID;
        std::optional<std::string> conditionID;
        std::optional<std::string> languageID;
        std::optional<std::string> locationID;
        std::optional<double> purchasePrice;
        std::optional<std::string> purchaseCurrency;
        std::optional<std::string> notes;
    };
    // Every ungraded stored copy of the card, oldest first: read once, a many-row import merges without a search
    // per row.
    std::vector<MergeableCopy> mergeableCopies(const CardID& cardID);
    // Whether `item` could merge into the stored copy under the same rule, whatever card either belongs to.
    bool isCompatibleCollectionItem(const CollectionItemID& storedID, const CollectionItem& item);
    std::vector<CollectionItemRecord> items(const LocationID& locationID);
    // Per binder pocket 1 to `pocketCount`, the first copy stored directly at the location in that slot (lowest page,
    // a copy without a page first, then card name ignoring case, then id), in pocket order; at most one per pocket.
    std::vector<CollectionItemRecord> binderPocketRecords(const LocationID& locationID, std::int64_t pocketCount);
    // Counts and summaries (also sqlite_database_collection_reads.cpp).
    CollectionSnapshot collectionSnapshot();
    // Always 18 entries, in the declaration order of the types.
    std::vector<CollectionTypeCount> collectionTypeCounts();
    // Ordered by the latest acquisition activity, else creation time, newest first.
    std::vector<CollectionItemRecord> recentlyAddedCollection(std::int64_t limit);
    std::optional<SetCollectionCount> setCollectionCount(const SetID& setID);
    std::int64_t ownedQuantity(const CardID& cardID);
    // Rows of collection_items: copies as stored, not their quantities.
    std::int64_t collectionItemCount();
    // The cards those entries hold: the sum of their quantities.
    std::int64_t collectionCardCount();
    std::vector<CollectionLanguage> collectionLanguages();

    // ---- Duplicates (collection_store_duplicates.cpp) ----
    // An item's extra copies are its quantity above the number kept (below 1 keeps 1). Records come by most extra
    // copies, then card name, then item id.
    DuplicateSummary duplicateSummary(std::int64_t threshold);
    std::vector<DuplicateRecord> duplicateRecords(std::int64_t threshold);

    // ---- Collection browse (collection_store_browse.cpp) ----
    // The usable current prices of the owned items (the analytics price map); asked only for a price filter.
    using UsablePriceSource = std::function<std::shared_ptr<const UsableCurrentPrices>()>;
    // One page of item rows, or of (card, variant) stacks with aggregateStacks (newest first).
    std::vector<CollectionItemRecord> browseCollection(const CollectionQuery& query, const UsablePriceSource& prices);
    std::int64_t browseCollectionCount(const CollectionQuery& query, const UsablePriceSource& prices);
    // The query with usablePriceItemIDs filled in when a price filter is set and no list was given.
    CollectionQuery resolvingUsablePrices(const CollectionQuery& query, const UsablePriceSource& prices);

    // ---- One card's owned copies (collection_store_owned_copies.cpp) ----
    // A page of the card's copies (of one print variant when given), one row per copy, newest first and by identifier
    // among equals, walked in the card-and-date index; a copy whose catalog rows are missing reads with empty names.
    std::vector<CollectionItemRecord> ownedCopies(const CardID& cardID, const std::optional<CardVariantID>& variantID,
                                                  std::int64_t offset, std::int64_t limit);
    std::int64_t ownedCopyCount(const CardID& cardID, const std::optional<CardVariantID>& variantID);

    // ---- Collection full-text row (collection_store_search_index.cpp) ----
    // Rewrites the item's collection_fts row; an item whose card, set or series is missing is left without one. The
    // row's rowid is the item's collection_items rowid, so it is replaced without reading the whole table; a row
    // stored under another rowid (older builds, snapshots) is found once by its item id and then follows the rule.
    void reindexCollectionItem(const CollectionItemID& id);
    // Removes the item's collection_fts row; call it while the item's row still exists.
    void removeCollectionSearchRow(const CollectionItemID& id);
    // Moves every full-text row that is not under its copy's rowid (older builds, rows carried over from another
    // file) to that rowid and drops rows of no copy; reads the whole table only when some row is out of place. The
    // browse text search relies on the rule: run it after opening a file and after replacing one. An index left in many
    // segments is merged.
    void realignCollectionSearchRows();

    // ---- Stacks of copies (collection_store_stacks.cpp) ----
    // The stacks table holds one row per card and print variant of the copies; each write of a copy rewrites the
    // rows of the stacks it leaves and joins (joining an open transaction).
    void rewriteCollectionStack(const CardID& cardID, const std::optional<CardVariantID>& variantID);
    // The stored item's quantity raised by `by` with its activity and sync records, its stack left as it was; the
    // item's card and variant, whose stack the caller rewrites.
    std::pair<std::optional<CardID>, std::optional<CardVariantID>>
    writeIncrementedQuantity(const CollectionItemID& id, std::int64_t by, CollectionActivitySource source,
                             bool enqueueSync);
    // Every stack of the card: after copies moved from or to it outside the item writes.
    void rewriteCollectionStacks(const CardID& cardID);
    // Rebuilds the stacks when they do not account for every copy (a file written by a build without them, copies
    // carried over from another file); run it after opening a file and after replacing one.
    void realignCollectionStacks();
    // Marks the stacks whose card row is absent, and unmarks the others: run it after the catalog was replaced.
    void markStacksWithoutCards();
    // True when the stacks account for every copy, so a read may take them for the copies' groups.
    bool stacksAccountForEveryCopy();

    // ---- Collection writes (collection_store_writes.cpp) ----
    // Binds the 33 collection_items columns of the insert to placeholders 1-33.
    static void bindCollectionItem(const CollectionItem& item, SQLiteStatement& statement);
    // The item a captured photo has already been committed to.
    std::optional<CollectionItemID> collectionItemID(const UUID& captureID);
    void recordScannerCapture(const UUID& captureID, const CollectionItemID& itemID);
    // One write transaction (joining an open one) with the valuation, full-text, activity and sync rows. False, with
    // nothing written, when the item's capture was already committed. A quantity outside 1-9999 or a negative or too
    // large purchase or asking price throws AppError::validation.
    [[nodiscard]] bool insertCollectionItem(const CollectionItem& item, CollectionActivitySource source,
                                            CollectionWriteOptions options);
    // Adds `by` (may be negative) to an existing item's quantity; false when the capture was already committed.
    // An unknown item throws AppError::notFound("collection item"); a result outside 1-9999 throws
    // AppError::validation.
    [[nodiscard]] bool incrementCollectionQuantity(const CollectionItemID& id, std::int64_t by,
                                                   CollectionActivitySource source, bool enqueueSync,
                                                   const std::optional<UUID>& sourceCaptureID = std::nullopt);
    // The same for many items in one write transaction, or in the open one without a savepoint, each stack they
    // share rewritten once at the end, so the cost grows with the items and not with the copies of their cards.
    // Throws as the single form; on its own it then writes nothing, and an open transaction is left to be rolled back
    // by its owner.
    void incrementCollectionQuantities(const std::vector<std::pair<CollectionItemID, std::int64_t>>& increments,
                                       CollectionActivitySource source, bool enqueueSync);
    // Sets or clears a card's favourite flag and mirrors it onto its copies, in a write transaction (joining an
    // open one). An unknown card throws AppError::notFound("card"); an unchanged flag writes nothing.
    void setCardFavoriteFlag(const CardID& cardID, bool isFavorite, bool enqueueSync);
    // Every card in one transaction, each queued for sync like the single form.
    void setCardFavoriteFlags(const std::vector<CardID>& cardIDs, bool isFavorite);
    // The card's stored favourite flag; false without a flag row.
    bool isCardFavorite(const CardID& cardID);
    // A favourite changed elsewhere at `changedAt` (ISO-8601), as a peer's record says: the flag is dated then, and
    // mirrored only onto the card's copies whose own favourite did not change at that moment or later. Nothing is
    // queued; an unknown card throws AppError::notFound("card"); an unchanged flag writes nothing.
    void setCardFavoriteFlagAsOf(const CardID& cardID, bool isFavorite, const std::string& changedAt);
    // The card's flag row; none when the card was never marked.
    std::optional<CardFavoriteFlag> cardFavoriteFlag(const CardID& cardID);
    // Every card's flag row, by card id.
    std::unordered_map<std::string, CardFavoriteFlag> cardFavoriteFlags();

    // ---- Collection updates (collection_store_updates.cpp) ----
    // Writes every editable field over the stored row with its favourite, valuation, full-text, activity and sync
    // rows in one write transaction (joining an open one). Throws AppError::validation for a quantity outside 1-9999,
    // a negative or too large price or incomplete grading, and AppError::notFound("collection item") for an unknown
    // id, with nothing written.
    void updateCollectionItem(const CollectionItem& item, CollectionWriteOptions options);
    // The rules an edited copy, and a copy a peer adds, must keep: storable values, and a graded copy's company and
    // grade. Throws AppError::validation.
    static void validateEditedItem(const CollectionItem& item);

    // ---- Collection deletes and duplicates (collection_store_delete.cpp) ----
    // Removes the item with its quantity events, full-text row, scan links and photo (deleteCopyPhoto); logs a
    // "cardRemoved" activity, queues the delete record and closes open conflicts. Write transaction (joining an open
    // one); an unknown id throws AppError::notFound("collection item") and writes nothing. Failures are logged with
    // the step that ran. Returns the photo file the copy leaves, relative to the storage root, when no image row
    // names it any more: where its photo's row said it lay, else "Images/Collection/<item>/front.jpg"; the caller
    // deletes it once the transaction is committed.
    std::optional<std::string> deleteCollectionItem(const CollectionItemID& id, bool enqueueSync,
                                                    CollectionActivitySource source);
    // The photo file a deletion of the copy would leave: where its photo's row says the file lies, else
    // "Images/Collection/<item>/front.jpg"; none for an unknown copy or an id that cannot be one folder name.
    std::optional<std::string> copyPhotoFile(const CollectionItemID& id);
    // Deletes a copy's photo row once no copy shows it, with its deletion queued for sync, or, for a deletion another
    // device made, kept as known there; the file stays for the caller.
    void deleteCopyPhoto(const ImageID& imageID, bool enqueueSync);
    // Every item in one transaction, each queued for sync like a single manual delete; the first failure undoes all.
    void deleteCollectionItems(const std::vector<CollectionItemID>& ids);
    // Inserts a fresh copy (quantity 1, no grading, prices or trade data) and returns its id.
    CollectionItemID duplicateCollectionItem(const CollectionItemID& id);

    // ---- Removals that can be undone (collection_store_removal.cpp) ----
    // Deletes the items as deleteCollectionItems does, in one transaction, and returns what each removal took away:
    // the item's rows and those deleted with them, and the scans, deck cards and open sync conflicts that named it.
    std::vector<RemovedCollectionItem> removeCollectionItems(const std::vector<CollectionItemID>& ids);
    // Puts a removed item back as it was, in one write transaction (joining an open one): its rows, the links that
    // nothing else took meanwhile, its full-text row, a "restored" activity and a live sync record that supersedes
    // the delete record. Throws, with nothing written, when a row cannot be written back (the id is taken again, the
    // card left the catalog).
    void restoreRemovedCollectionItem(const RemovedCollectionItem& removed);

    // ---- Collection moves (collection_store_move.cpp) ----
    // Stores the place (absent values as NULL) with its full-text row, "cardMoved" activity and the item's sync
    // change, in one write transaction (joining an open one). An unknown id throws AppError::notFound.
    void moveCollectionItem(const CollectionItemID& id, const std::optional<LocationID>& locationID,
                            std::optional<std::int64_t> page, std::optional<std::int64_t> slot,
                            CollectionActivitySource source);
    // Every item to the same place in one transaction, each as a manual single move; the first failure undoes all.
    void moveCollectionItems(const std::vector<CollectionItemID>& ids, const std::optional<LocationID>& locationID,
                             std::optional<std::int64_t> page, std::optional<std::int64_t> slot);

    // ---- Trade and sale flags (collection_store_flags.cpp) ----
    // Sets the flag on every copy of the item's card and variant and the notes on the item alone, in a write
    // transaction (joining an open one). An unknown id throws AppError::notFound; an unchanged group writes the notes
    // only (no activity), stamping updated_at and queueing the item's sync change when they differ.
    void setCollectionTrade(const CollectionItemID& id, bool isForTrade, const std::optional<std::string>& notes);
    // One transaction; each card-and-variant group once, through its first listed item. Unknown ids are skipped.
    void setCollectionTrade(const std::vector<CollectionItemID>& ids, bool isForTrade,
                            const std::optional<std::string>& notes);
    // Writes the flag, price and notes with a "markedForSale" activity and the item's sync change, in a write
    // transaction (joining an open one). An unknown id throws AppError::notFound; a negative or too large asking price
    // throws AppError::validation.
    void setCollectionSale(const CollectionItemID& id, bool isForSale, const std::optional<Decimal>& askingPrice,
                           const std::optional<std::string>& notes);

    // ---- Creation times from the activity history (collection_store_history.cpp) ----
    // Moves each item whose earliest "cardAdded" activity is older (by text) than its creation time back to that
    // activity's time, with its stack; returns how many items moved.
    std::int64_t backdateCreationToEarliestAddition();

private:
    friend class CollectionInsertBatch;

    // The item's collection_items row alone.
    void writeCollectionItemRow(const CollectionItem& item);
    // reindexCollectionItem for an item that has no full-text row under another rowid (just inserted, or displaced).
    void writeSearchRow(std::string itemID, bool itemIsNew);
    // The full-text rows of items just inserted, by one statement for those whose rowid holds no row yet.
    void writeSearchRowsOfNewItems(const std::vector<CollectionItemID>& ids);
    // Adds copies just inserted to their stacks, grouped, inside the insert's transaction: the stacks' other copies
    // are not read again, so a card's stack costs the same however many copies it already has.
    void joinCollectionStacks(const std::vector<CollectionItemID>& ids);
    // The stacks' rows of the card (of one variant key when given), computed again from its copies.
    void rewriteStacks(const CardID& cardID, const std::optional<std::string>& variantKey);
    // Adds a just-inserted copy to its stack, inside the insert's transaction.
    void joinCollectionStack(const CollectionItemID& itemID);
    void rebuildCollectionStacks();
    // True when the stacks account for every copy and every copy's card row exists: the browse may then walk the
    // cards in an order's index and find every copy through them.
    bool everyCopyReachableFromItsCard();
    // What deleting the item would take away; read before the delete.
    RemovedCollectionItem removalOf(const CollectionItemID& id);
    // Sets the card's flag row, dated `changedAt`; false, with nothing written, when it holds that already. An
    // unknown card throws AppError::notFound("card").
    bool writeCardFavoriteFlag(const CardID& cardID, bool isFavorite, const std::string& changedAt);
    // The activity row of a flag's change, queued for sync when the user made it.
    void recordFavoriteChange(const CardID& cardID, bool byUser);
    // Fields whose modification times a copy that appears in the collection stamps in its sync record.
    static const std::vector<std::string>& newItemChangedFields();

    SQLiteDatabase& m_db;
    AppLogger m_log{AppLogCategory::database};
};

} // namespace tessavane
