/*
 * Carries out a purge as a fixed run of named phases inside one transaction, driven by a plan that
 * is measured first under the same lock. Optional categories switch single phases on, while the
 * collection itself is removed on each run. The later phases put the settings and sync books into
 * their new state, queue the cloud deletions if asked, and then compare the catalog with the
 * plan's snapshot and check the database. An exception from a phase leaves the transaction, is
 * logged with that phase's name and reaches the caller.
 */
#include "data/database/sqlite_in_list.h"
#include "data/database/statement_values.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/personal_data/personal_data_purge_store.h"
#include "data/stores/phone_collection_sync/peer_bounded_time_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync_outbox/sync_outbox_next_record.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/personal_sync_allowlist.h"

#include <fmt/format.h>

namespace tessavane {

namespace {

// Marks the rows the user made. The plan selects by the same value, and the two must agree, or the
// planned ids and the deleted rows would differ.
constexpr char purgeUserProvider[] = "user";
// The two locations that outlive a purge. The plan's queries spell out the same pair, so a change
// here has to be made there too.
constexpr char purgeBuiltInLocations[] = "('loc-main', 'loc-unknown')";

// SQL cannot bind a table name, so it is spliced into the text; pass literals only.
void purgeDeleteAll(SQLiteDatabase& db, std::string_view table)
{
    db.run("DELETE FROM " + std::string(table) + ";");
}

// Deletes in the order listed, so a table that refers to another belongs before it, as
// battle_deck_cards comes before battle_decks.
void purgeDeleteEach(SQLiteDatabase& db, std::initializer_list<std::string_view> tables)
{
    for (const auto table : tables) {
        purgeDeleteAll(db, table);
    }
}

} // namespace

PersonalDataPurgePlan PersonalDataPurgeStore::executePersonalDataPurge(const PersonalDataPurgeRequest& request)
{
    // Held from the plan to the end of the transaction, so the planned ids and the catalog
    // snapshot still describe the database when the steps run. The plan takes the same lock again
    // while it is held here, so it has to allow nesting.
    const auto lock = m_db.exclusiveAccess();
    const auto plan = personalDataPurgePlan(request);
    // Lives outside the transaction so that the handler can name the phase that failed. It stays
    // "begin" if the failure comes before the first phase, for example while the stored versions
    // are read.
    std::string phase = "begin";
    m_log.info("personal_data_purge_transaction_start scope=" + std::string(logName(plan.request.scope)));
    try {
        m_db.transaction([&] { runPurgeSteps(plan, phase); });
    } catch (const std::exception& error) {
        m_log.error("personal_data_purge_failed phase=" + phase, error);
        throw;
    }
    // The two fixed 1s hold because this line is reached only after the isolation and
    // catalog_guard phases have passed.
    m_log.info(fmt::format("personal_data_purge_transaction_complete records={} catalog_preserved=1 isolation=1",
                           plan.preview.counts.deletedRecordCount(plan.request.categories)));
    return plan;
}

// The name is set before the statements run, so a throw from them or from the check is logged
// under the right phase. Both happen inside the transaction, so a throwing check undoes the purge
// just as a failing statement does.
void PersonalDataPurgeStore::runPhase(std::string& phase, std::string_view name,
                                      const std::function<void()>& statements)
{
    phase = name;
    statements();
    if (m_phaseCheck) {
        m_phaseCheck(name);
    }
}

// The order follows the schema's foreign keys: scans let go of copies before the copies go, copies go before the
// photos and locations they name, nested locations are unlinked before they go, flags and copies are gone before
// user-created cards.
void PersonalDataPurgeStore::runPurgeSteps(const PersonalDataPurgePlan& plan, std::string& phase)
{
    const auto& categories = plan.request.categories;
    const bool toCloud = plan.request.scope == PersonalDataPurgeScope::cloudAndThisDevice;
    // Read before the sync books are emptied, so each deletion follows the entity's last known version.
    const auto versions = toCloud ? storedSyncVersions(plan.cloudTombstones) : StoredVersions{};

    // Runs even when the scan history is kept: those rows then live on without their link to a
    // copy.
    runPhase(phase, "detach_scan_history", [&] {
        m_db.run("UPDATE scan_history SET collection_item_id = NULL WHERE collection_item_id IS NOT NULL;");
    });
    runPhase(phase, "quantity_events", [&] { purgeDeleteAll(m_db, "collection_quantity_events"); });
    runPhase(phase, "collection_fts", [&] { purgeDeleteAll(m_db, "collection_fts"); });
    runPhase(phase, "pending_links", [&] {
        purgeDeleteEach(m_db, {"pending_catalog_links", "pending_parent_links", "asset_transfers"});
    });
    // Removes the rows only; whether the image files go too is told by removeScanImages in the
    // plan's filePlan.
    if (categories.scanHistory) {
        runPhase(phase, "scan_history", [&] {
            purgeDeleteAll(m_db, "scan_history");
            m_db.run("DELETE FROM card_images WHERE kind IN ('scanOriginal', 'scanNormalized', 'scanRecognition');");
        });
    }
    runPhase(phase, "collection_items", [&] {
        purgeDeleteEach(m_db, {"collection_items", "enriched_card_variants", "owned_variant_hydration",
                               "deferred_market_observations", "user_evolution_chains"});
    });
    runPhase(phase, "collection_photos", [&] { m_db.run("DELETE FROM card_images WHERE kind = 'collectionPhoto';"); });
    runPhase(phase, "card_flags", [&] { purgeDeleteAll(m_db, "collection_card_flags"); });
    runPhase(phase, "price_alerts", [&] { purgeDeleteAll(m_db, "price_alerts"); });
    runPhase(phase, "audit", [&] { purgeDeleteAll(m_db, "audit_sessions"); });
    runPhase(phase, "activity", [&] { purgeDeleteAll(m_db, "collection_activity"); });
    runPhase(phase, "valuation_history", [&] { purgeDeleteAll(m_db, "collection_valuation_snapshots"); });
    runPhase(phase, "imports", [&] { purgeDeleteAll(m_db, "import_sessions"); });
    runPhase(phase, "custom_locations", [&] {
        // With every custom parent link cleared first, the delete below can take the rows in
        // whatever order it likes. Example: a drawer inside a cabinet becomes two unrelated rows,
        // and neither holds the other back.
        m_db.run(std::string("UPDATE collection_locations SET parent_id = NULL WHERE id NOT IN ") +
                 purgeBuiltInLocations + ";");
        m_db.run(std::string("DELETE FROM collection_locations WHERE id NOT IN ") + purgeBuiltInLocations + ";");
    });
    if (categories.wishlist) {
        runPhase(phase, "wishlist", [&] { purgeDeleteAll(m_db, "wishlist_items"); });
    }
    if (categories.trackedSets) {
        runPhase(phase, "tracked_sets", [&] { purgeDeleteEach(m_db, {"set_goals", "set_completion_preferences"}); });
    }
    if (categories.savedDecks) {
        runPhase(phase, "saved_decks", [&] { purgeDeleteEach(m_db, {"battle_deck_cards", "battle_decks"}); });
    }
    // The flag is the reverse of the category: when the scan history was purged above, no scan row
    // is left that could name a user-created card.
    runPhase(phase, "user_created_cards", [&] { deleteUserCreatedCards(plan, !categories.scanHistory); });
    // Has to follow custom_locations, since it looks at which locations are left.
    runPhase(phase, "default_location", [&] { resetDefaultLocationIfNeeded(); });
    // Must come before cloud_tombstones: it empties sync_outbox, and in the other order it would
    // wipe the deletions just queued.
    runPhase(phase, "sync_state", [&] { applyPersonalDataPurgeSyncState(plan.request); });
    if (toCloud) {
        runPhase(phase, "cloud_tombstones", [&] { enqueueCloudDeletes(plan.cloudTombstones, versions); });
    }
    // The markers are written in the same transaction as the deletions, so a rollback takes them
    // back too. The plan reads personal_data_purge_isolation to report whether the local sync is
    // held back.
    runPhase(phase, "isolation", [&] {
        SettingsStore settings(m_db);
        settings.setMetadata("personal_data_purge_isolation", "1");
        settings.setMetadata("personal_data_purge_scope", toString(plan.request.scope));
        settings.setMetadata("personal_data_purged_at", ISO8601::nowString());
        SyncOutboxStore(m_db).bumpLocalCollectionRevision();
    });
    // Takes the snapshot again once the deletions are done and compares it with the one in the
    // plan. Example: if a phase had removed one official card, officialCards would be one lower,
    // the two would differ, and the throw would roll everything back.
    runPhase(phase, "catalog_guard", [&] {
        if (catalogPreservationSnapshot() != plan.preview.catalog) {
            throw AppError::database("catalog-preservation");
        }
    });
    runPhase(phase, "integrity", [&] {
        if (m_db.integrityCheck() != "ok") {
            throw AppError::database("integrity");
        }
        // SQLite's integrity check does not report broken foreign keys, so they are counted
        // separately.
        if (m_db.foreignKeyViolationCount() > 0) {
            throw AppError::database("foreign-keys");
        }
    });
}

// Works from the references inwards: scans and decks let go first, then the search rows, the
// cards, their sets and finally the series.
void PersonalDataPurgeStore::deleteUserCreatedCards(const PersonalDataPurgePlan& plan, bool keepingScanHistory)
{
    const auto user = bindValues(std::string(purgeUserProvider));
    if (keepingScanHistory) {
        // One statement per column, so a scan loses just the references that point at user-created
        // cards. Example: a scan with a user-created card_id and an official corrected_card_id
        // keeps the latter.
        for (const auto column : {"card_id", "selected_card_id", "initial_predicted_card_id", "corrected_card_id"}) {
            m_db.run(fmt::format("UPDATE scan_history SET {0} = NULL WHERE {0} IN "
                                 "(SELECT id FROM cards WHERE primary_provider = ?1);",
                                 column),
                     user);
        }
    }
    // Kept decks hold on to their lines: each moves to another print of its card or keeps its identity alone.
    std::vector<CardID> doomed;
    // The ids come from the plan, read under the same lock and by the same provider test as the
    // DELETE below, so both cover the same cards.
    doomed.reserve(plan.filePlan.userCardIDs.size());
    for (const auto& id : plan.filePlan.userCardIDs) {
        doomed.emplace_back(id);
    }
    // Needs the cards to be still present in the database, so it stays ahead of their deletion.
    DeckStore(m_db).releaseCardsForDeletion(doomed);
    // The subquery reads cards, so this must run before they go; afterwards it would match nothing
    // and leave stale search rows.
    m_db.run("DELETE FROM cards_fts WHERE card_id IN (SELECT id FROM cards WHERE primary_provider = ?1);", user);
    m_db.run("DELETE FROM cards WHERE primary_provider = ?1;", user);
    // A user-created set that still holds a card is kept.
    m_db.run("DELETE FROM sets WHERE provider = ?1 AND NOT EXISTS (SELECT 1 FROM cards c WHERE c.set_id = sets.id);",
             user);
    // Runs after the sets, so a series emptied by the statement above qualifies too. Example: a
    // user-created series whose one set held only user-created cards disappears whole; if an
    // official card sits in that set, both set and series stay.
    m_db.run("DELETE FROM series WHERE provider = ?1 AND NOT EXISTS "
             "(SELECT 1 FROM sets s WHERE s.series_id = series.id);",
             user);
}

// Points the default back to loc-main if it names a custom or vanished location. An unset default
// is read as loc-main and causes no write while that row exists, and an existing loc-unknown is
// respected.
void PersonalDataPurgeStore::resetDefaultLocationIfNeeded()
{
    SettingsStore settings(m_db);
    const auto current = settings.setting("default_location_id").value_or("loc-main");
    const auto exists =
        m_db.scalarInt("SELECT COUNT(*) FROM collection_locations WHERE id = ?;", bindValues(current)) > 0;
    if (!exists || (current != "loc-main" && current != "loc-unknown")) {
        settings.setSetting("default_location_id", "loc-main");
    }
}

// Both scopes empty the outbox, the conflicts and the personal metadata. They part after that: the
// cloud scope leaves sync running so that the deletions can travel, while the local scope cuts the
// link so that the cloud copy is not touched.
void PersonalDataPurgeStore::applyPersonalDataPurgeSyncState(const PersonalDataPurgeRequest& request)
{
    purgeDeleteEach(m_db, {"sync_outbox", "sync_conflicts"});
    deletePersonalSyncEntityMetadata();
    SettingsStore settings(m_db);
    if (request.scope == PersonalDataPurgeScope::cloudAndThisDevice) {
        // The cloud switch and the change token stay, so the next pass carries the deletions.
        settings.setMetadata("collection_sync_explicit_delete_everywhere", "1");
        settings.setMetadata("collection_sync_lifecycle", "uninitialized");
        return;
    }
    // Forgets the position in the server's changes along with old errors, which belong to books
    // that no longer exist.
    m_db.run("UPDATE sync_state SET server_change_token = NULL, last_error = NULL, last_error_class = NULL;");
    // Loads the settings and saves them back whole, so the other settings keep their values and
    // only the switch changes.
    auto appSettings = settings.loadSettings();
    appSettings.cloudSyncEnabled = false;
    settings.saveSettings(appSettings);
    settings.setMetadata("sync_pause_reason", "none");
    settings.setMetadata("collection_sync_lifecycle", "uninitialized");
    // Written out explicitly because an earlier purge with cloud scope may have left "1" here.
    settings.setMetadata("collection_sync_explicit_delete_everywhere", "0");
}

// A kind missing from this list keeps its metadata through a purge, so a new personal kind has to
// be added here.
void PersonalDataPurgeStore::deletePersonalSyncEntityMetadata()
{
    // Every personal kind; the catalog's variant records stay.
    const std::vector<SyncEntityType> personal{
        SyncEntityType::collectionItem,   SyncEntityType::location,         SyncEntityType::cardFlag,
        SyncEntityType::wishlistItem,     SyncEntityType::setGoal,          SyncEntityType::masterProfile,
        SyncEntityType::masterRule,       SyncEntityType::activity,         SyncEntityType::personalImage,
        SyncEntityType::unidentifiedScan, SyncEntityType::quantityEvent,    SyncEntityType::userCreatedCard,
        SyncEntityType::battleDeck,       SyncEntityType::marketObservation};
    SQLiteInList kinds;
    for (const auto kind : personal) {
        kinds.add(std::string(toString(kind)));
    }
    // The kinds travel as a bound value, so the SQL text is the same however many there are.
    m_db.run("DELETE FROM sync_entity_metadata WHERE entity_type IN " + std::string(SQLiteInList::sql) + ";",
             bindValues(kinds));
    // What the phone's clock said of them goes with their books.
    PeerBoundedTimeStore(m_db).forgetKinds(personal);
}

// Looks up all wanted entities in one query. An entity without metadata has no entry in the
// result, which enqueueCloudDeletes tells apart from a stored version.
PersonalDataPurgeStore::StoredVersions
PersonalDataPurgeStore::storedSyncVersions(const std::vector<PersonalDataPurgeCloudTombstone>& tombstones)
{
    SQLiteInList wanted;
    for (const auto& tombstone : tombstones) {
        // The same test as in enqueueCloudDeletes, so no version is fetched for a kind that is
        // never queued.
        if (PersonalSyncAllowlist::cloudRecordTypeSet().contains(tombstone.type)) {
            // Type and id form one row of the list; the join takes them apart again as elements 0
            // and 1, so the order here matters.
            wanted.addRow(std::string(toString(tombstone.type)), tombstone.id);
        }
    }
    StoredVersions versions;
    m_db.query("SELECT m.entity_type, m.entity_id, m.sync_version FROM " + std::string(SQLiteInList::sql) +
                   " w JOIN sync_entity_metadata m ON m.entity_type = w.value ->> 0 AND m.entity_id = w.value ->> 1;",
               bindValues(wanted), [&](SQLiteStatement& row) {
                   // A type name this build does not know is passed over. A NULL version counts as
                   // 1.
                   if (const auto type = syncEntityTypeFromString(row.text(0).value_or(""))) {
                       versions[{*type, row.text(1).value_or("")}] = row.optionalInt64(2).value_or(1);
                   }
                   return 0;
               });
    return versions;
}

// Relies on versions read before the metadata was deleted. Example: an item stored at version 7 is
// queued at 8, and one without metadata at 1.
void PersonalDataPurgeStore::enqueueCloudDeletes(const std::vector<PersonalDataPurgeCloudTombstone>& tombstones,
                                                 const StoredVersions& versions)
{
    SyncOutboxStore outbox(m_db);
    std::optional<std::string> device;
    for (const auto& tombstone : tombstones) {
        if (!PersonalSyncAllowlist::cloudRecordTypeSet().contains(tombstone.type)) {
            continue;
        }
        // Asked for at the first deletion to be queued, and then reused, so a purge with nothing
        // to send never touches the installation identity.
        if (!device) {
            device = outbox.ensureInstallationIdentity(false);
        }
        const auto stored = versions.find({tombstone.type, tombstone.id});
        auto record = nextOutboxRecord(
            tombstone.type, tombstone.id,
            stored == versions.end() ? std::nullopt : std::optional(SyncEntityMetadata{.version = stored->second}));
        record.deleted = true;
        record.deletedAt = ISO8601::nowString();
        record.originDeviceID = *device;
        record.updatedAt = ISO8601::nowString();
        outbox.enqueueOutbox(record, SyncOperation::remove, true);
    }
}

} // namespace tessavane
