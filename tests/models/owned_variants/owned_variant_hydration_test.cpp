#include "foundation/json/json_coding.h"
#include "models/owned_variants/owned_variant_export_record.h"
#include "models/owned_variants/owned_variant_hydration.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

TEST(OwnedVariantHydrationModelTest, EnrichmentHashReadsOnlyItsElevenKeysInOrder)
{
    const std::map<std::string, std::string> empty;
    EXPECT_EQ(OwnedVariantSync::enrichmentHash(empty),
              "bd4ec563ca0ae7c924c4f7715a0fe743c4d4faa773d0798d7406479d9aa9f556");
    // Other keys do not count, and a missing key hashes as an empty one.
    EXPECT_EQ(OwnedVariantSync::enrichmentHash({{"variantID", "x"}, {"cardID", ""}}),
              OwnedVariantSync::enrichmentHash(empty));

    const std::map<std::string, std::string> variant{
        {"recordKind", "variant"}, {"cardID", "card.tcgdex.swsh3-136"}, {"provenance", "provider_confirmed"}};
    const auto hash = OwnedVariantSync::enrichmentHash(variant);
    EXPECT_EQ(hash.size(), 64U);
    for (const char* key : {"recordKind", "cardID", "provider", "providerCardID", "providerVariantKey", "displayName",
                            "provenance", "providerUpdatedAt", "hydratedAt", "documentChecksum", "hydrationStatus"}) {
        auto changed = variant;
        changed[key] += "=\n";
        EXPECT_NE(OwnedVariantSync::enrichmentHash(changed), hash) << key;
    }
}

TEST(OwnedVariantHydrationModelTest, StalenessStartsExactlyAtOneHundredEightyDays)
{
    const auto now = *ISO8601::date("2026-06-30T12:00:00.000Z");
    const auto stamp = [&](std::chrono::seconds ago) { return ISO8601::string(now - ago); };
    struct Case {
        std::optional<std::string> hydratedAt;
        bool stale;
    };
    const std::vector<Case> cases{
        {stamp(15'552'000s), true}, {stamp(15'551'999s), false}, {stamp(20'000'000s), true}, {stamp(-3600s), false},
        {std::nullopt, false},      {std::string(), false},      {"yesterday", false},
    };
    for (const auto& [hydratedAt, stale] : cases) {
        EXPECT_EQ(OwnedVariantHydrationPolicy::isStale(hydratedAt, now), stale) << hydratedAt.value_or("<none>");
    }
}

TEST(OwnedVariantHydrationModelTest, RetryDelayDoublesFromTheSecondClaimUpToTheEighth)
{
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases{
        {0, 60}, {1, 60}, {2, 120}, {3, 240}, {4, 480}, {5, 960}, {6, 1920}, {7, 3840}, {8, 7680}, {50, 7680},
    };
    for (const auto& [attempts, seconds] : cases) {
        EXPECT_EQ(OwnedVariantHydrationPolicy::retryDelay(attempts).count(), seconds) << attempts;
    }
    EXPECT_EQ(OwnedVariantHydrationPolicy::truncatedError(std::string(600, 'x')), std::string(500, 'x'));
    // Characters, not bytes: "é" takes two bytes and counts once.
    std::string accents;
    for (int index = 0; index < 501; ++index) {
        accents += "é";
    }
    EXPECT_EQ(OwnedVariantHydrationPolicy::truncatedError(accents), accents.substr(0, 1000));
}

TEST(OwnedVariantHydrationModelTest, IdentityTableAndRawValuesMatchExactly)
{
    EXPECT_EQ(OwnedVariantIdentity::displayName("reverse"), "Reverse Holofoil");
    EXPECT_EQ(OwnedVariantIdentity::displayName("first_edition"), "First Edition");
    EXPECT_EQ(OwnedVariantIdentity::displayName("Holo"), "Holo");
    EXPECT_EQ(OwnedVariantIdentity::attributeID("promotional"), "var-promo");
    EXPECT_EQ(OwnedVariantIdentity::attributeID("first-edition"), std::nullopt);
    EXPECT_EQ(OwnedVariantIdentity::attributeID("Normal"), std::nullopt);

    const auto none = OwnedVariantIdentity::flags({});
    ASSERT_EQ(none.size(), 5U);
    EXPECT_EQ(none[3], (std::pair<std::string, bool>{"first_edition", false}));
    const auto some = OwnedVariantIdentity::flags({.holo = true, .promo = true});
    EXPECT_TRUE(some[1].second && some[4].second && !some[0].second);

    EXPECT_EQ(ownedVariantHydrationStatus("in_flight"), OwnedVariantHydrationStatus::inFlight);
    EXPECT_EQ(ownedVariantHydrationStatus("inFlight"), std::nullopt);
    EXPECT_EQ(toString(OwnedVariantHydrationStatus::temporaryFailure), "temporary_failure");
    EXPECT_EQ(ownedVariantProvenance("provider_rejected"), OwnedVariantProvenance::providerRejected);
    EXPECT_EQ(ownedVariantProvenance("confirmed"), std::nullopt);
}

TEST(OwnedVariantHydrationModelTest, ExportRecordWritesOptionalKeysOnlyWithAValue)
{
    const OwnedVariantExportRecord record{.cardID = "card.tcgdex.swsh3-136",
                                          .provider = "tcgdex",
                                          .providerCardID = "swsh3-136",
                                          .variantID = "card.tcgdex.swsh3-136.variant.holo",
                                          .providerVariantKey = "holo",
                                          .displayName = "Holofoil",
                                          .provenance = "provider_confirmed",
                                          .hydratedAt = "2026-01-02T03:04:05.000Z"};
    const auto json = OwnedVariantExportCoding::encode(record);
    EXPECT_EQ(json.size(), 8U);
    EXPECT_FALSE(json.contains("documentChecksum"));
    EXPECT_EQ(OwnedVariantExportCoding::decode(json), record);

    auto withExtra = json;
    withExtra["unknown"] = 1;
    withExtra.erase("hydratedAt");
    auto withoutTime = record;
    withoutTime.hydratedAt.reset();
    EXPECT_EQ(OwnedVariantExportCoding::decode(withExtra), withoutTime);

    auto missing = json;
    missing.erase("variantID");
    EXPECT_THROW(OwnedVariantExportCoding::decode(missing), JSONCoding::DecodingError);
    auto wrongType = json;
    wrongType["provenance"] = 3;
    EXPECT_THROW(OwnedVariantExportCoding::decode(wrongType), JSONCoding::DecodingError);

    const auto document = OwnedVariantExportCoding::encode(
        CatalogEnrichmentExportDocument{.exportedAt = "2026-01-02T03:04:05.000Z", .records = {record}});
    EXPECT_EQ(document.at("format"), "tessavane-catalog-enrichment");
    EXPECT_EQ(document.at("version"), 1);
    EXPECT_EQ(OwnedVariantExportCoding::decodeList(document.at("records")), std::vector{record});
}

} // namespace
} // namespace tessavane
