/*
 * Checks how ArtworkStore turns card_images rows into CardImageRecord values and how it marks a
 * picture as stored locally. Rows go in as raw SQL, so a test can plant text that the typed
 * interface would not write, and they come back through imageRecord. The fixture opens a database
 * in a temporary folder and creates the schema before the test body runs.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/artwork/artwork_store.h"
#include "support/test_environment.h"

#include <chrono>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

class CardImageRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.open();
        database.ensureSchema("1.0.0");
    }

    // The argument is one parenthesised tuple of fourteen values in the column order listed here.
    // It is spliced in as SQL, so callers write NULL and the quotes themselves.
    void insertImage(const std::string& values)
    {
        database.execute("INSERT INTO card_images (id, card_id, set_id, kind, provider, remote_url, "
                         "local_relative_path, checksum_sha256, width, height, mime_type, perceptual_hash, created_at, "
                         "updated_at) VALUES " +
                         values + ";");
    }

    // Must stay declared before database, whose initializer uses it. Members are destroyed in
    // reverse order, so the database goes before its folder does.
    tessavane::testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "catalog.sqlite"};
};

TEST_F(CardImageRecordsTest, ImageRecordMapsEveryColumn)
{
    insertImage(
        "('img-1', NULL, NULL, 'setLogo', 'tcgdex', 'https://assets.example/logo.png', 'Images/Sets/s/logo.png', "
        "'abc', 200, 100, 'image/png', 'ff00', '2026-03-01T10:00:00.000Z', '2026-03-02T10:00:00.000Z')");
    const auto record = ArtworkStore(database).imageRecord("img-1");
    ASSERT_TRUE(record.has_value());
    // cardID and setID keep their defaults here, which is how the two NULL columns must read.
    CardImageRecord expected;
    expected.id = ImageID("img-1");
    expected.kind = ImageKind::setLogo;
    expected.provider = "tcgdex";
    expected.remoteURL = "https://assets.example/logo.png";
    expected.localRelativePath = "Images/Sets/s/logo.png";
    expected.checksumSHA256 = "abc";
    expected.width = 200;
    expected.height = 100;
    expected.mimeType = "image/png";
    expected.perceptualHash = "ff00";
    expected.createdAt = *ISO8601::date("2026-03-01T10:00:00.000Z");
    expected.updatedAt = *ISO8601::date("2026-03-02T10:00:00.000Z");
    EXPECT_EQ(*record, expected);
    EXPECT_FALSE(ArtworkStore(database).imageRecord("img-unknown").has_value());
}

TEST_F(CardImageRecordsTest, ImageRecordFallsBackForUnknownKindAndBadDates)
{
    // An unknown kind, text that is no URL and an unreadable date still have to give a record: the
    // kind becomes cardLarge and the URL is left out.
    insertImage("('img-2', NULL, NULL, 'poster', NULL, 'nowhere', NULL, NULL, NULL, NULL, NULL, NULL, 'garbage', '')");
    const auto before = std::chrono::system_clock::now();
    const auto record = ArtworkStore(database).imageRecord("img-2");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->kind, ImageKind::cardLarge);
    EXPECT_FALSE(record->remoteURL.has_value());
    EXPECT_FALSE(record->width.has_value());
    EXPECT_FALSE(record->cardID.has_value());
    // A time taken before the read shows that the fallback is the current time. The second of
    // slack tolerates rounding of the stamp.
    EXPECT_GE(record->createdAt, before - 1s);
    EXPECT_GE(record->updatedAt, before - 1s);
}

TEST_F(CardImageRecordsTest, MarkImageLocalKeepsStoredValuesThatAreNotGiven)
{
    insertImage("('img-3', NULL, NULL, 'cardSmall', NULL, NULL, NULL, 'old-sum', 10, 20, NULL, NULL, "
                "'2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')");

    // A missing checksum or size means "keep what is stored", so old-sum and 10 by 20 survive
    // while the path and updatedAt change.
    ArtworkStore(database).markImageLocal("Images/Cards/c/small.webp", std::nullopt, std::nullopt, "img-3");
    auto record = ArtworkStore(database).imageRecord("img-3");
    EXPECT_EQ(record->localRelativePath, "Images/Cards/c/small.webp");
    EXPECT_EQ(record->checksumSHA256, "old-sum");
    EXPECT_EQ(record->width, 10);
    EXPECT_EQ(record->height, 20);
    EXPECT_GT(record->updatedAt, *ISO8601::date("2026-01-01T00:00:00.000Z"));
    EXPECT_EQ(record->createdAt, *ISO8601::date("2026-01-01T00:00:00.000Z"));

    // Width and height travel as one pair, so a caller cannot replace just one of them.
    ArtworkStore(database).markImageLocal("Images/Cards/c/large.webp", "new-sum",
                                          std::pair<std::int64_t, std::int64_t>{734, 1024}, "img-3");
    record = ArtworkStore(database).imageRecord("img-3");
    EXPECT_EQ(record->localRelativePath, "Images/Cards/c/large.webp");
    EXPECT_EQ(record->checksumSHA256, "new-sum");
    EXPECT_EQ(record->width, 734);
    EXPECT_EQ(record->height, 1024);

    // An unknown id is no error and inserts nothing: the count stays at the one row added above.
    EXPECT_NO_THROW(ArtworkStore(database).markImageLocal("x", std::nullopt, std::nullopt, "img-unknown"));
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM card_images;"), 1);
}

} // namespace
} // namespace tessavane
