#include "data/database/sqlite_database.h"
#include "data/stores/settings/settings_store.h"
#include "support/test_environment.h"

#include <chrono>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

template <typename Record, typename Field>
std::vector<Field> fieldsOf(const std::vector<Record>& records, Field Record::*field)
{
    std::vector<Field> values;
    for (const auto& record : records) {
        values.push_back(record.*field);
    }
    return values;
}

class MetadataQueriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.open();
        database.ensureSchema("1.0.0");
    }

    void insertImage(const std::string& values)
    {
        database.execute("INSERT INTO card_images (id, card_id, set_id, kind, provider, remote_url, "
                         "local_relative_path, checksum_sha256, width, height, mime_type, perceptual_hash, created_at, "
                         "updated_at) VALUES " +
                         values + ";");
    }

    tessavane::testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "catalog.sqlite"};
};

TEST_F(MetadataQueriesTest, MetadataReadsOneKey)
{
    EXPECT_FALSE(SettingsStore(database).metadata("never_written").has_value());
    EXPECT_EQ(SettingsStore(database).metadata("application_version"), "1.0.0");
}

TEST_F(MetadataQueriesTest, SeededTaxonomiesComeInTheirOrder)
{
    EXPECT_EQ(fieldsOf(SettingsStore(database).taxonomyConditions(), &Condition::code),
              (std::vector<std::string>{"mint", "near_mint", "lightly_played", "moderately_played", "heavily_played",
                                        "damaged"}));
    EXPECT_EQ(SettingsStore(database).taxonomyConditions().front(), (Condition{"cond-mint", "mint", "Mint", 1}));
    EXPECT_EQ(fieldsOf(SettingsStore(database).taxonomyGradingCompanies(), &GradingCompany::name),
              (std::vector<std::string>{"BGS", "CGC", "PSA"}));
    EXPECT_TRUE(SettingsStore(database).taxonomyRarities().empty());

    const auto marketplaces = SettingsStore(database).taxonomyMarketplaces();
    EXPECT_EQ(fieldsOf(marketplaces, &Marketplace::name),
              (std::vector<std::string>{"Cardmarket", "PriceCharting", "TCGplayer", "eBay"}));
    const auto& ebay = marketplaces.back();
    EXPECT_EQ(ebay.id, MarketplaceID("mkt-ebay"));
    EXPECT_FALSE(ebay.supportsPricing);
    EXPECT_TRUE(ebay.supportsListings);
    EXPECT_FALSE(ebay.supportsExactMapping);
    EXPECT_TRUE(ebay.isEnabled);
    EXPECT_EQ(ebay.region, "US");
    EXPECT_EQ(ebay.defaultCurrency, "USD");
    ASSERT_TRUE(ebay.baseURL.has_value());
    EXPECT_EQ(ebay.baseURL->rfind("https://", 0), 0u);
    EXPECT_FALSE(ebay.providerMetadata.has_value());
    EXPECT_TRUE(marketplaces.front().supportsPricing);
}

TEST_F(MetadataQueriesTest, RowsWithMissingOrBadValuesMapToAbsentFields)
{
    database.execute("INSERT INTO rarities (id, provider, provider_rarity_id, name, code, sort_order) VALUES "
                     "('r-b', NULL, NULL, 'Rare', NULL, 2), ('r-a', 'tcgdex', 'x', 'Common', 'C', 2), "
                     "('r-c', 'tcgdex', NULL, 'Zeta', NULL, 1);"
                     "UPDATE marketplaces SET base_url = 'not a url', enabled = 0 WHERE id = 'mkt-ebay';");
    EXPECT_EQ(SettingsStore(database).taxonomyRarities(),
              (std::vector<Rarity>{{"r-c", "tcgdex", std::nullopt, "Zeta", std::nullopt, 1},
                                   {"r-a", "tcgdex", "x", "Common", "C", 2},
                                   {"r-b", std::nullopt, std::nullopt, "Rare", std::nullopt, 2}}));
    const auto ebay = SettingsStore(database).taxonomyMarketplaces().back();
    EXPECT_FALSE(ebay.baseURL.has_value());
    EXPECT_FALSE(ebay.isEnabled);
}

TEST_F(MetadataQueriesTest, ImageRecordMapsEveryColumn)
{
    insertImage(
        "('img-1', NULL, NULL, 'setLogo', 'tcgdex', 'https://assets.example/logo.png', 'Images/Sets/s/logo.png', "
        "'abc', 200, 100, 'image/png', 'ff00', '2026-03-01T10:00:00.000Z', '2026-03-02T10:00:00.000Z')");
    const auto record = SettingsStore(database).imageRecord("img-1");
    ASSERT_TRUE(record.has_value());
    CardImageRecord expected;
    expected.id = ImageID("img-1");
    expected.kind = ImageKind::setLogo;
    expected.provider = "tcgdex";
    expected.remoteURL = "https://assets.example/logo.png";
    expected.localRelativePath = "Images/Sets/s/logo.png";
    expected.checksumSHA256 = "abc";
    expected.width = 200;
    expected.height = 100;
    expected.mimeType = "image/png";
    expected.perceptualHash = "ff00";
    expected.createdAt = *ISO8601::date("2026-03-01T10:00:00.000Z");
    expected.updatedAt = *ISO8601::date("2026-03-02T10:00:00.000Z");
    EXPECT_EQ(*record, expected);
    EXPECT_FALSE(SettingsStore(database).imageRecord("img-unknown").has_value());
}

TEST_F(MetadataQueriesTest, ImageRecordFallsBackForUnknownKindAndBadDates)
{
    insertImage("('img-2', NULL, NULL, 'poster', NULL, 'nowhere', NULL, NULL, NULL, NULL, NULL, NULL, 'garbage', '')");
    const auto before = std::chrono::system_clock::now();
    const auto record = SettingsStore(database).imageRecord("img-2");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->kind, ImageKind::cardLarge);
    EXPECT_FALSE(record->remoteURL.has_value());
    EXPECT_FALSE(record->width.has_value());
    EXPECT_FALSE(record->cardID.has_value());
    EXPECT_GE(record->createdAt, before - 1s);
    EXPECT_GE(record->updatedAt, before - 1s);
}

TEST_F(MetadataQueriesTest, MarkImageLocalKeepsStoredValuesThatAreNotGiven)
{
    insertImage("('img-3', NULL, NULL, 'cardSmall', NULL, NULL, NULL, 'old-sum', 10, 20, NULL, NULL, "
                "'2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')");

    SettingsStore(database).markImageLocal("Images/Cards/c/small.webp", std::nullopt, std::nullopt, "img-3");
    auto record = SettingsStore(database).imageRecord("img-3");
    EXPECT_EQ(record->localRelativePath, "Images/Cards/c/small.webp");
    EXPECT_EQ(record->checksumSHA256, "old-sum");
    EXPECT_EQ(record->width, 10);
    EXPECT_EQ(record->height, 20);
    EXPECT_GT(record->updatedAt, *ISO8601::date("2026-01-01T00:00:00.000Z"));
    EXPECT_EQ(record->createdAt, *ISO8601::date("2026-01-01T00:00:00.000Z"));

    SettingsStore(database).markImageLocal("Images/Cards/c/large.webp", "new-sum",
                                           std::pair<std::int64_t, std::int64_t>{734, 1024}, "img-3");
    record = SettingsStore(database).imageRecord("img-3");
    EXPECT_EQ(record->localRelativePath, "Images/Cards/c/large.webp");
    EXPECT_EQ(record->checksumSHA256, "new-sum");
    EXPECT_EQ(record->width, 734);
    EXPECT_EQ(record->height, 1024);

    EXPECT_NO_THROW(SettingsStore(database).markImageLocal("x", std::nullopt, std::nullopt, "img-unknown"));
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM card_images;"), 1);
}

} // namespace
} // namespace tessavane
