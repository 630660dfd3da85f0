/*
 * Tests the set editor, first through its view model and then as a sheet, both alone and opened
 * from the catalog browser. Saves pass through the real editing service into the fixture's
 * database, and the tests read the result back from the store as the set's override row. Catalog
 * sync is replaced by one that does nothing, so a resync succeeds without a network. The model's
 * coroutines are awaited directly, while work started by a click is polled with QTRY_VERIFY, which
 * keeps the event loop running.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/support/catalog_fixture.h"
#include "features/artwork/catalog_logo_artwork.h"
#include "features/catalog/set_editor_view.h"
#include "features/catalog/set_editor_view_model.h"
#include "features/catalog_browser/catalog_browser_view.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/text/localized_comparison.h"
#include "services/catalog/catalog_set_editing_service.h"
#include "services/catalog_browser/catalog_browser_repository.h"
#include "services/catalog_distribution/catalog_sync_servicing.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/image_cache_manager.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"

#include <QCoroTask>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// A sync with no job and no progress that returns at once. Since synchronizeSet does not throw, a
// resync counts as a success and leaves the catalog as it was.
class SetEditorSync final : public CatalogSyncServicing {
public:
    std::optional<SyncProgress> currentProgress() override { return std::nullopt; }
    std::optional<CatalogUpdatePersistentJob> currentJob() override { return std::nullopt; }
    bool isRunning() override { return false; }
    void recoverInterruptedJobIfNeeded() override {}
    void cancel() override {}
    void synchronizeSet(const SetID&) override {}
};

std::vector<std::uint8_t> setEditorPicture()
{
    // 12 by 8 pixels at 4 bytes each makes 384 bytes, all of the same value. The bitmap is encoded
    // as PNG because a logo is staged as the bytes of an image file, not as raw pixels.
    const ImageBitmap bitmap(12, 8, BitmapAlpha::opaque, std::vector<std::uint8_t>(12 * 8 * 4, 120));
    return *PlatformImageCodec::pngData(bitmap);
}

// The small catalog behind the real repository and the real set editing service over the fixture's folder.
class SetEditorFixture {
public:
    // The database stays owned by catalog, hence the deleter that does nothing. Repository and
    // store work on that same database, so the store sees what the editing service has saved. The
    // image cache lives in the fixture's folder, which keeps imported logos away from real data.
    SetEditorFixture()
        : database(std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}))
        , repository(std::make_shared<SQLiteCardRepository>(database, notifications))
        , store(std::make_shared<CatalogStore>(catalog.database()))
        , editing(std::make_shared<CatalogSetEditingService>(
              store, std::make_shared<SetEditorSync>(),
              ImageCacheManager::create({.rootURL = catalog.folder(),
                                         .client = std::make_shared<HTTPClient>(std::make_shared<CurlHTTPTransport>(),
                                                                                std::chrono::milliseconds(0))}),
              nullptr))
    {
    }
    // Lets pool work end before the members it may use are destroyed.
    ~SetEditorFixture() { QThreadPool::globalInstance()->waitForDone(); }

    // Returns the model after its load has ended, so the form is already filled. The model uses
    // the fixture's services and must be destroyed before it.
    std::unique_ptr<SetEditorViewModel> model(const char* setID)
    {
        auto made =
            std::make_unique<SetEditorViewModel>(SetEditorServices{repository->catalog(), editing}, SetID(setID));
        QCoro::waitFor(made->load());
        return made;
    }

    // Keep this order: each member below uses one or more of those above it, apart from
    // notifications, and editing is built from store.
    testing::CatalogFixture catalog;
    NotificationCenter notifications;
    std::shared_ptr<SQLiteDatabase> database;
    std::shared_ptr<SQLiteCardRepository> repository;
    std::shared_ptr<CatalogStore> store;
    std::shared_ptr<CatalogSetEditingService> editing;
};

TEST(SetEditorViewModelTest, LoadFillsTheFormAndSortsTheSeriesByName)
{
    SetEditorFixture fixture;
    // The fixture already holds an override row for this set, as the next test confirms, so the
    // note about kept local edits is expected.
    const auto model = fixture.model(Keys::obsidianFlamesSet);
    ASSERT_TRUE(model->currentSet());
    EXPECT_EQ(model->title(), "Flames of Obsidian");
    EXPECT_TRUE(model->hasReleaseDate());
    EXPECT_EQ(model->officialCardCountText(), "230");
    EXPECT_TRUE(model->localEditsPreservedNote());
    // With fewer than two series the loop below would compare nothing and the order would go
    // unchecked.
    ASSERT_GE(model->seriesOptions().size(), 2U);
    for (std::size_t index = 1; index < model->seriesOptions().size(); ++index) {
        // Equal names are allowed, so the check is for not greater instead of less.
        EXPECT_TRUE(Text::localizedCaseInsensitiveCompare(model->seriesOptions()[index - 1].name,
                                                          model->seriesOptions()[index].name) <= 0);
    }
}

TEST(SetEditorViewModelTest, CountThatIsNoWholeNumberIsRefusedAndNothingIsWritten)
{
    SetEditorFixture fixture;
    const auto model = fixture.model(Keys::obsidianFlamesSet);
    const auto before = fixture.store->setOverride(SetID(Keys::obsidianFlamesSet));
    ASSERT_TRUE(before && before->officialCardCount);
    // A valid change next to the bad count: the save is all or nothing, so the new title must not
    // be written either.
    model->setTitle("Renamed");
    model->setOfficialCardCountText("12a");
    EXPECT_FALSE(QCoro::waitFor(model->save()));
    EXPECT_EQ(model->errorMessage(), L10n::text("sets.invalid_card_count"));
    EXPECT_EQ(fixture.store->setOverride(SetID(Keys::obsidianFlamesSet)), before);

    // Spaces around the number are ignored, so this is read as 120. The title set before the
    // refused save is still in the form and is written now.
    model->setOfficialCardCountText(" 120 ");
    EXPECT_TRUE(QCoro::waitFor(model->save()));
    const auto after = fixture.store->setOverride(SetID(Keys::obsidianFlamesSet));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->officialCardCount, 120);
    EXPECT_EQ(after->name, "Renamed");
    EXPECT_EQ(model->title(), "Renamed");
}

TEST(SetEditorViewModelTest, UneditedFormOfASetWithoutOverridesWritesNoRow)
{
    SetEditorFixture fixture;
    const auto model = fixture.model(Keys::baseSet);
    // Saving an untouched form succeeds but stores nothing, because an override row would mark the
    // set as edited by the user.
    EXPECT_TRUE(QCoro::waitFor(model->save()));
    EXPECT_FALSE(fixture.store->setOverride(SetID(Keys::baseSet)));
    EXPECT_FALSE(model->isSaving());
}

TEST(SetEditorViewModelTest, StagedLogoIsImportedOnSaveAndANonImageIsRefused)
{
    SetEditorFixture fixture;
    const auto model = fixture.model(Keys::baseSet);
    // Staging keeps the picture in the model only; it becomes a local logo when the form is saved.
    model->stageLogo(setEditorPicture());
    ASSERT_TRUE(model->pendingLogoData());
    EXPECT_EQ(model->artworkReloadToken(), "pending");
    // Two bytes that are no image. The refusal sets the message and leaves the picture staged
    // before in place.
    model->stageLogo({'n', 'o'});
    EXPECT_EQ(model->errorMessage(), L10n::text("sets.invalid_image"));
    EXPECT_TRUE(model->pendingLogoData());

    // A second press while the first save runs returns false at once.
    auto first = model->save();
    EXPECT_FALSE(QCoro::waitFor(model->save()));
    EXPECT_TRUE(QCoro::waitFor(std::move(first)));
    EXPECT_FALSE(model->pendingLogoData());
    EXPECT_TRUE(model->hasLocalLogoOverride());
    EXPECT_FALSE(model->artworkReloadToken().empty());

    // A restore keeps the saved logo; removing it clears the override.
    QCoro::waitFor(model->restoreProviderMetadata());
    EXPECT_EQ(model->statusMessage(), L10n::text("sets.restored_provider_metadata"));
    EXPECT_TRUE(model->hasLocalLogoOverride());
    QCoro::waitFor(model->removeLocalImage());
    EXPECT_FALSE(model->hasLocalLogoOverride());
    // The logo was the last local change, so removing it takes the whole row away and leaves no
    // empty one behind.
    EXPECT_FALSE(fixture.store->setOverride(SetID(Keys::baseSet)));
}

TEST(SetEditorViewModelTest, ResyncKeepsAStagedLogoAndReportsSuccess)
{
    SetEditorFixture fixture;
    const auto model = fixture.model(Keys::baseSet);
    model->stageLogo(setEditorPicture());
    // The resync may refresh the form, but a picture that was chosen and not yet saved has to
    // survive it.
    QCoro::waitFor(model->resync());
    EXPECT_TRUE(model->didResyncSuccessfully());
    EXPECT_EQ(model->statusMessage(), L10n::text("sets.synced_just_now"));
    EXPECT_TRUE(model->pendingLogoData());
    EXPECT_FALSE(model->isResyncing());
}

TEST(SetEditorViewTest, OpensOnTheFormSavesAndClosesOnce)
{
    SetEditorFixture fixture;
    UserActionFeedbackCenter feedback(std::make_shared<testing::ManualTimerSource>());
    int finished = 0;
    SetEditorView view(
        SetEditorServices{fixture.repository->catalog(), fixture.editing}, SetID(Keys::baseSet), [&] { ++finished; },
        &feedback);
    view.show();
    ASSERT_TRUE(view.model());
    // The view starts its own load, so the form is filled only after the event loop has run for a
    // while.
    QTRY_VERIFY(view.model()->currentSet().has_value());
    auto* title = view.findChild<QLineEdit*>("setEditor.title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text().toStdString(), view.model()->currentSet()->name);
    EXPECT_EQ(view.findChild<QDateEdit*>("setEditor.releaseDate")->isVisible(), view.model()->hasReleaseDate());

    title->setText("Base Edited");
    // setText does not emit textEdited, which Qt reserves for changes by the user. Without this
    // line the model would not hear of the new title.
    emit title->textEdited(title->text());
    view.findChild<QPushButton*>("setEditor.save")->click();
    // The sheet closes when the save is done, so once it is hidden the callback, the banner and
    // the row can be checked.
    QTRY_VERIFY(!view.isVisible());
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE(feedback.current());
    EXPECT_EQ(feedback.current()->title, L10n::text("feedback.set_saved"));
    const auto row = fixture.store->setOverride(SetID(Keys::baseSet));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, "Base Edited");
}

TEST(SetEditorViewTest, CatalogBrowserEditButtonOpensTheEditorWhichSaves)
{
    SetEditorFixture fixture;
    testing::TemporaryDirectory folder;
    // Preferences go to a temporary folder, declared first so that it is removed after the store
    // that uses it is gone.
    PreferenceStore defaults(folder / "defaults.json");
    UserActionFeedbackCenter feedback(std::make_shared<testing::ManualTimerSource>());
    CatalogBrowserView::Environment environment;
    environment.browser = CatalogBrowserViewModel::Environment{
        std::make_shared<FacadeCatalogBrowserRepository>(FacadeCatalogBrowserRepository::Sources{
            fixture.repository->catalog(), fixture.store, fixture.repository->settings(), nullptr}),
        fixture.editing, &feedback};
    environment.defaults = &defaults;
    environment.editor = SetEditorServices{fixture.repository->catalog(), fixture.editing};
    CatalogBrowserView browser(std::move(environment), CatalogBrowserScope::catalog(), CatalogBrowseKind::sets);
    browser.resize(1000, 700);
    browser.show();
    // The edit buttons appear with the loaded sets, so the browser is polled until there is one.
    QTRY_VERIFY(!browser.findChildren<CatalogSetEditButton*>("catalogBrowser.setEditButton").isEmpty());
    browser.findChildren<CatalogSetEditButton*>("catalogBrowser.setEditButton").front()->click();
    SetEditorView* sheet = nullptr;
    // The assignment is part of the polled expression: the lookup repeats until the sheet exists,
    // and the pointer is then ready to use.
    QTRY_VERIFY((sheet = browser.findChild<SetEditorView*>()) != nullptr);
    QTRY_VERIFY(sheet->model() && sheet->model()->currentSet());
    // The first button may belong to any set, so the id is taken from the sheet, and copied,
    // because the sheet may be gone after the save.
    const SetID edited = sheet->model()->currentSet()->id;
    auto* title = sheet->findChild<QLineEdit*>("setEditor.title");
    title->setText("Edited From The Browser");
    emit title->textEdited(title->text());
    sheet->findChild<QPushButton*>("setEditor.save")->click();
    // Waits on the browser's own state and not on the sheet, whose pointer may no longer be valid
    // once it has closed.
    QTRY_VERIFY(!browser.model()->setActions().editingSetID());
    const auto row = fixture.store->setOverride(edited);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, "Edited From The Browser");
}

TEST(SetEditorViewTest, WithoutServicesShowsItsProgressAndCancels)
{
    int finished = 0;
    // With no services there is no model to load, so the sheet stays on its progress view.
    SetEditorView view(std::nullopt, SetID(Keys::baseSet), [&] { ++finished; });
    view.show();
    EXPECT_FALSE(view.model());
    EXPECT_TRUE(view.findChild<QWidget*>("setEditor.progress")->isVisible());
    view.findChild<QPushButton*>("setEditor.cancel")->click();
    EXPECT_FALSE(view.isVisible());
    // The callback stands for a finished edit; cancelling closes the sheet without calling it.
    EXPECT_EQ(finished, 0);
}

} // namespace
} // namespace tessavane
