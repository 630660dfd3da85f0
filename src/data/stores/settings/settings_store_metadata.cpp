#include "data/stores/settings/settings_store.h"
#include "foundation/time/iso8601.h"

#include <chrono>

namespace tessavane {
namespace {

Timestamp dateOrNow(const SQLiteStatement& row, int column)
{
    return row.date(column).value_or(std::chrono::system_clock::now());
}

std::optional<int> optionalInt(const SQLiteStatement& row, int column)
{
    const auto value = row.optionalInt64(column);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

// NULL and zero are false.
bool storedFlag(const SQLiteStatement& row, int column)
{
    return row.optionalInt64(column).value_or(0) != 0;
}

CardImageRecord cardImageRecord(const SQLiteStatement& row)
{
    CardImageRecord record;
    record.id = ImageID(row.string(0));
    if (const auto cardID = row.text(1)) {
        record.cardID = CardID(*cardID);
    }
    if (const auto setID = row.text(2)) {
        record.setID = SetID(*setID);
    }
    record.kind = imageKindFromString(row.string(3)).value_or(ImageKind::cardLarge);
    record.provider = row.text(4);
    record.remoteURL = row.url(5);
    record.localRelativePath = row.text(6);
    record.checksumSHA256 = row.text(7);
    record.width = optionalInt(row, 8);
    record.height = optionalInt(row, 9);
    record.mimeType = row.text(10);
    record.perceptualHash = row.text(11);
    record.createdAt = dateOrNow(row, 12);
    record.updatedAt = dateOrNow(row, 13);
    return record;
}

} // namespace

std::optional<std::string> SettingsStore::metadata(std::string_view key)
{
    return m_db.queryOne(
        "SELECT value FROM database_metadata WHERE key = ?;",
        [&](SQLiteStatement& statement) { statement.bind(key, 1); },
        [](SQLiteStatement& row) { return row.string(0); });
}

std::vector<Rarity> SettingsStore::taxonomyRarities()
{
    return m_db.query(
        "SELECT id, provider, provider_rarity_id, name, code, sort_order FROM rarities ORDER BY sort_order, "
        "name;",
        {}, [](SQLiteStatement& row) {
            return Rarity{RarityID(row.string(0)), row.text(1), row.text(2), row.string(3), row.text(4), row.int64(5)};
        });
}

std::vector<Condition> SettingsStore::taxonomyConditions()
{
    return m_db.query("SELECT id, code, name, sort_order FROM conditions ORDER BY sort_order;", {},
                      [](SQLiteStatement& row) {
                          return Condition{ConditionID(row.string(0)), row.string(1), row.string(2), row.int64(3)};
                      });
}

std::vector<GradingCompany> SettingsStore::taxonomyGradingCompanies()
{
    return m_db.query("SELECT id, code, name FROM grading_companies ORDER BY name;", {}, [](SQLiteStatement& row) {
        return GradingCompany{GradingCompanyID(row.string(0)), row.string(1), row.string(2)};
    });
}

std::vector<Marketplace> SettingsStore::taxonomyMarketplaces()
{
    return m_db.query(
        "SELECT id, code, name, base_url, search_url_template, region, default_currency, supports_pricing, "
        "supports_listings, supports_exact_mapping, enabled, provider_metadata FROM marketplaces ORDER BY "
        "name;",
        {}, [](SQLiteStatement& row) {
            Marketplace marketplace;
            marketplace.id = MarketplaceID(row.string(0));
            marketplace.code = row.string(1);
            marketplace.name = row.string(2);
            marketplace.baseURL = row.url(3);
            marketplace.searchURLTemplate = row.text(4);
            marketplace.region = row.text(5);
            marketplace.defaultCurrency = row.text(6);
            marketplace.supportsPricing = storedFlag(row, 7);
            marketplace.supportsListings = storedFlag(row, 8);
            marketplace.supportsExactMapping = storedFlag(row, 9);
            // A marketplace is enabled unless the column says otherwise.
            marketplace.isEnabled = row.optionalInt64(10).value_or(1) != 0;
            marketplace.providerMetadata = row.text(11);
            return marketplace;
        });
}

std::optional<CardImageRecord> SettingsStore::imageRecord(const ImageID& id)
{
    return m_db.queryOne(
        "SELECT id, card_id, set_id, kind, provider, remote_url, local_relative_path, checksum_sha256, "
        "width, height, mime_type, perceptual_hash, created_at, updated_at FROM card_images WHERE id = ?;",
        [&](SQLiteStatement& statement) { statement.bind(std::string_view(id.rawValue()), 1); },
        [](SQLiteStatement& row) { return cardImageRecord(row); });
}

void SettingsStore::markImageLocal(std::string_view path, const std::optional<std::string>& checksum,
                                   std::optional<std::pair<std::int64_t, std::int64_t>> dimensions, const ImageID& id)
{
    m_db.run("UPDATE card_images SET local_relative_path = ?, checksum_sha256 = COALESCE(?, checksum_sha256), width = "
             "COALESCE(?, width), height = COALESCE(?, height), updated_at = ? WHERE id = ?;",
             [&](SQLiteStatement& statement) {
                 statement.bind(path, 1);
                 statement.bind(checksum, 2);
                 if (dimensions) {
                     statement.bind(dimensions->first, 3);
                     statement.bind(dimensions->second, 4);
                 } else {
                     statement.bindNull(3);
                     statement.bindNull(4);
                 }
                 statement.bind(std::string_view(ISO8601::nowString()), 5);
                 statement.bind(std::string_view(id.rawValue()), 6);
             });
}

void SettingsStore::setMetadata(std::string_view value, std::string_view key)
{
    m_db.run("INSERT OR REPLACE INTO database_metadata (key, value) VALUES (?, ?);", [&](SQLiteStatement& statement) {
        statement.bind(key, 1);
        statement.bind(value, 2);
    });
}

} // namespace tessavane
