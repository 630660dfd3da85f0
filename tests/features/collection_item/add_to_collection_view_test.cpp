/*
 * Operates AddToCollectionView as a user would, clicking child widgets found by object name, and
 * checks the content shown, the quantity owned and the number of dismissals. Storage work runs on
 * worker threads, so results are awaited with eventually(), and holding the workers keeps the
 * sheet in the state before an answer arrives. Time comes from a manual timer source, so the
 * automatic close happens only when a test advances it. Interactive tests mostly hand the view a
 * loaded model, while the automatic ones let it create its own.
 */
#include "data/repositories/sqlite_collection_repository.h"
#include "features/collection_item/add_to_collection_view.h"
#include "features/collection_item/add_to_collection_view_model.h"
#include "features/collection_item/collection_item_form.h"
#include "features/collection_item/collection_item_model_fixture.h"
#include "features/collection_item/item_sheet_dialog.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "services/scanning/scan_capture_commit_gate.h"
#include "support/held_workers.h"
#include "support/manual_timer_source.h"
#include "ui/localization/localized_text.h"
#include "ui/navigation/navigation_path.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tessavane::testing {
namespace {

using addToCollectionViewContent = AddToCollectionView::Content;
namespace Keys = CatalogFixtureKeys;

// Keeps the models alive for views that only borrow them. Views are locals of the tests and so go
// first, before the models, the gate and the dismissal counter that their callback changes.
class AddToCollectionViewTest : public ::testing::Test {
protected:
    // Without an existing model the view creates one from the services once it is shown, so
    // model() can be null until then. The dismiss callback only counts: the view stays open and
    // can be inspected after it has asked to close.
    std::unique_ptr<AddToCollectionView> makeView(CollectionCommitMode mode, CatalogCardDetail detail,
                                                  AddToCollectionViewModel* existingModel = nullptr)
    {
        AddToCollectionViewServices services;
        services.services = fixture.services();
        services.confirmationGate = &gate;
        services.timers = timers;
        auto view = std::make_unique<AddToCollectionView>(std::move(detail), false, false, std::nullopt, mode,
                                                          existingModel, nullptr, services);
        view->setDismiss([this] { ++dismissals; });
        view->resize(720, 640);
        return view;
    }

    AddToCollectionViewModel* loadedModel()
    {
        // Each model is allocated separately, so the pointer returned here stays valid when the
        // vector grows.
        models.push_back(std::make_unique<AddToCollectionViewModel>(card(), fixture.services(), std::nullopt,
                                                                    CollectionCommitMode::interactive, gate));
        QCoro::waitFor(models.back()->load());
        return models.back().get();
    }

    // Shows an interactive sheet over a model that has finished loading, as the scan import hands one over.
    std::unique_ptr<AddToCollectionView> shownView()
    {
        auto view = makeView(CollectionCommitMode::interactive, card(), loadedModel());
        view->show();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(view->model(), models.back().get());
        return view;
    }

    // Searches all levels below the view and gives null when the name or the type does not match.
    // Callers mostly use the result directly, so a renamed widget must be renamed here too.
    template <typename T> static T* child(const QWidget& view, const char* name)
    {
        return view.findChild<T*>(QString::fromUtf8(name));
    }

    static QString text(const QWidget& view, const char* name) { return child<QLabel>(view, name)->text(); }

    void addOneCopy()
    {
        // The view is gone when this returns, but the copy stays, so the next sheet in the test
        // meets an owned card.
        auto view = shownView();
        child<QPushButton>(*view, "addToCollection.add")->click();
        ASSERT_TRUE(eventually([&] { return view->model()->didSave(); }));
    }

    // Mr. Mime of Jungle, not owned.
    CatalogCardDetail card() { return fixture.card(Keys::mrMime); }
    // Adds up quantities and does not count rows, so an increase and another copy both raise it by
    // 1.
    std::int64_t owned() { return fixture.repository.collection()->ownedQuantity(CardID(Keys::mrMime)); }

    CollectionItemModelFixture fixture;
    ScanCaptureCommitGate gate;
    std::vector<std::unique_ptr<AddToCollectionViewModel>> models;
    // Shared with the view. Nothing scheduled on it fires until a test calls advance().
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    int dismissals = 0;
};

TEST_F(AddToCollectionViewTest, AddsANewCopyAndClosesWithDone)
{
    auto view = shownView();
    EXPECT_EQ(view->content(), addToCollectionViewContent::form);
    EXPECT_EQ(view->navigationTitle(), localizedText("card.add_to_collection"));
    EXPECT_TRUE(child<QWidget>(*view, "addToCollection.toolbar")->isVisible());
    EXPECT_NE(view->form(), nullptr);
    const auto detail = card();
    EXPECT_EQ(text(*view, "addToCollection.name"), QString::fromStdString(detail.card.name));
    EXPECT_EQ(text(*view, "addToCollection.setName"), QString::fromStdString(detail.set.name));
    EXPECT_EQ(text(*view, "addToCollection.number"), QString::fromStdString(detail.card.collectorNumber.value_or("")));
    // The rarity label exists only for a card that has a rarity, so its presence is compared and
    // not its text.
    EXPECT_EQ(child<QLabel>(*view, "addToCollection.rarity") != nullptr, detail.rarity.has_value());

    child<QPushButton>(*view, "addToCollection.add")->click();
    ASSERT_TRUE(eventually([&] { return view->model()->didSave(); }));

    EXPECT_EQ(view->content(), addToCollectionViewContent::confirmation);
    EXPECT_EQ(view->navigationTitle(), localizedText("collection.added"));
    EXPECT_EQ(text(*view, "addToCollection.confirmation.title"), localizedText("collection.added"));
    EXPECT_FALSE(child<QLabel>(*view, "addToCollection.confirmation.detail")->isVisible());
    EXPECT_FALSE(child<QWidget>(*view, "addToCollection.toolbar")->isVisible());
    // An announcement and a timed close belong to the automatic mode. Here the confirmation waits
    // for Done.
    EXPECT_TRUE(view->announcement().isEmpty());
    EXPECT_EQ(timers->pendingCount(), 0U);
    EXPECT_EQ(owned(), 1);

    child<QPushButton>(*view, "addToCollection.done")->click();
    EXPECT_EQ(dismissals, 1);
}

// The date field shows today without being touched. The value on screen has to reach the database
// even though no edit ever reported it.
TEST_F(AddToCollectionViewTest, TheUntouchedPurchaseDateIsSavedAsShown)
{
    auto view = shownView();
    auto* date = view->findChild<QDateEdit*>(QStringLiteral("collectionItemForm.purchaseDate"));
    ASSERT_NE(date, nullptr);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(date->date(), today);

    child<QPushButton>(*view, "addToCollection.add")->click();
    ASSERT_TRUE(eventually([&] { return view->model()->didSave(); }));
    const auto stored = fixture.catalog.database().queryOne(
        "SELECT acquired_at FROM collection_items WHERE card_id = ?;",
        [](SQLiteStatement& s) { s.bind(std::string(Keys::mrMime), 1); },
        [](SQLiteStatement& row) { return ISO8601::date(row.text(0)); });
    // Two things can be absent: the row, and a date that can be read from its text.
    ASSERT_TRUE(stored && *stored);
    // One million ticks make a millisecond, the unit that QDateTime takes.
    const auto milliseconds =
        static_cast<std::int64_t>((*stored)->time_since_epoch().count() / TimestampTicks(1'000'000));
    // fromMSecsSinceEpoch() gives local time, as currentDate() does. Comparing days in UTC could
    // be off by one near midnight.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(milliseconds).date(), today);
}

TEST_F(AddToCollectionViewTest, AnOwnedCardAsksAndEachChoiceCommitsAsChosen)
{
    struct Case {
        const char* button;
        std::int64_t ownedAfter;
        bool increased;
    };
    // The order matters, because the cases build on each other: one copy to begin with, 2 after
    // the increase, then 3 after another copy.
    const std::vector<Case> cases{
        {"addToCollection.existingChoices.increase", 2, true},
        {"addToCollection.existingChoices.addAnother", 3, false},
    };
    addOneCopy();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto view = shownView();
        ASSERT_TRUE(eventually([&] { return view->model()->compatible().has_value(); }));
        child<QPushButton>(*view, "addToCollection.add")->click();
        ASSERT_TRUE(eventually([&] { return view->existingChoices() != nullptr; }));

        auto* dialog = view->existingChoices();
        EXPECT_EQ(dialog->windowTitle(), localizedText("collection.already_owned"));
        std::vector<QString> buttons;
        for (auto* button : dialog->buttons()) {
            buttons.push_back(button->objectName());
        }
        // Increase, add another and cancel.
        EXPECT_EQ(buttons.size(), 3U);
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), "addToCollection.existingChoices.increase"), buttons.end());
        // The question lies over the form; the confirmation may replace it only after a choice has
        // been committed.
        EXPECT_EQ(view->content(), addToCollectionViewContent::form);

        child<QAbstractButton>(*dialog, c.button)->click();
        ASSERT_TRUE(eventually([&] { return view->model()->didSave(); }));
        EXPECT_FALSE(view->model()->showExistingChoices());
        EXPECT_EQ(view->content(), addToCollectionViewContent::confirmation);
        EXPECT_EQ(owned(), c.ownedAfter);
        if (c.increased) {
            EXPECT_EQ(view->navigationTitle(), localizedText("collection.quantity_increased"));
            EXPECT_EQ(text(*view, "addToCollection.confirmation.title"), QStringLiteral("Quantity increased to 2"));
            // Only the first case gets here, with one copy owned and a draft of 1, hence 1 to 2.
            EXPECT_EQ(text(*view, "addToCollection.confirmation.detail"), QStringLiteral("1 → 2"));
        } else {
            EXPECT_EQ(view->navigationTitle(), localizedText("collection.added"));
        }
    }
}

TEST_F(AddToCollectionViewTest, CancellingTheChoiceKeepsTheFormAndWritesNothing)
{
    addOneCopy();
    auto view = shownView();
    child<QPushButton>(*view, "addToCollection.add")->click();
    ASSERT_TRUE(eventually([&] { return view->existingChoices() != nullptr; }));
    child<QAbstractButton>(*view->existingChoices(), "addToCollection.existingChoices.cancel")->click();
    // Waited for, since the dialog need not be gone the moment its button is clicked.
    ASSERT_TRUE(eventually([&] { return view->existingChoices() == nullptr; }));

    EXPECT_FALSE(view->model()->showExistingChoices());
    EXPECT_FALSE(view->model()->didSave());
    // The form is still there after cancelling, so the user can change the draft or add again.
    EXPECT_EQ(view->content(), addToCollectionViewContent::form);
    EXPECT_EQ(owned(), 1);
}

TEST_F(AddToCollectionViewTest, AnAutomaticCommitConfirmsAnnouncesAndClosesThreeQuartersOfASecondLater)
{
    // Has to be in place before the view is shown, because showing it starts the commit.
    auto held = std::make_unique<HeldWorkers>();
    auto view = makeView(CollectionCommitMode::automaticScanConfirmation, card());
    view->show();
    // The commit runs on a held worker, so the progress is still showing.
    EXPECT_EQ(view->content(), addToCollectionViewContent::progress);
    EXPECT_FALSE(child<QWidget>(*view, "addToCollection.toolbar")->isVisible());
    held.reset();

    ASSERT_TRUE(eventually([&] { return view->model()->didSave(); }));
    EXPECT_EQ(view->content(), addToCollectionViewContent::confirmation);
    // The sheet closes by itself in this mode, so it offers no Done button.
    EXPECT_FALSE(child<QWidget>(*view, "addToCollection.done")->isVisible());
    EXPECT_EQ(view->announcement(), QStringLiteral("Mr. Mime added to Collection. Next scan."));
    EXPECT_EQ(owned(), 1);

    // The two steps pin the delay from both sides: nothing at 749 ms, and one dismissal at 750 ms.
    timers->advance(std::chrono::milliseconds(749));
    EXPECT_EQ(dismissals, 0);
    timers->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(dismissals, 1);
}

TEST_F(AddToCollectionViewTest, ClosingTheSheetFirstCancelsTheAutomaticClose)
{
    auto view = makeView(CollectionCommitMode::automaticScanConfirmation, card());
    view->show();
    ASSERT_TRUE(eventually([&] { return view->model()->didSave(); }));
    EXPECT_TRUE(view->hasPendingAutoDismiss());

    // Hiding stands for the user closing the sheet first. The 2 seconds that follow are well past
    // the 750 ms delay, so a timer still running would have counted a dismissal.
    view->hide();
    timers->advance(std::chrono::seconds(2));
    EXPECT_FALSE(view->hasPendingAutoDismiss());
    EXPECT_EQ(dismissals, 0);
}

TEST_F(AddToCollectionViewTest, AFailedAutomaticCommitShowsTheFormWithItsErrorLine)
{
    auto detail = card();
    // The rest of the detail stays valid, so the sheet can be drawn and only the commit fails, as
    // no such card is stored.
    detail.card.id = CardID("card.test.missing");
    auto view = makeView(CollectionCommitMode::automaticScanConfirmation, detail);
    view->show();
    ASSERT_TRUE(eventually([&] { return view->model() && view->model()->errorMessage().has_value(); }));

    EXPECT_EQ(view->content(), addToCollectionViewContent::form);
    EXPECT_TRUE(child<QWidget>(*view, "addToCollection.toolbar")->isVisible());
    auto* error = child<QLabel>(*view, "addToCollection.error");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), *view->model()->errorMessage());
    // After a failure the sheet must stay open for the user to read the error and try again, so no
    // close may be scheduled.
    EXPECT_EQ(timers->pendingCount(), 0U);
}

TEST_F(AddToCollectionViewTest, ViewCardPushesTheCardInsideTheSheetWithTheCatalogOrigin)
{
    // Declared before the view, whose card page callback writes to it by reference. The services
    // are filled in by hand because makeView() sets no such callback.
    std::vector<std::pair<CardID, CardDetailOrigin>> opened;
    AddToCollectionViewServices services;
    services.services = fixture.services();
    services.confirmationGate = &gate;
    services.timers = timers;
    services.cardPage = [&](const CardID& card, CardDetailOrigin origin, QWidget* parent) {
        opened.emplace_back(card, origin);
        // Qt's parent takes ownership of the page, so the test does not delete it.
        return new QWidget(parent);
    };
    AddToCollectionView view(card(), false, false, std::nullopt, CollectionCommitMode::interactive, loadedModel(),
                             nullptr, services);
    view.show();
    child<QPushButton>(view, "addToCollection.add")->click();
    ASSERT_TRUE(eventually([&] { return view.model()->didSave(); }));

    child<QPushButton>(view, "addToCollection.viewCard")->click();
    ASSERT_EQ(view.path().count(), 1);
    EXPECT_EQ(view.path().top()->type, "desktop.catalogCard");
    EXPECT_EQ(view.path().top()->identifier, std::string(Keys::mrMime));
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened.front().second, CardDetailOrigin::catalog);

    child<QAbstractButton>(view, "addToCollection.back")->click();
    EXPECT_TRUE(view.path().isEmpty());
    // Going back returns to the confirmation and not to the form, so the saved card cannot be
    // added again by accident.
    EXPECT_EQ(view.content(), addToCollectionViewContent::confirmation);
}

TEST_F(AddToCollectionViewTest, ReturnInAFieldOfThePresentedSheetAdds)
{
    QWidget window;
    window.resize(1000, 800);
    window.show();
    // release() gives the view up to the sheet presented below, so no unique_ptr here may delete
    // it as well.
    AddToCollectionView* view = makeView(CollectionCommitMode::interactive, card(), loadedModel()).release();
    // A QPointer turns null if the dialog is deleted, where a plain pointer would dangle.
    const QPointer<ItemSheetDialog> sheet = presentAddToCollectionSheet(&window, view);
    ASSERT_TRUE(eventually([&] { return sheet->isVisible() && view->form() != nullptr; }));
    auto* field = view->form()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);

    // Sent to a text field and not to the button, since Return has to add while the user is still
    // typing.
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return view->model()->didSave(); }));
    EXPECT_EQ(owned(), 1);
}

TEST_F(AddToCollectionViewTest, AddWaitsUntilTheStoredDefaultsAreLoaded)
{
    auto held = std::make_unique<HeldWorkers>();
    // No model is passed, so the view has to load one itself. A loaded model would enable the
    // button at once and leave nothing to observe.
    auto view = makeView(CollectionCommitMode::interactive, card());
    view->show();
    auto* add = child<QPushButton>(*view, "addToCollection.add");
    // The defaults are read on a held worker, so they cannot have arrived yet.
    EXPECT_FALSE(add->isEnabled());
    held.reset();

    ASSERT_TRUE(eventually([&] { return view->model() != nullptr && view->model()->isLoaded(); }));
    EXPECT_TRUE(add->isEnabled());
}

TEST_F(AddToCollectionViewTest, WithoutServicesTheSheetShowsTheHeaderAndAddDoesNothing)
{
    // Empty services mean that no model can be created, so the form, which needs one, is missing
    // too. The click must cope with the null model, while the header is filled from the card
    // detail alone.
    AddToCollectionView view(card(), false, false, std::nullopt, CollectionCommitMode::interactive, nullptr, nullptr,
                             {});
    view.show();
    child<QPushButton>(view, "addToCollection.add")->click();
    EXPECT_EQ(view.model(), nullptr);
    EXPECT_EQ(view.form(), nullptr);
    EXPECT_EQ(view.content(), addToCollectionViewContent::form);
    EXPECT_EQ(child<QLabel>(view, "addToCollection.name")->text(), QStringLiteral("Mr. Mime"));
}

} // namespace
} // namespace tessavane::testing
