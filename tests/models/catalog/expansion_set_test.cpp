/*
 * Checks which logo path and fetch URL an ExpansionSet reports, when a SetOverrideRecord counts as
 * empty, and how the extension of an imported logo is normalised. A local logo that is more than
 * whitespace replaces the path built from the set ID and also suppresses the remote fetch.
 */
#include "models/catalog/expansion_set.h"
#include "models/catalog/set_override_record.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

ExpansionSet setWithLogo(std::optional<std::string> localLogo, std::optional<std::string> remoteLogo)
{
    ExpansionSet set;
    set.id = SetID("set.sv1");
    set.localLogoRelativePath = std::move(localLogo);
    set.logoRemoteURL = std::move(remoteLogo);
    return set;
}

TEST(ExpansionSetTest, LogoComesFromTheUsersFileUnlessItIsBlank)
{
    const std::string remote = "https://assets.example/sv1/logo.png";
    const struct {
        std::optional<std::string> localLogo;
        std::string artworkPath;
        std::optional<std::string> fetchURL;
    } cases[] = {
        {std::nullopt, "Images/Sets/set.sv1/logo.png", remote},
        {" \n\t", "Images/Sets/set.sv1/logo.png", remote},
        {"  Images/CatalogArtwork/Sets/set.sv1/logo.jpg \n", "Images/CatalogArtwork/Sets/set.sv1/logo.jpg",
         std::nullopt},
    };
    for (const auto& testCase : cases) {
        const auto set = setWithLogo(testCase.localLogo, remote);
        EXPECT_EQ(set.artworkRelativePath(), testCase.artworkPath);
        EXPECT_EQ(set.providerLogoFetchURL(), testCase.fetchURL);
        // The flag has to agree with the URL: true exactly when there is something to fetch, false
        // once the user's file wins.
        EXPECT_EQ(set.allowsProviderLogoRemoteFetch(), testCase.fetchURL.has_value());
    }
}

TEST(SetOverrideRecordTest, BlankTextsAndTheLogoAreNoMetadataOverride)
{
    SetOverrideRecord record;
    record.setID = SetID("set.sv1");
    record.name = "   ";
    EXPECT_FALSE(record.hasMetadataOverride());
    EXPECT_TRUE(record.isEmpty());

    record.localLogoRelativePath = "Images/CatalogArtwork/Sets/set.sv1/logo.png";
    // The two predicates are not opposites. A logo alone makes the record non-empty, yet it is
    // still no metadata override.
    EXPECT_FALSE(record.hasMetadataOverride());
    EXPECT_FALSE(record.isEmpty());
    record.localLogoRelativePath = "\n ";
    EXPECT_TRUE(record.isEmpty());

    // Unlike the name, an ID counts by its presence, so even an empty SeriesID is an override.
    record.seriesID = SeriesID("");
    EXPECT_TRUE(record.hasMetadataOverride());
}

TEST(CatalogSetPresentationTest, SanitizesImportedLogoExtensions)
{
    // Outer dots and case are dropped first: ".JPEG" becomes "jpeg" and then "jpg". Unsupported or
    // empty extensions fall back to "png".
    const std::pair<const char*, const char*> cases[] = {
        {".JPEG", "jpg"}, {"jpg", "jpg"},   {".png.", "png"}, {"gif", "png"}, {"HEIF", "heic"},
        {"heic", "heic"}, {"WebP", "webp"}, {"", "png"},      {"...", "png"}, {"tar.gz", "png"},
    };
    for (const auto& [extension, expected] : cases) {
        EXPECT_EQ(CatalogSetPresentation::sanitizedExtension(extension), expected) << extension;
    }
    EXPECT_EQ(CatalogSetPresentation::userArtworkRelativePath(SetID("set.sv1"), "Png"),
              "Images/CatalogArtwork/Sets/set.sv1/logo.png");
}

} // namespace
} // namespace tessavane
