#include "data/database/collection_test_support.h"
#include "data/stores/catalog/full_text_segments.h"
#include "data/stores/collection/collection_store.h"

#include <array>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class CollectionSearchIndexTest : public testing::EmptyCollectionFixture {
protected:
    std::int64_t itemRowID(const std::string& id)
    {
        return db().scalarInt("SELECT rowid FROM collection_items WHERE id = ?;",
                              [&](SQLiteStatement& s) { s.bind(id, 1); });
    }

    // "rowid:item_id" of every full-text row of the item.
    std::string searchRows(const std::string& id)
    {
        return text("SELECT COALESCE(GROUP_CONCAT(rowid || ':' || item_id, ','), '') FROM (SELECT rowid, item_id "
                    "FROM collection_fts WHERE item_id = '" +
                    id + "' ORDER BY rowid);")
            .value_or("");
    }

    std::string ruleRow(const std::string& id) { return std::to_string(itemRowID(id)) + ":" + id; }

    // Charizard, Raichu and Pikachu copies "item-a" to "item-c"; their rowids.
    std::array<std::int64_t, 3> insertThreeCopies()
    {
        insert(makeItem("item-a", Keys::charizard));
        insert(makeItem("item-b", Keys::raichu));
        insert(makeItem("item-c", Keys::pikachuBase));
        return {itemRowID("item-a"), itemRowID("item-b"), itemRowID("item-c")};
    }

    // A full-text row as an older build or a received snapshot stored it: any rowid, stale text.
    void storeForeignRow(std::int64_t rowID, const std::string& itemID, const std::string& name)
    {
        db().run("INSERT INTO collection_fts (rowid, item_id, name) VALUES (?, ?, ?);", [&](SQLiteStatement& s) {
            s.bind(rowID, 1);
            s.bind(itemID, 2);
            s.bind(name, 3);
        });
    }

    std::int64_t matches(const std::string& query)
    {
        return count("collection_fts", "collection_fts MATCH '" + query + "'");
    }
};

TEST_F(CollectionSearchIndexTest, EachCopyKeepsOneRowUnderItsOwnRowIDUntilDeleted)
{
    insert(makeItem("item-a", Keys::charizard));
    insert(makeItem("item-b", Keys::raichu));
    EXPECT_EQ(searchRows("item-a"), ruleRow("item-a"));

    CollectionStore(db()).reindexCollectionItem(CollectionItemID("item-a"));
    CollectionStore(db()).reindexCollectionItem(CollectionItemID("item-a"));
    EXPECT_EQ(searchRows("item-a"), ruleRow("item-a"));
    EXPECT_EQ(count("collection_fts"), 2);

    CollectionStore(db()).deleteCollectionItem(CollectionItemID("item-a"), true, CollectionActivitySource::manual);
    EXPECT_EQ(searchRows("item-a"), "");
    EXPECT_EQ(searchRows("item-b"), ruleRow("item-b"));
}

TEST_F(CollectionSearchIndexTest, RowsStoredUnderOtherRowIDsAreStillReplacedAndRemoved)
{
    const auto [a, b, c] = insertThreeCopies();
    // Rows as a snapshot copy may leave them: b's row under a's rowid, c's under b's, a's far away, and an orphan
    // of a copy that no longer exists under the rowid the next new copy takes.
    db().execute("DELETE FROM collection_fts;");
    storeForeignRow(a, "item-b", "stale b");
    storeForeignRow(b, "item-c", "stale c");
    storeForeignRow(c + 500, "item-a", "stale a");
    storeForeignRow(c + 1, "item-gone", "stale orphan");

    // a's old row is found by its id; the rows sitting on a's and then b's rowid move to their own items' rowids.
    CollectionStore(db()).reindexCollectionItem(CollectionItemID("item-a"));
    EXPECT_EQ(searchRows("item-a"), ruleRow("item-a"));
    EXPECT_EQ(searchRows("item-b"), ruleRow("item-b"));
    EXPECT_EQ(searchRows("item-c"), ruleRow("item-c"));
    EXPECT_EQ(matches("stale"), 1);
    EXPECT_EQ(matches("Charizard"), 1);

    // A new copy whose rowid holds the orphan takes it over.
    insert(makeItem("item-d", Keys::charizard));
    EXPECT_EQ(itemRowID("item-d"), c + 1);
    EXPECT_EQ(searchRows("item-d"), ruleRow("item-d"));
    EXPECT_EQ(searchRows("item-gone"), "");

    // A row away from a free rowid is found by its id once, then follows the rule; a delete finds it too.
    db().execute("UPDATE collection_fts SET rowid = rowid + 600 WHERE item_id IN ('item-b', 'item-c');");
    CollectionStore(db()).reindexCollectionItem(CollectionItemID("item-c"));
    EXPECT_EQ(searchRows("item-c"), ruleRow("item-c"));
    CollectionStore(db()).deleteCollectionItem(CollectionItemID("item-b"), true, CollectionActivitySource::manual);
    EXPECT_EQ(searchRows("item-b"), "");
    EXPECT_EQ(count("collection_fts"), 3);
    EXPECT_EQ(count("collection_fts f JOIN collection_items ci ON ci.rowid = f.rowid AND ci.id = f.item_id"), 3);
}

TEST_F(CollectionSearchIndexTest, RealignMovesCarriedOverRowsUnderTheirCopiesSoTextSearchFindsThem)
{
    const auto [a, b, c] = insertThreeCopies();
    // Rows as a file copy leaves them: each under another copy's rowid, one copy twice, and an orphan.
    db().execute("UPDATE collection_fts SET rowid = rowid + 1000;");
    db().run("UPDATE collection_fts SET rowid = CASE item_id WHEN 'item-a' THEN ? WHEN 'item-b' THEN ? ELSE ? END;",
             [&](SQLiteStatement& s) {
                 s.bind(b, 1);
                 s.bind(c, 2);
                 s.bind(a, 3);
             });
    storeForeignRow(c + 700, "item-a", "stale a");
    storeForeignRow(c + 800, "item-gone", "Raichu orphan");

    CollectionStore(db()).realignCollectionSearchRows();
    for (const auto* id : {"item-a", "item-b", "item-c"}) {
        EXPECT_EQ(searchRows(id), ruleRow(id)) << id;
    }
    EXPECT_EQ(count("collection_fts"), 3);
    EXPECT_EQ(matches("stale"), 0);

    const std::vector<std::pair<std::string, std::string>> cases{
        {"Raichu", "item-b"}, {"Chari", "item-a"}, {"Pikachu", "item-c"}};
    for (const auto& [text, expected] : cases) {
        CollectionQuery query;
        query.text = text;
        const auto page = CollectionStore(db()).browseCollection(query, {});
        ASSERT_EQ(page.size(), 1u) << text;
        EXPECT_EQ(page.front().id().rawValue(), expected) << text;
        EXPECT_EQ(CollectionStore(db()).browseCollectionCount(query, {}), 1) << text;
    }

    // A file whose rows are in place is left as it is.
    const auto before = text("SELECT GROUP_CONCAT(rowid || ':' || item_id) FROM collection_fts;");
    CollectionStore(db()).realignCollectionSearchRows();
    EXPECT_EQ(text("SELECT GROUP_CONCAT(rowid || ':' || item_id) FROM collection_fts;"), before);
}

// Copies added one transaction at a time, with FTS5's own merging off, leave the index in pieces; the launch realign
// merges it into one segment, whether or not a row was out of place, and every text search finds what it found.
TEST_F(CollectionSearchIndexTest, RealignMergesAnIndexWrittenInPiecesKeepingItsHits)
{
    for (const bool misplaced : {false, true}) {
        SCOPED_TRACE(misplaced);
        db().execute("DELETE FROM collection_items; DELETE FROM collection_fts;");
        db().execute("INSERT INTO collection_fts (collection_fts, rank) VALUES ('automerge', 0);");
        insertThreeCopies();
        insert(makeItem("item-d", Keys::pikachuBase));
        if (misplaced) {
            storeForeignRow(itemRowID("item-d") + 900, "item-gone", "Raichu orphan");
        }
        ASSERT_GT(FullTextSegments::count(db(), "collection_fts"), FullTextSegments::mergedAbove);

        CollectionStore(db()).realignCollectionSearchRows();

        EXPECT_EQ(FullTextSegments::count(db(), "collection_fts"), 1);
        const std::vector<std::pair<std::string, std::int64_t>> cases{
            {"Raichu", 1}, {"Chari", 1}, {"Pikachu", 2}, {"orphan", 0}};
        for (const auto& [text, expected] : cases) {
            CollectionQuery query;
            query.text = text;
            EXPECT_EQ(CollectionStore(db()).browseCollectionCount(query, {}), expected) << text;
            EXPECT_EQ(static_cast<std::int64_t>(CollectionStore(db()).browseCollection(query, {}).size()), expected)
                << text;
        }
    }
}

} // namespace
} // namespace tessavane
