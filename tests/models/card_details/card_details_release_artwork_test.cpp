/*
 * Covers which logos a card's page shows for its set and series, what they are called for
 * accessibility, and which missing images are to be downloaded. The deciding question for the
 * logos is whether set and series are the same thing, judged by their normalized names or by a
 * shared logo URL. If so, one mark stands for both and opens the set; otherwise there are two
 * marks, series first. The download targets are worked out separately from the card's image
 * records.
 */
#include "models/card_details/card_details_release_artwork.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Mark = CardDetailsReleaseMark;

TEST(CardDetailsReleaseArtworkTest, SharesIdentityComparesNormalizedNames)
{
    struct Case {
        const char* set;
        const char* series;
        bool expected;
    };
    // Case, accents, outer whitespace and repeated inner spaces are ignored, so " Pokémon  Go\n"
    // equals "POKEMON go". Names that are blank after trimming do not match, not even each other,
    // as otherwise a missing name would merge two unrelated entries.
    const Case cases[] = {
        {"Base", "base", true},
        {"Base Set", "Base", false},
        {"  ", "", false},
        {"", "", false},
        {" Pokémon  Go\n", "POKEMON go", true},
        {"Jungle", "Base", false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(CardDetailsReleaseArtworkPlan::sharesIdentity(test.set, test.series), test.expected)
            << test.set << " / " << test.series;
    }
}

TEST(CardDetailsReleaseArtworkTest, MarksFollowTheNamesAndLogoURLs)
{
    struct Case {
        const char* name;
        const char* set;
        const char* series;
        std::optional<std::string> setLogo;
        std::optional<std::string> seriesLogo;
        std::vector<Mark> expected;
    };
    // Artwork and destination are separate: this mark shows the series logo but leads to the set.
    const Mark seriesOpeningSet{Mark::Artwork::series, Mark::Destination::set};
    const std::vector<Mark> both{{Mark::Artwork::series, Mark::Destination::series},
                                 {Mark::Artwork::set, Mark::Destination::set}};
    // For namesakes the set's artwork is used just when it alone has a logo; with both logos or
    // none, the series artwork is used. Different names with the same URL, ignoring case, are also
    // merged, since the same picture would appear twice. A missing series logo does not merge
    // different names, as the last row shows.
    const Case cases[] = {
        {"namesake with a series logo",
         "Base",
         "Base",
         "https://x/set.png",
         "https://x/series.png",
         {seriesOpeningSet}},
        {"namesake with only a set logo",
         "Base",
         "Base",
         "https://x/set.png",
         std::nullopt,
         {{Mark::Artwork::set, Mark::Destination::set}}},
        {"namesake without logos", "Base", "Base", std::nullopt, std::nullopt, {seriesOpeningSet}},
        {"logos equal but for case", "Jungle", "Base", "https://X/Logo.png", "https://x/logo.png", {seriesOpeningSet}},
        {"different names, one logo", "Jungle", "Base", "https://x/set.png", std::nullopt, both},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(CardDetailsReleaseArtworkPlan::marks(test.set, test.series, test.setLogo, test.seriesLogo),
                  test.expected)
            << test.name;
    }
}

TEST(CardDetailsReleaseArtworkTest, AccessibilityLabelsNameTheLinkedPage)
{
    using CardDetailsReleaseArtworkPlan::accessibilityLabel;
    // For namesakes the word Set is added, because "Base — Base" would not tell the set from the
    // series.
    EXPECT_EQ(accessibilityLabel("Base", "Base", Mark::Destination::set), "Base — Base Set");
    EXPECT_EQ(accessibilityLabel("Jungle", "Base", Mark::Destination::set), "Base — Jungle");
    EXPECT_EQ(accessibilityLabel("Jungle", "Base", Mark::Destination::series), "Base series");
}

CardImageRecord image(ImageKind kind, std::optional<std::string> url)
{
    CardImageRecord record;
    record.kind = kind;
    record.remoteURL = std::move(url);
    return record;
}

TEST(CardDetailsReleaseArtworkTest, DownloadTargetsTakeSmallThenLargeWithTheLargeFallback)
{
    using Target = CardDetailsMissingArtwork::DownloadTarget;
    const std::string small = "Images/Cards/base1-4/small.webp";
    const std::string large = "Images/Cards/base1-4/large.webp";
    struct Case {
        const char* name;
        std::vector<CardImageRecord> images;
        std::vector<Target> expected;
    };
    // The small URL fills in for the large image when the large record is absent or has no URL,
    // but it keeps the large file path. It does not work the other way: a large record alone
    // yields no small target. Without a usable URL there is no target at all.
    const Case cases[] = {
        {"only a small record",
         {image(ImageKind::cardSmall, "https://s")},
         {{ImageKind::cardSmall, "https://s", small}, {ImageKind::cardLarge, "https://s", large}}},
        {"only a large record",
         {image(ImageKind::cardLarge, "https://l")},
         {{ImageKind::cardLarge, "https://l", large}}},
        {"a large record without URL after a small one",
         {image(ImageKind::cardSmall, "https://s"), image(ImageKind::cardLarge, std::nullopt)},
         {{ImageKind::cardSmall, "https://s", small}, {ImageKind::cardLarge, "https://s", large}}},
        {"a small record without URL", {image(ImageKind::cardSmall, std::nullopt)}, {}},
        {"no records", {}, {}},
    };
    for (const Case& test : cases) {
        CatalogCardDetail detail;
        // The target paths are built from this id, so it has to match the folder in the paths
        // above.
        detail.card.id = CardID("base1-4");
        detail.images = test.images;
        EXPECT_EQ(CardDetailsMissingArtwork::downloadTargets(detail), test.expected) << test.name;
    }
}

TEST(CardDetailsReleaseArtworkTest, HeaderSlotsKeepTheirOrderAndNames)
{
    EXPECT_EQ(toString(allCardDetailsHeaderSlots[0]), "identity");
    EXPECT_EQ(toString(allCardDetailsHeaderSlots[1]), "missingArtwork");
}

} // namespace
} // namespace tessavane
