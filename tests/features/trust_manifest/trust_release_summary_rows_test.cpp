/*
 * Checks the label and value rows made from a trust manifest snapshot, and the list of legal links
 * made from a manifest's public links. The row tests fill a snapshot by hand, with or without a
 * catalog channel check, and compare rows by position, so a change in row order fails them too.
 * The link test compares the built-in list with one where a manifest supplies some of the pages.
 */
#include "features/trust_manifest/trust_release_summary_rows.h"
#include "foundation/time/date_display_format.h"
#include "services/license/product_legal.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Row = TrustReleaseSummaryRows::Row;
using Link = TrustLegalLinkList::Link;

TEST(TrustReleaseSummaryRowsTest, UnpublishedVersionsAndANeverCheckedManifestReadNotPublished)
{
    TrustManifestSnapshot snapshot;
    snapshot.installedAppVersion = "1.4";
    snapshot.installedAppBuild = "52";
    // Version and build are joined as "1.4 (52)". Without a published schema there are five rows,
    // and the schema row is left out, not shown as unpublished.
    EXPECT_EQ(TrustReleaseSummaryRows::rows(snapshot, "Not installed"),
              (std::vector<Row>{{"Installed App Version", "1.4 (52)"},
                                {"Latest Published App Version", "Not published"},
                                {"Installed Catalog Version", "Not installed"},
                                {"Latest Published Catalog Version", "Not published"},
                                {"Last Checked", "Not published"}}));

    snapshot.publishedAppVersion = "1.5";
    snapshot.publishedCatalogRelease = "r000009";
    // A schema value adds a sixth row at index 4, after the two catalog versions.
    snapshot.publishedCatalogSchema = 7;
    const auto rows = TrustReleaseSummaryRows::rows(snapshot, "r000008");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1].value, "1.5");
    EXPECT_EQ(rows[3].value, "r000009");
    EXPECT_EQ(rows[4], (Row{"Catalog Schema", "7"}));
}

TEST(TrustReleaseSummaryRowsTest, TheLatestCatalogAndTheLastCheckComeFromTheNewerOfTheChannelAndTheManifest)
{
    const Timestamp morning = ISO8601::date("2026-03-02T08:00:00Z").value();
    const Timestamp evening = ISO8601::date("2026-03-02T20:00:00Z").value();
    TrustManifest placeholder;
    placeholder.catalog.release = "r000000";
    TrustManifest offering = placeholder;
    offering.catalog.release = "r000003";
    offering.catalog.sizeBytes = 4096;

    struct Case {
        const char* name;
        std::optional<TrustManifest> manifest;
        std::optional<Timestamp> fetched;
        std::optional<CatalogChannelCheck> channel;
        std::string latest;
        std::string checked;
    };
    const std::string notPublished = "Not published";
    const Case cases[] = {
        {"the shipped placeholder, never fetched", placeholder, std::nullopt, std::nullopt, notPublished, notPublished},
        {"a channel read beside the placeholder", placeholder, std::nullopt, CatalogChannelCheck{"r000001", morning},
         "r000001", DateDisplayFormat::abbreviatedDateShortTime(morning)},
        {"a channel listing nothing", placeholder, std::nullopt, CatalogChannelCheck{std::nullopt, morning},
         notPublished, DateDisplayFormat::abbreviatedDateShortTime(morning)},
        {"a fetched manifest newer than the channel", offering, evening, CatalogChannelCheck{"r000002", morning},
         "r000003", DateDisplayFormat::abbreviatedDateShortTime(evening)},
        {"a channel newer than the fetched manifest", offering, morning, CatalogChannelCheck{"r000004", evening},
         "r000004", DateDisplayFormat::abbreviatedDateShortTime(evening)},
    };
    for (const auto& c : cases) {
        TrustManifestSnapshot snapshot;
        snapshot.effective = c.manifest;
        // The release is filled in for the placeholder as well, so the row cannot simply repeat
        // it: r000000 with no fetch must read "Not published". Every case carries a manifest,
        // which the dereference relies on.
        snapshot.publishedCatalogRelease = c.manifest->catalog.release;
        snapshot.lastSuccessfulRefresh = c.fetched;
        const auto rows = TrustReleaseSummaryRows::rows(snapshot, "r000001", c.channel);
        ASSERT_EQ(rows.size(), 5u) << c.name;
        EXPECT_EQ(rows[3], (Row{"Latest Published Catalog Version", c.latest})) << c.name;
        EXPECT_EQ(rows[4], (Row{"Last Checked", c.checked})) << c.name;
    }
}

TEST(TrustReleaseSummaryRowsTest, LegalLinksTakeOnlyHttpsManifestPagesAndFallBackToTheBuiltInOnes)
{
    // With no manifest links the list is exactly terms, privacy and support, in that order.
    const auto builtIn = TrustLegalLinkList::links({});
    ASSERT_EQ(builtIn.size(), 3u);
    EXPECT_EQ(builtIn[0].url, ProductLegal::termsURL());
    EXPECT_EQ(builtIn[1].url, ProductLegal::privacyPolicyURL());
    EXPECT_EQ(builtIn[2].url, ProductLegal::supportURL());

    TrustPublicLinks manifest;
    manifest.terms = "https://legal.example.test/terms";
    // A plain http address is refused, so the privacy entry keeps its built-in page.
    manifest.privacy = "http://legal.example.test/privacy";
    // This has no built-in page to fall back to, so the refused address leaves no entry at all.
    manifest.license = "javascript:alert(1)";
    // Documentation is not among the three built-in entries; a valid https address adds it as a
    // fourth, at the end. The website address below is https too, yet gives no entry.
    manifest.documentation = "https://docs.example.test/";
    manifest.website = "https://example.test/";
    const auto links = TrustLegalLinkList::links(manifest);
    std::vector<std::string> urls;
    for (const auto& link : links) {
        urls.push_back(link.url);
    }
    EXPECT_EQ(urls, (std::vector<std::string>{"https://legal.example.test/terms", *ProductLegal::privacyPolicyURL(),
                                              *ProductLegal::supportURL(), "https://docs.example.test/"}));
}

} // namespace
} // namespace tessavane
