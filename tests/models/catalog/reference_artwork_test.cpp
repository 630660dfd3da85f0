/*
 * Checks the relative path and asset key built for each kind of reference artwork, and the reading
 * of kinds and worker statuses from text. The path and the key both contain the identifier, but
 * only the path rejects identifiers here.
 */
#include "models/catalog/reference_artwork.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(ReferenceArtworkTest, PathsAndAssetKeysPerKind)
{
    struct Case {
        ReferenceArtworkKind kind;
        std::optional<std::string> path;
        std::string assetKey;
    };
    const Case cases[] = {
        {ReferenceArtworkKind::seriesLogo, "Images/Series/sv/logo.png", "seriesLogo:sv"},
        {ReferenceArtworkKind::setLogo, "Images/Sets/sv/logo.png", "setLogo:sv"},
        {ReferenceArtworkKind::setSymbol, "Images/Sets/sv/symbol.png", "setSymbol:sv"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(referenceArtworkRelativePath(testCase.kind, "sv"), testCase.path);
        EXPECT_EQ(referenceArtworkAssetKey(testCase.kind, "sv"), testCase.assetKey);
        // Each kind must survive the trip to text and back, so both mappings have to change
        // together.
        EXPECT_EQ(referenceArtworkKindFromString(toString(testCase.kind)), testCase.kind);
    }
}

TEST(ReferenceArtworkTest, UnsafeIdentifiersGiveNoPath)
{
    // The identifier becomes a folder name in the path. A slash would add a level, ".." would step
    // out of the folder, and an empty one would leave the level blank.
    for (const std::string_view id : {"..", ".", "", "a/b", "a\\b"}) {
        EXPECT_EQ(referenceArtworkRelativePath(ReferenceArtworkKind::setLogo, id), std::nullopt) << id;
    }
}

TEST(ReferenceArtworkTest, UnknownTextsReadAsNoValue)
{
    EXPECT_EQ(referenceArtworkKindFromString("SetLogo"), std::nullopt);
    // An unknown status gives no value rather than a default, so callers must handle its absence.
    EXPECT_EQ(referenceArtworkWorkerStatusFromString("running"), std::nullopt);
    EXPECT_EQ(referenceArtworkWorkerStatusFromString("retrying"), ReferenceArtworkWorkerStatus::retrying);
    EXPECT_EQ(labelKey(ReferenceArtworkWorkerStatus::preparing), "reference_artwork.status_preparing");
}

} // namespace
} // namespace tessavane
