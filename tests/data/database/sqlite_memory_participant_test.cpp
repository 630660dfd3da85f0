/*
 * Loads a table through a connection, sends memory pressure to its participant and checks that the
 * data, the mapping limit and the ability to write survive. The participant is called directly,
 * first at the normal level, then at warning, and last at critical once the test has dropped its
 * database.
 */
#include "data/database/sqlite_database.h"
#include "data/database/sqlite_memory_participant.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(SQLiteMemoryParticipantTest, AbovePressureTheConnectionGivesBackItsMemoryAndReadsOnAsBefore)
{
    testing::TemporaryDirectory folder;
    // Held by shared pointer so the test can let go of the database while the participant lives
    // on.
    auto database = std::make_shared<SQLiteDatabase>(folder / "memory.sqlite");
    database->open();
    database->execute("CREATE TABLE rows (id INTEGER PRIMARY KEY, text TEXT);");
    database->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                      "INSERT INTO rows (text) SELECT printf('%0500d', i) FROM n;");
    // Visits every row: 5,000 texts of 500 digits plus the count give 2,505,000.
    const auto sum = [&] { return database->scalarInt("SELECT SUM(LENGTH(text)) + COUNT(*) FROM rows;"); };
    const auto before = sum();
    const auto mapped = database->scalarInt("PRAGMA mmap_size;");

    SQLiteMemoryParticipant participant(database);
    EXPECT_EQ(participant.handleMemoryPressure({.level = MemoryPressureLevel::normal}).detail,
              "sqlite-connection-idle");
    const auto report = participant.handleMemoryPressure(
        {.level = MemoryPressureLevel::warning, .reason = MemoryPressureReason::sceneBackground});
    EXPECT_EQ(report.participantID, "sqlite-connection");
    EXPECT_EQ(report.detail, "sqlite-connection-released");
    // The release must leave the mapping limit as it was.
    EXPECT_EQ(database->scalarInt("PRAGMA mmap_size;"), mapped);
    EXPECT_EQ(sum(), before);
    database->execute("INSERT INTO rows (text) VALUES ('after');");
    EXPECT_EQ(database->scalarInt("SELECT COUNT(*) FROM rows;"), 5001);

    // A database already gone is left alone.
    database.reset();
    EXPECT_EQ(participant.handleMemoryPressure({.level = MemoryPressureLevel::critical}).itemsReleased, 0);
}

} // namespace
} // namespace tessavane
