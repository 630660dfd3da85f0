/*
 * Checks which image a scan is recognised from again: its own original if that can be read,
 * otherwise the photo of the linked collection item, otherwise a failure. The tests lay out files
 * below the fixture's root and resolve a record built in memory, so no database row is involved.
 * Ids and stored paths become parts of file paths, which is why several cases hold parent
 * directory steps.
 */
#include "services/scanning/scan_persistence_fixture.h"
#include "services/scanning/scan_recognition_source_resolver.h"

namespace tessavane {
namespace {

using Resolver = ScanRecognitionSourceResolver::ResolvedPath;
using SourceKind = ScanRecognitionImageSourceKind;

class ScanRecognitionSourceResolverTest : public testing::ScanPersistenceFixture {
public:
    void writeImage(const std::string& relativePath, bool valid = true)
    {
        const auto bytes = jpeg(60, 84);
        std::filesystem::create_directories((root() / relativePath).parent_path());
        // With valid set to false the file exists under its usual name but holds plain text. That
        // separates an unreadable image from a missing one.
        testing::writeFile(root() / relativePath, valid ? std::string(bytes.begin(), bytes.end()) : "not an image");
    }
    ScanRecognitionSourceResolver::Resolution resolve(const char* scan, std::optional<const char*> item,
                                                      std::optional<std::string> photoPath = std::nullopt)
    {
        // Just the id, the linked item and the photo path are filled in; the other fields keep
        // their defaults.
        ScanHistoryRecord record;
        record.id = ScanID(scan);
        if (item) {
            record.collectionItemID = CollectionItemID(*item);
        }
        record.collectionPhotoPath = std::move(photoPath);
        return ScanRecognitionSourceResolver::resolvePath(record, *imageCache);
    }
};

TEST_F(ScanRecognitionSourceResolverTest, OriginalFirstThenTheLinkedCopysFrontPhoto)
{
    writeImage("Images/Scans/with-original/original.jpg");
    writeImage("Images/Scans/damaged/original.jpg", false);
    writeImage("Images/Collection/item-1/front.jpg");
    const ScanRecognitionSourceResolver::Resolution failure = ScanRecognitionSourceFailure{};
    // An original wins even when an item is linked, and a damaged one is treated like a missing
    // one. The last case shows that the id itself is refused: item-1/../item-1 would lead to the
    // existing front.jpg, yet the answer is a failure.
    const std::tuple<const char*, std::optional<const char*>, ScanRecognitionSourceResolver::Resolution> cases[] = {
        {"with-original", std::nullopt, Resolver{"Images/Scans/with-original/original.jpg", SourceKind::scanOriginal}},
        {"with-original", "item-1", Resolver{"Images/Scans/with-original/original.jpg", SourceKind::scanOriginal}},
        {"released", "item-1", Resolver{"Images/Collection/item-1/front.jpg", SourceKind::collectionPhotoFallback}},
        {"damaged", "item-1", Resolver{"Images/Collection/item-1/front.jpg", SourceKind::collectionPhotoFallback}},
        {"damaged", std::nullopt, failure},
        {"released", "item-without-photo", failure},
        {"../Collection/item-1", std::nullopt, failure},
        {"released", "../../Scans/with-original", failure},
        {"released", "item-1/../item-1", failure},
    };
    for (const auto& [scan, item, expected] : cases) {
        EXPECT_EQ(resolve(scan, item), expected) << scan << " " << item.value_or("-");
    }
}

TEST_F(ScanRecognitionSourceResolverTest, TheCopysPhotoIsReadWhereItsRowSaysItLies)
{
    // A phone's photo keeps the phone's own name; a row naming a user card's artwork is no copy's photo.
    writeImage("Images/Collection/item-2/IMG_0042.jpg");
    // The artwork really exists, so passing it over below is due to where it lies and not to a
    // missing file.
    writeImage("Images/Cards/card.user.x/large.jpg");
    writeImage("Images/Collection/item-3/front.jpg");
    const ScanRecognitionSourceResolver::Resolution failure = ScanRecognitionSourceFailure{};
    // A stored path in the item's own folder is used whatever the file is called. item-2 has no
    // front.jpg, so a missing file or a path with a parent step leaves nothing to fall back on.
    // item-3 has one, so the artwork path is ignored and front.jpg is taken.
    const std::tuple<const char*, std::string, ScanRecognitionSourceResolver::Resolution> cases[] = {
        {"item-2", "Images/Collection/item-2/IMG_0042.jpg",
         Resolver{"Images/Collection/item-2/IMG_0042.jpg", SourceKind::collectionPhotoFallback}},
        {"item-2", "Images/Collection/item-2/gone.jpg", failure},
        {"item-2", "Images/Collection/../Scans/with-original/original.jpg", failure},
        {"item-3", "Images/Cards/card.user.x/large.jpg",
         Resolver{"Images/Collection/item-3/front.jpg", SourceKind::collectionPhotoFallback}},
    };
    for (const auto& [item, stored, expected] : cases) {
        // The scan called released has no folder in this test, so an original cannot take
        // precedence over the item's photo.
        EXPECT_EQ(resolve("released", item, stored), expected) << stored;
    }
}

TEST(ScanRecognitionImageSourceKindTest, CodedAsTheCaseName)
{
    EXPECT_EQ(scanRecognitionImageSourceKindFromString("scanOriginal"), SourceKind::scanOriginal);
    EXPECT_EQ(scanRecognitionImageSourceKindFromString("collectionPhotoFallback"), SourceKind::collectionPhotoFallback);
    // The names have to match exactly. A shortened one gives no value and is not mapped to the
    // nearest kind.
    EXPECT_FALSE(scanRecognitionImageSourceKindFromString("original").has_value());
    EXPECT_EQ(toString(SourceKind::collectionPhotoFallback), "collectionPhotoFallback");
}

} // namespace
} // namespace tessavane
