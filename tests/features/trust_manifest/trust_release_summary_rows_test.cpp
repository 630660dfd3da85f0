#include "domain/services/license/product_legal.h"
#include "features/trust_manifest/trust_release_summary_rows.h"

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
    EXPECT_EQ(TrustReleaseSummaryRows::rows(snapshot, "Not installed"),
              (std::vector<Row>{{"Installed App Version", "1.4 (52)"},
                                {"Latest Published App Version", "Not published"},
                                {"Installed Catalog Version", "Not installed"},
                                {"Latest Published Catalog Version", "Not published"},
                                {"Last Checked", "Not published"}}));

    snapshot.publishedAppVersion = "1.5";
    snapshot.publishedCatalogRelease = "r000009";
    snapshot.publishedCatalogSchema = 7;
    const auto rows = TrustReleaseSummaryRows::rows(snapshot, "r000008");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1].value, "1.5");
    EXPECT_EQ(rows[3].value, "r000009");
    EXPECT_EQ(rows[4], (Row{"Catalog Schema", "7"}));
}

TEST(TrustReleaseSummaryRowsTest, LegalLinksTakeOnlyHttpsManifestPagesAndFallBackToTheBuiltInOnes)
{
    const auto builtIn = TrustLegalLinkList::links({});
    ASSERT_EQ(builtIn.size(), 3u);
    EXPECT_EQ(builtIn[0].url, ProductLegal::termsURL());
    EXPECT_EQ(builtIn[1].url, ProductLegal::privacyPolicyURL());
    EXPECT_EQ(builtIn[2].url, ProductLegal::supportURL());

    TrustPublicLinks manifest;
    manifest.terms = "https://legal.example.test/terms";
    manifest.privacy = "http://legal.example.test/privacy";
    manifest.license = "javascript:alert(1)";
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
