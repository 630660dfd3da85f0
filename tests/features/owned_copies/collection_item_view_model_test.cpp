/*
 * Checks what the view model of a single owned copy holds after load(): the record, its catalog
 * card, the valuation and the latest analysis. Each test prepares the database first, then waits
 * for the load coroutine and reads the results, so no polling is needed. Signal spies verify that
 * a load announces only what really changed.
 */
#include "data/repositories/sqlite_collection_repository.h"
#include "features/owned_copies/collection_item_view_model.h"
#include "features/owned_copies/owned_copies_fixture.h"

#include <QCoroTask>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

class CollectionItemViewModelTest : public ::testing::Test {
protected:
    std::unique_ptr<CollectionItemViewModel> model(const std::string& itemID)
    {
        return std::make_unique<CollectionItemViewModel>(CollectionItemID(itemID), fixture.dependencies());
    }

    // Makes a manual amount the preferred source of the copy's value. The id must exist, as the
    // lookup is dereferenced unchecked, and the change counts from the next load().
    void setManualValue(const std::string& itemID, const char* amount, const char* currency)
    {
        auto item = fixture.catalog.repository.collection()->item(CollectionItemID(itemID))->item;
        item.manualEstimatedValue = Decimal::fromString(amount);
        item.valuationSourcePreference = ItemValuationPreference::manual;
        item.manualValueCurrency = currency;
        fixture.catalog.repository.collection()->update(item);
    }

    testing::OwnedCopiesFixture fixture;
};

TEST_F(CollectionItemViewModelTest, AnOwnedCopyLoadsWithItsCardAndItsValueInTheSettingsCurrency)
{
    setManualValue("item-charizard-1", "120.5", "EUR");
    // The preferred currency matches that of the manual value, so the expected amount is the
    // entered 120.5 itself.
    fixture.catalog.saveSettings([](AppSettings& settings) { settings.preferredCurrency = "EUR"; });
    const auto copy = model("item-charizard-1");
    QCoro::waitFor(copy->load());
    ASSERT_TRUE(copy->record());
    EXPECT_EQ(copy->record()->cardName, "Charizard");
    ASSERT_TRUE(copy->catalog());
    EXPECT_EQ(copy->catalog()->card.id, CardID(testing::CatalogFixtureKeys::charizard));
    ASSERT_TRUE(copy->valuation());
    EXPECT_EQ(copy->valuation()->valuation.currency, "EUR");
    EXPECT_EQ(copy->valuation()->valuation.amount, Decimal::fromString("120.5"));
    EXPECT_FALSE(copy->latestAnalysis());
    EXPECT_FALSE(copy->confirmDelete() || copy->showMove() || copy->showEdit() || copy->showManual());
}

TEST_F(CollectionItemViewModelTest, AnUnknownCopyEndsWithoutRecordCatalogOrValuation)
{
    const auto copy = model("item-unknown");
    // Attached before the first load, so even a change signal sent midway would be counted.
    QSignalSpy records(copy.get(), &CollectionItemViewModel::recordChanged);
    QCoro::waitFor(copy->load());
    EXPECT_FALSE(copy->record());
    EXPECT_FALSE(copy->catalog());
    EXPECT_FALSE(copy->valuation());
    EXPECT_FALSE(copy->latestAnalysis());
    // None stays none: nothing to tell.
    EXPECT_EQ(records.count(), 0);
}

TEST_F(CollectionItemViewModelTest, UnreadableSettingsValueInUSDollars)
{
    setManualValue("item-pikachu-1", "3", "USD");
    // With the table gone the settings cannot be read. The load must still complete and value the
    // copy in dollars.
    fixture.database().run("DROP TABLE settings;");
    const auto copy = model("item-pikachu-1");
    QCoro::waitFor(copy->load());
    ASSERT_TRUE(copy->valuation());
    EXPECT_EQ(copy->valuation()->valuation.currency, "USD");
}

TEST_F(CollectionItemViewModelTest, ASecondLoadOfUnchangedDataNotifiesNothingAndADeletedCopyKeepsItsValue)
{
    const auto copy = model("item-pikachu-1");
    QCoro::waitFor(copy->load());
    ASSERT_TRUE(copy->record() && copy->catalog() && copy->valuation());
    // The spies start after the first load, so they count only what the repeated one sends.
    QSignalSpy records(copy.get(), &CollectionItemViewModel::recordChanged);
    QSignalSpy catalogs(copy.get(), &CollectionItemViewModel::catalogChanged);
    QSignalSpy valuations(copy.get(), &CollectionItemViewModel::valuationChanged);
    QSignalSpy analyses(copy.get(), &CollectionItemViewModel::latestAnalysisChanged);
    QCoro::waitFor(copy->load());
    EXPECT_EQ(records.count() + catalogs.count() + valuations.count() + analyses.count(), 0);

    fixture.catalog.repository.collection()->deleteItem(CollectionItemID("item-pikachu-1"));
    QCoro::waitFor(copy->load());
    EXPECT_FALSE(copy->record());
    // Only the record is cleared, with a single signal. The card and valuation of the previous
    // load stay, so a view still showing them does not lose its content.
    EXPECT_EQ(records.count(), 1);
    EXPECT_TRUE(copy->catalog());
    EXPECT_TRUE(copy->valuation());
}

} // namespace
} // namespace tessavane
