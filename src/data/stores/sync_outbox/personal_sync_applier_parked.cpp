#include "data/database/sqlite_error.h"
#include "data/database/statement_values.h"
#include "data/stores/phone_collection_sync/record_set_aside.h"
#include "data/stores/sync_outbox/personal_sync_applier.h"
#include "data/stores/wishlist/wishlist_sync_applier.h"
#include "foundation/errors/app_error.h"
#include "foundation/text/utf8_validation.h"
#include "models/cloud_sync/sync_json.h"
#include "models/phone_collection_sync/collection_sync_log.h"

#include <sqlite3.h>

namespace tessavane {
namespace {

void logStillHeldBack(const PersonalSyncRecord& record, std::string_view reason)
{
    CollectionSyncLog::heldBack(record.recordName, UTF8::head(reason, 160));
}

} // namespace

std::int64_t PersonalSyncApplier::reassociatePendingCatalogLinks()
{
    const auto lock = m_db.exclusiveAccess();
    std::int64_t applied = 0;
    for (const auto& link : m_collectionSync.pendingCatalogLinks()) {
        const auto record = SyncJSON::decodeRecord(link.payloadJSON);
        if (!record) {
            continue;
        }
        // The link holds the identity but the card id, which the parked record carries.
        auto identity = link.catalog;
        identity.cardID = record->catalog ? record->catalog->cardID : std::nullopt;
        const auto cards = m_collectionSync.catalogCards(identity);
        if (cards.size() != 1) {
            continue;
        }
        if (applyHeldBack(*record)) {
            m_db.run("DELETE FROM pending_catalog_links WHERE id = ?;", bindValues(link.id));
            ++applied;
        }
    }
    return applied;
}

bool PersonalSyncApplier::applyHeldBack(const PersonalSyncRecord& record)
{
    // Checked now as a copy new here is, in a savepoint of its own: one the store still cannot keep (a graded copy
    // without its company, a location that is gone) stays held back alone, and everything else goes on.
    std::vector<LocalCollectionRecordIssue> issues;
    m_collectionSync.noteIssuesIn(&issues);
    try {
        m_db.transaction([&] {
            if (record.recordType == SyncEntityType::wishlistItem) {
                WishlistSyncApplier(m_db).applyRemoteWishlist(record);
            } else {
                m_collectionSync.applyRemoteCollectionItem(record);
            }
        });
    } catch (const RecordSetAside& refused) {
        m_collectionSync.noteIssuesIn(nullptr);
        logStillHeldBack(record, refused.what());
        return false;
    } catch (const AppError& refused) {
        m_collectionSync.noteIssuesIn(nullptr);
        if (refused.kind() != AppError::Kind::validation) {
            throw;
        }
        logStillHeldBack(record, refused.detail());
        return false;
    } catch (const SQLiteError& error) {
        m_collectionSync.noteIssuesIn(nullptr);
        if ((error.code & 0xff) != SQLITE_CONSTRAINT) {
            throw;
        }
        logStillHeldBack(record, error.message);
        return false;
    }
    m_collectionSync.noteIssuesIn(nullptr);
    return true;
}

} // namespace tessavane
