/*
 * Runs the edit sheet as a user would see it, with real widgets over the fixture's database. The
 * constructor stores one copy, shownView opens a sheet on it and waits for the load, and a test
 * then edits the draft, clicks a button and looks at the row, the banner and the count of
 * dismissals. Loading and saving finish later on the event loop, so results are awaited with
 * eventually before they are checked. Views made inside a test are destroyed before the fixture
 * members they point to.
 */
#include "data/repositories/sqlite_collection_repository.h"
#include "features/collection_item/collection_item_form.h"
#include "features/collection_item/collection_item_model_fixture.h"
#include "features/collection_item/edit_collection_item_view.h"
#include "features/collection_item/edit_collection_item_view_model.h"
#include "features/collection_item/item_sheet_dialog.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/feedback/user_action_feedback_center.h"
#include "support/manual_timer_source.h"
#include "ui/localization/localized_text.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace tessavane::testing {
namespace {

// The dismissal counter and the feedback center belong to the test, so they add up over all the
// views one test opens.
class EditCollectionItemViewTest : public ::testing::Test {
protected:
    EditCollectionItemViewTest()
    {
        // Stored without a variant, a price or a purchase date. The quantity of 2 is the value
        // that refused and cancelled edits must leave in place.
        CollectionItem item;
        item.id = itemID;
        item.cardID = CardID(CatalogFixtureKeys::pikachuBase);
        item.quantity = 2;
        item.createdAt = std::chrono::sys_days{std::chrono::year{2025} / 1 / 1};
        item.updatedAt = item.createdAt;
        fixture.repository.collection()->insert(item);
    }

    // Shows the sheet and waits until the copy is in the form with its card's variants, the last of the load.
    std::unique_ptr<EditCollectionItemView> shownView()
    {
        auto view = std::make_unique<EditCollectionItemView>(itemID, fixture.services(), &feedback);
        // The view is given a callback for closing, so the tests count calls to it instead of
        // watching a window.
        view->setDismiss([this] { ++dismissals; });
        view->resize(760, 640);
        view->show();
        // ASSERT cannot be used in a function that returns a value. On a timeout the failure is
        // recorded and the view is returned all the same.
        EXPECT_TRUE(eventually([&] { return view->form() && !view->model()->variants().empty(); }));
        return view;
    }

    // Changes the model's draft directly and not through the widgets. The draft must be loaded, as
    // it is dereferenced unchecked, so call this after the wait for the form.
    void edit(EditCollectionItemView& view, const std::function<void(CollectionItemDraft&)>& change)
    {
        auto draft = *view.model()->draft();
        change(draft);
        view.model()->setDraft(draft);
    }

    std::int64_t storedQuantity() { return fixture.repository.collection()->item(itemID)->item.quantity; }

    // Finds a widget by its object name at any depth, hidden ones included, and gives null when
    // the name or the type does not match.
    template <typename T> static T* child(const QWidget& view, const char* name)
    {
        return view.findChild<T*>(QString::fromUtf8(name));
    }

    CollectionItemModelFixture fixture;
    const CollectionItemID itemID{"item-1"};
    UserActionFeedbackCenter feedback{std::make_shared<ManualTimerSource>()};
    int dismissals = 0;
};

TEST_F(EditCollectionItemViewTest, SaveWritesTheCopyShowsTheBannerAndCloses)
{
    auto view = shownView();
    EXPECT_EQ(view->form()->presentation(), CollectionItemFormPresentation::structured);
    EXPECT_EQ(child<QLabel>(*view, "editCollectionItem.title")->text(), localizedText("collection.edit"));
    edit(*view, [](CollectionItemDraft& draft) { draft.quantity = 5; });

    child<QPushButton>(*view, "editCollectionItem.save")->click();
    // The click only starts the save. Row and banner are read after the dismissal, which comes
    // when the save is through.
    ASSERT_TRUE(eventually([&] { return dismissals == 1; }));

    EXPECT_EQ(storedQuantity(), 5);
    ASSERT_TRUE(feedback.current().has_value());
    EXPECT_EQ(feedback.current()->kind, UserActionFeedbackKind::success);
    EXPECT_EQ(feedback.current()->title, localizedText("feedback.changes_saved").toStdString());
}

TEST_F(EditCollectionItemViewTest, RefusedSavesStayOpenWithTheirMessageAndNoBanner)
{
    struct Case {
        const char* name;
        std::function<void(CollectionItemDraft&)> change;
        const char* messageLabel;
        // None: any text.
        std::optional<QString> message;
    };
    const std::vector<Case> cases{
        {"graded without a grade",
         [](CollectionItemDraft& draft) {
             draft.isGraded = true;
             draft.grade.clear();
         },
         "editCollectionItem.error", localizedText("collection.grade")},
        {"unreadable price", [](CollectionItemDraft& draft) { draft.purchasePrice = "12,5x"; },
         "collectionItemForm.purchasePrice.message", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = shownView();
        edit(*view, c.change);
        // The label is already there before the save and merely hidden, so the wait below is for
        // it to become visible.
        auto* message = child<QLabel>(*view, c.messageLabel);
        ASSERT_NE(message, nullptr);

        child<QPushButton>(*view, "editCollectionItem.save")->click();
        // A visible message shows that the save was refused, so the checks that nothing closed,
        // appeared or was written do not run too early.
        ASSERT_TRUE(eventually([&] { return message->isVisible(); }));

        EXPECT_FALSE(message->text().isEmpty());
        if (c.message) {
            EXPECT_EQ(message->text(), *c.message);
        }
        EXPECT_EQ(dismissals, 0);
        EXPECT_FALSE(feedback.current().has_value());
        EXPECT_EQ(storedQuantity(), 2);
    }
}

TEST_F(EditCollectionItemViewTest, DateAndPricesShowWhatIsStoredAndAPickedDateIsSaved)
{
    // The row is updated before the sheet opens, since the form shows what the load reads.
    auto stored = fixture.repository.collection()->item(itemID)->item;
    stored.purchasePrice = Decimal::fromString("12.5");
    stored.purchaseCurrency = "USD";
    stored.isForSale = true;
    stored.askingPrice = Decimal::fromString("40");
    fixture.repository.collection()->update(stored);

    auto view = shownView();
    // Prices are shown with two decimals: the stored 12.5 reads 12.50 and 40 reads 40.00.
    EXPECT_EQ(child<QLineEdit>(*view, "collectionItemForm.purchasePrice")->text(), "12.50");
    EXPECT_EQ(child<QLineEdit>(*view, "collectionItemForm.askingPrice")->text(), "40.00");
    auto* date = child<QDateEdit>(*view, "collectionItemForm.purchaseDate");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->text(), localizedText("form.no_purchase_date")) << "a copy without a date shows none";

    date->setDate(QDate(2024, 3, 5));
    child<QPushButton>(*view, "editCollectionItem.save")->click();
    ASSERT_TRUE(eventually([&] { return dismissals == 1; }));
    const auto saved = fixture.repository.collection()->item(itemID)->item;
    ASSERT_TRUE(saved.acquiredAt.has_value());
    // One million ticks make a millisecond, the unit that QDateTime takes.
    const auto milliseconds =
        static_cast<std::int64_t>(saved.acquiredAt->time_since_epoch().count() / TimestampTicks(1'000'000));
    // fromMSecsSinceEpoch gives local time, so the picked day must come back as the same local
    // calendar day.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(milliseconds).date(), QDate(2024, 3, 5));
    // The price was shown as 12.50 and not touched, and saving must leave its value alone.
    EXPECT_EQ(saved.purchasePrice, Decimal::fromString("12.5"));
}

TEST_F(EditCollectionItemViewTest, ReturnInAFieldOfThePresentedSheetSaves)
{
    QWidget window;
    window.resize(1000, 800);
    window.show();
    // The QPointer turns null when the dialog is deleted, so it can still be asked after the sheet
    // has closed.
    const QPointer<ItemSheetDialog> sheet =
        presentEditCollectionItemSheet(&window, itemID, fixture.services(), &feedback);
    auto* view = sheet->findChild<EditCollectionItemView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(eventually([&] { return view->form() && !view->model()->variants().empty(); }));
    edit(*view, [](CollectionItemDraft& draft) { draft.quantity = 5; });
    // Without a name, findChild returns the first line edit it meets. The test needs a field
    // inside the form, whichever it is.
    auto* field = view->form()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);

    QTest::keyClick(field, Qt::Key_Return);
    // Closing may hide the dialog or delete it, and both count. The view and field pointers must
    // not be used after this.
    ASSERT_TRUE(eventually([&] { return sheet.isNull() || !sheet->isVisible(); }));
    EXPECT_EQ(storedQuantity(), 5);
}

TEST_F(EditCollectionItemViewTest, CancelClosesWithoutWriting)
{
    auto view = shownView();
    edit(*view, [](CollectionItemDraft& draft) { draft.quantity = 7; });
    child<QPushButton>(*view, "editCollectionItem.cancel")->click();
    // Checked without waiting: cancel has nothing to save and dismisses within the click.
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(storedQuantity(), 2);
}

TEST_F(EditCollectionItemViewTest, WithoutServicesTheSheetStaysEmpty)
{
    // Without services neither a model nor a form is made, and a click on save must do nothing.
    EditCollectionItemView view(itemID, std::nullopt, &feedback);
    view.show();
    child<QPushButton>(view, "editCollectionItem.save")->click();
    EXPECT_EQ(view.model(), nullptr);
    EXPECT_EQ(view.form(), nullptr);
    EXPECT_FALSE(feedback.current().has_value());
}

} // namespace
} // namespace tessavane::testing
