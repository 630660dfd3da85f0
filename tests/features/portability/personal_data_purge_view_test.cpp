/*
 * Works the purge page by finding widgets by object name, clicking them, and comparing texts,
 * visibility and the feedback banner with the model and the fixture's counters. A click on the
 * confirm button only puts a question; HeldConfirming keeps it until the test answers, and a yes
 * starts a purge that ends on the event loop. Tests therefore wait for isWorking() to turn false
 * before they read the outcome, which was set on the fixture's purging service beforehand. The
 * last two suites do without the page fixture: one calls the banner rule directly, the other opens
 * the page inside its sheet.
 */
#include "features/feedback/user_action_feedback_center.h"
#include "features/portability/personal_data_purge_card.h"
#include "features/portability/personal_data_purge_fixture.h"
#include "features/portability/personal_data_purge_sheet.h"
#include "features/portability/personal_data_purge_view.h"
#include "foundation/errors/app_error.h"
#include "foundation/ids/uuid.h"
#include "foundation/localization/l10n.h"
#include "support/drawn_contrast.h"
#include "support/manual_timer_source.h"
#include "ui/components/user_confirming.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/theme_controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace tessavane {
namespace {

using Categories = PersonalDataPurgeCategories;

// Keeps each question until the test answers it.
class HeldConfirming final : public UserConfirming {
public:
    // Returns without calling back, so the test goes on while the question is open. Just one
    // callback is held: asking again before an answer replaces the earlier one, though both
    // questions stay in asked.
    void ask(QWidget*, const UserConfirmation& question, std::function<void(bool)> answered) override
    {
        asked.push_back(question);
        m_answer = std::move(answered);
    }
    // Empties m_answer before the callback runs, so a callback that asks again can store its own
    // answer without losing it. Each call needs a question asked since the last one, because
    // invoking an empty std::function throws.
    void answer(bool confirmed) { std::exchange(m_answer, {})(confirmed); }

    std::vector<UserConfirmation> asked;

private:
    std::function<void(bool)> m_answer;
};

// Puts the name both in the path and in the name shown: "a.jpg" gives Images/Collection/a.jpg and
// a.jpg. An empty systemError stands for a failure without a reason and yields no line for it in
// the details.
PersonalDataPurgeFileCleanupFailure fileFailure(PersonalDataPurgeFileCategory category, const std::string& name,
                                                const std::string& systemError)
{
    return {category, "Images/Collection/" + name, name, systemError};
}

// Holds a shown page wired to the purging fixture, a feedback center and a confirmation the test
// answers by hand.
class PersonalDataPurgeViewTest : public ::testing::Test {
protected:
    PersonalDataPurgeViewTest()
    {
        view.resize(760, 900);
        view.show();
        // Waits for the first plan read, so tests start with counts on the page and can take
        // fixture.purging->plans as a stable starting value. EXPECT is used because ASSERT macros
        // return from the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitFor([this] { return model().preview().has_value(); }));
    }
    // The body runs before any member is destroyed, so events still queued are delivered while the
    // view and what it uses are alive.
    ~PersonalDataPurgeViewTest() override { QCoreApplication::processEvents(); }

    PersonalDataPurgeViewModel& model() const { return *view.model(); }
    template <typename Widget = QWidget> Widget* find(const QString& name) const
    {
        // Searches the whole tree below the view and gives null when no widget has both this name
        // and this type. Callers that dereference the result at once rely on the widget being
        // there.
        return view.findChild<Widget*>(name);
    }
    // Shown on screen now: the widget and every parent up to the page.
    bool shows(const QString& name) const
    {
        QWidget* widget = find(name);
        // A widget that was never created counts as not shown, just like a hidden one. Tests that
        // need to know it does not exist check find() instead.
        return widget && widget->isVisibleTo(&view);
    }
    // The number or answer of a row of the card.
    QString valueOf(const QString& row, const QString& card) const
    {
        // Starts from the card because row names repeat: personal_data.owned_cards appears both in
        // the counts and in the result summary.
        return find(card)->findChild<QWidget*>(row)->findChild<QLabel*>("value")->text();
    }
    // Returns the visible rows in the order of the widget tree, so comparing the list checks order
    // as well as content. The prefix tells them apart: rows are named "personal_data.", cards and
    // controls "personalData.".
    std::vector<std::string> rowsOf(const QString& card) const
    {
        std::vector<std::string> keys;
        for (QWidget* row : find(card)->findChildren<QWidget*>(QString(), Qt::FindChildrenRecursively)) {
            if (row->objectName().startsWith("personal_data.") && row->isVisibleTo(&view)) {
                keys.push_back(row->objectName().toStdString());
            }
        }
        return keys;
    }
    // Needs the acknowledgement box to be unticked, since a click toggles it and would otherwise
    // take the acknowledgement back. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void purgeAndWait()
    {
        find<QCheckBox>("personalData.acknowledge")->click();
        find<QPushButton>("personalData.confirm")->click();
        confirming->answer(true);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !model().isWorking(); }));
    }
    std::optional<UserActionFeedback> banner() const { return feedback.current(); }

    testing::PersonalDataPurgeFixture fixture;
    UserActionFeedbackCenter feedback{std::make_shared<testing::ManualTimerSource>()};
    std::shared_ptr<HeldConfirming> confirming = std::make_shared<HeldConfirming>();
    // Comes last because it is built from the three members above; being destroyed first, it never
    // outlives the feedback center it points to.
    PersonalDataPurgeView view{{fixture.dependencies(), &feedback, confirming}};
};

TEST_F(PersonalDataPurgeViewTest, TheColumnOpensWithTheIntroductionAndWhatWasFound)
{
    const QWidget* choosing = find("personalData.choosing");
    std::vector<QString> order;
    for (int index = 0; index < choosing->layout()->count(); ++index) {
        // Relies on every item in this layout being a widget, as widget() is null for a spacer or
        // a nested layout.
        order.push_back(choosing->layout()->itemAt(index)->widget()->objectName());
    }
    EXPECT_EQ(order, (std::vector<QString>{"personalData.intro", "personalData.counts", "personalData.choices",
                                           "personalData.scope", "personalData.review", "personalData.warnings",
                                           "personalData.confirmation"}));
    EXPECT_EQ(valueOf("personal_data.owned_cards", "personalData.counts"), "3");
    EXPECT_EQ(valueOf("personal_data.wishlist", "personalData.counts"), "1");
    EXPECT_EQ(valueOf("personal_data.user_created_cards", "personalData.counts"), "1");
    EXPECT_GE(find("personalData.counts")->findChild<QLabel*>("value")->minimumWidth(), 48);
    // Digit grouping depends on the default ICU locale, so it is pinned for this one check. The
    // default belongs to the whole process and is put back right after.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale previous = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    EXPECT_EQ(PersonalDataPurgeRows::countText(1234567), "1,234,567");
    icu::Locale::setDefault(previous, status);
    EXPECT_EQ(rowsOf("personalData.warnings"),
              (std::vector<std::string>{"personal_data.backup_warning", "personal_data.cannot_undo"}));

    // A plan that cannot be read hides the counts and nothing else.
    fixture.purging->planFailure = std::make_exception_ptr(std::runtime_error("database is locked"));
    QCoro::waitFor(model().refreshPreview());
    EXPECT_FALSE(shows("personalData.counts"));
    EXPECT_TRUE(shows("personalData.intro") && shows("personalData.choices"));
    EXPECT_FALSE(banner());
}

TEST_F(PersonalDataPurgeViewTest, ChoicesAndScopeFollowClicksAndTheReviewFollowsTheChoices)
{
    // These rows are listed for removal whatever the four boxes say.
    const std::vector<std::string> fixed{"personal_data.owned_cards",     "personal_data.storage_locations",
                                         "personal_data.personal_images", "personal_data.user_created_cards",
                                         "personal_data.analytics",       "personal_data.valuation"};
    // Works on a copy, so fixed can be reused, and puts the optional rows last. With scan history
    // alone, the page's opening state, the list has seven keys.
    const auto with = [&](std::vector<std::string> extra) {
        auto keys = fixed;
        keys.insert(keys.end(), extra.begin(), extra.end());
        return keys;
    };
    const char* boxes[] = {"personalData.category.scanHistory", "personalData.category.wishlist",
                           "personalData.category.trackedSets", "personalData.category.savedDecks"};
    std::vector<bool> ticked;
    for (const char* box : boxes) {
        ticked.push_back(find<QCheckBox>(box)->isChecked());
    }
    EXPECT_EQ(ticked, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(rowsOf("personalData.willRemove"), with({"personal_data.scan_history"}));
    EXPECT_EQ(rowsOf("personalData.willKeep"), PersonalDataPurgeView::willKeepTitles());

    // Each click writes its flag and refreshes once, whatever it was.
    const int plans = fixture.purging->plans;
    find<QCheckBox>("personalData.category.wishlist")->click();
    EXPECT_TRUE(model().categories().wishlist);
    EXPECT_EQ(rowsOf("personalData.willRemove"), with({"personal_data.scan_history", "personal_data.wishlist"}));
    find<QCheckBox>("personalData.category.wishlist")->click();
    find<QCheckBox>("personalData.category.scanHistory")->click();
    EXPECT_EQ(rowsOf("personalData.willRemove"), fixed);
    // Counted from the value taken before the clicks, as opening the page has already read a plan.
    // Two clicks on wishlist and one on scan history make three reads.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.purging->plans == plans + 3; }));

    find<QPushButton>("personalData.selectAll")->click();
    EXPECT_EQ(rowsOf("personalData.willRemove"), with({"personal_data.scan_history", "personal_data.wishlist",
                                                       "personal_data.tracked_sets", "personal_data.saved_decks"}));
    for (const char* box : boxes) {
        EXPECT_TRUE(find<QCheckBox>(box)->isChecked()) << box;
    }
    // Selecting everything changes several flags but reads the plan once, so the total goes from 3
    // to 4.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.purging->plans == plans + 4; }));
    // The same list as before the clicks: what is kept does not depend on the choices.
    EXPECT_EQ(rowsOf("personalData.willKeep"), PersonalDataPurgeView::willKeepTitles());

    QSignalSpy scopes(&model(), &PersonalDataPurgeViewModel::scopeChanged);
    EXPECT_EQ(find<QLabel>("personalData.scope.detail")->text(),
              localizedText("personal_data.scope_this_device_detail"));
    find<QRadioButton>("personalData.scope.iCloudAndThisDevice")->click();
    // Clicking a radio button that is already on changes nothing, so scopeChanged is sent once for
    // the two clicks.
    find<QRadioButton>("personalData.scope.iCloudAndThisDevice")->click();
    EXPECT_EQ(model().scope(), PersonalDataPurgeScope::cloudAndThisDevice);
    EXPECT_EQ(scopes.count(), 1);
    EXPECT_EQ(find<QLabel>("personalData.scope.detail")->text(), localizedText("personal_data.scope_icloud_detail"));
    // Gives a queued plan read the chance to run, so the unchanged count means that a new scope
    // asks for none.
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.purging->plans, plans + 4);
}

TEST_F(PersonalDataPurgeViewTest, TheConfirmButtonAsksOnceAndTheAnswerErasesOrLeavesEverythingAsItWas)
{
    auto* confirm = find<QPushButton>("personalData.confirm");
    EXPECT_FALSE(confirm->isEnabled());
    find<QCheckBox>("personalData.acknowledge")->click();
    EXPECT_TRUE(model().acknowledged());
    EXPECT_TRUE(confirm->isEnabled());

    QSignalSpy confirmations(&model(), &PersonalDataPurgeViewModel::confirmPurgeChanged);
    confirm->click();
    // The question from the first click is still open. confirmPurge() is already true, so this
    // click sends no second signal and puts no second question.
    confirm->click();
    EXPECT_TRUE(model().confirmPurge());
    EXPECT_EQ(confirmations.count(), 1);
    ASSERT_EQ(confirming->asked.size(), 1u);
    EXPECT_TRUE(confirming->asked[0].destructive);

    const Categories categories = model().categories();
    confirming->answer(false);
    EXPECT_FALSE(model().confirmPurge());
    EXPECT_TRUE(model().acknowledged());
    EXPECT_EQ(model().categories(), categories);
    EXPECT_EQ(fixture.purging->executes, 0);

    // The question says what the erase leaves: the cloud copy unless the cloud is chosen, and backups made elsewhere.
    find<QRadioButton>("personalData.scope.iCloudAndThisDevice")->click();
    // The button still works without another tick, because neither a refusal nor a change of scope
    // clears the acknowledgement.
    confirm->click();
    confirming->answer(false);
    // Goes back to this device before the purge that is meant to succeed; with this fixture the
    // cloud scope ends in an error, as the view model tests show.
    find<QRadioButton>("personalData.scope.thisDevice")->click();
    ASSERT_EQ(confirming->asked.size(), 2u);
    const struct {
        QString message;
        bool namesTheCloudCopy;
    } questions[] = {{confirming->asked[0].message, true}, {confirming->asked[1].message, false}};
    // The first question was asked for this device and must mention the cloud copy that stays. The
    // second was asked with the cloud included and must not.
    for (const auto& question : questions) {
        EXPECT_TRUE(question.message.startsWith(localizedText("personal_data.cannot_undo")));
        EXPECT_TRUE(question.message.contains(localizedText("personal_data.backups_stay")));
        EXPECT_EQ(question.message.contains(localizedText("personal_data.cloud_copy_stays")),
                  question.namesTheCloudCopy);
    }

    confirm->click();
    // The purge starts inside this call but needs the event loop to finish, so the working state
    // can be checked before the wait.
    confirming->answer(true);
    // The whole page waits for the purge.
    EXPECT_TRUE(model().isWorking());
    EXPECT_FALSE(find("personalData.frame")->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !model().isWorking(); }));
    EXPECT_TRUE(find("personalData.frame")->isEnabled());
    EXPECT_EQ(fixture.copies(), 0);

    EXPECT_FALSE(shows("personalData.choosing"));
    EXPECT_TRUE(shows("personalData.result.summary"));
    // Looked up with find() because, without failures, the details are not built at all, rather
    // than hidden.
    EXPECT_FALSE(find("personalData.result.details"));
    EXPECT_EQ(find<QLabel>("personalData.result.title")->text(), localizedText("personal_data.success_title"));
    EXPECT_EQ(find<QLabel>("personalData.result.body")->text(), localizedText("personal_data.success_body"));
    EXPECT_EQ(valueOf("personal_data.collection_data_removed", "personalData.result.summary"),
              localizedText("personal_data.yes"));
    EXPECT_EQ(valueOf("personal_data.catalog_preserved", "personalData.result.summary"),
              localizedText("personal_data.yes"));
    EXPECT_EQ(valueOf("personal_data.owned_cards", "personalData.result.summary"), "0");
    EXPECT_FALSE(find("personal_data.files_not_removed"));
    ASSERT_TRUE(banner());
    EXPECT_EQ(banner()->kind, UserActionFeedbackKind::success);
    EXPECT_EQ(banner()->title, L10n::text("feedback.personal_data_purged"));
}

TEST_F(PersonalDataPurgeViewTest, TheEnabledConfirmButtonReadsInBothAppearances)
{
    auto& theme = ThemeController::instance();
    // The theme controller is shared by the whole process, so the appearance in use is remembered
    // here and restored at the end for later tests.
    const auto chosen = theme.appearance();
    find<QCheckBox>("personalData.acknowledge")->click();
    auto* confirm = find<QPushButton>("personalData.confirm");
    ASSERT_TRUE(confirm->isEnabled());
    for (const auto appearance : {AppAppearance::dark, AppAppearance::light}) {
        theme.setAppearance(appearance);
        // Lets the events queued by the change of appearance run before the button is drawn and
        // measured.
        QCoreApplication::processEvents();
        // Inside its rounded corners: the fill and the title alone.
        const auto drawn = testing::drawnColours(*confirm, 8);
        EXPECT_GE(drawn.contrast(), 4.5) << storedText(appearance) << ": " << drawn.ink.name().toStdString() << " on "
                                         << drawn.background.name().toStdString();
    }
    theme.setAppearance(chosen);
}

TEST_F(PersonalDataPurgeViewTest, FilesLeftBehindAreListedAndARetryThatRemovesThemTurnsTheOutcomeIntoSuccess)
{
    // Combines three leftovers in one committed purge: failed files, a pending cloud deletion and
    // local isolation. The page has to show all of them, while the banner can report only one.
    PersonalDataPurgeResult result;
    result.databasePurgeSucceeded = true;
    result.catalogPreserved = false;
    result.deletedPersonalFileCount = 4;
    result.cloudSyncPending = true;
    result.localSyncIsolationEnabled = true;
    result.fileCleanupFailures = {fileFailure(PersonalDataPurgeFileCategory::collectionPhotos, "a.jpg", ""),
                                  fileFailure(PersonalDataPurgeFileCategory::unknown, "b.jpg", "Permission denied"),
                                  fileFailure(PersonalDataPurgeFileCategory::scanImages, "c.jpg", "Busy")};
    fixture.purging->executeResult = result;
    purgeAndWait();

    EXPECT_EQ(find<QLabel>("personalData.result.title")->text(), localizedText("personal_data.warning_title"));
    EXPECT_TRUE(shows("personalData.result.cloudPending"));
    EXPECT_TRUE(shows("personalData.result.isolated"));
    EXPECT_EQ(valueOf("personal_data.catalog_preserved", "personalData.result.summary"),
              localizedText("personal_data.no"));
    EXPECT_EQ(valueOf("personal_data.files_removed", "personalData.result.summary"), "4");
    EXPECT_EQ(valueOf("personal_data.files_not_removed", "personalData.result.summary"), "3");
    // File failures come before a pending cloud deletion.
    ASSERT_TRUE(banner());
    EXPECT_EQ(banner()->kind, UserActionFeedbackKind::warning);
    EXPECT_EQ(banner()->title, L10n::text("feedback.personal_data_purged_with_warnings"));

    // The list stays out of sight until the details button is clicked, even though there are
    // failures.
    EXPECT_FALSE(shows("personalData.result.failures"));
    find<QToolButton>("personalData.result.viewDetails")->click();
    ASSERT_TRUE(shows("personalData.result.failures"));
    const auto entries = find("personalData.result.failures")->findChildren<QWidget*>("personalData.result.failure");
    // Stops the test on a wrong count, because the loop below indexes exactly three entries.
    ASSERT_EQ(entries.size(), 3);
    // The first entry has two lines because its failure came without a system error; the others
    // have a third line with theirs. Labels are read in tree order, so the order of the lines is
    // checked too.
    const struct {
        QString name;
        std::vector<QString> lines;
    } expected[] = {
        {"a.jpg", {"a.jpg", localizedText("personal_data.file_category_collection_photos")}},
        {"b.jpg", {"b.jpg", localizedText("personal_data.file_category_unknown"), "Permission denied"}},
        {"c.jpg", {"c.jpg", localizedText("personal_data.file_category_scan_images"), "Busy"}},
    };
    for (int index = 0; index < 3; ++index) {
        std::vector<QString> lines;
        for (const QLabel* label : entries[index]->findChildren<QLabel*>()) {
            lines.push_back(label->text());
        }
        EXPECT_EQ(lines, expected[index].lines) << index;
    }

    // Copied from the first result, so catalogPreserved stays false; the title turns to success
    // all the same once no failures and no pending deletion are left.
    PersonalDataPurgeResult cleared = result;
    cleared.fileCleanupFailures.clear();
    cleared.cloudSyncPending = false;
    cleared.deletedPersonalFileCount = 7;
    fixture.purging->retryResult = cleared;
    // Holds the retry so that the progress notice has time to appear; without the release below,
    // the wait for the work to end would time out.
    fixture.purging->holdRetries();
    find<QPushButton>("personalData.retryCleanup")->click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return shows("personalData.result.retrying"); }));
    fixture.purging->releaseRetries();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !model().isWorking(); }));
    EXPECT_EQ(find<QLabel>("personalData.result.title")->text(), localizedText("personal_data.success_title"));
    EXPECT_FALSE(shows("personalData.result.details"));
    EXPECT_FALSE(shows("personal_data.files_not_removed"));
    // The count of the retry result replaces the earlier one: 7, not 4 + 7.
    EXPECT_EQ(valueOf("personal_data.files_removed", "personalData.result.summary"), "7");
    EXPECT_EQ(banner()->kind, UserActionFeedbackKind::success);
}

TEST_F(PersonalDataPurgeViewTest, FailuresShowTheirOwnWordsEveryTimeAndAPurgeThatDidNotCommitReplacesNothing)
{
    fixture.purging->executeFailure = std::make_exception_ptr(AppError::syncFailed("The server said no."));
    // Empty on the first attempt, where any id differs from it; the comparison only says something
    // on the second.
    std::optional<UUID> previous;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // On the first attempt the button is still disabled and this click does nothing, so the
        // box is ticked and the button clicked again. On the second the acknowledgement has
        // survived the failure, so this click asks at once and another click on the box would
        // clear it.
        find<QPushButton>("personalData.confirm")->click();
        if (attempt == 1) {
            find<QCheckBox>("personalData.acknowledge")->click();
            find<QPushButton>("personalData.confirm")->click();
        }
        confirming->answer(true);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !model().isWorking(); }));
        ASSERT_TRUE(banner());
        EXPECT_EQ(banner()->kind, UserActionFeedbackKind::error);
        EXPECT_EQ(banner()->title, L10n::text("personal_data.failure_title"));
        EXPECT_EQ(banner()->detail, "The server said no.");
        // A new banner each time, the same words or not.
        EXPECT_NE(banner()->id, previous);
        previous = banner()->id;
        EXPECT_TRUE(shows("personalData.failureTitle"));
        EXPECT_EQ(find<QLabel>("personalData.failureMessage")->text(), "The server said no.");
    }

    // Erased nothing: no outcome, no banner, the choices stay.
    fixture.purging->executeFailure = nullptr;
    fixture.purging->executeResult = PersonalDataPurgeResult{};
    // Removes the error banner of the failed attempts, so that one found below could only come
    // from this purge.
    feedback.dismiss();
    find<QPushButton>("personalData.confirm")->click();
    confirming->answer(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !model().isWorking(); }));
    // The model has a result, but the page stays on the choices because nothing was committed.
    // That result still blocks another purge, hence the disabled button at the end.
    EXPECT_TRUE(model().result());
    EXPECT_TRUE(shows("personalData.choosing"));
    EXPECT_FALSE(shows("personalData.result"));
    EXPECT_FALSE(banner());
    EXPECT_FALSE(find<QPushButton>("personalData.confirm")->isEnabled());
}

TEST(PersonalDataPurgeCompletionTest, TheBannerFollowsTheFirstRuleThatApplies)
{
    using Feedback = PersonalDataPurgeView::CompletionFeedback;
    // Only the number of failures differs between rows, so resize() fills the list with default
    // entries.
    const auto result = [](bool committed, std::size_t failures, bool cloudPending) {
        PersonalDataPurgeResult value;
        value.databasePurgeSucceeded = committed;
        value.fileCleanupFailures.resize(failures);
        value.cloudSyncPending = cloudPending;
        return value;
    };
    // Rows follow the order of the rules, and the earlier ones also meet later conditions to show
    // which rule wins. {false, 2, true} gives no banner despite failures and a pending cloud
    // deletion; {true, 1, true} warns about the files, not the cloud.
    const struct {
        std::optional<PersonalDataPurgeResult> result;
        std::optional<Feedback> expected;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {result(false, 2, true), std::nullopt},
        {result(true, 1, true),
         Feedback{UserActionFeedbackKind::warning, "feedback.personal_data_purged_with_warnings"}},
        {result(true, 0, true), Feedback{UserActionFeedbackKind::warning, "personal_data.cloud_pending"}},
        {result(true, 0, false), Feedback{UserActionFeedbackKind::success, "feedback.personal_data_purged"}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(PersonalDataPurgeView::completionFeedback(testCase.result), testCase.expected);
    }
}

TEST(PersonalDataPurgeSheetTest, TheSheetHoldsThePageAndStaysOpenWhileAPurgeRuns)
{
    testing::PersonalDataPurgeFixture fixture;
    QWidget window;
    window.show();
    auto confirming = std::make_shared<HeldConfirming>();
    bool closed = false;
    // A QPointer becomes null when the sheet is deleted, which the last check waits for; a plain
    // pointer would dangle. The null feedback center means the page has to work without one.
    QPointer<PersonalDataPurgeSheet> sheet = PersonalDataPurgeSheet::present(
        &window, {fixture.dependencies(), nullptr, confirming}, [&closed] { closed = true; });
    // The model is tested before its preview because the page may not have one yet when the sheet
    // has just opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->page().model() && sheet->page().model()->preview(); }));
    auto* done = sheet->findChild<QPushButton*>("personalData.done");

    sheet->findChild<QCheckBox*>("personalData.acknowledge")->click();
    sheet->findChild<QPushButton*>("personalData.confirm")->click();
    confirming->answer(true);
    EXPECT_FALSE(done->isEnabled());
    // Tries to close the sheet without the disabled button; the request must be ignored while the
    // purge is running.
    sheet->reject();
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->page().model()->isWorking(); }));
    EXPECT_EQ(fixture.copies(), 0);
    EXPECT_TRUE(done->isEnabled());

    // The closing callback runs during the click, while the sheet itself is deleted later from the
    // event loop, so only the deletion needs a wait.
    done->click();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }));
}

} // namespace
} // namespace tessavane
