/*
 * Imports a collection file in two steps, with a preview between them. The first opens a session,
 * reads the file item by item and matches each against the catalog without adding any copy. The
 * second takes that preview and, in one transaction, adds or increases copies, records issues for
 * rows it cannot use and marks the session completed. The session id ties the steps together and
 * stops a preview from being committed twice. A bad row is counted and passed over, while a
 * failure of the database or disk ends the whole commit.
 */
#include "domain/services/portability/collection_import_service.h"

#include "data/database/sqlite_error.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection/collection_insert_batch.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/portability/portability_store.h"
#include "domain/models/collection/collection_location.h"
#include "domain/models/portability/collection_import_reader.h"
#include "domain/models/portability/import_date_parser.h"
#include "domain/models/portability/import_money_parser.h"
#include "foundation/errors/app_error.h"
#include "foundation/ids/uuid.h"
#include "foundation/json/json_coding.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/text/text_folding.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unordered_map>

namespace tessavane {
namespace {

// Always returns a row with the item as its payload, even when nothing matches, so that commit can
// import it or store it with an issue.
ImportPreviewRow matchedRow(CatalogStore& catalog, std::size_t position, const CollectionExportItem& item)
{
    ImportPreviewRow row;
    row.id = "row-" + std::to_string(position);
    // A quantity of 0 or less is accepted only with the exact note "missing"; such a row is
    // matched as usual, and apply later raises its quantity to 1.
    if (item.quantity <= 0 && item.notes != "missing") {
        row.matchKind = ImportMatchKind::invalid;
        row.reason = "invalid-quantity";
        row.setPayload(item);
        return row;
    }
    row.candidateIDs = catalog.matchCatalogCards(item.internalCardID, item.provider, item.providerCardID, item.setName,
                                                 item.collectorNumber, item.cardName);
    // Only a single candidate sets cardID. With several the row keeps them all in candidateIDs and
    // none is chosen.
    if (row.candidateIDs.size() == 1) {
        row.cardID = row.candidateIDs.front();
        // The kind follows from what the row carries. An internal id must equal the found card's
        // id; if it differs, the row falls back to exactProvider when it has a provider id, else
        // to setAndNumber.
        if (item.internalCardID && *item.internalCardID == row.cardID->rawValue()) {
            row.matchKind = ImportMatchKind::exactInternal;
        } else if (item.providerCardID) {
            row.matchKind = ImportMatchKind::exactProvider;
        } else {
            row.matchKind = ImportMatchKind::setAndNumber;
        }
    } else if (row.candidateIDs.empty()) {
        row.matchKind = ImportMatchKind::unresolved;
        row.reason = "no-match";
    } else {
        row.matchKind = ImportMatchKind::ambiguous;
        row.reason = "ambiguous";
    }
    row.setPayload(item);
    return row;
}

// Every row from matchedRow lands in exactly one of the four counters, so together they equal
// rowsTotal. A new kind needs a case here and a decision in needsReview.
void count(ImportPreview& preview, ImportMatchKind kind)
{
    switch (kind) {
    case ImportMatchKind::exactInternal:
    case ImportMatchKind::exactProvider:
        ++preview.exact;
        break;
    case ImportMatchKind::setAndNumber:
    case ImportMatchKind::nameSetAndNumber:
        ++preview.probable;
        break;
    case ImportMatchKind::ambiguous:
    case ImportMatchKind::unresolved:
        ++preview.unresolved;
        break;
    case ImportMatchKind::invalid:
        ++preview.invalid;
        break;
    }
}

// The same kinds that count puts under unresolved and invalid. Commit never applies such rows.
bool needsReview(ImportMatchKind kind)
{
    return kind == ImportMatchKind::ambiguous || kind == ImportMatchKind::unresolved ||
           kind == ImportMatchKind::invalid;
}

// The variant key the row's finish stands for, else the first of its key, foil type and variant name it has.
std::optional<std::string> variantKeyOf(const CollectionExportItem& item)
{
    // A resolved foil type wins even over a variantKey in the row, so differing spellings of one
    // finish lead to the same key.
    if (const auto type = item.resolvedFoilType()) {
        return std::string(canonicalVariantKey(*type));
    }
    if (item.variantKey) {
        return item.variantKey;
    }
    return item.foilType ? item.foilType : item.variantName;
}

// A failure that belongs to the row alone: a reference that does not exist, a value the store refuses. Anything
// else (the disk, the connection, a transaction SQLite ended) fails the whole commit.
bool isRowFailure(const std::exception& error)
{
    if (const auto* app = dynamic_cast<const AppError*>(&error)) {
        return app->kind() == AppError::Kind::validation || app->kind() == AppError::Kind::notFound;
    }
    if (const auto* sqlite = dynamic_cast<const SQLiteError*>(&error)) {
        // Another code, such as SQLITE_FULL or SQLITE_BUSY, gives false and so ends the commit.
        return sqlite->code == SQLITE_CONSTRAINT || sqlite->code == SQLITE_MISMATCH || sqlite->code == SQLITE_RANGE ||
               sqlite->code == SQLITE_TOOBIG;
    }
    return false;
}

// Holds the stores, the insert batch and the location index for one commit, so they are set up
// once and not for each row. It lives inside the transaction of commit: apply is called per row,
// then finish once.
class ImportCommit {
public:
    ImportCommit(SQLiteDatabase& database, ImportCollisionPolicy policy, std::size_t rows)
        : m_db(database)
        , m_store(database)
        , m_collection(database)
        , m_catalog(database)
        , m_batch(database, CollectionActivitySource::import, rows)
        , m_policy(policy)
        , m_locations(m_store.locationPathIndex())
    {
    }

    // True when a copy was added or increased, false when the row was skipped.
    bool apply(const CollectionExportItem& item, const CardID& cardID)
    {
        CollectionItem copy;
        copy.cardVariantID = m_catalog.variantID(cardID, variantKeyOf(item));
        // Ids in the order of the rows, so the indexes keyed by them grow at their end.
        copy.id = CollectionItemID(UUID::timeOrdered().lowercasedString());
        copy.cardID = cardID;
        // Raises 0 or a negative number to 1, which concerns the rows accepted with the note
        // "missing".
        copy.quantity = std::max<std::int64_t>(item.quantity, 1);
        copy.conditionID = m_store.conditionID(item.conditionCode);
        copy.gradingCompanyID = m_store.gradingCompanyID(item.gradingCompany);
        copy.languageID = m_store.languageID(item.languageCode);
        copy.language = item.languageCode;
        copy.isGraded = item.isGraded;
        copy.grade = item.grade;
        copy.certificationNumber = item.certificationNumber;
        copy.acquiredAt = ISO8601::date(item.purchaseDate);
        // The ISO form is tried first, and the looser CSV parser sees only what that form rejects.
        if (!copy.acquiredAt) {
            copy.acquiredAt = ImportDateParser::parseCSV(item.purchaseDate);
        }
        copy.purchasePrice = ImportMoneyParser::parse(item.purchasePrice);
        copy.purchaseCurrency = item.purchaseCurrency;
        copy.purchaseSource = "import";
        copy.locationID = location(item);
        copy.notes = item.notes;
        copy.isFavorite = item.isFavorite;
        copy.isForTrade = item.isForTrade;
        copy.isForSale = item.isForSale;
        copy.askingPrice = ImportMoneyParser::parse(item.askingPrice);
        copy.estimatedValue = ImportMoneyParser::parse(item.estimatedValue);
        copy.createdAt = std::chrono::system_clock::now();
        copy.updatedAt = std::chrono::system_clock::now();

        // With addAsNew no lookup is made, so equal rows become separate copies. The lookup takes
        // the filled copy, so the fields it compares must be set before this line.
        const auto existing =
            m_policy == ImportCollisionPolicy::addAsNew ? std::nullopt : m_collection.compatibleCollectionItem(copy);
        if (existing && m_policy == ImportCollisionPolicy::skipExisting) {
            return false;
        }
        if (existing && m_policy != ImportCollisionPolicy::addAsNew) {
            // The increment reads and queues the copy as stored, so a copy of this batch gets its rows first.
            if (m_batch.holds(existing->id)) {
                m_batch.flush();
            }
            // The quantity is added to the stored one: a row of 3 on a copy of 2 gives 5. The
            // other fields of the row are not passed on.
            static_cast<void>(m_collection.incrementCollectionQuantity(existing->id, copy.quantity,
                                                                       CollectionActivitySource::import, true));
            return true;
        }
        static_cast<void>(m_batch.insert(copy));
        return true;
    }

    // What the inserted copies share, written once after the rows.
    void finish() { m_batch.flush(); }

    void writeIssue(const ImportSessionID& session, const ImportPreviewRow& row, const std::string& reason)
    {
        m_store.insertImportIssue(session, row.payloadJSON, reason);
    }

private:
    // An id in the row wins over a path and is used without a lookup. A path that is not in the
    // index gives no location, and only a row with neither goes to the main one.
    std::optional<LocationID> location(const CollectionExportItem& item) const
    {
        if (item.locationID && !item.locationID->empty()) {
            return LocationID(*item.locationID);
        }
        if (item.locationPath && !item.locationPath->empty()) {
            // The index is searched in lower case, so "Box/A" is looked up as "box/a" and the
            // index keys must be in lower case too.
            const auto found = m_locations.find(Text::lowercased(*item.locationPath));
            return found == m_locations.end() ? std::nullopt : std::optional(found->second);
        }
        return CollectionLocation::mainID;
    }

    SQLiteDatabase& m_db;
    // Members are built in the order they are declared, so this must stay above m_locations, which
    // is filled from it.
    PortabilityStore m_store;
    CollectionStore m_collection;
    CatalogStore m_catalog;
    CollectionInsertBatch m_batch;
    ImportCollisionPolicy m_policy;
    // Read once: the commit's own writes add no location.
    std::unordered_map<std::string, LocationID> m_locations;
};

} // namespace

ImportPreview CollectionImportService::parse(const std::filesystem::path& file,
                                             const std::optional<std::string>& fileName, ImportCollisionPolicy policy)
{
    ImportPreview preview;
    preview.sessionID = ImportSessionID(UUID::random().lowercasedString());
    // The format is chosen from the file name, not from the content.
    const auto format = CollectionImportReader::formatOf(fileName.value_or(""));
    // The session is stored before the file is read, so it exists even if reading fails.
    PortabilityStore(m_db).insertImportSession(preview.sessionID, fileName, CollectionImportReader::toString(format),
                                               policy);
    CatalogStore catalog(m_db);
    // Held until parse returns, so all rows are matched under one hold of the database.
    const auto lock = m_db.exclusiveAccess();
    // Each item is matched as it is read, so the file's items are never all held beside the rows.
    auto contents = CollectionImportReader::readFile(file, format, [&](CollectionExportItem&& item) {
        // The size before the push is the row's position, so ids run "row-0", "row-1" and so on in
        // file order.
        auto row = matchedRow(catalog, preview.rows.size(), item);
        count(preview, row.matchKind);
        preview.rows.push_back(std::move(row));
    });
    preview.enrichedVariants = std::move(contents.enrichedVariants);
    preview.rowsTotal = static_cast<std::int64_t>(preview.rows.size());
    return preview;
}

ImportResult CollectionImportService::commit(const ImportPreview& preview, ImportCollisionPolicy policy)
{
    ImportResult result{.sessionID = preview.sessionID};
    // The copies, issues, variant enrichment and completion mark share one transaction, so a
    // session is not marked completed without its rows.
    m_db.transaction([&] {
        PortabilityStore store(m_db);
        // Asked inside the transaction that also sets the mark, so a repeated commit of the same
        // preview stops before it writes anything.
        if (store.isImportSessionCompleted(preview.sessionID)) {
            throw AppError::database("import-already-committed");
        }
        if (!preview.enrichedVariants.empty()) {
            static_cast<void>(OwnedVariantStore(m_db).importOwnedVariantEnrichment(preview.enrichedVariants, false));
        }
        ImportCommit commit(m_db, policy, preview.rows.size());
        for (const auto& row : preview.rows) {
            // Counted and recorded with the payload, so the row can be looked at later. Without a
            // reason the name of its kind is stored.
            if (needsReview(row.matchKind)) {
                ++result.needsReview;
                commit.writeIssue(preview.sessionID, row, row.reason.value_or(std::string(toString(row.matchKind))));
                continue;
            }
            // matchedRow sets a card for every kind that gets this far, so this covers previews
            // filled in another way.
            if (!row.cardID) {
                ++result.failed;
                continue;
            }
            try {
                if (commit.apply(row.payload(), *row.cardID)) {
                    // Counts rows, not copies: a row with quantity 3 adds 1 here.
                    ++result.imported;
                } else {
                    ++result.skipped;
                }
            } catch (const std::exception& error) {
                // Rethrowing leaves the transaction's function, so the rows already applied are
                // not kept either.
                if (!isRowFailure(error)) {
                    throw;
                }
                ++result.failed;
                commit.writeIssue(preview.sessionID, row, localizedErrorDescription(error));
            }
        }
        // Outside the try above, so a failure while writing the shared parts ends the whole commit
        // and is not charged to a row. It comes before the completion mark, which takes the final
        // counts.
        commit.finish();
        store.completeImportSession(preview.sessionID, preview.rowsTotal, result);
    });
    // Posted after the transaction has ended, so listeners that read the collection find the new
    // rows. A commit that imported no row stays silent.
    if (result.imported > 0) {
        m_notifications.post(NotificationName::collectionDidChange);
    }
    return result;
}

} // namespace tessavane
