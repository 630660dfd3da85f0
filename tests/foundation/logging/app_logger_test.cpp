#include "foundation/errors/app_error.h"
#include "foundation/logging/app_logger.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace tessavane {
namespace {

// Collects what the logger writes; standard error stays quiet meanwhile.
class AppLoggerTest : public ::testing::Test {
protected:
    AppLoggerTest()
    {
        AppLogger::setStandardErrorEnabled(false);
        m_token = AppLogger::addObserver([this](const AppLogRecord& record) { records.push_back(record); });
    }
    ~AppLoggerTest() override
    {
        AppLogger::removeObserver(m_token);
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
