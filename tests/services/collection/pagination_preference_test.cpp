/*
 * Checks that a chosen page size is normalized, saved only when it differs from the stored one,
 * and that storage errors don't reach the caller. The first tests use an in-memory settings store
 * that records saves and can be told to fail. The last one goes through a real database to see
 * that the size survives the round trip.
 */
#include "data/database/sqlite_database.h"
#include "data/repositories/catalog_repositories.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "services/collection/pagination_preference.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace tessavane {
namespace {

class RecordingSettings final : public SettingsRepository {
public:
    // What load() returns; it changes only when a save succeeds.
    AppSettings stored;
    bool failLoad = false;
    bool failSave = false;
    std::vector<AppSettings> saves;

    AppSettings load() override
    {
        if (failLoad) {
            throw std::runtime_error("settings unreadable");
        }
        return stored;
    }
    void save(const AppSettings& settings) override
    {
        // The attempt is recorded before the failure is raised, so a failed save shows up in saves
        // but leaves the stored settings as they were.
        saves.push_back(settings);
        if (failSave) {
            throw std::runtime_error("disk full");
        }
        stored = settings;
    }
    DatabaseInformation databaseInformation() override { return {}; }
    std::optional<Timestamp> lastUpdate(SyncKind) override { return std::nullopt; }
};

TEST(PaginationPreferenceTest, WritesTheNormalizedSizeOnlyWhenItChanges)
{
    // Sizes outside the accepted ones become 25: with 50 stored, choosing 30 writes 25. With 25
    // stored, choosing 30 also normalizes to 25, which is no change, so nothing is written.
    const struct {
        std::int64_t stored;
        std::int64_t chosen;
        std::optional<std::int64_t> written;
    } cases[] = {
        {25, 50, 50},  {100, 100, std::nullopt}, {50, 75, 75},           {50, 30, 25}, {50, 0, 25}, {50, -5, 25},
        {75, 200, 25}, {25, 30, std::nullopt},   {25, -5, std::nullopt},
    };
    for (const auto& testCase : cases) {
        RecordingSettings settings;
        settings.stored.itemsPerPage = testCase.stored;
        // A second setting is filled in to show that a save carries the other settings along.
        settings.stored.preferredCurrency = "EUR";
        PaginationPreference::persist(testCase.chosen, settings);
        SCOPED_TRACE(::testing::Message() << testCase.stored << " then " << testCase.chosen);
        if (!testCase.written) {
            EXPECT_TRUE(settings.saves.empty());
            continue;
        }
        ASSERT_EQ(settings.saves.size(), 1u);
        EXPECT_EQ(settings.saves[0].itemsPerPage, *testCase.written);
        EXPECT_EQ(settings.saves[0].preferredCurrency, "EUR");
    }
}

TEST(PaginationPreferenceTest, FailuresEndQuietly)
{
    RecordingSettings unreadable;
    unreadable.failLoad = true;
    EXPECT_NO_THROW(PaginationPreference::persist(50, unreadable));
    // When the settings can't be read there is nothing to compare or change, so no save is tried.
    EXPECT_TRUE(unreadable.saves.empty());

    RecordingSettings unwritable;
    unwritable.failSave = true;
    EXPECT_NO_THROW(PaginationPreference::persist(50, unwritable));
    // The size was never set here, so 25 is the default, untouched by the failed save.
    EXPECT_EQ(unwritable.stored.itemsPerPage, 25);
}

TEST(PaginationPreferenceTest, StoredSizeReadsBackFromTheSettings)
{
    // Declared first so that it is destroyed last, after the database whose file lies in it.
    tessavane::testing::TemporaryDirectory folder;
    auto database = std::make_shared<SQLiteDatabase>(folder / "main.sqlite");
    database->open();
    database->ensureSchema("1.0.0");
    SQLiteSettingsRepository repository(database);
    // The sizes are persisted one after another into the same database, so each step also replaces
    // the result of the one before.
    for (const auto& [chosen, stored] : {std::pair{75, 75}, std::pair{30, 25}, std::pair{100, 100}}) {
        PaginationPreference::persist(chosen, repository);
        EXPECT_EQ(repository.load().itemsPerPage, stored) << chosen;
    }
}

} // namespace
} // namespace tessavane
