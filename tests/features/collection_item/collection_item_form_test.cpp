/*
 * The tests drive a real collection item form through its child widgets and compare the result
 * with the draft held by a DraftOwner. A test fills the draft, builds the form over a context of
 * pickable rows, finds widgets by object name, then clicks, picks or types. Input travels through
 * the binding's setter, which replaces the owner's whole draft. In the other direction the form
 * isn't told of outside changes, so a test that edits the draft itself calls refresh() before it
 * looks at the widgets. The last two tests build the form's layout parts directly, without a
 * draft.
 */
#include "features/collection_item/collection_item_form.h"
#include "features/collection_item/collection_item_form_primitives.h"
#include "ui/localization/localized_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

// The key decides under which finish the form lists the variant: the tests below pair "normal"
// with standard and "reverseHolofoil" with reverse holofoil.
CardVariant variant(const char* id, const char* key)
{
    CardVariant cardVariant;
    cardVariant.id = CardVariantID(id);
    cardVariant.providerVariantKey = key;
    return cardVariant;
}

// The tests pick rows by index, so the order here matters: condition row 1 must stay "cond-lp" and
// language row 1 "lang-ja". Leaving out the variants gives a card for which the form offers all
// three finishes.
CollectionItemFormContext context(std::vector<CardVariant> variants = {})
{
    CollectionItemFormContext context;
    context.variants = std::move(variants);
    context.conditions = {{ConditionID("cond-nm"), "near_mint", "Near Mint", 0},
                          {ConditionID("cond-lp"), "lightly_played", "Lightly Played", 1}};
    context.languages = {{LanguageID("lang-en"), "en", "English", 0}, {LanguageID("lang-ja"), "ja", "Japanese", 1}};
    context.companies = {{GradingCompanyID("psa"), "psa", "PSA"}};
    CollectionLocation binder;
    binder.id = LocationID("loc-binder");
    // Two levels, so that the storage picker has a path to join with an arrow.
    binder.pathNames = {"Binder A", "Page 3"};
    context.locations = {binder};
    return context;
}

// The caller's model: the draft the form reads and writes, and the calls of the foil callback.
struct DraftOwner {
    CollectionItemDraft draft;
    // Gets one entry per callback, holding the variant the draft has at that moment. An entry with
    // the new variant therefore proves that the draft was written before the callback ran.
    std::vector<std::optional<CardVariantID>> variantsAtFoilChange;

    // The getter hands out a copy and the setter replaces the whole draft. Both capture this, so
    // the owner must stay in place and outlive the form; the tests declare it first, so that it is
    // destroyed last.
    CollectionItemDraftBinding binding()
    {
        return {[this] { return draft; }, [this](const CollectionItemDraft& value) { draft = value; }};
    }

    std::unique_ptr<CollectionItemForm> form(CollectionItemFormContext formContext, bool compact,
                                             CollectionItemFormPresentation presentation)
    {
        auto form = std::make_unique<CollectionItemForm>(binding(), std::move(formContext), compact, presentation,
                                                         [this] { variantsAtFoilChange.push_back(draft.variantID); });
        // 700 is above the 560 at which structured rows go side by side, so tests using this
        // helper start with the wide layout.
        form->resize(700, 900);
        // Qt reports a child as visible only when its ancestors are shown too, so without this
        // every isVisible() check for true would fail.
        form->show();
        return form;
    }
};

// Looks up by type and by prefixed object name: "page" finds "collectionItemForm.page". ASSERT
// macros can't be used in a function that returns a value, so a missing child is recorded as a
// failure and null goes back to the caller.
template <typename Widget> Widget* collectionItemFormChild(const QWidget& form, const char* name)
{
    auto* found = form.findChild<Widget*>(QStringLiteral("collectionItemForm.") + QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Acts as a user choosing a row. Qt doesn't emit activated for setCurrentIndex, so the signal is
// sent by hand, and it goes out even when the row was already the current one.
void pick(QComboBox* picker, int index)
{
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

TEST(CollectionItemFormTest, CompactPlainFormWaitsBehindMoreDetailsForItsOtherSections)
{
    for (const bool compact : {true, false}) {
        SCOPED_TRACE(compact);
        DraftOwner owner;
        const auto form = owner.form(context(), compact, CollectionItemFormPresentation::form);
        auto* more = collectionItemFormChild<QPushButton>(*form, "moreDetails");
        auto* grading = collectionItemFormChild<QWidget>(*form, "section.form.grading");
        // Both pointers are dereferenced below, so the test stops here if either is missing.
        ASSERT_TRUE(more && grading);
        EXPECT_TRUE(collectionItemFormChild<QWidget>(*form, "condition")->isVisible());
        EXPECT_EQ(more->isVisible(), compact);
        EXPECT_EQ(grading->isVisible(), !compact);
        // One click reveals the other sections and takes the button itself away. The wide form
        // showed them from the start, so there is nothing to click.
        if (compact) {
            QTest::mouseClick(more, Qt::LeftButton);
            EXPECT_FALSE(more->isVisible());
            EXPECT_TRUE(grading->isVisible());
            EXPECT_TRUE(collectionItemFormChild<QWidget>(*form, "section.form.notes")->isVisible());
            EXPECT_TRUE(form->showsMore());
        }
    }
}

// The texts a reader sees: labels, the shown rows of pickers and the numbers of spin boxes.
std::vector<QString> visibleTexts(const QWidget& form)
{
    std::vector<QString> texts;
    for (const auto* label : form.findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty()) {
            texts.push_back(label->text());
        }
    }
    // A picker without a current row adds an empty string.
    for (const auto* picker : form.findChildren<QComboBox*>()) {
        if (picker->isVisible()) {
            texts.push_back(picker->currentText());
        }
    }
    for (const auto* spinBox : form.findChildren<QSpinBox*>()) {
        if (spinBox->isVisible()) {
            texts.push_back(spinBox->text());
        }
    }
    return texts;
}

// Guards against a name or number appearing twice, such as a section title repeated by a field
// label.
TEST(CollectionItemFormTest, ThePlainFormNamesQuantityAndStorageOnceAndThePriceAsPerCopy)
{
    DraftOwner owner;
    owner.draft.quantity = 1;
    const auto form = owner.form(context(), false, CollectionItemFormPresentation::form);
    const auto texts = visibleTexts(*form);
    // Compares whole strings, so a label that merely contains the wanted word isn't counted.
    const auto occurrences = [&](const QString& wanted) { return std::count(texts.begin(), texts.end(), wanted); };
    EXPECT_EQ(occurrences(localizedText("collection.quantity")), 1);
    EXPECT_EQ(occurrences(localizedText("collection.storage")), 1);
    EXPECT_EQ(occurrences(QStringLiteral("1")), 1) << "the quantity shows in its spin box alone";
    EXPECT_EQ(occurrences(localizedText("collection.purchase_price_per_copy")), 1);
    // Labels stand without a trailing colon; one in any collected text fails the test.
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const QString& text) { return text.contains(':'); }));
}

// Runs for both presentations, since each must treat an unset date alike.
TEST(CollectionItemFormTest, ThePurchaseDateFieldShowsTheDraftsDateOrNone)
{
    for (const auto presentation : {CollectionItemFormPresentation::form, CollectionItemFormPresentation::structured}) {
        SCOPED_TRACE(static_cast<int>(presentation));
        DraftOwner owner;
        const auto form = owner.form(context(), false, presentation);
        auto* date = collectionItemFormChild<QDateEdit>(*form, "purchaseDate");
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->text(), localizedText("form.no_purchase_date"));
        EXPECT_EQ(owner.draft.acquiredAt, std::nullopt) << "showing the field writes nothing";

        date->setDate(QDate(2023, 11, 2));
        ASSERT_TRUE(owner.draft.acquiredAt.has_value());
        // Dividing the tick count by 1,000,000 gives the milliseconds Qt expects. The date is then
        // read in local time, so the check is that the stored moment falls on the picked local
        // day.
        const auto milliseconds =
            static_cast<std::int64_t>(owner.draft.acquiredAt->time_since_epoch().count() / TimestampTicks(1'000'000));
        EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(milliseconds).date(), QDate(2023, 11, 2));

        // The field's minimum date stands for "no date", because a QDateEdit has no empty value of
        // its own.
        date->setDate(date->minimumDate());
        EXPECT_EQ(owner.draft.acquiredAt, std::nullopt) << "stepping back to no date clears it";

        // Noon UTC keeps the calendar day at June 15 in time zones from twelve hours behind UTC to
        // less than twelve ahead; midnight would already show June 14 west of UTC.
        owner.draft.acquiredAt = Timestamp(std::chrono::sys_days{std::chrono::year{2022} / 6 / 15} + 12h);
        form->refresh();
        EXPECT_EQ(date->date(), QDate(2022, 6, 15));
    }
}

// The two reverse holofoil variants share a row, so three variants give two rows: reverse holofoil
// at 0 and standard at 1.
TEST(CollectionItemFormTest, PickingAFinishSetsItsFirstVariantThenTellsTheCaller)
{
    DraftOwner owner;
    owner.draft.foilType = FoilType::standard;
    owner.draft.variantID = CardVariantID("n");
    const auto form = owner.form(
        context({variant("r1", "reverseHolofoil"), variant("n", "normal"), variant("r2", "reverseHolofoil")}), false,
        CollectionItemFormPresentation::form);
    auto* foil = collectionItemFormChild<QComboBox>(*form, "foilType");
    ASSERT_EQ(foil->count(), 2);
    EXPECT_EQ(foil->itemData(0).toString(), "reverse_holofoil");
    EXPECT_EQ(foil->currentIndex(), 1);

    // Row 1 is already current, yet pick() still sends activated. The form has to compare with the
    // draft and stay silent.
    pick(foil, 1);
    EXPECT_TRUE(owner.variantsAtFoilChange.empty()) << "the finish the draft already has changes nothing";

    pick(foil, 0);
    EXPECT_EQ(owner.draft.foilType, FoilType::reverseHolofoil);
    // Of r1 and r2, the first in the context's order wins.
    EXPECT_EQ(owner.draft.variantID, CardVariantID("r1"));
    ASSERT_EQ(owner.variantsAtFoilChange.size(), 1u);
    // Seeing r1 here, not the earlier "n", shows that the callback ran after the draft was
    // updated.
    EXPECT_EQ(owner.variantsAtFoilChange.front(), CardVariantID("r1"));
}

// With no variants to derive finishes from, row 2 is reverse holofoil. Picking it leaves the
// variant empty but still calls back once.
TEST(CollectionItemFormTest, ACardWithoutVariantsOffersAllThreeFinishesWithoutAVariant)
{
    DraftOwner owner;
    const auto form = owner.form(context(), false, CollectionItemFormPresentation::structured);
    auto* foil = collectionItemFormChild<QComboBox>(*form, "foilType");
    ASSERT_EQ(foil->count(), 3);
    pick(foil, 2);
    EXPECT_EQ(owner.draft.foilType, FoilType::reverseHolofoil);
    EXPECT_EQ(owner.draft.variantID, std::nullopt);
    EXPECT_EQ(owner.variantsAtFoilChange.size(), 1u);
}

// Picking holofoil by hand would select the first match, h1. A draft that arrives with h2 must
// keep it, so refreshing may not run the logic of a pick.
TEST(CollectionItemFormTest, AnOutsideDraftKeepsItsStoredVariant)
{
    DraftOwner owner;
    const auto form = owner.form(context(), false, CollectionItemFormPresentation::structured);
    owner.draft.foilType = FoilType::holofoil;
    owner.draft.variantID = CardVariantID("h2");
    // The variants are supplied before the refresh, so that the form knows the holofoil row when
    // it reads the draft.
    form->setContext(context({variant("h1", "holofoil"), variant("h2", "holofoil")}));
    form->refresh();
    EXPECT_EQ(owner.draft.variantID, CardVariantID("h2"));
    EXPECT_EQ(collectionItemFormChild<QComboBox>(*form, "foilType")->currentIndex(), 0);
    EXPECT_TRUE(owner.variantsAtFoilChange.empty());
}

TEST(CollectionItemFormTest, PickersSetLanguageCodeAndStorageAndShowNoRowForNone)
{
    DraftOwner owner;
    owner.draft.locationID = LocationID("loc-binder");
    const auto form = owner.form(context(), false, CollectionItemFormPresentation::form);
    auto* condition = collectionItemFormChild<QComboBox>(*form, "condition");
    // An unset condition leaves the picker without a current row, instead of showing the first
    // condition as if it were chosen.
    EXPECT_EQ(condition->currentIndex(), -1);
    pick(condition, 1);
    EXPECT_EQ(owner.draft.conditionID, ConditionID("cond-lp"));

    pick(collectionItemFormChild<QComboBox>(*form, "language"), 1);
    EXPECT_EQ(owner.draft.languageID, LanguageID("lang-ja"));
    // The ID and the code are separate draft fields, and one pick has to write both.
    EXPECT_EQ(owner.draft.languageCode, "ja");

    auto* storage = collectionItemFormChild<QComboBox>(*form, "storage");
    EXPECT_EQ(storage->currentText(), QString::fromUtf8("Binder A \u2192 Page 3"));
    // Storage row 0 means no location, so picking it clears the binder set above.
    pick(storage, 0);
    EXPECT_EQ(owner.draft.locationID, std::nullopt);
}

// Switching a section off hides its fields without erasing them, so switching it on again brings
// back what was entered.
TEST(CollectionItemFormTest, HiddenFieldsKeepTheirValues)
{
    DraftOwner owner;
    owner.draft.isGraded = true;
    owner.draft.grade = "9.5";
    owner.draft.isForTrade = true;
    owner.draft.tradeNotes = "swap only";
    const auto form = owner.form(context(), false, CollectionItemFormPresentation::structured);
    auto* grade = collectionItemFormChild<QLineEdit>(*form, "grade");
    EXPECT_TRUE(grade->isVisible());

    QTest::mouseClick(collectionItemFormChild<QPushButton>(*form, "graded.raw"), Qt::LeftButton);
    // The box starts checked because the draft is for trade, so this click turns it off.
    QTest::mouseClick(collectionItemFormChild<QCheckBox>(*form, "forTrade"), Qt::LeftButton);
    EXPECT_FALSE(owner.draft.isGraded);
    EXPECT_FALSE(grade->isVisible());
    EXPECT_FALSE(collectionItemFormChild<QWidget>(*form, "tradeNotes")->isVisible());
    EXPECT_EQ(owner.draft.grade, "9.5");
    EXPECT_EQ(owner.draft.tradeNotes, "swap only");

    QTest::mouseClick(collectionItemFormChild<QPushButton>(*form, "graded.graded"), Qt::LeftButton);
    EXPECT_TRUE(grade->isVisible());
    EXPECT_EQ(grade->text(), "9.5");
}

TEST(CollectionItemFormTest, TypedPageQuantityAndPriceReachTheDraft)
{
    DraftOwner owner;
    owner.draft.page = 4;
    const auto form = owner.form(context(), false, CollectionItemFormPresentation::structured);
    auto* page = collectionItemFormChild<QLineEdit>(*form, "page");
    EXPECT_EQ(page->text(), "4");
    page->clear();
    QTest::keyClicks(page, "-3");
    EXPECT_EQ(owner.draft.page, -3);
    // The text becomes "-3x", which is no number, so the page is cleared and doesn't keep the last
    // valid -3.
    QTest::keyClicks(page, "x");
    EXPECT_EQ(owner.draft.page, std::nullopt);

    auto* quantity = collectionItemFormChild<QLineEdit>(*form, "quantity");
    quantity->clear();
    // The letter is dropped and the digits join, giving 12.
    QTest::keyClicks(quantity, "1a2");
    EXPECT_EQ(owner.draft.quantity, 12);
    quantity->clear();
    QTest::keyClicks(quantity, "0");
    // Unlike the page, the quantity can't be absent: neither the emptied field nor 0 replaces the
    // last valid 12.
    EXPECT_EQ(owner.draft.quantity, 12);

    QTest::keyClicks(collectionItemFormChild<QLineEdit>(*form, "purchasePrice"), "12,50");
    EXPECT_EQ(owner.draft.purchasePrice, "12,50") << "the form stores the price as typed";
}

// After the "-" of "-3" the draft has no page yet. If the refresh inside the setter wrote that
// back into the field, the minus would vanish and the next key would leave "3".
TEST(CollectionItemFormTest, ACallerThatRefreshesOnEveryWriteKeepsTheTypedText)
{
    DraftOwner owner;
    // The setter needs the form that is still being constructed, so it goes through this pointer.
    // It is set right after construction, and no write may happen before then.
    CollectionItemForm* shown = nullptr;
    CollectionItemForm form({[&] { return owner.draft; },
                             [&](const CollectionItemDraft& value) {
                                 owner.draft = value;
                                 shown->refresh();
                             }},
                            context(), false, CollectionItemFormPresentation::structured);
    shown = &form;
    form.show();
    auto* page = collectionItemFormChild<QLineEdit>(form, "page");
    QTest::keyClicks(page, "-3");
    EXPECT_EQ(owner.draft.page, -3);
    EXPECT_EQ(page->text(), "-3");
}

// The range is 1 to 9999. Each button is disabled at its own end, so 9998 takes one step up and
// the second click does nothing.
TEST(CollectionItemFormTest, QuantityStepperStaysWithinItsRange)
{
    DraftOwner owner;
    owner.draft.quantity = 9998;
    const auto form = owner.form(context(), false, CollectionItemFormPresentation::structured);
    auto* increment = collectionItemFormChild<QToolButton>(*form, "quantity.increment");
    QTest::mouseClick(increment, Qt::LeftButton);
    EXPECT_EQ(owner.draft.quantity, 9999);
    EXPECT_FALSE(increment->isEnabled());
    QTest::mouseClick(increment, Qt::LeftButton);
    EXPECT_EQ(owner.draft.quantity, 9999);

    owner.draft.quantity = 1;
    form->refresh();
    auto* decrement = collectionItemFormChild<QToolButton>(*form, "quantity.decrement");
    EXPECT_FALSE(decrement->isEnabled());
    EXPECT_EQ(collectionItemFormChild<QLineEdit>(*form, "quantity")->text(), "1");
}

TEST(CollectionItemFormTest, StructuredRowsStackBelow560MeasuredPoints)
{
    DraftOwner owner;
    // Built without the helper, which would resize and show it: the first checks need a form that
    // hasn't been laid out. Its measured width is 0, which counts as not yet known and not as
    // narrow, so rows start side by side.
    auto form = std::make_unique<CollectionItemForm>(owner.binding(), context(), false,
                                                     CollectionItemFormPresentation::structured);
    EXPECT_EQ(form->contentWidth(), 0);
    EXPECT_TRUE(form->twoColumnRowsSideBySide());
    const auto rows = form->findChildren<CollectionItemFormTwoColumn*>();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows.front()->isSideBySide());

    // 559 and 560 lie on either side of the limit; the second 559 checks that rows also stack
    // again after having been wide.
    for (const auto& [width, sideBySide] : {std::pair{559, false}, std::pair{560, true}, std::pair{559, false}}) {
        SCOPED_TRACE(width);
        form->resize(width, 1200);
        form->show();
        // Lets pending resize and layout events run, so that the measured width is current.
        QCoreApplication::processEvents();
        EXPECT_EQ(form->contentWidth(), width);
        for (const auto* row : rows) {
            EXPECT_EQ(row->isSideBySide(), sideBySide);
        }
    }
}

TEST(CollectionItemFormTest, CurrencyShowsBeforeThePriceOnlyWhenTheDraftHasOne)
{
    DraftOwner owner;
    const auto form = owner.form(context(), false, CollectionItemFormPresentation::structured);
    auto* currency = collectionItemFormChild<QLabel>(*form, "purchaseCurrency");
    EXPECT_FALSE(currency->isVisible());
    owner.draft.purchaseCurrency = "EUR";
    // The currency was written to the draft from outside, so the label appears only after this
    // refresh.
    form->refresh();
    EXPECT_TRUE(currency->isVisible());
    EXPECT_EQ(currency->text(), "EUR");
}

TEST(CollectionItemFormTest, ARefusedPriceShowsItsMessageUnderTheField)
{
    DraftOwner owner;
    const auto form = owner.form(context(), false, CollectionItemFormPresentation::structured);
    auto* message = form->findChild<QLabel*>(QStringLiteral("collectionItemForm.purchasePrice.message"));
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->isVisible());
    form->setFieldMessage(CollectionItemFormField::purchasePrice, QStringLiteral("Not a price"));
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), "Not a price");
    // Passing no text removes the message and hides its label again.
    form->setFieldMessage(CollectionItemFormField::purchasePrice, std::nullopt);
    EXPECT_FALSE(message->isVisible());
}

TEST(CollectionItemFormPrimitivesTest, TwoColumnsStackSixteenApartIgnoringTheirSpacing)
{
    auto* left = new QLabel(QStringLiteral("left"));
    auto* right = new QLabel(QStringLiteral("right"));
    CollectionItemFormTwoColumn row(true, 20, left, right);
    row.resize(600, 200);
    row.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(left->y(), right->y());
    // The gap runs from the left label's right edge to the right label's left edge, and must equal
    // the 20 given to the constructor.
    EXPECT_EQ(right->x() - (left->x() + left->width()), 20);

    row.setSideBySide(false);
    row.resize(600, row.sizeHint().height());
    QCoreApplication::processEvents();
    EXPECT_EQ(left->x(), right->x());
    // Once stacked, the vertical gap is the fixed constant and no longer the 20 passed in.
    EXPECT_EQ(right->y() - (left->y() + left->height()), CollectionItemFormTwoColumn::stackedSpacing);
    // The row is 600 wide, so a label stretched to fill it would fail this check.
    EXPECT_LT(left->width(), 300) << "stacked fields keep their natural width";
}

// The lower case title shows that the section doesn't change the case of the text it is given.
TEST(CollectionItemFormPrimitivesTest, SectionTitleShowsAsLocalizedAndIsAHeading)
{
    CollectionItemFormSection section(QStringLiteral("lower case title"), new QWidget);
    EXPECT_EQ(section.title()->text(), "lower case title");
    EXPECT_EQ(section.layout()->spacing(), CollectionItemFormSection::titleSpacing);
}

} // namespace
} // namespace tessavane
