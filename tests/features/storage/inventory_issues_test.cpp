/*
 * Drives the list of open audit issues and the audit CSV exports against a fixture database. The
 * tests write audit sessions, observations and copies straight into the tables, then load a model
 * or show a view over the same services and check the sections, rows and stored data that result.
 * Rows have to be in place before the model reloads or the view is shown, because that is when
 * they are read. Model tests block on the returned task, while view tests poll until the page has
 * caught up with its own loading.
 */
#include "data/database/sqlite_error.h"
#include "features/storage/audit_export_model.h"
#include "features/storage/audit_export_view.h"
#include "features/storage/inventory_issues_model.h"
#include "features/storage/inventory_issues_view.h"
#include "features/storage/storage_fixture.h"
#include "foundation/localization/l10n.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/text/text_folding.h"
#include "support/answering_confirming.h"
#include "support/appearance_switches.h"
#include "support/desktop_font_families.h"
#include "support/drawn_contrast.h"
#include "support/started_work.h"
#include "support/test_environment.h"
#include "ui/components/tz_empty_state.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/components/user_confirming.h"
#include "ui/theme/theme_controller.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// The audit store, except that reports cannot be read.
class UnreadableReports final : public CollectionAuditRepository {
public:
    // Shares ownership of the fixture's store, so the forwarded calls see the same rows the test
    // wrote.
    explicit UnreadableReports(std::shared_ptr<AuditStore> store)
        : m_store(std::move(store))
    {
    }
    std::optional<AuditSession> session(const AuditSessionID& id) override { return m_store->session(id); }
    std::optional<AuditSession> latestSession(const LocationID& id) override { return m_store->latestSession(id); }
    std::vector<AuditObservation> observations(const AuditSessionID& id) override { return m_store->observations(id); }
    std::vector<AuditIssue> unresolvedIssues() override { return m_store->unresolvedIssues(); }
    std::int64_t unresolvedIssueCount() override { return m_store->unresolvedIssueCount(); }
    void resolve(const AuditResolution& resolution) override { m_store->resolve(resolution); }
    std::vector<AuditExportRow> exportRows(const AuditSessionID&) override
    {
        // The failure has to be an exception. An empty result would be a valid report of a session
        // without observations, which exports as a header line alone and does not lead to the
        // checklist.
        throw SQLiteError(1, 1, "no report", std::nullopt, std::string("auditExportRows"));
    }
    std::vector<AuditExportRow> checklistRows(const LocationID& id) override { return m_store->checklistRows(id); }

private:
    std::shared_ptr<AuditStore> m_store;
};

// Gives the tests one audited binder with two sessions: 's1' is in progress and 'gone' is
// discarded. An observation attached to 'gone' must not be listed as an issue.
class InventoryIssuesTest : public ::testing::Test {
protected:
    InventoryIssuesTest()
    {
        fixture.addLocation("binder", std::nullopt, "Red Binder", LocationKind::binder);
        fixture.db().execute("INSERT INTO audit_sessions (id, location_id, mode, status, started_at) VALUES "
                             "('s1', 'binder', 'location', 'inProgress', '2025-02-01T10:00:00.000Z'),"
                             "('gone', 'binder', 'location', 'discarded', '2025-02-02T10:00:00.000Z');");
    }

    // Minutes count up from the session's start, so later observations are newer.
    void observe(const std::string& id, const std::string& result, int minute, const std::string& item = "NULL",
                 const std::string& observedLocation = "NULL", const std::string& session = "s1")
    {
        // The item and the observed location go into the SQL as they are, so a caller passes
        // either NULL or an already quoted literal such as "'copy'"; the id, session and result
        // are quoted here. The observed card is Pikachu whatever copy is named. Minute 5 becomes
        // 10:05 and minute 75 becomes 11:15; the range ends at 119, since 120 would come out as
        // 11:00 again and break the order.
        fixture.db().execute("INSERT INTO audit_observations (id, audit_session_id, collection_item_id, "
                             "expected_location_id, observed_location_id, observed_card_id, result, created_at) "
                             "VALUES ('" +
                             id + "', '" + session + "', " + item + ", 'binder', " + observedLocation + ", '" +
                             Keys::pikachuBase + "', '" + result + "', '2025-02-01T" + (minute < 60 ? "10" : "11") +
                             ":" + (minute % 60 < 10 ? "0" : "") + std::to_string(minute % 60) + ":00.000Z');");
    }

    // Observations must be written before this call, because the model holds what its reload read.
    // The wait runs the reload to its end, so the caller gets a filled model.
    std::unique_ptr<InventoryIssuesModel> loaded()
    {
        auto model = std::make_unique<InventoryIssuesModel>(fixture.services());
        QCoro::waitFor(model->reload());
        return model;
    }

    // Flattens the groups to "title key=count", so one comparison checks the order, title and size
    // of the sections. The counts cover the current page, not the whole list: 30 issues give 25 on
    // the first page and 5 on the second.
    static std::vector<std::string> sections(const InventoryIssuesModel& model)
    {
        std::vector<std::string> keys;
        for (const auto& group : model.grouped()) {
            keys.push_back(InventoryIssuesModel::sectionTitleKey(group.result) + "=" +
                           std::to_string(group.issues.size()));
        }
        return keys;
    }

    testing::StorageFixture fixture;
};

TEST_F(InventoryIssuesTest, KindsAreOrderedAndPagedTwentyFiveAtATime)
{
    for (int index = 0; index < 5; ++index) {
        observe("wrong-" + std::to_string(index), "wrongLocation", index);
    }
    // Twenty-five missing issues fill the first page exactly, so the five wrong locations, which
    // sort after them, move to the second page whole and the first shows a single section.
    for (int index = 0; index < 25; ++index) {
        observe("missing-" + std::to_string(index), "missing", 10 + index);
    }
    // At minute 50 this would be the newest missing issue. If the discarded session counted, the
    // total would be 31 and this id would head the first section.
    observe("hidden", "missing", 50, "NULL", "NULL", "gone");
    const auto model = loaded();
    EXPECT_EQ(model->issues().size(), 30U);
    EXPECT_EQ(model->page().pageSize, 25);
    EXPECT_EQ(sections(*model), std::vector<std::string>{"audit.missing=25"});
    // Within one kind the newest comes first: missing-24 was written last, at minute 34.
    EXPECT_EQ(model->grouped().front().issues.front().id(), AuditObservationID("missing-24"));

    // The window is changed as a copy and handed back. Setting it needs no wait, as the sections
    // follow at once from the issues already loaded.
    PageWindow next = model->page();
    next.goNext();
    model->setPage(next);
    EXPECT_EQ(sections(*model), std::vector<std::string>{"audit.wrong_location=5"});
}

TEST_F(InventoryIssuesTest, UnexpectedAndNotOwnedAreTwoSectionsOfOneTitle)
{
    // The times run against the expected order: needsReview is newer than both others yet comes
    // last, so the kind decides before the time does. The possibleMatch observation, the newest of
    // all, appears in no section.
    observe("a", "notOwned", 1);
    observe("b", "unexpected", 2);
    observe("c", "needsReview", 3);
    observe("d", "possibleMatch", 4);
    const auto model = loaded();
    EXPECT_EQ(sections(*model),
              (std::vector<std::string>{"audit.unexpected=1", "audit.unexpected=1", "audit.needs_review=1"}));
    // Both sections carry the same title key, so the result is what tells them apart.
    EXPECT_EQ(model->grouped()[0].result, AuditObservationResult::unexpected);
    EXPECT_EQ(model->grouped()[1].result, AuditObservationResult::notOwned);
}

TEST_F(InventoryIssuesTest, MoveHereWithoutAnObservedLocationMovesTheCopyToTheAuditedLocationOnce)
{
    // One copy on page 2, slot 3 of another location. The observation below leaves the observed
    // location NULL, so the move has to fall back on the audited binder as its target.
    fixture.addCopy("copy", Keys::pikachuBase, "loc-main", 1, 2, 3);
    observe("wrong", "wrongLocation", 1, "'copy'");
    const auto model = loaded();
    ASSERT_EQ(model->issues().size(), 1U);
    const AuditIssue issue = model->issues().front();
    EXPECT_EQ(InventoryIssuesModel::actions(issue.observation.result).front(),
              (AuditIssueAction{"audit.move_here", AuditResolutionKind::movedToCorrectLocation, false}));

    // Declared outside the block so that the task outlives the database lock. It may be awaited
    // only after the lock is released; waiting for it inside the block would never end, because
    // the task itself waits for the database.
    std::optional<QCoro::Task<void>> resolving;
    {
        // The resolution waits for the database, so it is still running while the test looks.
        const auto held = fixture.db().exclusiveAccess();
        // A QCoro task starts running when it is called and returns at its first suspension, so
        // the issue is already marked as being resolved on the next line.
        resolving = model->resolve(issue, AuditResolutionKind::movedToCorrectLocation);
        // The wait after this check takes place while the database is still held. It can end only
        // because the second call returns without needing the database.
        EXPECT_TRUE(model->isResolving(issue.id()));
        // A second press while it runs records nothing more.
        QCoro::waitFor(model->resolve(issue, AuditResolutionKind::movedToCorrectLocation));
    }
    QCoro::waitFor(std::move(*resolving));
    EXPECT_FALSE(model->isResolving(issue.id()));
    EXPECT_TRUE(model->issues().empty());
    // The old page number does not go along to the new location, so page 2 has become NULL.
    // COALESCE is needed because joining a NULL with || would make the whole text NULL.
    EXPECT_EQ(fixture.text("SELECT location_id || ':' || COALESCE(page, '-') FROM collection_items WHERE id = 'copy';"),
              "binder:-");
    EXPECT_EQ(fixture.scalar("SELECT COUNT(*) FROM audit_resolutions;"), 1);
    const auto id = fixture.text("SELECT id FROM audit_resolutions;");
    ASSERT_TRUE(id);
    // Resolution ids are lower-case and 36 characters long, the length of a UUID written with
    // hyphens.
    EXPECT_EQ(*id, Text::lowercased(*id));
    EXPECT_EQ(id->size(), 36U);
}

TEST_F(InventoryIssuesTest, ThePageShowsTheEmptyStateWithoutIssuesAndTheSectionsWithThem)
{
    StoragePageServices services;
    services.storage = fixture.services();
    // Answers yes to each question, so the removal further down goes ahead without a dialog.
    services.confirmations = std::make_shared<testing::AnsweringConfirming>(true);
    InventoryIssuesView empty(services);
    empty.resize(900, 700);
    // Qt reports a widget as visible only when its ancestors are shown too, so the visibility
    // checks need the page on screen.
    empty.show();
    ASSERT_TRUE(testing::StorageFixture::eventually([&] { return empty.emptyState()->isVisible(); }));
    EXPECT_EQ(empty.emptyState()->detailText(), QString::fromStdString(L10n::text("desktop.audit_empty")));
    EXPECT_EQ(empty.emptyState()->title(), QString::fromStdString(L10n::text("audit.inventory_issues")));
    EXPECT_FALSE(empty.paginationBar()->isVisible());

    fixture.addCopy("copy", Keys::pikachuBase, "loc-main");
    observe("lost", "missing", 1, "'copy'");
    observe("odd", "unexpected", 2);
    // A second view is built because the rows were inserted directly into the database after the
    // first one had loaded.
    InventoryIssuesView page(services);
    page.resize(900, 700);
    page.show();
    ASSERT_TRUE(testing::StorageFixture::eventually([&] { return page.issueRows().size() == 2; }));
    EXPECT_FALSE(page.emptyState()->isVisible());
    EXPECT_TRUE(page.paginationBar()->isVisible());
    EXPECT_EQ(page.sectionTitles(), (std::vector<QString>{QString::fromStdString(L10n::text("audit.missing")),
                                                          QString::fromStdString(L10n::text("audit.unexpected"))}));
    // Buttons carry the action's title key as object name, so the same name can occur in several
    // rows and the search starts from one row. The front row is the missing copy, as missing sorts
    // before unexpected.
    auto* remove = page.issueRows().front()->findChild<QPushButton*>("audit.remove_ownership");
    ASSERT_NE(remove, nullptr);
    remove->click();
    ASSERT_TRUE(testing::StorageFixture::eventually([&] { return page.issueRows().size() == 1; }));
    // Removing ownership deletes the copy's row, beyond closing the issue.
    EXPECT_EQ(fixture.scalar("SELECT COUNT(*) FROM collection_items WHERE id = 'copy';"), 0);
}

TEST_F(InventoryIssuesTest, EveryTextAndResolutionReadsAsDrawnInBothAppearancesAfterEachSwitch)
{
    // Locals are destroyed in reverse order, so the folder outlasts the preference store whose
    // file lies in it.
    testing::TemporaryDirectory folder;
    PreferenceStore defaults(folder / "defaults.json");
    ThemeController theme(defaults, nullptr);
    fixture.addCopy("copy", Keys::pikachuBase, "loc-main");
    observe("lost", "missing", 1, "'copy'");
    observe("odd", "unexpected", 2);
    StoragePageServices services;
    services.storage = fixture.services();
    services.confirmations = std::make_shared<testing::AnsweringConfirming>(false);
    testing::onEachDesktopFamily([&](const char*) {
        // Built in the other appearance: what it draws must follow the switch, not keep the colours it was made with.
        theme.setAppearance(AppAppearance::dark);
        InventoryIssuesView page(services);
        page.resize(900, 700);
        page.show();
        // A failed ASSERT returns from this lambda alone, so the remaining font families are still
        // tried.
        ASSERT_TRUE(testing::StorageFixture::eventually([&] { return page.issueRows().size() == 2; }));
        // Makes sure a resolution button is really there; without one the contrast check could
        // pass while leaving the buttons untested.
        ASSERT_NE(page.issueRows().front()->findChild<QPushButton*>("audit.remove_ownership"), nullptr);
        // The unselected pass has to come first, since the click leaves the row chosen for the
        // rest of this page's life.
        for (const bool selected : {false, true}) {
            if (selected) {
                // A chosen row is drawn on the selected surface.
                QTest::mouseClick(page.issueRows().front(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
            }
            testing::afterEachAppearanceSwitch(theme, AppAppearance::light, [&](AppAppearance appearance) {
                // Comparing with an empty list, rather than asking whether it is empty, makes a
                // failure print the texts that could not be read.
                EXPECT_EQ(testing::unreadableTexts(page), std::vector<std::string>{})
                    << storedText(appearance) << (selected ? ", a row chosen" : "");
            });
        }
    });
}

// The list is rebuilt after the first press, so the second press of a double click lands on the next issue's button.
TEST_F(InventoryIssuesTest, ADoubleClickOnAResolutionButtonResolvesOnlyTheIssueItWasDrawnFor)
{
    for (const char* kind : {"audit.remove_ownership", "audit.keep_in_collection"}) {
        SCOPED_TRACE(kind);
        // Both passes share one fixture, so the rows of the first are cleared. Otherwise its
        // resolution would raise the count checked below to 2. Audit rows refer to copies by id
        // and go before them.
        fixture.db().execute("DELETE FROM audit_observations; DELETE FROM audit_resolutions;");
        fixture.db().execute("DELETE FROM collection_items;");
        fixture.addCopy("first", Keys::pikachuBase, "binder", 4);
        fixture.addCopy("second", Keys::charizard, "binder");
        // The issue of 'first' is one minute newer, so it is drawn on top and takes the first
        // press. 'second' moves up into its place once that is resolved.
        observe("second-missing", "missing", 1, "'second'");
        observe("first-missing", "missing", 2, "'first'");
        const auto confirmations = std::make_shared<testing::AnsweringConfirming>(true);
        StoragePageServices services;
        services.storage = fixture.services();
        services.confirmations = confirmations;
        InventoryIssuesView page(services);
        page.resize(900, 700);
        page.show();
        ASSERT_TRUE(testing::StorageFixture::eventually([&] { return page.issueRows().size() == 2; }));
        auto* button = page.issueRows().front()->findChild<QPushButton*>(kind);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // The next press must wait for the rebuilt list, and its button is looked up afresh
        // because the earlier pointer belonged to the old row.
        ASSERT_TRUE(testing::StorageFixture::eventually([&] { return page.issueRows().size() == 1; }));
        // The second press of the double click, on the next issue's button now drawn where the first one was.
        auto* moved = page.issueRows().front()->findChild<QPushButton*>(kind);
        ASSERT_NE(moved, nullptr);
        QTest::mouseDClick(moved, Qt::LeftButton);
        QTest::mouseRelease(moved, Qt::LeftButton);
        // A resolution the presses started, and the reload after it, end before the counts are read.
        testing::settleStartedWork();

        // One resolution, one remaining row and an untouched second copy together show that the
        // double click had no effect on the second issue.
        EXPECT_EQ(fixture.scalar("SELECT COUNT(*) FROM audit_resolutions;"), 1);
        EXPECT_EQ(page.issueRows().size(), 1U);
        EXPECT_EQ(fixture.scalar("SELECT COUNT(*) FROM collection_items WHERE id = 'second';"), 1);
        // A single question was asked in all, so the second press did not even get as far as
        // asking. The four in the message is the quantity given to 'first' above.
        if (std::string(kind) == "audit.remove_ownership") {
            EXPECT_EQ(fixture.scalar("SELECT COUNT(*) FROM collection_items WHERE id = 'first';"), 0);
            // The question names the card, the copies and where they were recorded.
            ASSERT_EQ(confirmations->asked.size(), 1U);
            EXPECT_TRUE(confirmations->asked.front().title.contains(QStringLiteral("Pikachu")));
            EXPECT_TRUE(confirmations->asked.front().message.contains(QStringLiteral("\u00D74")));
            EXPECT_TRUE(confirmations->asked.front().message.contains(QStringLiteral("Red Binder")));
        }
    }
}

TEST_F(InventoryIssuesTest, IssuesNameTheCopysCardAndAWronglyPlacedCardSaysWhereItWasFound)
{
    fixture.addLocation("box", std::nullopt, "Shoe Box");
    // The copy is a Charizard while observe() records Pikachu as the observed card, so the
    // expected names show that the copy's own card takes precedence.
    fixture.addCopy("copy", Keys::charizard, "binder");
    observe("lost", "missing", 1, "'copy'");
    observe("moved", "wrongLocation", 2, "'copy'", "'box'");
    const auto model = loaded();
    ASSERT_EQ(model->issues().size(), 2U);
    // The wrong location is the newer of the two but still comes second, because kinds are ordered
    // before times.
    const auto ordered = model->orderedIssues();
    EXPECT_EQ(InventoryIssuesModel::cardName(ordered[0]), "Charizard");
    // Without an observed location the line names the expected one, Red Binder; with one it says
    // where the card was found.
    EXPECT_EQ(InventoryIssuesModel::placeLine(ordered[0]), "Red Binder");
    EXPECT_EQ(InventoryIssuesModel::placeLine(ordered[1]), "Found in Shoe Box");
}

TEST_F(InventoryIssuesTest, ExportsAreTheReportOfTheSessionOrElseTheChecklistOfTheLocation)
{
    // A session without observations: its report is the header alone and still counts as a report.
    fixture.db().execute("INSERT INTO audit_sessions (id, location_id, mode, status, started_at) VALUES "
                         "('quiet', 'binder', 'location', 'completed', '2025-03-01T10:00:00.000Z');");
    AuditExportModel report(AuditSessionID("quiet"), LocationID("binder"), fixture.services());
    QCoro::waitFor(report.load());
    EXPECT_EQ(report.csv(), "Location,Slot,Expected Card,Observed Card,Result,Resolution,Date\n");
    EXPECT_EQ(report.titleKey(), "audit.export_report");

    // The comma and the quotes force CSV escaping: the field is wrapped in quotes and each inner
    // quote is doubled, so Pikachu, "Base" is written as "Pikachu, ""Base""".
    fixture.db().execute("UPDATE cards SET name = 'Pikachu, \"Base\"' WHERE id = '" + std::string(Keys::pikachuBase) +
                         "';");
    fixture.addCopy("paged", Keys::pikachuBase, "binder", 1, 3, 7);
    // Having no session is what selects the checklist. Page 3 and slot 7 are written as p3s7, and
    // the last row has no line break after it, unlike the bare header above.
    AuditExportModel checklist(std::nullopt, LocationID("binder"), fixture.services());
    QCoro::waitFor(checklist.load());
    EXPECT_EQ(checklist.titleKey(), "audit.export_checklist");
    EXPECT_EQ(checklist.csv(), "Location,Slot,Expected Card\nRed Binder,p3s7,\"Pikachu, \"\"Base\"\"\"");

    auto services = fixture.services();
    // Only the audit store in this copy of the services is replaced; the checklist still reads the
    // fixture's data.
    services.audits = std::make_shared<UnreadableReports>(fixture.audits);
    AuditExportView fallback(AuditSessionID("s1"), LocationID("binder"), services);
    fallback.show();
    // The text stays empty until the load has ended, here after the failed report and the
    // checklist that takes its place.
    ASSERT_TRUE(testing::StorageFixture::eventually([&] { return !fallback.text()->toPlainText().isEmpty(); }));
    // The title keeps to the report that was asked for although the text is the checklist. The
    // line break in the prefix below matters: the report's header starts with the same three
    // columns but goes on with a comma.
    EXPECT_EQ(fallback.windowTitle(), QString::fromStdString(L10n::text("audit.export_report")));
    EXPECT_TRUE(fallback.text()->toPlainText().startsWith("Location,Slot,Expected Card\n"));
    EXPECT_TRUE(fallback.text()->isReadOnly());
}

} // namespace
} // namespace tessavane
