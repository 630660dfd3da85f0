/*
 * Follows a release offer from the trust manifest to the decision whether this application may use
 * it, and on to the phase that carries it. The offer copies the catalog entry, the compatibility
 * rule weighs its schema and version window, and phases hold the offer as payload where their case
 * has one. Failures are checked for the text they give. Equality matters throughout, because
 * phases and offers are compared as whole values.
 */
#include "models/catalog_distribution/catalog_release_compatibility.h"
#include "models/catalog_distribution/catalog_release_phase.h"
#include "models/trust_manifest/trust_manifest.h"
#include "models/trust_manifest/trust_manifest_fixture.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Sets just the fields the compatibility rule needs. An empty maximum means that the window has no
// upper end.
CatalogReleaseOffer offerWithWindow(std::string minimum, std::optional<std::string> maximum, std::int64_t schema = 1)
{
    CatalogReleaseOffer offer;
    offer.release = "r202405";
    offer.schemaVersion = schema;
    offer.minimumApplicationVersion = std::move(minimum);
    offer.maximumApplicationVersion = std::move(maximum);
    return offer;
}

TEST(CatalogReleaseOfferTest, CopiesTheCatalogEntryAndKeepsOnlyHTTPSDownloads)
{
    struct Case {
        const char* downloadUrl;
        const char* expected;
    };
    // The scheme is compared without regard to letter case, but the URL is kept as written.
    // Everything that is not HTTPS is replaced by a fixed invalid address, so the offer still
    // exists but has nothing to download.
    const Case cases[] = {
        {"https://example.test/r000123.zip", "https://example.test/r000123.zip"},
        {"HTTPS://example.test/a.zip", "HTTPS://example.test/a.zip"},
        {"http://example.test/a.zip", "invalid://catalog-release"},
        {"not a url", "invalid://catalog-release"},
        {"", "invalid://catalog-release"},
    };
    for (const Case& testCase : cases) {
        // A fresh manifest for each case, so that only the download URL differs. The other
        // expected values come from this fixture and must change with it.
        nlohmann::json document = testing::validManifestJSON();
        document["catalog"]["downloadUrl"] = testCase.downloadUrl;
        const CatalogReleaseOffer offer = CatalogReleaseOffer::fromManifest(TrustManifest::fromJSON(document));
        EXPECT_EQ(offer.downloadURL, testCase.expected) << testCase.downloadUrl;
        EXPECT_EQ(offer.release, "r000123");
        EXPECT_EQ(offer.schemaVersion, 3);
        EXPECT_EQ(offer.sizeBytes, 1024);
        EXPECT_EQ(offer.publishedAt, "2026-03-01");
        EXPECT_EQ(offer.contentType, "application/zip");
        EXPECT_EQ(offer.compression, "zip");
        EXPECT_EQ(offer.minimumApplicationVersion, "1.0.0");
        // The fixture's maximum arrives as an empty string, which is not the same as an absent
        // value; an empty optional would fail here.
        EXPECT_EQ(offer.maximumApplicationVersion, "");
    }
}

TEST(CatalogReleaseCompatibilityTest, DecidesByFirstMatchingRule)
{
    using Decision = CatalogReleaseCompatibility::Decision;
    struct Case {
        CatalogReleaseOffer offer;
        const char* application;
        Decision expected;
    };
    // Both ends of the window are included, so 1.4.0 fits a window from 1.4.0 to 1.4.0 and 1.4.1
    // does not. An unreadable maximum is ignored, but an unreadable minimum or application version
    // requires an update. In the last row "2" equals 2.0.0, as missing parts count as zero.
    const Case cases[] = {
        {offerWithWindow("1.4.0", "1.4.0"), "1.4.0", Decision::compatible},
        {offerWithWindow("1.4.0", "1.4.0"), "1.4.1", Decision::appUpdateRequired},
        {offerWithWindow("1.4.0", "later"), "1.4.1", Decision::compatible},
        {offerWithWindow("1.4.0", std::nullopt), "1.3.9", Decision::appUpdateRequired},
        {offerWithWindow("1.4.0", std::nullopt), "not a version", Decision::appUpdateRequired},
        {offerWithWindow("soon", std::nullopt), "9.0.0", Decision::appUpdateRequired},
        // The schema wins even when the application is outside the window.
        {offerWithWindow("9.0.0", std::nullopt, 2), "1.0.0", Decision::unsupportedSchema},
        {offerWithWindow("1.0", "2"), "2.0.0", Decision::compatible},
    };
    for (const Case& testCase : cases) {
        // The final argument is the schema the application supports, so only the offer with schema
        // 2 is refused on that ground.
        EXPECT_EQ(CatalogReleaseCompatibility::decision(testCase.offer, testCase.application, 1), testCase.expected)
            << testCase.application << " in " << testCase.offer.minimumApplicationVersion << "..."
            << testCase.offer.maximumApplicationVersion.value_or("-");
    }
}

TEST(CatalogReleasePhaseTest, OfferAndInstalledCatalogPerCase)
{
    const CatalogReleaseOffer offer = offerWithWindow("1.0.0", std::nullopt);
    struct Case {
        CatalogReleasePhase phase;
        bool carriesOffer;
        bool reportsInstalled;
    };
    // An available update is the only case here with both an offer and an installed catalog. The
    // working phases from downloading to finishing have neither, so whoever needs the offer later
    // must keep it elsewhere.
    const Case cases[] = {
        {CatalogReleasePhase::notInstalled(offer), true, false},
        {CatalogReleasePhase::offline(offer), true, false},
        {CatalogReleasePhase::offline(), false, false},
        {CatalogReleasePhase::current("r202401"), false, true},
        {CatalogReleasePhase::installedUnversioned(), false, true},
        {CatalogReleasePhase::updateAvailable("r202401", offer), true, true},
        {CatalogReleasePhase::downloading(10, 20), false, false},
        {CatalogReleasePhase::failed(CatalogReleaseFailure::Kind::network, offer), true, false},
        {CatalogReleasePhase::integrityFailed(offer), true, false},
        {CatalogReleasePhase::appUpdateRequired(offer), true, false},
        {CatalogReleasePhase::incompatibleSchema(2, offer), true, false},
        {CatalogReleasePhase::checking(), false, false},
        {CatalogReleasePhase::verifying(), false, false},
        {CatalogReleasePhase::preparing(), false, false},
        {CatalogReleasePhase::installing(), false, false},
        {CatalogReleasePhase::finishing(), false, false},
        {CatalogReleasePhase::invalid(), false, false},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(testCase.phase.offer().has_value(), testCase.carriesOffer) << testCase.phase.caseName();
        // Phases without an offer return an empty optional, which the check above already covers.
        if (testCase.carriesOffer) {
            EXPECT_EQ(testCase.phase.offer(), offer) << testCase.phase.caseName();
        }
        EXPECT_EQ(testCase.phase.reportsInstalledCatalog(), testCase.reportsInstalled) << testCase.phase.caseName();
    }
}

TEST(CatalogReleasePhaseTest, EqualityComparesPayloads)
{
    const CatalogReleaseOffer offer = offerWithWindow("1.0.0", std::nullopt);
    // Differs from the first offer only in its address, which shows that phase equality reaches
    // into the fields of the offer.
    CatalogReleaseOffer other = offer;
    other.downloadURL = "https://example.test/b.zip";

    // A phase made without arguments starts out as checking.
    EXPECT_EQ(CatalogReleasePhase(), CatalogReleasePhase::checking());
    EXPECT_EQ(CatalogReleasePhase::downloading(1, 2), CatalogReleasePhase::downloading(1, 2));
    // An unknown total is not equal to a known one, even when the same number of bytes has
    // arrived.
    EXPECT_NE(CatalogReleasePhase::downloading(1, 2), CatalogReleasePhase::downloading(1, std::nullopt));
    EXPECT_NE(CatalogReleasePhase::notInstalled(offer), CatalogReleasePhase::notInstalled(other));
    // The status code counts as well, so two HTTP failures with the same offer still differ.
    EXPECT_NE(CatalogReleasePhase::failed(CatalogReleaseFailure::http(404), offer),
              CatalogReleasePhase::failed(CatalogReleaseFailure::http(500), offer));
    EXPECT_NE(CatalogReleasePhase::offline(), CatalogReleasePhase::offline(offer));
    EXPECT_NE(CatalogReleasePhase::current("r202401"), CatalogReleasePhase::current("r202402"));
}

TEST(CatalogReleaseFailureTest, TextIsTheCaseNameWithTheHTTPStatus)
{
    EXPECT_EQ(CatalogReleaseFailure::http(404).text(), "http(404)");
    // what() returns a C string, hence the string comparison; the temporary failure lives until
    // the whole expression ends, so the pointer stays valid for it.
    EXPECT_STREQ(CatalogReleaseFailure(CatalogReleaseFailure::Kind::checksumMismatch).what(), "checksumMismatch");
    EXPECT_EQ(CatalogReleaseFailure(CatalogReleaseFailure::Kind::busy).text(), "busy");
}

} // namespace
} // namespace tessavane
