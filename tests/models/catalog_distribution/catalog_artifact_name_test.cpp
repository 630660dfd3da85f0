/*
 * Checks that a download URL yields its last path segment as a local file name only when that
 * segment is plain, and a fixed name otherwise. Each URL is tried for both checksum subjects,
 * because the fixed name depends on the subject.
 */
#include "models/catalog_distribution/catalog_artifact_name.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// One URL with the name expected for the downloaded package and for the database; the two differ
// only where the fallback applies.
struct ArtifactNameCase {
    const char* url;
    const char* package;
    const char* database;
};

TEST(CatalogArtifactNameTest, KeepsPlainNamesAndFallsBackForEverythingElse)
{
    const ArtifactNameCase cases[] = {
        {"https://example.org/releases/catalog-r202405.zip", "catalog-r202405.zip", "catalog-r202405.zip"},
        {"https://example.org/r/catalog_r202405.sqlite?token=1#x", "catalog_r202405.sqlite", "catalog_r202405.sqlite"},
        // Letters and digits of any script are kept.
        {"https://example.org/%E3%82%AB%E3%82%BF%E3%83%AD%E3%82%B0.zip", "カタログ.zip", "カタログ.zip"},
        {"https://example.org/r2024%2005.zip", "catalog-release.zip", "catalog.sqlite"},
        {"https://example.org/r2024 05.zip", "catalog-release.zip", "catalog.sqlite"},
        {"https://example.org/a/..", "catalog-release.zip", "catalog.sqlite"},
        {"https://example.org/a/.", "catalog-release.zip", "catalog.sqlite"},
        {"https://example.org/a/", "catalog-release.zip", "catalog.sqlite"},
        {"https://example.org", "catalog-release.zip", "catalog.sqlite"},
        {"https://example.org/%2E%2E", "catalog-release.zip", "catalog.sqlite"},
        {"https://example.org/a%2Fb.zip", "catalog-release.zip", "catalog.sqlite"},
        {"https://example.org/bad%zz.zip", "catalog-release.zip", "catalog.sqlite"},
        {"https://example.org/%FF.zip", "catalog-release.zip", "catalog.sqlite"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.url);
        // The segment is judged after percent-decoding, with query and fragment removed. So
        // "%2E%2E" is refused as "..", "a%2Fb.zip" for its hidden slash, and "%FF" because it is
        // not valid UTF-8.
        EXPECT_EQ(CatalogArtifactName::sanitized(item.url, ChecksumSubject::downloadedArtifact), item.package);
        EXPECT_EQ(CatalogArtifactName::sanitized(item.url, ChecksumSubject::catalogDatabase), item.database);
    }
}

} // namespace
} // namespace tessavane
