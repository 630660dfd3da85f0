/*
 * Drives the edit view model against the fixture's SQLite catalog. A test copies the loaded draft,
 * changes it, hands it back with setDraft and runs save, then compares the row read back through
 * the repository. load and save are coroutines that QCoro::waitFor runs to their end, so the
 * checks after them see the finished result. The draft is empty until a load has found the copy,
 * so load has to come first.
 */
#include "data/repositories/sqlite_collection_repository.h"
#include "features/collection_item/collection_item_model_fixture.h"
#include "features/collection_item/edit_collection_item_view_model.h"
#include "ui/localization/localized_text.h"

#include <QCoro/QCoroTask>
#include <QLocale>

#include <chrono>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

constexpr char itemID[] = "item-edited";
constexpr char secondHolo[] = "card.tcgdex.base1-4.variant.holo-promo";

class EditCollectionItemViewModelTest : public ::testing::Test {
protected:
    // A Charizard copy on the second holofoil variant, with a photo, a scan time, valuations and a capture.
    void SetUp() override
    {
        // Goes in before the copy that names it, so the variant is there when a model loads. It is
        // not the default, so a save that fell back to the default variant would change the stored
        // ID.
        fixture.catalog.database().execute(
            "INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, is_default, "
            "created_at) VALUES ('card.tcgdex.base1-4.variant.holo-promo', 'card.tcgdex.base1-4', 'tcgdex', NULL, "
            "'holofoil', 0, '2024-01-01T00:00:00.000Z');");
        stored.id = CollectionItemID(itemID);
        stored.cardID = CardID(Keys::charizard);
        stored.cardVariantID = CardVariantID(secondHolo);
        stored.quantity = 2;
        stored.userPhotoImageID = ImageID("card.tcgdex.base1-4.image.cardSmall");
        stored.scannedAt = Timestamp(std::chrono::seconds(1'700'000'000));
        stored.estimatedValue = Decimal::fromString("40.00");
        stored.manualEstimatedValue = Decimal::fromString("55.00");
        stored.manualValueCurrency = "EUR";
        stored.sourceCaptureID = UUID::random();
        stored.createdAt = Timestamp(std::chrono::seconds(1'690'000'000));
        stored.updatedAt = stored.createdAt;
        // A fatal failure in SetUp keeps the test body from running, so no test works on a copy
        // that was not stored.
        ASSERT_TRUE(fixture.repository.collection()->insert(stored));
    }

    // Reads the row afresh on each call, so it shows what a save wrote and not what a model holds.
    // The row must exist, as the result is dereferenced directly.
    CollectionItem reloaded() { return fixture.repository.collection()->item(CollectionItemID(itemID))->item; }

    std::unique_ptr<EditCollectionItemViewModel> loadedModel()
    {
        // A new model per call starts from the row as the last save left it. Loops rely on this to
        // keep one case's draft out of the next.
        auto model = std::make_unique<EditCollectionItemViewModel>(CollectionItemID(itemID), fixture.services());
        QCoro::waitFor(model->load());
        return model;
    }

    testing::CollectionItemModelFixture fixture;
    CollectionItem stored;
};

TEST_F(EditCollectionItemViewModelTest, SavingKeepsWhatTheFormDoesNotEditAndTheStoredVariant)
{
    auto model = loadedModel();
    ASSERT_TRUE(model->draft().has_value());
    EXPECT_EQ(model->draft()->variantID, CardVariantID(secondHolo));
    EXPECT_EQ(model->draft()->foilType, FoilType::holofoil);
    EXPECT_FALSE(model->conditions().empty());
    EXPECT_EQ(model->formContext().variants.size(), 3U);

    // The draft is copied out of the model, so edits reach the model only through setDraft.
    auto draft = *model->draft();
    draft.notes = "edited";
    model->setDraft(draft);
    QCoro::waitFor(model->save());
    ASSERT_TRUE(model->didSave());

    const auto saved = reloaded();
    EXPECT_EQ(saved.notes, "edited");
    // The foil type alone cannot tell two holofoil variants apart, so the save has to carry the
    // variant's ID through.
    EXPECT_EQ(saved.cardVariantID, CardVariantID(secondHolo));
    EXPECT_EQ(saved.userPhotoImageID, stored.userPhotoImageID);
    EXPECT_EQ(saved.scannedAt, stored.scannedAt);
    EXPECT_EQ(saved.estimatedValue, stored.estimatedValue);
    EXPECT_EQ(saved.manualEstimatedValue, stored.manualEstimatedValue);
    EXPECT_EQ(saved.manualValueCurrency, stored.manualValueCurrency);
    EXPECT_EQ(saved.sourceCaptureID, stored.sourceCaptureID);
    EXPECT_EQ(saved.createdAt, stored.createdAt);
}

TEST_F(EditCollectionItemViewModelTest, SavingClampsTheQuantity)
{
    // Typed quantity and stored quantity: the range is 1 to 9999, so 0 and -3 become 1, 9999 stays
    // and 10000 becomes 9999. Values out of range are corrected and the save still succeeds.
    const std::pair<std::int64_t, std::int64_t> cases[] = {{0, 1}, {-3, 1}, {9999, 9999}, {10000, 9999}};
    for (const auto& [typed, savedQuantity] : cases) {
        auto model = loadedModel();
        auto draft = *model->draft();
        draft.quantity = typed;
        model->setDraft(draft);
        QCoro::waitFor(model->save());
        EXPECT_TRUE(model->didSave()) << typed;
        EXPECT_EQ(reloaded().quantity, savedQuantity) << typed;
    }
}

TEST_F(EditCollectionItemViewModelTest, PricesReadWithThePointOrTheLocalesSeparator)
{
    // A default-constructed QLocale is a copy of the current default, so it has to be taken before
    // setDefault replaces it.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* typed;
        bool saves;
        std::optional<Decimal> stored;
    };
    // German writes the decimal separator as a comma, so "12,50" is 12.50. The point is the German
    // group separator, yet "7.25" must still read as 7.25. Trailing text as in "12,5x" refuses the
    // whole save.
    const Case cases[] = {
        {"12,50", true, Decimal::fromString("12.50")},
        {"7.25", true, Decimal::fromString("7.25")},
        {"12,5x", false, std::nullopt},
    };
    for (const auto& testCase : cases) {
        auto model = loadedModel();
        auto draft = *model->draft();
        draft.purchasePrice = testCase.typed;
        draft.askingPrice = testCase.typed;
        model->setDraft(draft);
        QCoro::waitFor(model->save());
        EXPECT_EQ(model->didSave(), testCase.saves) << testCase.typed;
        if (testCase.saves) {
            EXPECT_TRUE(model->priceMessages().isEmpty()) << testCase.typed;
            EXPECT_EQ(reloaded().purchasePrice, testCase.stored) << testCase.typed;
            EXPECT_EQ(reloaded().askingPrice, testCase.stored) << testCase.typed;
        } else {
            // Each price field gets its own message, while the general error stays empty.
            EXPECT_EQ(model->priceMessages().purchasePrice, localizedText("collection.price_unreadable"));
            EXPECT_EQ(model->priceMessages().askingPrice, localizedText("collection.price_unreadable"));
            EXPECT_FALSE(model->errorMessage().has_value());
        }
    }
    // The default locale is shared by the whole process. The loop uses EXPECT, which does not
    // leave the test on a failure, so this line is still reached.
    QLocale::setDefault(previous);
}

TEST_F(EditCollectionItemViewModelTest, AGradedCopyWithoutGradeIsRefusedUntilFixed)
{
    auto model = loadedModel();
    auto draft = *model->draft();
    draft.isGraded = true;
    draft.gradingCompanyID = GradingCompanyID("grade-psa");
    model->setDraft(draft);
    QCoro::waitFor(model->save());
    EXPECT_FALSE(model->didSave());
    EXPECT_EQ(model->errorMessage(), localizedText("collection.grade"));
    EXPECT_FALSE(reloaded().isGraded);

    // The same model is saved again after the refusal. The local draft still holds the graded flag
    // and the company, so only the grade is added.
    draft.grade = "9.5";
    model->setDraft(draft);
    QCoro::waitFor(model->save());
    EXPECT_TRUE(model->didSave());
    EXPECT_EQ(reloaded().grade, "9.5");
}

TEST_F(EditCollectionItemViewModelTest, AMissingCopyLoadsNoDraftAndSavesNothing)
{
    // Built here because loadedModel is tied to the stored copy's ID.
    EditCollectionItemViewModel model(CollectionItemID("item-gone"), fixture.services());
    QCoro::waitFor(model.load());
    EXPECT_FALSE(model.draft().has_value());
    // The conditions load even when the copy is not found.
    EXPECT_FALSE(model.conditions().empty());
    // Without a draft, save ends with neither a success nor an error.
    QCoro::waitFor(model.save());
    EXPECT_FALSE(model.didSave());
    EXPECT_FALSE(model.errorMessage().has_value());
}

} // namespace
} // namespace tessavane
