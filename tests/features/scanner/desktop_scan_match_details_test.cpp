/*
 * Exercises the details pane of a selected scan in a real window. Each fixture test shows the
 * pane, queues jobs with a made-up result, selects one and then reads what is visible by widget
 * object name, or clicks a button and checks the model. The pane and the tests share the fixture's
 * model, so a change made through either is seen by the other. Widgets appear after pending events
 * have run, which is why the reading helpers process events first. The last test calls a static
 * function and needs no window.
 */
#include "features/scanner/catalog_match_search_model.h"
#include "features/scanner/desktop_scan_match_details.h"
#include "features/scanner/desktop_scan_screens_fixture.h"
#include "features/scanner/scan_catalog_match_search_section.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "models/recognition/persisted_scan_draft.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tessavane::testing {
namespace {

class DesktopScanMatchDetailsTest : public DesktopScanScreensTest {
public:
    // Call this before any helper that reads the pane, since they dereference the pointer it sets.
    // Focus reports from the catalog search are collected in order, for a test to inspect later.
    DesktopScanMatchDetails& showDetails()
    {
        details = new DesktopScanMatchDetails(
            *model, {.settings = nullptr, .onSearchFocusChanged = [this](bool focused) { focus.push_back(focused); }});
        showInWindow(details);
        return *details;
    }

    // Runs before the base fixture is torn down, so the pane goes while the model it refers to
    // still exists. A test that never showed the pane deletes a null pointer, which does nothing.
    ~DesktopScanMatchDetailsTest() override { delete details; }

    // The object names of the shown widgets named with the prefix, in layout order. New widgets show once the events
    // of their layout have run.
    std::vector<std::string> shownNames(const char* prefix) const
    {
        QCoreApplication::processEvents();
        std::vector<std::pair<int, std::string>> found;
        for (auto* widget : details->findChildren<QWidget*>()) {
            if (widget->objectName().startsWith(QString::fromUtf8(prefix)) && widget->isVisible()) {
                // Heights are mapped into the pane because a widget's own position is relative to
                // its parent, and the matches can sit in different parents. Pairs sort by height
                // and then by name, so widgets on one line come in name order rather than left to
                // right.
                found.emplace_back(widget->mapTo(details, QPoint(0, 0)).y(), widget->objectName().toStdString());
            }
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> names;
        for (const auto& [y, name] : found) {
            names.push_back(name);
        }
        return names;
    }
    bool showsSearch() const
    {
        QCoreApplication::processEvents();
        // The section pointer may be null, which counts as not shown.
        return details->searchSection() && details->searchSection()->isVisible();
    }
    bool shows(const char* name) const
    {
        QCoreApplication::processEvents();
        auto* widget = details->findChild<QWidget*>(QString::fromUtf8(name));
        return widget && widget->isVisible();
    }

    // Numbers run from 1, so Alt-3 is the third candidate. The second has no collector number,
    // which lets a test see how a label reads without one.
    static std::vector<CardRecognitionCandidate> candidates(int count)
    {
        std::vector<CardRecognitionCandidate> made;
        for (int index = 1; index <= count; ++index) {
            made.push_back(candidate("card.test.Alt-" + std::to_string(index), "Card " + std::to_string(index),
                                     "Jungle", index == 2 ? std::nullopt : std::optional(std::to_string(index))));
        }
        return made;
    }

    DesktopScanMatchDetails* details = nullptr;
    std::vector<bool> focus;
};

TEST_F(DesktopScanMatchDetailsTest, OtherMatchesListEveryCandidateAfterTheFirstAndPickOne)
{
    showDetails();
    const auto id =
        queueJobs(
            {jobOf(Status::review, std::nullopt,
                   resultOf(candidates(7), ScanClassificationOutcome::autoMatch, RecognitionMatchCategory::strong))})
            .front();
    // The list of other matches starts closed, so no row is visible although the job has seven
    // candidates.
    selectJob(id);
    EXPECT_TRUE(shownNames("scanQueue.cert.alternate.").empty());
    EXPECT_TRUE(showsSearch());

    details->setShowOthers(true);
    const auto rows = shownNames("scanQueue.cert.alternate.");
    // Seven candidates leave six rows, Alt-2 to Alt-7, because the first is the suggestion. Object
    // names carry the identifier in lower case with dashes for dots.
    ASSERT_EQ(rows.size(), 6U);
    EXPECT_EQ(rows.front(), "scanQueue.cert.alternate.card-test-alt-2");
    EXPECT_EQ(rows.back(), "scanQueue.cert.alternate.card-test-alt-7");

    details->findChild<QPushButton*>("scanQueue.cert.alternate.card-test-alt-3")->click();
    ASSERT_TRUE(model->matchComparison().active());
    EXPECT_EQ(model->matchComparison().active()->id(), CardID("card.test.Alt-3"));
    EXPECT_EQ(model->matchComparison().active()->origin, ScanMatchComparisonOrigin::alternateAutomatic);
    // The list stays open.
    EXPECT_EQ(shownNames("scanQueue.cert.alternate.").size(), 6U);

    // Rows are disabled while a match is being confirmed. The flag is set directly, without a real
    // confirmation, and cleared again so that the next selection does not start in that state.
    DesktopScanImportTestAccess::setIsConfirmingMatch(*model, true);
    EXPECT_FALSE(details->findChild<QPushButton*>("scanQueue.cert.alternate.card-test-alt-4")->isEnabled());
    DesktopScanImportTestAccess::setIsConfirmingMatch(*model, false);

    // One candidate: the suggestion itself, so no other matches.
    selectJob(queueJobs({jobOf(Status::review, std::nullopt, resultOf(candidates(1)))}).front());
    // The open state outlives the change of job, so the missing rows come from the single
    // candidate and not from a closed list.
    EXPECT_TRUE(details->showOthers());
    EXPECT_TRUE(shownNames("scanQueue.cert.alternate.").empty());
}

TEST_F(DesktopScanMatchDetailsTest, AScanWithoutCandidateExplainsItsOutcomeAndOffersTheRightActions)
{
    using Outcome = ScanClassificationOutcome;
    struct Case {
        const char* name;
        Outcome outcome;
        int candidateCount;
        bool lookupUnavailable;
        std::vector<std::string> lines;
        int suggestions;
        bool offersEnrichment;
    };
    // Each outcome has its own lines of text. Retrying the enrichment is offered for the pending
    // outcome and for the last case, where the online lookup was unavailable. For no match, a
    // single candidate gives no suggestions while six give five.
    const std::vector<Case> cases{
        {"needs review", Outcome::needsReview, 0, false, {"scanDetails.line.scanner.unidentified"}, 0, false},
        {"pending",
         Outcome::pendingEnrichment,
         0,
         false,
         {"scanDetails.line.scanner.card_captured", "scanDetails.line.scanner.pending_enrichment_detail"},
         0,
         true},
        {"no catalog",
         Outcome::catalogUnavailable,
         0,
         false,
         {"scanDetails.line.scanner.reference_catalog_required",
          "scanDetails.line.scanner.reference_catalog_required_detail"},
         0,
         false},
        {"no text", Outcome::noTextRead, 0, false, {"scanDetails.line.scanner.could_not_read_card"}, 0, false},
        {"no match, one", Outcome::noMatch, 1, false, {"scanDetails.line.scanner.no_matching_catalog_card"}, 0, false},
        {"no match, six, offline",
         Outcome::noMatch,
         6,
         true,
         {"scanDetails.line.scanner.no_matching_catalog_card", "scanDetails.line.scanner.suggested_matches"},
         5,
         true},
    };
    showDetails();
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto result = resultOf(candidates(testCase.candidateCount), testCase.outcome);
        result.onlineLookupUnavailable = testCase.lookupUnavailable;
        selectJob(queueJobs({jobOf(Status::unidentified, std::nullopt, result)}).front());
        // The review shows no candidate until one is picked.
        model->matchComparison().setSuggested(std::nullopt);

        EXPECT_EQ(shownNames("scanDetails.line."), testCase.lines);
        const auto suggested = shownNames("scanDetails.suggested.");
        ASSERT_EQ(static_cast<int>(suggested.size()), testCase.suggestions);
        // Suggestions are numbered from the first candidate on, unlike the other matches above,
        // which leave the first one out.
        if (!suggested.empty()) {
            EXPECT_EQ(details->findChild<QPushButton*>(QString::fromStdString(suggested.front()))
                          ->findChild<QLabel*>()
                          ->text(),
                      QStringLiteral("1. Card 1 — Jungle — 1"));
            // Card 2 has no collector number, so its label ends after the last dash and space.
            EXPECT_EQ(
                details->findChild<QPushButton*>(QString::fromStdString(suggested[1]))->findChild<QLabel*>()->text(),
                QStringLiteral("2. Card 2 — Jungle — "));
        }
        EXPECT_TRUE(showsSearch());
        EXPECT_EQ(!shownNames("scanDetails.action.scanner.retry_enrichment").empty(), testCase.offersEnrichment);
        // Scanning again and creating a card are offered in all cases, whatever the outcome; the
        // enrichment button alone varies.
        EXPECT_FALSE(shownNames("scanDetails.action.desktop.retry_scan").empty());
        EXPECT_FALSE(shownNames("scanDetails.action.scanner.create_new_card").empty());
    }
}

TEST_F(DesktopScanMatchDetailsTest, TheSummaryShowsTheTitleNumberAndHitPointsThatWereRead)
{
    EXPECT_EQ(DesktopScanMatchDetails::numberLine({.collectorNumber = "25", .setNumber = "102"}), "25/102");
    EXPECT_EQ(DesktopScanMatchDetails::numberLine({.collectorNumber = "25"}), "25");
    // A set number alone makes no line, since there is no collector number to put before it.
    EXPECT_EQ(DesktopScanMatchDetails::numberLine({.setNumber = "102"}), std::nullopt);

    showDetails();
    auto result = resultOf({}, ScanClassificationOutcome::noTextRead);
    selectJob(queueJobs({jobOf(Status::unidentified, std::nullopt, result)}).front());
    EXPECT_TRUE(shows("scanDetails.summary"));
    // The prefix also matches the title, number and hit point labels, so a single name means that
    // the summary itself is shown with none of them in it.
    EXPECT_TRUE(shownNames("scanDetails.summary").size() == 1);

    result.classificationOutcome = ScanClassificationOutcome::pendingEnrichment;
    // Lower case on purpose: the summary is expected to show the name as Pikachu.
    result.scannedMetadata.title = "pikachu";
    result.scannedMetadata.collectorNumber = "58";
    result.scannedMetadata.setNumber = "102";
    result.scannedMetadata.hp = 60;
    result.scannedMetadata.attacks = {"Gnaw", "Thunder Jolt"};
    selectJob(queueJobs({jobOf(Status::pendingEnrichment, std::nullopt, result)}).front());
    model->matchComparison().setSuggested(std::nullopt);
    EXPECT_EQ(details->findChild<QLabel*>("scanDetails.summaryTitle")->text(), QStringLiteral("Pikachu"));
    EXPECT_EQ(details->findChild<QLabel*>("scanDetails.summaryNumber")->text(), QStringLiteral("58/102"));
    EXPECT_EQ(details->findChild<QLabel*>("scanDetails.summaryHP")->text(), QStringLiteral("HP 60"));
    // One visible widget per attack; the prefix has no closing dot so that it matches whatever
    // follows the word in the name.
    EXPECT_EQ(shownNames("scanDetails.attack").size(), 2U);
}

TEST_F(DesktopScanMatchDetailsTest, AFailedScanOffersTheLookupWhenItsDraftSurvivedElseTheWholeScan)
{
    showDetails();
    auto withDraft = jobOf(Status::failed, storedScan(true));
    withDraft.errorMessage = "The catalog could not be reached.";
    auto withoutDraft = jobOf(Status::failed, storedScan());
    withoutDraft.errorMessage = "The picture could not be read.";
    // The identifiers come back in the order the jobs were given, so each index below names the
    // job at that place. The third job has neither a stored scan nor a message.
    const auto ids = queueJobs({withDraft, withoutDraft, jobOf(Status::failed)});

    selectJob(ids[0]);
    EXPECT_EQ(details->findChild<QLabel*>("scanDetails.errorMessage")->text(),
              QStringLiteral("The catalog could not be reached."));
    // The two retries exclude each other here: this job offers the lookup alone, and the next one
    // the whole scan alone.
    EXPECT_TRUE(shows("scanDetails.action.scanner.retry_enrichment"));
    EXPECT_FALSE(shows("scanDetails.action.desktop.retry_scan"));
    EXPECT_FALSE(showsSearch());

    selectJob(ids[1]);
    EXPECT_FALSE(shows("scanDetails.action.scanner.retry_enrichment"));
    ASSERT_TRUE(shows("scanDetails.action.desktop.retry_scan"));
    details->findChild<QPushButton*>("scanDetails.action.desktop.retry_scan")->click();
    // Scanning again puts the same job back in the queue under its old identifier instead of
    // adding another.
    EXPECT_EQ(findJob(ids[1])->status, Status::queued);

    // No result, message or row: only that the card was not identified.
    selectJob(ids[2]);
    // The prefix covers the messages, the summary and the action buttons alike, so comparing the
    // whole list also shows that no action is offered.
    EXPECT_EQ(shownNames("scanDetails."), std::vector<std::string>{"scanDetails.line.scanner.unidentified"});
}

TEST_F(DesktopScanMatchDetailsTest, AResultChosenInTheCatalogSearchBecomesTheMatchAndFocusIsReported)
{
    showDetails();
    auto result = resultOf({}, ScanClassificationOutcome::noMatch);
    result.scannedMetadata.title = "mr mime";
    selectJob(queueJobs({jobOf(Status::unidentified, std::nullopt, result)}).front());
    auto* search = details->searchSection();
    ASSERT_NE(search, nullptr);

    search->field()->setFocus();
    // Focus can arrive after the call returns and may be reported more than once, so the test
    // waits until the latest report is true.
    ASSERT_TRUE(eventually([&] { return !focus.empty() && focus.back(); }));
    // The extra spaces are deliberate. The expected candidate below is built with "mr mime", so
    // the match is required to carry the query trimmed and with single spaces.
    model->catalogSearch().setQuery("  mr   mime ");
    model->catalogSearch().scheduleSearch();
    // The search waits for its debounce delay; moving the harness timers forward passes it without
    // real waiting. The results still arrive later, hence the wait on the next line.
    harness.timers->advance(CatalogMatchSearchModel::debounceDelay);
    ASSERT_TRUE(eventually([&] { return !model->catalogSearch().results().empty(); }));
    // Built before the click, so the comparison does not depend on what choosing a row does to the
    // result list.
    const auto expected =
        ScanMatchComparisonCandidate::catalogSearch(model->catalogSearch().results().front(), "mr mime");
    auto* row = search->findChild<QPushButton*>("scanMatchSearch.row");
    // The rows may be built after the model has its results. The condition looks the button up
    // again on each try and stores it, so the pointer clicked below is the one last found.
    ASSERT_TRUE(eventually([&] { return (row = search->findChild<QPushButton*>("scanMatchSearch.row")) != nullptr; }));

    row->click();

    ASSERT_TRUE(model->matchComparison().active());
    EXPECT_EQ(*model->matchComparison().active(), expected);
    EXPECT_EQ(model->matchComparison().active()->origin, ScanMatchComparisonOrigin::catalogSearch);
    // The details now show the matched content, with the same search section.
    EXPECT_EQ(details->searchSection(), search);
    // The line about the missing match disappears once a candidate is active, even though the
    // scan's own outcome is still no match.
    EXPECT_TRUE(shownNames("scanDetails.line.").empty());
}

TEST(DesktopScanMatchDetailsNameTest, TheSearchButtonOffersOnlyARecognisedNameThatReads)
{
    CardRecognitionResult result;
    result.scannedMetadata.title = "Ve 400 @";
    result.extractedMetadata.probableName = "Pikachu";
    // A scanned title that does not read as a name gives no name at all. The probable name does
    // not step in, although it is set.
    EXPECT_FALSE(DesktopScanMatchDetails::recognizedName(&result));
    result.scannedMetadata.title = "Raichu 90 @";
    // The trailing number and sign are dropped, so "Raichu 90 @" is offered as "Raichu".
    EXPECT_EQ(DesktopScanMatchDetails::recognizedName(&result), "Raichu");
    // With no scanned title at all, the probable name is used; an unreadable title and an absent
    // one are thus treated differently.
    result.scannedMetadata.title.reset();
    EXPECT_EQ(DesktopScanMatchDetails::recognizedName(&result), "Pikachu");
}

} // namespace
} // namespace tessavane::testing
