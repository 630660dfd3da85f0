/*
 * Checks how log lines are built, filtered, handed to observers, written to a file and rotated.
 * The logger's settings are static and so shared by the whole test process: the fixture adds an
 * observer and silences standard error for each test, then puts the level and standard error back.
 * It leaves the log folder alone, so a test that sets one clears it again itself. Line contents
 * are checked through the collected records, file contents by reading the files once the folder
 * has been cleared.
 */
#include "foundation/errors/app_error.h"
#include "foundation/logging/app_logger.h"
#include "support/test_environment.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Collects what the logger writes; standard error stays quiet meanwhile.
class AppLoggerTest : public ::testing::Test {
protected:
    AppLoggerTest()
    {
        AppLogger::setStandardErrorEnabled(false);
        // The callback holds a pointer to this fixture, so the observer must be gone before
        // records is destroyed; the destructor body removes it, and that runs ahead of the
        // members' own destruction.
        m_token = AppLogger::addObserver([this](const AppLogRecord& record) { records.push_back(record); });
    }
    ~AppLoggerTest() override
    {
        AppLogger::removeObserver(m_token);
        // Undoes a test that raised the minimum, as the level would otherwise carry over and drop
        // the info lines later tests count.
        AppLogger::setMinimumLevel(AppLogLevel::info);
        AppLogger::setStandardErrorEnabled(true);
    }

    std::vector<AppLogRecord> records;

private:
    int m_token = 0;
};

TEST_F(AppLoggerTest, ObserverReceivesEachLineWithSubsystemCategoryAndLevel)
{
    const AppLogger log(AppLogCategory::database);
    log.info("Opened SQLite database");
    log.notice("[Launch] opening database");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].subsystem, "app.tessavane.Tessavane");
    EXPECT_EQ(records[0].category, AppLogCategory::database);
    EXPECT_EQ(records[0].level, AppLogLevel::info);
    EXPECT_EQ(records[0].message, "Opened SQLite database");
    EXPECT_EQ(records[1].level, AppLogLevel::notice);
    EXPECT_EQ(AppLogger::subsystem(), "app.tessavane.Tessavane");
}

// The error's text follows the message with one space between; without an error the message ends
// where the caller ended it. An AppError brings its case name and quoted text, a standard
// exception only its what() text.
TEST_F(AppLoggerTest, ErrorLineAppendsTheErrorsDescriptionAfterOneBlank)
{
    const AppLogger log(AppLogCategory::sync);
    log.error("[ScanQueue] FAILED");
    log.error("[ScanQueue] FAILED", AppError::database("Database is not open"));
    log.error("write failed", std::runtime_error("disk full"));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].message, "[ScanQueue] FAILED");
    EXPECT_EQ(records[1].message, R"([ScanQueue] FAILED database("Database is not open"))");
    EXPECT_EQ(records[2].message, "write failed disk full");
    EXPECT_EQ(records[2].level, AppLogLevel::error);
}

TEST_F(AppLoggerTest, LevelsBelowTheMinimumAreNotWritten)
{
    // With error as the minimum, info and notice both rank below it, so one of the three lines is
    // left. The minimum itself is still written.
    AppLogger::setMinimumLevel(AppLogLevel::error);
    const AppLogger log(AppLogCategory::network);
    log.info("dropped");
    log.notice("dropped");
    log.error("kept");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "kept");
}

TEST_F(AppLoggerTest, WritesLinesIntoTheLogFolder)
{
    const testing::TemporaryDirectory folder;
    AppLogger::setLogFolder(folder.path());
    AppLogger(AppLogCategory::cloudSync).notice("sync_started zone=collection");
    AppLogger::setLogFolder({});
    const auto contents = testing::readFile(folder / "tessavane.log");
    EXPECT_NE(contents.find("[app.tessavane.Tessavane:cloudSync] notice: sync_started zone=collection\n"),
              std::string::npos)
        << contents;
}

TEST_F(AppLoggerTest, EachFileLineIsTheStampSubsystemCategoryLevelAndMessage)
{
    const testing::TemporaryDirectory folder;
    AppLogger::setLogFolder(folder.path());
    AppLogger(AppLogCategory::network).info("first");
    AppLogger("app.tessavane.Package", AppLogCategory::pricing).error("second");
    AppLogger::setLogFolder({});
    // regex_match must cover the whole contents, so a third line, a swapped order or text after
    // the last newline fails too. The second line names its own subsystem, which replaces the
    // default one.
    const std::regex expected(
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[app\.tessavane\.Tessavane:network\] info: first\n)"
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[app\.tessavane\.Package:pricing\] error: second\n)");
    const auto contents = testing::readFile(folder / "tessavane.log");
    EXPECT_TRUE(std::regex_match(contents, expected)) << contents;
}

// The logger counts what it writes rather than reading the size back for each line: lines other handles append stay
// in the file, and the file still moves aside once it has reached its limit, the older ones one place down.
TEST_F(AppLoggerTest, TheFileRotatesAtItsLimitKeepingLinesOtherHandlesWrote)
{
    constexpr std::size_t limit = 4 * 1024 * 1024;
    const testing::TemporaryDirectory folder;
    const auto current = folder / "tessavane.log";
    // The file holds limit - 299 bytes before the folder is set. Rotation after a few short lines
    // therefore needs a count that starts from the size found on disk, not from zero.
    testing::writeFile(current, std::string(limit - 300, 'x') + "\n");
    testing::writeFile(folder / "tessavane.1.log", "older\n");
    testing::writeFile(folder / "tessavane.2.log", "oldest\n");
    AppLogger::setLogFolder(folder.path());
    std::ofstream(current, std::ios::app) << "from another handle\n";
    const AppLogger log(AppLogCategory::app);
    log.info("below the limit");
    // Bytes so far, leaving out the other handle's 20: limit - 299 + 77 = limit - 222 after the
    // first line, then + 281 = limit + 59 after this one. The limit is crossed here whether or not
    // those 20 are counted.
    log.info("reaching the limit " + std::string(200, 'y'));
    log.info("after the rotation");
    AppLogger::setLogFolder({});

    const auto rotated = testing::readFile(folder / "tessavane.1.log");
    // A line is a 24-byte stamp, " [app.tessavane.Tessavane:app] info: ", its message and a newline.
    const auto lineBytes = [](std::size_t message) { return 24 + 37 + message + 1; };
    EXPECT_EQ(rotated.size(), limit - 299 + 20 + lineBytes(15) + lineBytes(219)) << "a line cut or lost";
    const auto other = rotated.find("\nfrom another handle\n");
    const auto below = rotated.find("info: below the limit\n");
    const auto reaching = rotated.find("info: reaching the limit");
    EXPECT_NE(other, std::string::npos);
    EXPECT_LT(other, below);
    EXPECT_LT(below, reaching);
    // npos is the largest value, so the comparison just above would also hold if this line were
    // missing.
    EXPECT_NE(reaching, std::string::npos);
    const auto fresh = testing::readFile(current);
    EXPECT_NE(fresh.find("info: after the rotation\n"), std::string::npos) << fresh;
    // Both earlier lines contain this word, so neither may have been repeated in the new file.
    EXPECT_EQ(fresh.find("limit"), std::string::npos) << fresh;
    EXPECT_EQ(testing::readFile(folder / "tessavane.2.log"), "older\n");
    EXPECT_EQ(testing::readFile(folder / "tessavane.3.log"), "oldest\n");
}

TEST_F(AppLoggerTest, ARemovedObserverHearsNoMoreLines)
{
    std::vector<std::string> heard;
    const int token = AppLogger::addObserver([&](const AppLogRecord& record) { heard.push_back(record.message); });
    const AppLogger log(AppLogCategory::ui);
    log.info("both hear this");
    AppLogger::removeObserver(token);
    log.info("only the fixture hears this");
    EXPECT_EQ(heard, std::vector<std::string>{"both hear this"});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].message, "only the fixture hears this");
}

// The loop checks just the listed categories, so a new one needs its own row here.
TEST(AppLogCategoryTest, RawValueIsTheCaseName)
{
    const struct {
        AppLogCategory category;
        const char* rawValue;
    } cases[] = {
        {AppLogCategory::app, "app"},
        {AppLogCategory::database, "database"},
        {AppLogCategory::sync, "sync"},
        {AppLogCategory::network, "network"},
        {AppLogCategory::cache, "cache"},
        {AppLogCategory::memory, "memory"},
        {AppLogCategory::ui, "ui"},
        {AppLogCategory::recognition, "recognition"},
        {AppLogCategory::cloudSync, "cloudSync"},
        {AppLogCategory::cloudAssets, "cloudAssets"},
        {AppLogCategory::conflictResolution, "conflictResolution"},
        {AppLogCategory::cloudAccount, "cloudAccount"},
        {AppLogCategory::pricing, "pricing"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(toString(testCase.category), testCase.rawValue);
    }
}

} // namespace
} // namespace tessavane
