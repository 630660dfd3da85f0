/*
 * Checks the baseline scripts one at a time, in the order scriptNames gives, and then the single
 * install script made from them. The raw scripts keep a placeholder for the zone identifier, while
 * the install script must hold the real name in its place.
 */
#include "data/database/baseline_schema.h"
#include "data/database/sqlite_database.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace tessavane {
namespace {

// The search resumes behind each match, so overlapping matches count once: "{{" occurs once in
// "{{{". The part must not be empty, or the same position would be found forever.
std::size_t occurrences(std::string_view text, std::string_view part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

TEST(BaselineSchemaTest, EachScriptIsCompleteSQLAndRunsAfterTheOnesBeforeIt)
{
    tessavane::testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "baseline.sqlite"};
    database.open();
    for (const auto name : BaselineSchema::scriptNames()) {
        const std::string text(BaselineSchema::scriptText(name));
        // sqlite3_complete only tells whether the text ends in a finished statement; whether the
        // SQL is valid shows when it is executed on the next line.
        EXPECT_EQ(sqlite3_complete(text.c_str()), 1) << name;
        EXPECT_NO_THROW(database.execute(text)) << name;
    }
    // Run as they are, the scripts store the token itself.
    EXPECT_EQ(database.queryOne("SELECT zone_identifier FROM sync_state;", {},
                                [](SQLiteStatement& row) { return row.string(0); }),
              "{{cloud_zone_identifier}}");
}

TEST(BaselineSchemaTest, InstallScriptHoldsTheZoneIdentifierInPlaceOfTheOnlyPlaceholder)
{
    std::size_t placeholders = 0;
    for (const auto name : BaselineSchema::scriptNames()) {
        placeholders += occurrences(BaselineSchema::scriptText(name), BaselineSchema::zoneIdentifierPlaceholder);
    }
    EXPECT_EQ(placeholders, 1u);

    const auto& script = BaselineSchema::installScript();
    // Looks for the bare opening braces, so a misspelt token left in the script would be found as
    // well.
    EXPECT_EQ(occurrences(script, "{{"), 0u);
    EXPECT_EQ(occurrences(script, "VALUES ('collection', 'TessavaneCollection');"), 1u);
    EXPECT_EQ(sqlite3_complete(script.c_str()), 1);
}

} // namespace
} // namespace tessavane
