/*
 * Turns one synced record into a series, a set and a card row of the catalog, then brings the sync
 * bookkeeping up to date. A deleted record, or one already known unchanged, is settled through the
 * collection applier and never reaches the catalog. The upserts run from parent to child because
 * each returns the ID that the next one needs. Fields missing from the record are filled with
 * fixed fallbacks, so a sparse record still yields a complete chain.
 */
#include "data/stores/catalog/user_created_card_sync_applier.h"

#include "data/stores/catalog/catalog_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "models/catalog_ingest/catalog_ingest_set.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace tessavane {

namespace {

constexpr std::string_view userCardProvider = "user";

// Only an absent value is passed over: an empty string counts as present, so {nullopt, "", "Base"}
// gives "".
std::optional<std::string> firstPresent(std::initializer_list<std::optional<std::string>> sources)
{
    for (const auto& source : sources) {
        if (source) {
            return source;
        }
    }
    return std::nullopt;
}

// Empty pieces are dropped and blanks are kept: "Fire,,Water" gives "Fire" and "Water", while
// "Fire, Water" gives "Fire" and " Water". Absent or empty text gives an empty list.
std::vector<std::string> splitCardTypes(const std::optional<std::string>& text)
{
    std::vector<std::string> types;
    if (!text) {
        return types;
    }
    std::size_t start = 0;
    while (start <= text->size()) {
        const auto comma = text->find(',', start);
        const auto end = comma == std::string::npos ? text->size() : comma;
        if (end > start) {
            types.push_back(text->substr(start, end - start));
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return types;
}

} // namespace

void UserCreatedCardSyncApplier::applyUserCreatedCardRecord(const PersonalSyncRecord& record)
{
    // Checked first, so a tombstone is never treated as card data.
    if (record.deleted) {
        m_collectionSync.persistIncomingTombstone(record);
        return;
    }
    if (m_collectionSync.acknowledgeUnchanged(record)) {
        return;
    }
    const auto& fields = record.fields;
    const auto field = [&](const char* key) { return SyncRecordValues::field(fields, key); };
    const auto catalog = record.catalog.value_or(PortableCatalogIdentity{});

    CatalogIngestSeries series;
    series.providerID = field("seriesProviderID").value_or("user-created");
    series.name = firstPresent({field("seriesName"), field("setName")}).value_or("User Cards");
    CatalogStore catalogStore(m_db);
    const auto seriesID = catalogStore.upsertSeries(series, userCardProvider);

    CatalogIngestSetData set;
    set.providerID = field("setProviderID").value_or("unlisted");
    set.seriesProviderID = series.providerID;
    set.name = field("setName").value_or(series.name);
    set.officialCardCount = SyncRecordValues::integerText(field("setTotal"));
    set.totalCardCount = set.officialCardCount;
    const auto setID = catalogStore.upsertSet(CatalogIngestSet(set), seriesID, userCardProvider);

    CatalogIngestCardData card;
    // The record's catalog identity outranks its plain fields here, whereas the name and collector
    // number below prefer the fields. The record name is the last resort, so two records without a
    // provider ID do not share one by way of a constant fallback.
    card.providerID = firstPresent({catalog.providerCardID, field("providerCardID")}).value_or(record.recordName);
    card.setProviderID = set.providerID;
    card.name = firstPresent({field("name"), catalog.cardName}).value_or("Untitled Card");
    card.localID = firstPresent({field("collectorNumber"), catalog.collectorNumber}).value_or(card.providerID);
    card.category = field("supertype").value_or("Pokemon");
    card.rarity = field("rarity");
    card.illustrator = field("illustrator");
    card.stage = field("stage");
    card.evolveFrom = field("evolveFrom");
    card.regulationMark = field("regulationMark");
    card.rawJSON = field("rawJSON");
    card.hp = SyncRecordValues::integerText(field("hp"));
    card.retreat = SyncRecordValues::integerText(field("retreat"));
    card.types = splitCardTypes(field("types"));
    // An empty timestamp means no date and is not handed to the parser.
    card.updatedAt = record.updatedAt.empty() ? std::nullopt : ISO8601::date(record.updatedAt);
    card.variants.normal = true;
    card.isFullyHydrated = true;
    catalogStore.upsertCard(CatalogIngestCard(card), setID, userCardProvider, std::nullopt, true);
    // Reached only after the catalog writes have returned: if one of them throws, the record is
    // not marked as synced.
    m_outbox.upsertEntityMetadata(record, false);
    m_outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
}

} // namespace tessavane
