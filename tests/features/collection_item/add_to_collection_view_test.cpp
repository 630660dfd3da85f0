#include "domain/services/scanning/scan_capture_commit_gate.h"
#include "features/collection_item/add_to_collection_view.h"
#include "features/collection_item/add_to_collection_view_model.h"
#include "features/collection_item/collection_item_form.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "support/manual_feedback_timer_source.h"
#include "ui/localization/localized_text.h"
#include "ui/navigation/navigation_path.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tessavane::testing {
namespace {

using Content = AddToCollectionView::Content;

class AddToCollectionViewTest : public ::testing::Test {
protected:
    std::unique_ptr<AddToCollectionView> makeView(CollectionCommitMode mode, CatalogCardDetail detail)
    {
        AddToCollectionViewServices services;
        services.services = db.services();
        services.confirmationGate = &gate;
        services.timers = timers;
        auto view = std::make_unique<AddToCollectionView>(std::move(detail), false, false, std::nullopt, mode, nullptr,
                                                          nullptr, services);
        view->setDismiss([this] { ++dismissals; });
        view->resize(720, 640);
        return view;
    }

    // Shows the sheet and waits until its model has filled the draft.
    std::unique_ptr<AddToCollectionView> shownView(CollectionCommitMode mode = CollectionCommitMode::interactive)
    {
        auto view = makeView(mode, db.card());
        view->show();
        EXPECT_TRUE(eventually([&] { return view->model() && !view->model()->conditions().empty(); }));
        return view;
    }

    template <typename T> static T* child(const QWidget& view, const char* name)
    {
        return view.findChild<T*>(QString::fromUtf8(name));
    }

    static QString text(const QWidget& view, const char* name) { return child<QLabel>(view, name)->text(); }

    void addOneCopy()
    {
        auto view = shownView();
        child<QPushButton>(*view, "addToCollection.add")->click();
        ASSERT_TRUE(eventually([&] { return view->model()->didSave(); }));
    }

    ItemSheetDatabase db;
    ScanCaptureCommitGate gate;
    std::shared_ptr<ManualFeedbackTimerSource> timers = std::make_shared<ManualFeedbackTimerSource>();
    int dismissals = 0;
};

TEST_F(AddToCollectionViewTest, AddsANewCopyAndClosesWithDone)
{
    auto view = shownView();
    EXPECT_EQ(view->content(), Content::form);
    EXPECT_EQ(view->navigationTitle(), localizedText("card.add_to_collection"));
    EXPECT_TRUE(child<QWidget>(*view, "addToCollection.toolbar")->isVisible());
    EXPECT_NE(view->form(), nullptr);
    EXPECT_EQ(text(*view, "addToCollection.name"), QStringLiteral("Pikachu"));
    EXPECT_EQ(text(*view, "addToCollection.setName"), QStringLiteral("Base Set"));
    EXPECT_EQ(text(*view, "addToCollection.number"), QStringLiteral("58"));
    EXPECT_EQ(child<QLabel>(*view, "addToCollection.rarity"), nullptr);

    child<QPushButton>(*view, "addToCollection.add")->click();
    ASSERT_TRUE(eventually([&] { return view->model()->didSave(); }));

    EXPECT_EQ(view->content(), Content::confirmation);
    EXPECT_EQ(view->navigationTitle(), localizedText("collection.added"));
    EXPECT_EQ(text(*view, "addToCollection.confirmation.title"), localizedText("collection.added"));
    EXPECT_FALSE(child<QLabel>(*view, "addToCollection.confirmation.detail")->isVisible());
    EXPECT_FALSE(child<QWidget>(*view, "addToCollection.toolbar")->isVisible());
    EXPECT_TRUE(view->announcement().isEmpty());
    EXPECT_EQ(timers->pendingCount(), 0U);
    EXPECT_EQ(db.repository->ownedQuantity(CardID(ItemSheetDatabase::cardID)), 1);

    child<QPushButton>(*view, "addToCollection.done")->click();
    EXPECT_EQ(dismissals, 1);
}

TEST_F(AddToCollectionViewTest, AnOwnedCardAsksAndEachChoiceCommitsAsChosen)
{
    struct Case {
        const char* button;
        std::int64_t ownedAfter;
        bool increased;
    };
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
        EXPECT_EQ(buttons.size(), 3U);
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), "addToCollection.existingChoices.increase"), buttons.end());
        EXPECT_EQ(view->content(), Content::form);

        child<QAbstractButton>(*dialog, c.button)->click();
        ASSERT_TRUE(eventually([&] { return view->model()->didSave(); }));
        EXPECT_FALSE(view->model()->showExistingChoices());
        EXPECT_EQ(view->content(), Content::confirmation);
        EXPECT_EQ(db.repository->ownedQuantity(CardID(ItemSheetDatabase::cardID)), c.ownedAfter);
        if (c.increased) {
            EXPECT_EQ(view->navigationTitle(), localizedText("collection.quantity_increased"));
            EXPECT_EQ(text(*view, "addToCollection.confirmation.title"), QStringLiteral("Quantity increased to 2"));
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
    ASSERT_TRUE(eventually([&] { return view->existingChoices() == nullptr; }));

    EXPECT_FALSE(view->model()->showExistingChoices());
    EXPECT_FALSE(view->model()->didSave());
    EXPECT_EQ(view->content(), Content::form);
    EXPECT_EQ(db.repository->ownedQuantity(CardID(ItemSheetDatabase::cardID)), 1);
}

TEST_F(AddToCollectionViewTest, AnAutomaticCommitConfirmsAnnouncesAndClosesThreeQuartersOfASecondLater)
{
    auto view = makeView(CollectionCommitMode::automaticScanConfirmation, db.card());
    view->show();
    EXPECT_EQ(view->content(), Content::progress);
    EXPECT_FALSE(child<QWidget>(*view, "addToCollection.toolbar")->isVisible());

    ASSERT_TRUE(eventually([&] { return view->model()->didSave(); }));
    EXPECT_EQ(view->content(), Content::confirmation);
    EXPECT_FALSE(child<QWidget>(*view, "addToCollection.done")->isVisible());
    EXPECT_EQ(view->announcement(), QStringLiteral("Pikachu added to Collection. Next scan."));
    EXPECT_EQ(db.repository->ownedQuantity(CardID(ItemSheetDatabase::cardID)), 1);

    timers->advance(std::chrono::milliseconds(749));
    EXPECT_EQ(dismissals, 0);
    timers->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(dismissals, 1);
}

TEST_F(AddToCollectionViewTest, ClosingTheSheetFirstCancelsTheAutomaticClose)
{
    auto view = makeView(CollectionCommitMode::automaticScanConfirmation, db.card());
    view->show();
    ASSERT_TRUE(eventually([&] { return view->model()->didSave(); }));
    EXPECT_TRUE(view->hasPendingAutoDismiss());

    view->hide();
    timers->advance(std::chrono::seconds(2));
    EXPECT_FALSE(view->hasPendingAutoDismiss());
    EXPECT_EQ(dismissals, 0);
}

TEST_F(AddToCollectionViewTest, AFailedAutomaticCommitShowsTheFormWithItsErrorLine)
{
    auto detail = db.card();
    detail.card.id = CardID("card.test.missing");
    auto view = makeView(CollectionCommitMode::automaticScanConfirmation, detail);
    view->show();
    ASSERT_TRUE(eventually([&] { return view->model() && view->model()->errorMessage().has_value(); }));

    EXPECT_EQ(view->content(), Content::form);
    EXPECT_TRUE(child<QWidget>(*view, "addToCollection.toolbar")->isVisible());
    auto* error = child<QLabel>(*view, "addToCollection.error");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), *view->model()->errorMessage());
    EXPECT_EQ(timers->pendingCount(), 0U);
}

TEST_F(AddToCollectionViewTest, ViewCardPushesTheCardInsideTheSheetWithTheCatalogOrigin)
{
    std::vector<std::pair<CardID, CardDetailOrigin>> opened;
    AddToCollectionViewServices services;
    services.services = db.services();
    services.confirmationGate = &gate;
    services.timers = timers;
    services.cardPage = [&](const CardID& card, CardDetailOrigin origin, QWidget* parent) {
        opened.emplace_back(card, origin);
        return new QWidget(parent);
    };
    AddToCollectionView view(db.card(), false, false, std::nullopt, CollectionCommitMode::interactive, nullptr, nullptr,
                             services);
    view.show();
    ASSERT_TRUE(eventually([&] { return view.model() && !view.model()->conditions().empty(); }));
    child<QPushButton>(view, "addToCollection.add")->click();
    ASSERT_TRUE(eventually([&] { return view.model()->didSave(); }));

    child<QPushButton>(view, "addToCollection.viewCard")->click();
    ASSERT_EQ(view.path().count(), 1);
    EXPECT_EQ(view.path().top()->type, "desktop.catalogCard");
    EXPECT_EQ(view.path().top()->identifier, ItemSheetDatabase::cardID);
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened.front().second, CardDetailOrigin::catalog);

    child<QAbstractButton>(view, "addToCollection.back")->click();
    EXPECT_TRUE(view.path().isEmpty());
    EXPECT_EQ(view.content(), Content::confirmation);
}

TEST_F(AddToCollectionViewTest, WithoutServicesTheSheetShowsTheHeaderAndAddDoesNothing)
{
    AddToCollectionView view(db.card(), false, false, std::nullopt, CollectionCommitMode::interactive, nullptr, nullptr,
                             {});
    view.show();
    child<QPushButton>(view, "addToCollection.add")->click();
    EXPECT_EQ(view.model(), nullptr);
    EXPECT_EQ(view.form(), nullptr);
    EXPECT_EQ(view.content(), Content::form);
    EXPECT_EQ(child<QLabel>(view, "addToCollection.name")->text(), QStringLiteral("Pikachu"));
}

} // namespace
} // namespace tessavane::testing
