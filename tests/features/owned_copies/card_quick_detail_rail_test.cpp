/*
 * Exercises the quick look rail for one owned copy, first alone and then inside the collection
 * page's inspector, together with the flag row and metadata list that show a copy's details. A
 * rail loads its copy on workers, so a test either holds the workers to look at the placeholder
 * state or polls until the body and valuation have arrived. Child widgets are found by object
 * name, and the expand and close actions are checked through counters in the fixture. The last
 * test replaces those counters with the inspector's own wiring and follows Return through to the
 * workspace.
 */
#include "data/repositories/sqlite_collection_repository.h"
#include "features/card_details/card_metadata_row.h"
#include "features/collection/desktop_collection_inspector.h"
#include "features/collection/desktop_collection_page_fixture.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/owned_copies/card_ownership_flag_row.h"
#include "features/owned_copies/card_ownership_image_view.h"
#include "features/owned_copies/card_quick_detail_rail.h"
#include "features/owned_copies/card_quick_metadata_list.h"
#include "features/owned_copies/collection_item_view_model.h"
#include "features/owned_copies/owned_copies_fixture.h"
#include "foundation/scoped_icu_locale.h"
#include "support/held_workers.h"
#include "ui/localization/localized_text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::eventually;

// The value of the quick-fact row titled by `key`, or "<none>".
QString factOf(const QWidget& root, const char* key)
{
    // Rows are named after the localization key they show, so the same key finds the row and words
    // its title.
    const auto* row = root.findChild<CardMetadataRow*>(QStringLiteral("cardDetails.row.") + QString::fromUtf8(key));
    return row != nullptr && row->valueLabel() != nullptr ? row->valueLabel()->text() : QStringLiteral("<none>");
}

QString textOf(const QWidget& root, const char* name)
{
    const auto* label = root.findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QStringLiteral("<none>");
}

// Stores a manual value in US dollars and makes it the preferred source, so the valuation no
// longer depends on market prices. The item must already exist, because the lookup result is
// dereferenced unchecked. The change has to be written before the rail loads: "12.5" then appears
// as "$12.50".
void setManualValue(testing::OwnedCopiesFixture& fixture, const std::string& itemID, const char* amount)
{
    auto item = fixture.catalog.repository.collection()->item(CollectionItemID(itemID))->item;
    item.manualEstimatedValue = Decimal::fromString(amount);
    item.manualValueCurrency = "USD";
    item.valuationSourcePreference = ItemValuationPreference::manual;
    fixture.catalog.repository.collection()->update(item);
}

class CardQuickDetailRailTest : public ::testing::Test {
protected:
    // Returns a rail that is shown but may still be loading; call loaded() before relying on its
    // body. Both actions capture the test fixture, so the rail must not outlive it.
    std::unique_ptr<CardQuickDetailRail> rail(const std::string& itemID)
    {
        auto made = std::make_unique<CardQuickDetailRail>(
            CollectionItemID(itemID),
            HomeQuickLookRail::Actions{.expand = [this] { ++expands; }, .close = [this] { ++closes; }},
            fixture.dependencies());
        made->resize(320, 900);
        made->show();
        return made;
    }

    // Waits for the valuation as well as the body, because the tests read the value row straight
    // afterwards.
    static bool loaded(const CardQuickDetailRail& shown)
    {
        return eventually([&shown] { return shown.body() != nullptr && shown.model() && shown.model()->valuation(); });
    }

    // Pins the number and currency format that the "$12.50" and "$40.00" expectations rely on.
    testing::ScopedICULocale locale{"en_US"};
    int expands = 0;
    int closes = 0;
    // Declared last and therefore destroyed first: its destructor waits for running reads while
    // the locale and the counters still exist.
    testing::OwnedCopiesFixture fixture;
};

TEST_F(CardQuickDetailRailTest, ShowsTheCopysPictureFactsAndValueOnceLoaded)
{
    setManualValue(fixture, "item-charizard-1", "12.5");
    // Lives outside the block so that the rail survives the hold and can finish loading once the
    // workers are released.
    std::unique_ptr<CardQuickDetailRail> shown;
    {
        // Until the copy has loaded: the placeholder title and the catalog artwork.
        testing::HeldWorkers held;
        shown = rail("item-charizard-1");
        EXPECT_EQ(textOf(*shown, "cardQuickDetailRail.title"), localizedText("desktop.card_quick_look"));
        EXPECT_EQ(shown->body(), nullptr);
        EXPECT_EQ(shown->imageSource(), CardOwnershipImageSource::catalog);
    }
    ASSERT_TRUE(loaded(*shown));
    EXPECT_EQ(textOf(*shown, "cardQuickDetailRail.title"), "Charizard");
    EXPECT_EQ(textOf(*shown, "cardQuickDetailRail.name"), "Charizard");
    EXPECT_EQ(textOf(*shown, "cardQuickDetailRail.set"), "Base Set");
    // A flag's row repeats the flag's own wording as its value, so title and value are the same
    // text.
    EXPECT_EQ(factOf(*shown, "collection.for_trade"), localizedText("collection.for_trade"));
    EXPECT_EQ(factOf(*shown, "collection.quantity"), "1");
    EXPECT_EQ(factOf(*shown, "card.estimated_market_value"), "$12.50");
    // Read-only: no flag switches, no enlarge button.
    EXPECT_EQ(shown->findChild<QCheckBox*>(), nullptr);
    EXPECT_EQ(shown->findChild<QWidget*>("cardOwnershipImage.enlarge"), nullptr);
    auto* picture = shown->findChild<CardOwnershipImageView*>();
    ASSERT_NE(picture, nullptr);
    // An upper bound rather than an exact width: the picture may be smaller, but must leave a
    // margin in the 320 pixel rail.
    EXPECT_LE(picture->maximumWidth(), 240);
}

TEST_F(CardQuickDetailRailTest, EscapeAndBothCloseControlsCloseAndReturnExpandsOnceLoaded)
{
    const auto shown = rail("item-pikachu-1");
    QTest::keyClick(shown.get(), Qt::Key_Return);
    // Return does nothing before the copy is there; the same key counts once loading is done.
    EXPECT_EQ(expands, 0);
    ASSERT_TRUE(loaded(*shown));
    shown->setFocus();
    QTest::keyClick(shown.get(), Qt::Key_Return);
    EXPECT_EQ(expands, 1);
    shown->findChild<QAbstractButton*>("cardQuickDetailRail.expandControl")->click();
    shown->findChild<QAbstractButton*>("cardQuickDetailRail.expand")->click();
    // One expand from the key and one from each of the two buttons. The early Return is not made
    // up for later, which would give 4.
    EXPECT_EQ(expands, 3);

    QTest::keyClick(shown.get(), Qt::Key_Escape);
    shown->findChild<QAbstractButton*>("cardQuickDetailRail.closeControl")->click();
    shown->findChild<QAbstractButton*>("cardQuickDetailRail.close")->click();
    EXPECT_EQ(closes, 3);
}

TEST_F(CardQuickDetailRailTest, AnotherCopyResetsThePictureAndAGoneCopyStaysOnTheProgress)
{
    const auto shown = rail("item-pikachu-1");
    ASSERT_TRUE(loaded(*shown));
    auto* first = shown->model();
    {
        // Holding the workers keeps the new copy from arriving, so the reset caused by setItemID()
        // itself can be observed.
        testing::HeldWorkers held;
        shown->setItemID(CollectionItemID("item-charizard-2"));
        EXPECT_EQ(textOf(*shown, "cardQuickDetailRail.title"), localizedText("desktop.card_quick_look"));
        EXPECT_EQ(shown->body(), nullptr);
    }
    // The title was just reset to the placeholder, so "Charizard" can only come from the new
    // copy's load.
    ASSERT_TRUE(eventually([&] { return textOf(*shown, "cardQuickDetailRail.title") == "Charizard"; }));
    EXPECT_NE(shown->model(), first);

    // The copy is deleted directly in the repository, so the rail learns of it only through the
    // load() that follows. Waiting on that load needs no polling.
    fixture.catalog.repository.collection()->deleteItem(CollectionItemID("item-charizard-2"));
    QCoro::waitFor(shown->load());
    EXPECT_EQ(textOf(*shown, "cardQuickDetailRail.title"), localizedText("desktop.card_quick_look"));
    EXPECT_EQ(shown->body(), nullptr);
}

TEST_F(CardQuickDetailRailTest, WithoutServicesItKeepsItsProgressIndicator)
{
    // Without dependencies there is nothing to read from: load() must still finish, leaving no
    // model and no body.
    CardQuickDetailRail shown(CollectionItemID("item-pikachu-1"), {}, std::nullopt);
    shown.show();
    QCoro::waitFor(shown.load());
    EXPECT_EQ(shown.model(), nullptr);
    EXPECT_EQ(shown.body(), nullptr);
    // isVisible() is true only for a widget whose parents are shown too, hence the show() above.
    EXPECT_TRUE(shown.findChild<QWidget*>("cardQuickDetailRail.progress")->isVisible());
}

TEST(CardOwnershipFlagRowTest, AClickCallsItsOwnActionOnceAndTheBoxKeepsTheGivenState)
{
    int favorite = 0;
    int trade = 0;
    int sale = 0;
    CardOwnershipFlagRow row(
        {.isFavorite = true, .isForTrade = false, .isForSale = false},
        {.onToggleFavorite = [&] { ++favorite; }, .onToggleTrade = [&] { ++trade; }, .onToggleSale = [&] { ++sale; }});
    row.resize(120, 200);
    row.show();
    EXPECT_TRUE(row.favorite()->isChecked());
    // A click is only reported through the action. The box stays unchecked until its owner
    // supplies a new state, so the display cannot run ahead of the stored copy.
    row.trade()->click();
    EXPECT_EQ(trade, 1);
    // The counters only ever go up, so a sum of zero means neither neighbour's action ran.
    EXPECT_EQ(favorite + sale, 0);
    EXPECT_FALSE(row.trade()->isChecked());
    EXPECT_EQ(row.sale()->text(), localizedText("collection.for_sale"));
    // Too narrow for one line: the boxes wrap onto further lines.
    ASSERT_TRUE(eventually([&] { return row.favorite()->y() < row.sale()->y(); }));
}

TEST(CardQuickMetadataListTest, CompactOnlyTightensTheRowsAndTheLabelColumn)
{
    CollectionItemRecord record;
    record.setName = "Base Set";
    record.conditionName = "Near Mint";
    // Both modes must give the same four rows; only the label width (112 against 148) and the
    // spacing (4 against 8) may differ.
    for (const bool compact : {true, false}) {
        CardQuickMetadataList list(record, std::nullopt, std::string("$1.00"), compact);
        const auto rows = list.findChildren<CardMetadataRow*>();
        // Stops the test on a wrong count, since front() needs a row to exist. The streamed flag
        // tells which pass failed.
        ASSERT_EQ(rows.size(), 4) << compact;
        EXPECT_EQ(rows.front()->titleLabel()->width(), compact ? 112 : 148);
        EXPECT_EQ(list.layout()->spacing(), compact ? 4 : 8);
    }
}

// The collection page's inspector with the application's rail.
class CollectionInspectorRailTest : public testing::DesktopCollectionPageFixture {
protected:
    testing::OwnedCopiesFixture owned;
};

TEST_F(CollectionInspectorRailTest, SelectingOneCopyShowsItsNameFlagsAndValueAndReturnOpensItsCardPage)
{
    setManualValue(owned, "item-charizard-1", "40");
    auto shown = copy(1);
    // The rail looks the copy up in the `owned` catalog, not in the page's list, so the listed
    // item must carry an id that exists there.
    shown.item.id = CollectionItemID("item-charizard-1");
    show({shown, copy(2)});
    DesktopCollectionInspector inspector(*model, *workspace, cardQuickDetailRailFactory(owned.dependencies()));
    inspector.resize(320, 900);
    inspector.show();
    // Starts from an empty selection so that the command-select below leaves exactly one copy
    // selected, the case that brings up the rail.
    selectOnly({});
    model->selection().select(CollectionItemID("item-charizard-1"), {.shift = false, .command = true});
    ASSERT_EQ(inspector.content(), DesktopInspectorContent::quickDetailRail);
    auto* rail = qobject_cast<CardQuickDetailRail*>(inspector.contentWidget());
    ASSERT_NE(rail, nullptr);
    ASSERT_TRUE(eventually([&] { return rail->model() && rail->model()->valuation() && rail->body(); }));
    EXPECT_EQ(textOf(*rail, "cardQuickDetailRail.name"), "Charizard");
    EXPECT_EQ(factOf(*rail, "collection.for_trade"), localizedText("collection.for_trade"));
    EXPECT_EQ(factOf(*rail, "card.estimated_market_value"), "$40.00");

    rail->setFocus();
    QTest::keyClick(rail, Qt::Key_Return);
    // The inspector supplies the expand action here, so Return ends in the workspace with the
    // copy's id and the collection as its origin.
    EXPECT_EQ(workspace->showOwnedDetail(), CollectionItemID("item-charizard-1"));
    EXPECT_EQ(workspace->ownedDetailOrigin(), CardDetailOrigin::collection);
}

} // namespace
} // namespace tessavane
