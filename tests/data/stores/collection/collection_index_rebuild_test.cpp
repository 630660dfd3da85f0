/*
 * Checks the helper that drops some indexes of the collection table for the length of a large
 * batch and builds them again afterwards. The constructor decides and drops, the caller writes its
 * rows, and restore() brings the indexes back, with the whole sequence inside one transaction. The
 * tests compare the names or the full schema text from SQLite's own catalog before and after, and
 * run the integrity check to see that the rebuilt indexes match the rows.
 */
#include "data/database/collection_test_support.h"
#include "data/stores/collection/collection_index_rebuild.h"
#include "data/support/disguised_schema_object.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class CollectionIndexRebuildTest : public testing::EmptyCollectionFixture {
protected:
    std::vector<std::string> indexNames()
    {
        // Sorting by name lets two lists be compared directly. The list includes the index that
        // SQLite makes itself for a key constraint.
        return db().query("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'collection_items' "
                          "ORDER BY name;",
                          {}, [](SQLiteStatement& row) { return row.string(0); });
    }

    std::string schema()
    {
        // Automatic indexes have no SQL text, and joining NULL to a string in SQL gives NULL, so
        // without IFNULL their lines would lose type and name as well.
        std::string text;
        // The comma expression appends the line and returns a plain 0; returning the result of +=
        // would copy the growing text for each row.
        db().query("SELECT type || ' ' || name || ' ' || IFNULL(sql, '') FROM sqlite_master ORDER BY type, name;", {},
                   [&](SQLiteStatement& row) { return text += row.string(0) + "\n", 0; });
        return text;
    }

    // Copies of one card stored straight until there are as many as asked.
    void storeCopies(int copies)
    {
        // The statement below clones the row called seed, so that row has to exist first.
        if (count("collection_items") == 0) {
            insert(makeItem("seed", Keys::charizard));
        }
        const auto stored = count("collection_items");
        // Numbering starts at the count already stored. With 1 row and 1,000 asked for, i runs
        // from 1 to 999 and adds 999 rows; going on to 1,001 adds just seed-1000. The query gives
        // its first row before it tests the limit, so the number asked for must be greater than
        // the rows present, seed included.
        db().run("WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                 "INSERT INTO collection_items (id, card_id, quantity, condition_id, language_id, location_id, "
                 "is_graded, is_favorite, is_for_trade, is_for_sale, created_at, updated_at) "
                 "SELECT 'seed-' || i, card_id, quantity, condition_id, language_id, location_id, is_graded, "
                 "is_favorite, is_for_trade, is_for_sale, created_at, updated_at FROM n, collection_items "
                 "WHERE id = 'seed';",
                 [&](SQLiteStatement& s) {
                     s.bind(stored, 1);
                     s.bind(static_cast<std::int64_t>(copies - 1), 2);
                 });
        // A failed assertion here leaves this helper but not the test that called it.
        ASSERT_EQ(count("collection_items"), copies);
    }
};

TEST_F(CollectionIndexRebuildTest, SetsTheIndexesAsideOnlyForABatchLargeAgainstTheTable)
{
    struct Case {
        std::size_t incoming;
        int stored;
        bool suspended;
    };
    // The cases share one table that only grows, so they must stay sorted by stored rows. Together
    // they pin two conditions: the batch reaches the minimum, and it is at least as large as the
    // table. So 1,000 against 1,000 suspends, and 1,000 against 1,001 does not.
    for (const auto& [incoming, stored, suspended] : {
             Case{CollectionIndexRebuild::minimumBatch - 1, 0, false},
             Case{CollectionIndexRebuild::minimumBatch, 0, true},
             Case{1'000, 1'000, true},
             Case{1'000, 1'001, false},
         }) {
        if (stored > 0) {
            storeCopies(stored);
        }
        const auto before = indexNames();
        db().transaction([&] {
            CollectionIndexRebuild rebuild(db(), incoming);
            EXPECT_EQ(rebuild.isSuspended(), suspended) << incoming << " against " << stored;
            EXPECT_EQ(indexNames().size() < before.size(), suspended);
            // Restoring is called in the cases without suspension too, where it must change
            // nothing.
            rebuild.restore();
            EXPECT_FALSE(rebuild.isSuspended());
        });
        EXPECT_EQ(indexNames(), before);
    }
}

TEST_F(CollectionIndexRebuildTest, KeepsUniqueCardLedAndPartialIndexesAndRebuildsTheRestAsTheyWere)
{
    storeCopies(3);
    const auto before = schema();
    db().transaction([&] {
        CollectionIndexRebuild rebuild(db(), CollectionIndexRebuild::minimumBatch);
        const auto kept = indexNames();
        // These have to survive the suspension. The last one belongs to a constraint, and SQLite
        // refuses to drop such an index.
        for (const auto* name :
             {"idx_collection_items_source_capture_id", "idx_collection_items_card", "idx_collection_items_stack",
              "idx_collection_items_graded_quantity", "sqlite_autoindex_collection_items_1"}) {
            EXPECT_NE(std::ranges::find(kept, name), kept.end()) << name;
        }
        EXPECT_EQ(std::ranges::find(kept, "idx_collection_items_created_desc"), kept.end());
        // Rewriting created_at while indexes are missing means that a rebuild has to read the
        // current rows; the integrity check below would find stale or missing entries.
        db().execute("UPDATE collection_items SET quantity = quantity + 1, created_at = '2020-01-01T00:00:00Z';");
        rebuild.restore();
    });
    EXPECT_EQ(schema(), before);
    EXPECT_EQ(db().integrityCheck(), "ok") << "every rebuilt index holds the rows written while it was set aside";

    // The exception leaves before restore() is reached. Dropping an index is part of the
    // transaction in SQLite, so the rollback undoes it.
    EXPECT_ANY_THROW(db().transaction([&] {
        CollectionIndexRebuild rebuild(db(), CollectionIndexRebuild::minimumBatch);
        throw std::runtime_error("the batch failed");
    }));
    EXPECT_EQ(schema(), before) << "a failed batch's rollback brings the indexes back";
    // No transaction is open here, so no rollback could bring dropped indexes back, and the
    // constructor refuses to start.
    EXPECT_THROW(CollectionIndexRebuild(db(), CollectionIndexRebuild::minimumBatch), std::logic_error);
}

TEST_F(CollectionIndexRebuildTest, AnIndexTextHoldingASecondStatementNeverRuns)
{
    // One of our own indexes and one of another name, both as a forged file could leave them in the database.
    db().execute("CREATE INDEX idx_forged_notes ON collection_items (notes);" +
                 testing::forgedSecondStatement("idx_collection_items_created_desc") +
                 testing::forgedSecondStatement("idx_forged_notes"));
    // Reopening makes the connection read the schema from the file again, so the altered index
    // texts are the ones in use.
    db().close();
    db().open();
    storeCopies(3);
    db().transaction([&] {
        CollectionIndexRebuild rebuild(db(), CollectionIndexRebuild::minimumBatch);
        // Two indexes are left alone, but others can still be set aside, so the rebuild counts as
        // suspended.
        EXPECT_EQ(rebuild.isSuspended(), true);
        // Building an index again means running its stored text. An index whose text holds more
        // than one statement therefore stays in place, and the text is not run.
        const auto kept = indexNames();
        EXPECT_NE(std::ranges::find(kept, "idx_collection_items_created_desc"), kept.end());
        EXPECT_NE(std::ranges::find(kept, "idx_forged_notes"), kept.end());
        rebuild.restore();
    });
    EXPECT_EQ(count("database_metadata", "key = 'forged'"), 0);
    EXPECT_EQ(db().integrityCheck(), "ok");
}

} // namespace
} // namespace tessavane
