#include "foundation/json/json_coding.h"
#include "models/catalog_transfer/catalog_manifest.h"
#include "models/catalog_transfer/catalog_series_canonicalizer.h"
#include "models/catalog_transfer/catalog_sync_persistent_state.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

TEST(CatalogSeriesCanonicalizerTest, LongestProperPrefix)
{
    const std::unordered_set<std::string> known{"ab", "abc"};
    struct Case {
        std::string_view identifier;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"abc12", "abc"}, {"ab12", "ab"},        {"abd1", std::nullopt}, {"ab", std::nullopt}, {"ab.5", "ab"},
        {"ab-x", "ab"},   {"abc", std::nullopt}, {" ab3 ", "ab"},        {"ab²", "ab"},        {"", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CatalogSeriesCanonicalizer::longestProperPrefix(testCase.identifier, known), testCase.expected)
            << testCase.identifier;
    }
}

TEST(CatalogManifestTest, JSONRoundTripAndRequiredKeys)
{
    CatalogManifest manifest;
    manifest.schemaVersion = 8;
    manifest.catalogVersion = "v2025.03.07.0905";
    manifest.createdAt = *ISO8601::date("2025-03-07T09:05:00.000Z");
    manifest.databaseSize = 4096;
    manifest.checksum = "c";
    manifest.cardCount = 3;
    manifest.source = "tcgdex";
    manifest.contentFingerprint = "f";
    const nlohmann::json encoded = manifest;
    EXPECT_EQ(encoded.size(), 11U);
    EXPECT_EQ(encoded.get<CatalogManifest>(), manifest);

    auto missing = encoded;
    missing.erase("pricingRecordCount");
    EXPECT_THROW(missing.get<CatalogManifest>(), JSONCoding::DecodingError);
}

TEST(CatalogSyncPersistentStateTest, JSONLeavesOutAbsentFields)
{
    const nlohmann::json idle = CatalogSyncPersistentState::idle();
    EXPECT_EQ(JSONCoding::encodeToString(idle), R"({"currentSyncState":"idle"})");

    auto unknownState = JSONCoding::parse(R"({"currentSyncState":"sleeping"})");
    EXPECT_THROW(unknownState.get<CatalogSyncPersistentState>(), JSONCoding::DecodingError);
    auto unknownCode = JSONCoding::parse(R"({"currentSyncState":"failed","lastSyncFailureCode":"oops"})");
    EXPECT_THROW(unknownCode.get<CatalogSyncPersistentState>(), JSONCoding::DecodingError);
}

TEST(CatalogVersionTest, MakeUsesTheCurrentTimeZone)
{
    const auto* previous = std::getenv("TZ");
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("TZ", "UTC", 1);
    tzset();
    const auto version = CatalogVersion::make(*ISO8601::date("2026-01-05T07:03:59.000Z"));
    if (saved) {
        setenv("TZ", saved->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    EXPECT_EQ(version, "v2026.01.05.0703");
}

} // namespace
} // namespace tessavane
