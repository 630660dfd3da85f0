#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync/sync_store.h"
#include "data/stores/sync/sync_store_support.h"
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "models/catalog_ingest/catalog_ingest_set.h"

#include <array>

namespace tessavane {

namespace {

constexpr std::string_view userCardProvider = "user";

std::optional<std::string> firstPresent(std::initializer_list<std::optional<std::string>> sources)
{
    for (const auto& source : sources) {
        if (source) {
            return source;
        }
    }
    return std::nullopt;
}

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

bool isImageKind(const std::string& kind)
{
    static constexpr std::array<std::string_view, 10> kinds{
        "cardSmall",    "cardLarge",      "setLogo",         "setSymbol", "seriesLogo",
        "scanOriginal", "scanNormalized", "scanRecognition", "species",   "collectionPhoto",
    };
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

} // namespace

void SyncStore::applyUserCreatedCardRecord(const PersonalSyncRecord& record)
{
    if (record.deleted) {
        persistIncomingTombstone(record);
        return;
    }
    if (acknowledgeUnchanged(record)) {
        return;
    }
    const auto& fields = record.fields;
    const auto field = [&](const char* key) { return SyncStoreSupport::field(fields, key); };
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
    set.officialCardCount = SyncStoreSupport::integerText(field("setTotal"));
    set.totalCardCount = set.officialCardCount;
    const auto setID = catalogStore.upsertSet(CatalogIngestSet(set), seriesID, userCardProvider);

    CatalogIngestCardData card;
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
    card.hp = SyncStoreSupport::integerText(field("hp"));
    card.retreat = SyncStoreSupport::integerText(field("retreat"));
    card.types = splitCardTypes(field("types"));
    card.updatedAt = record.updatedAt.empty() ? std::nullopt : ISO8601::date(record.updatedAt);
    card.variants.normal = true;
    card.isFullyHydrated = true;
    catalogStore.upsertCard(CatalogIngestCard(card), setID, userCardProvider, std::nullopt, true);
    m_outbox.upsertEntityMetadata(record, false);
    m_outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
}

void SyncStore::applyPersonalImageMetadata(const PersonalSyncRecord& record)
{
    const auto& fields = record.fields;
    const auto itemID = SyncStoreSupport::field(fields, "itemID");
    if (record.deleted) {
        if (itemID) {
            m_db.run("UPDATE collection_items SET user_photo_image_id = NULL WHERE id = ? AND user_photo_image_id = ?;",
                     bindValues(*itemID, record.recordName));
        }
        m_db.run("DELETE FROM card_images WHERE id = ?;", bindValues(record.recordName));
        persistIncomingTombstone(record);
        return;
    }
    if (acknowledgeUnchanged(record)) {
        return;
    }
    auto cardID = SyncStoreSupport::field(fields, "cardID");
    if (!cardID && itemID) {
        if (const auto item = CollectionStore(m_db).collectionItem(CollectionItemID(*itemID))) {
            cardID = item->cardID.rawValue();
        }
    }
    const auto kindField = SyncStoreSupport::field(fields, "kind");
    const std::string kind = kindField && isImageKind(*kindField) ? *kindField : "collectionPhoto";
    const std::string provider = SyncStoreSupport::field(fields, "provider").value_or("local");
    const auto path =
        record.asset ? std::optional(record.asset->relativePath) : SyncStoreSupport::field(fields, "relativePath");
    const auto checksum = record.asset ? std::optional(record.asset->checksum) : record.checksum;
    const std::string mimeType = SyncStoreSupport::field(fields, "mimeType").value_or("image/jpeg");
    const auto now = ISO8601::nowString();
    m_db.run("INSERT INTO card_images (\n    id, card_id, set_id, kind, provider, remote_url, local_relative_path, "
             "checksum_sha256,\n    width, height, mime_type, created_at, updated_at\n) VALUES (?, ?, ?, ?, ?, ?, ?, "
             "?, ?, ?, ?, ?, ?)\nON CONFLICT(id) DO UPDATE SET\n    remote_url = excluded.remote_url,\n    "
             "local_relative_path = COALESCE(excluded.local_relative_path, card_images.local_relative_path),\n    "
             "checksum_sha256 = COALESCE(excluded.checksum_sha256, card_images.checksum_sha256),\n    width = "
             "COALESCE(excluded.width, card_images.width),\n    height = COALESCE(excluded.height, "
             "card_images.height),\n    mime_type = COALESCE(excluded.mime_type, card_images.mime_type),\n    "
             "updated_at = excluded.updated_at;",
             bindValues(record.recordName, cardID, std::nullopt, kind, provider, std::nullopt, path, checksum,
                        std::nullopt, std::nullopt, mimeType, now, now));
    if (itemID) {
        const auto linked = m_db.query("SELECT user_photo_image_id FROM collection_items WHERE id = ?;",
                                       bindValues(*itemID), [](SQLiteStatement& row) { return row.text(0); });
        if (linked.empty() || linked.front() != record.recordName) {
            m_db.run("UPDATE collection_items SET user_photo_image_id = ? WHERE id = ?;",
                     bindValues(record.recordName, *itemID));
        }
    }
    m_outbox.upsertEntityMetadata(record, false);
    m_outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
}

} // namespace tessavane
