/*
 * Builds the loaded card content directly from hand-made snapshots, without a database or a
 * surrounding page, and checks which controls appear and what they trigger. The content talks to
 * the outside through injected callbacks: raised flags and dismissals are recorded in the fixture,
 * and operations are coroutines that a test supplies. Banners are read back from a shared feedback
 * center. OperationGate keeps an operation suspended, so that a test can look at the progress
 * banner before it decides how the operation ends.
 */
#include "features/card_details/card_details_loaded_content.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "foundation/time/date_display_format.h"
#include "support/captured_log.h"
#include "support/manual_timer_source.h"
#include "ui/localization/localized_text.h"
#include "ui/platform/tessavane_file_panels.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QLabel>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using cardDetailsLoadedContentKind = UserActionFeedbackKind;

// Each panel answers with no path, so no test opens a native dialog and waits for input.
class NoFilePanels final : public TessavaneFilePanels {
public:
    std::optional<std::filesystem::path> openFile(const std::vector<FileContentType>&, bool) override { return {}; }
    std::optional<std::filesystem::path> saveFile(const std::string&, FileContentType) override { return {}; }
    std::optional<std::filesystem::path> chooseDirectory() override { return {}; }
};

// Holds an operation until the test lets it finish, with success or with the given failure.
class OperationGate {
public:
    // The lambda is a coroutine and reaches the gate through its captured this even after it
    // resumes. Both the stored callable and the gate must therefore outlive a run, so tests
    // declare the gate before the content that uses it.
    CardDetailsPageOperations::Operation operation()
    {
        return [this]() -> QCoro::Task<void> {
            // Counted before the suspension, so runs tells how many operations were started, not
            // how many finished.
            ++runs;
            // Resumes on the next name change of the trigger. An operation has to be started
            // before finish is called; a change made earlier is not remembered, and the run would
            // stay suspended.
            co_await qCoro(&m_trigger, &QObject::objectNameChanged);
            if (m_failure) {
                std::rethrow_exception(m_failure);
            }
        };
    }
    void finish(std::exception_ptr failure = nullptr)
    {
        // Stored before the signal goes out, because the resumed coroutine reads m_failure at
        // once. The null default also clears the failure of an earlier round, so one gate can
        // serve several runs.
        m_failure = std::move(failure);
        // Qt emits objectNameChanged only when the name really changes. Adding a letter makes it
        // new every time: "", "x", "xx" over repeated calls.
        m_trigger.setObjectName(m_trigger.objectName() + QStringLiteral("x"));
        // Lets work that was queued by the resumed operation run, so the caller can check the
        // resulting banner right after finish.
        QCoreApplication::processEvents();
    }
    int runs = 0;

private:
    QObject m_trigger;
    std::exception_ptr m_failure;
};

// The baseline is a hydrated card from the "tcgdex" provider with no owned copy, no flavor text
// and no price. Tests change just the field they are about.
CardDetailsSnapshot catalogSnapshot()
{
    CardDetailsSnapshot snapshot;
    snapshot.catalog.card.id = CardID("base1-58");
    snapshot.catalog.card.name = "Pikachu";
    snapshot.catalog.card.primaryProvider = "tcgdex";
    snapshot.catalog.card.isHydrated = true;
    snapshot.catalog.set.id = SetID("base1");
    snapshot.catalog.set.name = "Base Set";
    snapshot.catalog.series.name = "Base";
    return snapshot;
}

// Adds one focused copy to the catalog snapshot. Favorite and trade are switched on and sale is
// left at its default, which is what the flag row test expects to see as true, true and false.
CardDetailsSnapshot ownedSnapshot(bool withPhoto)
{
    CardDetailsSnapshot snapshot = catalogSnapshot();
    CollectionItemRecord copy;
    copy.item.id = CollectionItemID("item-1");
    copy.item.cardID = snapshot.catalog.card.id;
    copy.item.quantity = 1;
    copy.item.isForTrade = true;
    copy.ownedCardFavorite = true;
    copy.cardName = "Pikachu";
    if (withPhoto) {
        copy.item.userPhotoImageID = ImageID("photo-1");
    }
    snapshot.focusedCopy = copy;
    // Quantity and copy count are both 1, in step with the single focused copy.
    snapshot.ownedQuantity = 1;
    snapshot.ownedCopyCount = 1;
    return snapshot;
}

// Callbacks made here capture the fixture and hand out pointers to center and panels. The contents
// are locals of the tests, so they are gone before these members are destroyed.
class CardDetailsLoadedContentTest : public ::testing::Test {
protected:
    std::shared_ptr<testing::ManualTimerSource> timers = std::make_shared<testing::ManualTimerSource>();
    UserActionFeedbackCenter center{timers};
    NoFilePanels panels;
    std::vector<CardDetailsPageFlag> raised;
    int dismissals = 0;

    // Supplies the operations that the plain tests need. The ones for price refresh, enrichment,
    // artwork download and repeated recognition stay unset, and a test that wants such a control
    // fills them in on a copy of this set.
    CardDetailsPageOperations operations()
    {
        CardDetailsPageOperations result;
        result.raise = [this](CardDetailsPageFlag flag) { raised.push_back(flag); };
        // The co_return makes this a coroutine that ends without suspending, so a click on such a
        // control completes immediately and successfully.
        const auto idle = []() -> QCoro::Task<void> { co_return; };
        result.duplicate = idle;
        result.toggleFavorite = idle;
        result.toggleTrade = idle;
        result.toggleSale = idle;
        result.toggleWishlist = idle;
        result.attachPhoto = [](QByteArray) -> QCoro::Task<void> { co_return; };
        // Reports that no photo could be prepared, which is the case behind the error banner in
        // the photo editing check.
        result.preparePersonalPhotoEditor = [] { return false; };
        return result;
    }

    CardDetailsContentEnvironment environment(CardDetailOrigin origin = CardDetailOrigin::catalog)
    {
        CardDetailsContentEnvironment result;
        result.origin = origin;
        result.feedback = &center;
        result.dismiss = [this] { ++dismissals; };
        result.filePanels = &panels;
        return result;
    }

    // A given set of operations replaces the default one as a whole and is not merged with it.
    // Tests therefore start from operations() and overwrite single members.
    std::unique_ptr<CardDetailsLoadedContent> make(CardDetailsSnapshot snapshot, CardDetailsContentState state = {},
                                                   std::optional<CardDetailsPageOperations> given = std::nullopt,
                                                   CardDetailOrigin origin = CardDetailOrigin::catalog)
    {
        auto content = std::make_unique<CardDetailsLoadedContent>(
            std::move(snapshot), std::move(state), given ? std::move(*given) : operations(), environment(origin));
        // 900 is above the width of 792 at which the content changes to two columns, so tests that
        // don't resize see the side-by-side layout.
        content->resize(900, 1400);
        content->show();
        return content;
    }
};

template <typename T = QWidget> T* cardDetailsLoadedContentChild(const QWidget& root, const char* name)
{
    return root.findChild<T*>(QString::fromLatin1(name));
}

TEST_F(CardDetailsLoadedContentTest, CatalogPageShowsSectionsWithoutCopyControls)
{
    auto content = make(catalogSnapshot(), {}, std::nullopt, CardDetailOrigin::pricing);
    // These sections belong to the card itself and need no owned copy.
    for (const char* section : {"cardDetails.information", "cardDetails.market", "cardDetails.ownership",
                                "cardDetails.artwork", "cardDetails.footer", "cardDetails.wishlist"}) {
        EXPECT_NE(cardDetailsLoadedContentChild(*content, section), nullptr) << section;
    }
    // Each of these needs something that catalogSnapshot and the default state leave out: an owned
    // copy, a saved deck or a flavor text.
    for (const char* control : {"cardDetails.copyActions", "collection.move", "cardDetails.ownershipFlags",
                                "cardDetails.photoControls", "cardDetails.removeCard",
                                "cardOwnershipImage.sourcePicker", "cardDetails.savedDecks", "cardDetails.flavor"}) {
        EXPECT_EQ(cardDetailsLoadedContentChild(*content, control), nullptr) << control;
    }
    auto* back = cardDetailsLoadedContentChild<QAbstractButton>(*content, "cardDetails.back");
    ASSERT_NE(back, nullptr);
    // The label follows the origin passed to make, here pricing.
    EXPECT_EQ(back->text(), localizedText("desktop.back_to_pricing"));
    back->click();
    EXPECT_EQ(dismissals, 1);

    auto* add = cardDetailsLoadedContentChild<QAbstractButton>(*content, "cardDetails.addToCollection");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), localizedText("card.add_to_collection"));
    add->click();
    // Comparing the whole vector also shows that the back button raised no flag and that adding
    // raised exactly one.
    EXPECT_EQ(raised, std::vector{CardDetailsPageFlag::showAdd});
}

TEST_F(CardDetailsLoadedContentTest, OwnedCopyShowsItsControlsByPhoto)
{
    struct Case {
        bool photo;
        bool linkedScan;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    // Removing and replacing depend on the photo alone, while recognizing again needs both the
    // photo and a linked scan. The first row has a scan but no photo and must offer none of the
    // three.
    const Case cases[] = {
        {false,
         true,
         {},
         {"cardDetails.personalPhoto.remove", "cardDetails.personalPhoto.replace",
          "cardDetails.personalPhoto.rerecognize"}},
        {true,
         false,
         {"cardDetails.personalPhoto.remove", "cardDetails.personalPhoto.replace"},
         {"cardDetails.personalPhoto.rerecognize"}},
        {true,
         true,
         {"cardDetails.personalPhoto.remove", "cardDetails.personalPhoto.replace",
          "cardDetails.personalPhoto.rerecognize"},
         {}},
    };
    for (const Case& testCase : cases) {
        CardDetailsContentState state;
        if (testCase.linkedScan) {
            state.linkedScanID = ScanID("scan-1");
        }
        auto given = operations();
        // Set in every case, so where the recognition control is absent the reason is the missing
        // photo or scan and not a missing operation.
        given.retryLinkedRecognition = []() -> QCoro::Task<void> { co_return; };
        auto content = make(ownedSnapshot(testCase.photo), state, given);
        SCOPED_TRACE(testCase.photo);
        EXPECT_NE(cardDetailsLoadedContentChild(*content, "collection.move"), nullptr);
        EXPECT_NE(cardDetailsLoadedContentChild(*content, "cardDetails.ownershipFlags"), nullptr);
        // The switch between photo and artwork only when the copy has a photo.
        EXPECT_EQ(cardDetailsLoadedContentChild(*content, "cardOwnershipImage.sourcePicker") != nullptr,
                  testCase.photo);
        EXPECT_NE(cardDetailsLoadedContentChild(*content, "cardDetails.removeCard"), nullptr);
        EXPECT_EQ(cardDetailsLoadedContentChild<QAbstractButton>(*content, "cardDetails.addToCollection")->text(),
                  localizedText("card.add_another"));
        for (const char* name : testCase.present) {
            EXPECT_NE(cardDetailsLoadedContentChild(*content, name), nullptr) << name;
        }
        for (const char* name : testCase.absent) {
            EXPECT_EQ(cardDetailsLoadedContentChild(*content, name), nullptr) << name;
        }
    }
}

TEST_F(CardDetailsLoadedContentTest, FlagControlsRaiseTheirFlagsOnly)
{
    auto content = make(ownedSnapshot(true));
    cardDetailsLoadedContentChild<QAbstractButton>(*content, "cardDetails.personalPhoto.remove")->click();
    cardDetailsLoadedContentChild<QAbstractButton>(*content, "collection.move")->click();
    cardDetailsLoadedContentChild<QAbstractButton>(*content, "cardDetails.editCopy")->click();
    cardDetailsLoadedContentChild<QAbstractButton>(*content, "cardDetails.removeCard")->click();
    // The order is the order of the clicks. These controls just raise a flag; the removal itself
    // is not carried out by the content.
    const std::vector expected{CardDetailsPageFlag::confirmRemovePhoto, CardDetailsPageFlag::showMove,
                               CardDetailsPageFlag::showEdit, CardDetailsPageFlag::confirmDelete};
    EXPECT_EQ(raised, expected);

    // A photo that cannot be prepared shows its own banner, and the crop editor stays closed.
    testing::CapturedLog log;
    cardDetailsLoadedContentChild<QAbstractButton>(*content, "cardDetails.personalPhoto.edit")->click();
    // The list is compared again after the edit click: since preparing returned false, no fifth
    // flag may have been added.
    EXPECT_EQ(raised, expected);
    ASSERT_TRUE(center.current());
    EXPECT_EQ(center.current()->kind, cardDetailsLoadedContentKind::error);
    EXPECT_EQ(center.current()->title, L10n::text("feedback.unable_to_save_photo"));
    EXPECT_EQ(center.current()->detail, L10n::text("feedback.check_and_try_again"));
    // A photo that can't be prepared is reported through a return value and not an exception, so
    // it must not leave the log line that failed actions write.
    for (const auto& message : log.messages()) {
        EXPECT_EQ(message.find("user_action_failed"), std::string::npos) << message;
    }
}

TEST_F(CardDetailsLoadedContentTest, PriceRefreshReportsThroughTheTrackedAction)
{
    // One gate serves three rounds of the same button: success, failure and cancellation.
    OperationGate gate;
    auto given = operations();
    given.refreshPrice = gate.operation();
    auto content = make(catalogSnapshot(), {}, given);
    auto* refresh = cardDetailsLoadedContentChild<QAbstractButton>(*content, "cardDetails.refreshPrice");
    ASSERT_NE(refresh, nullptr);

    refresh->click();
    // Checked without processing events, so the progress banner has to be up by the time click
    // returns, while the operation is still held by the gate.
    ASSERT_TRUE(center.current());
    EXPECT_EQ(center.current()->kind, cardDetailsLoadedContentKind::progress);
    EXPECT_EQ(center.current()->title, L10n::text("feedback.refreshing_pricing"));
    gate.finish();
    ASSERT_TRUE(center.current());
    EXPECT_EQ(center.current()->kind, cardDetailsLoadedContentKind::success);
    EXPECT_EQ(center.current()->title, L10n::text("feedback.price_refreshed"));

    testing::CapturedLog log;
    refresh->click();
    // The title depends on the action and the detail on the error: an offline error leads to the
    // advice to check the network.
    gate.finish(std::make_exception_ptr(AppError::offline()));
    ASSERT_TRUE(center.current());
    EXPECT_EQ(center.current()->kind, cardDetailsLoadedContentKind::error);
    EXPECT_EQ(center.current()->title, L10n::text("feedback.unable_to_refresh_price"));
    EXPECT_EQ(center.current()->detail, L10n::text("feedback.check_network"));
    const auto messages = log.messages();
    // Looks for a message that equals this text as a whole: the marker, the action's name and the
    // error's debug description.
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "user_action_failed refresh_card_price " + AppError::offline().debugDescription()),
              messages.end());

    // Cancelled: the progress banner goes and nothing else shows.
    refresh->click();
    gate.finish(std::make_exception_ptr(CancellationError()));
    EXPECT_EQ(center.current(), std::nullopt);

    // A cancelled action without progress leaves an earlier banner alone.
    OperationGate toggle;
    // The set still holds the gated price refresh; just the favorite operation is exchanged before
    // the second content is made from it.
    given.toggleFavorite = toggle.operation();
    auto owned = make(ownedSnapshot(false), {}, given);
    center.presentSuccess(LocalizableResource{"feedback.wishlist_updated"});
    // Keeps the banner as a value, so the comparison after the cancelled toggle covers the whole
    // banner and not just its title.
    const auto earlier = center.current();
    cardDetailsLoadedContentChild<QAbstractButton>(*owned, "cardDetails.flag.favorite")->click();
    toggle.finish(std::make_exception_ptr(CancellationError()));
    EXPECT_EQ(center.current(), earlier);
    // Without this the check above could pass because the click never reached the operation.
    EXPECT_EQ(toggle.runs, 1);
}

TEST_F(CardDetailsLoadedContentTest, FlagRowRunsEachToggleWithItsTextsAndKeepsTheSnapshotValues)
{
    struct Case {
        const char* control;
        const char* successKey;
        bool shownValue;
    };
    // shownValue is what ownedSnapshot holds for the flag, before and after the click.
    const Case cases[] = {
        {"cardDetails.flag.favorite", "feedback.favorite_updated", true},
        {"cardDetails.flag.trade", "feedback.trade_updated", true},
        {"cardDetails.flag.sale", "feedback.sale_updated", false},
    };
    int runs = 0;
    auto given = operations();
    const auto counted = [&runs]() -> QCoro::Task<void> {
        ++runs;
        co_return;
    };
    // The three toggles share one counter. The success titles tell the actions apart, and the
    // total of 3 shows that each click started one run.
    given.toggleFavorite = counted;
    given.toggleTrade = counted;
    given.toggleSale = counted;
    auto content = make(ownedSnapshot(false), {}, given);
    for (const Case& testCase : cases) {
        auto* toggle = cardDetailsLoadedContentChild<QAbstractButton>(*content, testCase.control);
        ASSERT_NE(toggle, nullptr) << testCase.control;
        EXPECT_EQ(toggle->isChecked(), testCase.shownValue);
        toggle->click();
        QCoreApplication::processEvents();
        // A click must not leave the button flipped. The checked state mirrors the snapshot, and
        // this content still has the one it was made with, although the operation succeeded.
        EXPECT_EQ(toggle->isChecked(), testCase.shownValue);
        ASSERT_TRUE(center.current());
        EXPECT_EQ(center.current()->title, L10n::text(testCase.successKey));
    }
    EXPECT_EQ(runs, 3);
}

TEST_F(CardDetailsLoadedContentTest, FooterCaptionFollowsTheSavedDeckCount)
{
    const std::pair<std::int64_t, std::optional<QString>> cases[] = {
        {0, std::nullopt},
        {1, QStringLiteral("Used in 1 saved deck")},
        {2, QStringLiteral("Used in 2 saved decks")},
    };
    auto content = make(catalogSnapshot());
    for (const auto& [count, expected] : cases) {
        CardDetailsContentState state;
        state.savedDeckCount = count;
        // The same content gets each state in turn, so the caption has to appear at 1 and change
        // its wording at 2 without the widget being built anew by the test.
        content->setState(state);
        // Looked up again after each setState, since a pointer from the previous round may belong
        // to a label that has been replaced.
        auto* caption = cardDetailsLoadedContentChild<QLabel>(*content, "cardDetails.savedDecks");
        if (!expected) {
            EXPECT_EQ(caption, nullptr);
            continue;
        }
        ASSERT_NE(caption, nullptr) << count;
        EXPECT_EQ(caption->text(), *expected);
    }
}

TEST_F(CardDetailsLoadedContentTest, HeaderSlotsFollowProviderHydrationAndTheArtworkOffer)
{
    struct Case {
        const char* provider;
        bool hydrated;
        bool enrichShown;
    };
    // Enrichment is offered for one combination: a card from the catalog provider that isn't
    // hydrated yet. A "user" card has no such offer in either state.
    const Case cases[] = {
        {"user", false, false}, {"user", true, false}, {"tcgdex", false, true}, {"tcgdex", true, false}};
    auto given = operations();
    // Both operations are present for all cases, so a hidden control is explained by the card or
    // the state and not by a missing callback.
    given.enrichFromProvider = []() -> QCoro::Task<void> { co_return; };
    given.downloadMissingArtwork = []() -> QCoro::Task<void> { co_return; };
    for (const Case& testCase : cases) {
        CardDetailsSnapshot snapshot = catalogSnapshot();
        snapshot.catalog.card.primaryProvider = testCase.provider;
        snapshot.catalog.card.isHydrated = testCase.hydrated;
        auto content = make(snapshot, {}, given);
        EXPECT_EQ(cardDetailsLoadedContentChild(*content, "cardDetails.enrich") != nullptr, testCase.enrichShown)
            << testCase.provider << testCase.hydrated;
    }
    // The missing-artwork card stays while a download runs, even once the offer is withdrawn.
    const std::tuple<bool, bool, bool> offers[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const auto& [offered, downloading, shown] : offers) {
        CardDetailsContentState state;
        state.offersMissingArtworkDownload = offered;
        state.isDownloadingArtwork = downloading;
        auto content = make(catalogSnapshot(), state, given);
        EXPECT_EQ(cardDetailsLoadedContentChild(*content, "cardDetails.missingArtwork") != nullptr, shown)
            << offered << downloading;
    }
    // Actions of areas not built yet are not shown.
    auto bare = make(ownedSnapshot(true));
    for (const char* name : {"cardDetails.enrich", "cardDetails.missingArtwork", "cardDetails.buildAround"}) {
        EXPECT_EQ(cardDetailsLoadedContentChild(*bare, name), nullptr) << name;
    }
    // Unlike the controls above, this button exists and is merely hidden. isVisibleTo looks at the
    // hidden flags up to the content, so the result doesn't depend on the window being on screen.
    EXPECT_FALSE(cardDetailsLoadedContentChild(*bare, "cardDetails.refreshPrice")->isVisibleTo(bare.get()));
}

TEST_F(CardDetailsLoadedContentTest, ContentKeepsToTheLeadingEdgeAndSplitsColumnsAtTheBreakpoint)
{
    CardDetailsSnapshot snapshot = catalogSnapshot();
    snapshot.catalog.card.flavorText = "It keeps its tail raised.";
    auto content = make(snapshot);
    EXPECT_NE(cardDetailsLoadedContentChild(*content, "cardDetails.flavor"), nullptr);

    // Wider than the column's maximum, so the width must stop at the cap while x stays 0; a
    // centred column would start further right.
    content->resize(1600, 1400);
    // Layout changes are delivered as events, so positions are read after these have been
    // processed.
    QCoreApplication::processEvents();
    auto* column = cardDetailsLoadedContentChild(*content, "cardDetails.column");
    EXPECT_EQ(column->x(), 0);
    EXPECT_EQ(column->width(), CardDetailsLoadedContent::maximumWidth);

    // 792 wide leaves 760 for the columns: side by side; one point less stacks them.
    const std::pair<int, bool> widths[] = {{792, true}, {791, false}};
    for (const auto& [width, sideBySide] : widths) {
        content->resize(width, 1400);
        QCoreApplication::processEvents();
        auto* artwork = cardDetailsLoadedContentChild(*content, "cardDetails.artworkColumn");
        auto* details = cardDetailsLoadedContentChild(*content, "cardDetails.detailsColumn");
        EXPECT_EQ(artwork->x(), 0) << width;
        if (sideBySide) {
            // The artwork column has a fixed width of 280 here, and the details start at 300,
            // which leaves 20 between them.
            EXPECT_EQ(artwork->width(), 280);
            EXPECT_EQ(details->x(), 300);
        } else {
            EXPECT_EQ(details->x(), 0) << width;
            // For a QRect, bottom is top + height - 1, so details that begin directly under the
            // artwork pass, and an overlap of more than one pixel fails.
            EXPECT_GE(details->y(), artwork->geometry().bottom()) << width;
        }
    }
}

TEST(CardDetailsLoadedContentTexts, UpdatedCaptionAndAddButton)
{
    // No valuation and a valuation without a retrieval time lead to the same caption.
    EXPECT_EQ(CardDetailsLoadedContent::updatedText(std::nullopt), L10n::text("ui.updated_today"));
    CardValuation undated;
    EXPECT_EQ(CardDetailsLoadedContent::updatedText(undated), L10n::text("ui.updated_today"));
    CardValuation dated;
    // 17 December 2026 at 06:00 UTC. The expected text comes from the same formatter, so the check
    // holds in any locale and time zone.
    dated.retrievedAt = Timestamp(std::chrono::sys_days(std::chrono::year(2026) / 12 / 17)) + std::chrono::hours(6);
    EXPECT_EQ(CardDetailsLoadedContent::updatedText(dated),
              DateDisplayFormat::abbreviatedDateShortTime(*dated.retrievedAt));
    // The wording changes between 0 and 1; a larger quantity such as 3 reads the same as 1.
    const std::pair<std::int64_t, const char*> quantities[] = {
        {0, "card.add_to_collection"}, {1, "card.add_another"}, {3, "card.add_another"}};
    for (const auto& [quantity, key] : quantities) {
        EXPECT_EQ(CardDetailsLoadedContent::addButtonKey(quantity), key);
    }
}

} // namespace
} // namespace tessavane
