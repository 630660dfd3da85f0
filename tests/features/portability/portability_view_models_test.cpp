/*
 * Drives the export, import and backup view models against a small stored collection and checks
 * both what they report and what ends up on disk or in the database. Tests change state through
 * the shared fixture (settings, folder, database), call a model and run its coroutine to the end
 * with QCoro::waitFor. The import tests also take exclusive database access to freeze work
 * halfway, so a second action can overlap the first. Such a task is started while the access is
 * held and awaited after it is released.
 */
#include "data/repositories/sqlite_settings_repository.h"
#include "features/portability/backup_view_model.h"
#include "features/portability/export_view_model.h"
#include "features/portability/import_view_model.h"
#include "features/portability/portability_fixture.h"
#include "foundation/localization/l10n.h"
#include "support/file_size_limit.h"

#include <QCoroTask>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new object of this class for each test, so settings, files and deleted rows
// of one test do not reach the next.
class PortabilityViewModelsTest : public ::testing::Test {
protected:
    testing::PortabilityFixture fixture;
};

TEST_F(PortabilityViewModelsTest, PurchaseDataGoesOnlyIntoWholeCollectionExportsWithTheSettingOn)
{
    // The setting counts as on for the text "1" alone: "true" is treated like "0". A trade list
    // stays without purchase data even when the setting is on, in both formats.
    const struct {
        const char* name;
        CollectionExportMode mode;
        bool asJSON;
        const char* setting;
        bool carriesPurchase;
    } cases[] = {
        {"collection JSON, on", CollectionExportMode::fullCollection(), true, "1", true},
        {"collection CSV, on", CollectionExportMode::fullCollection(), false, "1", true},
        {"collection JSON, off", CollectionExportMode::fullCollection(), true, "0", false},
        {"collection CSV, any other text", CollectionExportMode::fullCollection(), false, "true", false},
        {"trade list CSV, on", CollectionExportMode::tradeList(), false, "1", false},
        {"trade list JSON, on", CollectionExportMode::tradeList(), true, "1", false},
    };
    // One model serves all the cases and is made before the first setting is stored, so the
    // setting has to be read at export time. A value cached at construction would fail some of the
    // rows.
    ExportViewModel model(fixture.services());
    for (const auto& testCase : cases) {
        fixture.storeSetting("include_purchase_prices_export", testCase.setting);
        const fs::path file = fixture.folder.path() / (std::string(testCase.name) + ".out");
        ASSERT_TRUE(QCoro::waitFor(model.exportTo(testCase.mode, testCase.asJSON, file))) << testCase.name;
        const std::string written = testing::PortabilityFixture::contents(file);
        // The price is the marker for purchase data and is checked both ways. The card name in the
        // next check proves that a file without the price still holds the collection and is not
        // merely empty.
        EXPECT_EQ(written.find("987.65") != std::string::npos, testCase.carriesPurchase) << testCase.name;
        EXPECT_EQ(written.find("Charizard") != std::string::npos, true) << testCase.name;
        EXPECT_EQ(model.errorMessage(), std::nullopt) << testCase.name;
    }
}

TEST_F(PortabilityViewModelsTest, AFailingWriteKeepsTheOldFileAndTheNextExportClearsTheError)
{
    const fs::path file = fixture.folder.path() / "tessavane-collection.json";
    testing::writeFile(file, "the earlier export");
    ExportViewModel model(fixture.services());

    // The disk is full: the new file cannot grow past a few bytes.
    const bool written = [&] {
        // The limit lasts as long as this local object. The return value is computed before it is
        // destroyed, so the whole export runs under 64 bytes, while the reads and the second
        // export below run without the limit.
        const testing::FileSizeLimit full(64);
        return QCoro::waitFor(model.exportTo(CollectionExportMode::fullCollection(), true, file));
    }();

    EXPECT_FALSE(written);
    // The target must not be truncated or written in place: the old text has to survive an export
    // that breaks off partway.
    EXPECT_EQ(testing::PortabilityFixture::contents(file), "the earlier export");
    EXPECT_EQ(model.errorMessage(), L10n::text("feedback.unable_to_export"));

    // The same model is used again on purpose, since the error has to be cleared by the next
    // success and not by making a new model.
    EXPECT_TRUE(QCoro::waitFor(model.exportTo(CollectionExportMode::fullCollection(), true, file)));
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    EXPECT_EQ(nlohmann::json::parse(testing::PortabilityFixture::contents(file))["collectionItems"].size(), 3u);
}

TEST_F(PortabilityViewModelsTest, TheSelectionExportWritesTheChosenCopiesOnlyAsJSON)
{
    ExportViewModel model(fixture.services());
    const fs::path file = fixture.folder.path() / "selection.json";
    // The call takes no format argument, unlike exportTo. It is asserted because parsing a file
    // that was never written would throw and hide the real failure.
    ASSERT_TRUE(QCoro::waitFor(
        model.exportSelection({CollectionItemID("item-charizard-2"), CollectionItemID("item-pikachu-1")}, file)));
    const auto document = nlohmann::json::parse(testing::PortabilityFixture::contents(file));
    EXPECT_EQ(document["format"], "tessavane-collection");
    EXPECT_EQ(document["appVersion"], "1.2.0");
    // Two of the three items that a full export of this collection holds, so the selection really
    // narrows the file.
    ASSERT_EQ(document["collectionItems"].size(), 2u);
}

class PortabilityImportTest : public PortabilityViewModelsTest {
protected:
    // Writes a CSV file into the fixture's folder and returns its path. The header is added here,
    // so callers pass just the rows: "Pikachu,Base Set,58,1" is name, set, collector number and
    // quantity.
    fs::path csv(const std::string& name, const std::string& rows)
    {
        const fs::path file = fixture.folder.path() / name;
        testing::writeFile(file, "Card Name,Set,Collector Number,Quantity\n" + rows);
        return file;
    }
};

TEST_F(PortabilityImportTest, APreviewIsImportedOnceUntilANewPreviewIsMade)
{
    ImportViewModel model(fixture.services());
    EXPECT_EQ(model.policy(), ImportCollisionPolicy::incrementCompatible);
    // Without a preview, commit() comes back with no import and sets no error, unlike the press
    // after a finished import further down.
    EXPECT_FALSE(QCoro::waitFor(model.commit()).imported) << "nothing to commit";
    EXPECT_EQ(model.errorMessage(), std::nullopt);

    // With addAsNew the two rows of quantity 1 are expected to raise copies() by 2, which gives
    // the counts below a fixed step.
    model.setPolicy(ImportCollisionPolicy::addAsNew);
    QCoro::waitFor(model.previewFile(csv("two.csv", "Charizard,Base Set,4,1\nPikachu,Base Set,58,1")));
    ASSERT_NE(model.preview(), nullptr);
    EXPECT_EQ(model.preview()->rowsTotal, 2);
    EXPECT_TRUE(model.canCommit());
    const std::int64_t before = fixture.copies();

    // A second press while the first commit runs (held on the database) is refused.
    std::optional<QCoro::Task<ImportCommitOutcome>> first;
    {
        const auto held = fixture.db().exclusiveAccess();
        first = model.commit();
        // A QCoro task runs at once up to its first suspension, so the flag is already set when
        // commit() returns, before any event loop turn.
        EXPECT_TRUE(model.isCommitting());
        EXPECT_FALSE(model.canCommit());
        // This wait ends although the database is still held, so the refusal has to be decided
        // without touching the database. A commit that queued up behind the first would hang here.
        EXPECT_FALSE(QCoro::waitFor(model.commit()).imported);
    }
    // Waited for after the block because the commit cannot finish while the exclusive access is
    // held.
    EXPECT_TRUE(QCoro::waitFor(std::move(*first)).imported);
    ASSERT_TRUE(model.result().has_value());
    EXPECT_EQ(model.result()->imported, 2);
    EXPECT_EQ(fixture.copies(), before + 2);

    // A press after it succeeded imports nothing and says why.
    EXPECT_FALSE(model.canCommit());
    // Here the outcome is marked failed and carries a message, so the user learns why nothing
    // happened. The unchanged count afterwards shows that the rows were not added twice.
    EXPECT_TRUE(QCoro::waitFor(model.commit()).failed);
    EXPECT_EQ(model.errorMessage(), L10n::text("portability.error_already_imported"));
    EXPECT_EQ(fixture.copies(), before + 2);
    EXPECT_NE(model.preview(), nullptr) << "the preview stays on screen";

    // Choosing a file starts over: the error and the result of the earlier import are cleared, and
    // committing is allowed again. The one row brings the total to before + 3.
    QCoro::waitFor(model.previewFile(csv("again.csv", "Pikachu,Base Set,58,1")));
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    EXPECT_FALSE(model.result()) << "the earlier file's result goes with it";
    EXPECT_TRUE(QCoro::waitFor(model.commit()).imported);
    EXPECT_EQ(fixture.copies(), before + 3);
}

TEST_F(PortabilityImportTest, AnEarlierFilesImportEndingLateShowsNothingUnderTheFileChosenSince)
{
    ImportViewModel model(fixture.services());
    QCoro::waitFor(model.previewFile(csv("first.csv", "Charizard,Base Set,4,1\nPikachu,Base Set,58,1")));
    ASSERT_TRUE(model.canCommit());
    const std::int64_t before = fixture.copies();
    std::optional<QCoro::Task<ImportCommitOutcome>> committing;
    // Previewing yields no value of its own; its outcome is read from the model. The commit's
    // outcome is returned by its task as well, and the checks below depend on that difference.
    std::optional<QCoro::Task<void>> previewing;
    {
        // The first file's import waits on the database while the next file is chosen.
        const auto held = fixture.db().exclusiveAccess();
        // The commit has to start before the second file is chosen. In the other order it would be
        // refused, as no commit is accepted while a preview runs.
        committing = model.commit();
        previewing = model.previewFile(csv("second.csv", "Pikachu,Base Set,58,1"));
        EXPECT_EQ(model.preview(), nullptr) << "the first file's preview goes as the next is chosen";
    }
    const auto outcome = QCoro::waitFor(std::move(*committing));
    QCoro::waitFor(std::move(*previewing));

    // The rows of the first file are in the database, so the caller gets the true outcome. The
    // model's own result and error belong to the file now on screen and stay empty.
    ASSERT_TRUE(outcome.imported) << "the press still reports the import it made";
    EXPECT_EQ(outcome.imported->imported, 2);
    EXPECT_EQ(fixture.copies(), before + 2);
    EXPECT_FALSE(model.result()) << "its result never lands under the second file";
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    ASSERT_NE(model.preview(), nullptr);
    EXPECT_EQ(model.preview()->rowsTotal, 1);
    // The mark that a preview was already imported must not pass from the first file to the
    // second, or its one row could not be committed.
    EXPECT_TRUE(model.canCommit()) << "the second file is still to be imported";
}

TEST_F(PortabilityImportTest, OfOverlappingPreviewsOnlyTheNewestIsKept)
{
    // 3000 rows against one give the older preview far more work, which makes it likely to end
    // after the newer one and so to try to overwrite it.
    std::string many;
    for (int row = 0; row < 3000; ++row) {
        many += "Charizard,Base Set,4,1\n";
    }
    ImportViewModel model(fixture.services());
    std::optional<QCoro::Task<void>> older;
    std::optional<QCoro::Task<void>> newer;
    {
        // Both previews start while the database is held, so neither can finish before the other
        // has begun.
        const auto held = fixture.db().exclusiveAccess();
        older = model.previewFile(csv("many.csv", many));
        newer = model.previewFile(csv("one.csv", "Pikachu,Base Set,58,1"));
        EXPECT_TRUE(model.isPreviewing());
        EXPECT_FALSE(model.canCommit()) << "no commit while a preview runs";
    }
    QCoro::waitFor(std::move(*newer));
    QCoro::waitFor(std::move(*older));
    ASSERT_NE(model.preview(), nullptr);
    // A total of 3000 here would mean that the older preview had replaced the newer one. Both
    // tasks are awaited first, so no late result can still arrive.
    EXPECT_EQ(model.preview()->rowsTotal, 1);
    // The flag has to drop after both have ended, including the preview whose result was
    // discarded.
    EXPECT_FALSE(model.isPreviewing());
}

TEST_F(PortabilityViewModelsTest, BackupOptionsAreOnWithoutAStoredValueAndOnlyOneReadsTrue)
{
    // A missing row means on, but a stored text other than "1" means off, even an empty one.
    // Absence and the empty string are therefore different cases.
    const struct {
        std::optional<const char*> stored;
        bool expected;
    } cases[] = {{std::nullopt, true}, {"1", true}, {"0", false}, {"true", false}, {"", false}};
    for (const auto& testCase : cases) {
        // The rows of the previous case would otherwise still be there, and the case without a
        // stored value would test nothing.
        fixture.db().execute("DELETE FROM settings WHERE key IN ('include_personal_images_backup', "
                             "'include_analytics_backup');");
        if (testCase.stored) {
            fixture.storeSetting("include_personal_images_backup", *testCase.stored);
            fixture.storeSetting("include_analytics_backup", *testCase.stored);
        }
        // A new model for each case, because the options are loaded for a model once and a stored
        // row changed later would not show.
        BackupViewModel model(fixture.services());
        QCoro::waitFor(model.optionsLoaded());
        EXPECT_TRUE(model.optionsAreLoaded());
        EXPECT_EQ(model.includeImages(), testCase.expected) << testCase.stored.value_or("none");
        EXPECT_EQ(model.includeAnalytics(), testCase.expected) << testCase.stored.value_or("none");
    }
}

TEST_F(PortabilityViewModelsTest, AChangedOptionIsStoredAndAnOptionSetBeforeTheLoadIsKept)
{
    {
        BackupViewModel model(fixture.services());
        // Set in the turn the model was made: the saved options read afterwards do not undo it.
        model.setIncludeImages(false);
        QCoro::waitFor(model.optionsLoaded());
        EXPECT_FALSE(model.includeImages());
        // Two changes in a row must be stored in the order they were made: if the first write
        // landed last, the settings would end with false.
        model.setIncludeAnalytics(false);
        model.setIncludeAnalytics(true);
        // The model goes before its stores have run: the settings still end with the last change.
    }
    // The writes run on pool threads and outlive the model, so they have to finish before the
    // settings are read back.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_FALSE(fixture.repository->settings()->load().includePersonalImagesInBackup);
    EXPECT_TRUE(fixture.repository->settings()->load().includeAnalyticsInBackup);
    // A second model proves that the values come from the database and not from the memory of the
    // first.
    BackupViewModel reread(fixture.services());
    QCoro::waitFor(reread.optionsLoaded());
    EXPECT_FALSE(reread.includeImages());
    EXPECT_TRUE(reread.includeAnalytics());
}

TEST_F(PortabilityViewModelsTest, TheRestoreConfirmationSummarisesTheManifest)
{
    // These two lines open each expected message. Without a manifest they are the whole message,
    // as nothing is known about images or analytics.
    const std::string lead = L10n::text("intelligence.restore_confirm_message") + "\n" +
                             L10n::text("intelligence.restore_contains_collection");
    // includesAnalytics is left as the manifest's default, and the message must then say that
    // analytics are contained. Only an explicit false, as in the next manifest, gives the "omits"
    // line.
    BackupManifest older;
    older.includesImages = true;
    BackupManifest without;
    without.includesImages = false;
    without.includesAnalytics = false;
    const struct {
        std::optional<BackupManifest> manifest;
        std::string expected;
    } cases[] = {
        {std::nullopt, lead},
        {older, lead + "\n" + L10n::text("intelligence.restore_contains_images") + "\n" +
                    L10n::text("intelligence.restore_contains_analytics")},
        {without, lead + "\n" + L10n::text("intelligence.restore_omits_images") + "\n" +
                      L10n::text("intelligence.restore_omits_analytics")},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(BackupViewModel::restoreConfirmMessage(testCase.manifest), testCase.expected);
    }
}

TEST_F(PortabilityViewModelsTest, AChosenManifestRestoresItsFolderAndAFailedBackupKeepsTheEarlierOne)
{
    BackupViewModel model(fixture.services());
    QCoro::waitFor(model.optionsLoaded());
    const fs::path backups = fixture.folder.path() / "Backups";
    fs::create_directories(backups);
    ASSERT_TRUE(QCoro::waitFor(model.create(backups))) << model.errorMessage().value_or("");
    ASSERT_TRUE(model.result().has_value());
    // A copy, so that the later comparisons hold the model's result against the state after the
    // first backup.
    const BackupResult first = *model.result();
    EXPECT_EQ(first.manifest.itemCount, 3);
    // The manifest read back from disk must equal the one in memory. Given a folder in place of
    // the file, the reader answers with nullopt.
    EXPECT_EQ(BackupViewModel::readManifest(first.directory / "manifest.json"), first.manifest);
    EXPECT_EQ(BackupViewModel::readManifest(fixture.folder.path()), std::nullopt);

    // A backup into a folder that cannot hold one fails and keeps the earlier result.
    testing::writeFile(fixture.folder.path() / "not-a-folder", "x");
    // An ordinary file stands where the backup needs a folder, which makes the failure certain.
    // The result still shows the first backup, and isWorking() has to be reset on this path too.
    EXPECT_FALSE(QCoro::waitFor(model.create(fixture.folder.path() / "not-a-folder")));
    EXPECT_EQ(model.result(), first);
    EXPECT_EQ(model.errorMessage(), L10n::text("feedback.unable_to_backup"));
    EXPECT_FALSE(model.isWorking());

    // The collection is emptied, so the three copies counted at the end can have come only from
    // the backup.
    fixture.db().execute("DELETE FROM collection_items;");
    ASSERT_EQ(fixture.copies(), 0);
    // The caller passes the manifest file, not the folder; the restore finds the rest of the
    // backup from it.
    EXPECT_TRUE(QCoro::waitFor(model.restore(first.directory / "manifest.json"))) << model.errorMessage().value_or("");
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    EXPECT_EQ(model.result(), first);
    EXPECT_EQ(fixture.copies(), 3);
}

} // namespace
} // namespace tessavane
