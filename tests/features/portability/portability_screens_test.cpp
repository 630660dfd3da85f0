/*
 * Drives the export, import and backup pages as a user would, with the real services underneath
 * and fake panels and confirmations in place of dialogs. A test puts a file or folder in the fake
 * panels, clicks a button or awaits the page's coroutine, and then compares the banner, the lines
 * on the page and the stored copies. Clicks merely start work that ends later, so they are
 * followed by a wait that runs the event loop, while awaited coroutines have finished when the
 * next check runs. The backup tests also count the notifications that a restore posts.
 */
#include "data/repositories/sqlite_settings_repository.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/portability/backup_restore_view.h"
#include "features/portability/backup_view_model.h"
#include "features/portability/export_collection_view.h"
#include "features/portability/import_collection_view.h"
#include "features/portability/import_view_model.h"
#include "features/portability/portability_failure_text.h"
#include "features/portability/portability_fixture.h"
#include "foundation/checksum/checksum.h"
#include "foundation/errors/app_error.h"
#include "foundation/json/json_documents.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "services/portability/collection_backup_service.h"
#include "support/manual_timer_source.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoroTask>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

// Runs the event loop until the condition holds or a minute has passed, so queued results can
// reach the page meanwhile. A timeout returns false instead of failing, which is why callers wrap
// it in an assertion.
bool screensPortabilityEventually(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 60000);
}

// Holds what the pages borrow. The pages are locals of the test bodies, so they are destroyed
// before the feedback center whose address they were given.
class PortabilityScreensTest : public ::testing::Test {
protected:
    // Without services the struct keeps its default ones, while feedback, panels and confirmations
    // are still connected. A test can therefore tell a page that did nothing from one that had no
    // way to report.
    PortabilityScreenEnvironment environment(bool withServices = true)
    {
        PortabilityScreenEnvironment made;
        if (withServices) {
            made.services = fixture.services();
        }
        made.feedback = &feedback;
        made.panels = panels;
        made.confirmations = confirmations;
        return made;
    }

    // ASSERT_TRUE returns from the function it stands in, so this helper must return void, and a
    // failure here ends the helper but not the test that called it.
    template <typename Screen> void shown(Screen& screen)
    {
        screen.resize(900, 900);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }

    // Returns a copy of the present banner, or nothing when none is shown. Dereference it only
    // after checking has_value().
    std::optional<UserActionFeedback> banner() const { return feedback.current(); }

    testing::PortabilityFixture fixture;
    UserActionFeedbackCenter feedback{std::make_shared<testing::ManualTimerSource>()};
    std::shared_ptr<testing::PortabilityFakePanels> panels = std::make_shared<testing::PortabilityFakePanels>();
    std::shared_ptr<testing::AnsweringConfirming> confirmations = std::make_shared<testing::AnsweringConfirming>();
};

TEST_F(PortabilityScreensTest, EveryExportButtonSuggestsTheCollectionNameOfItsFormat)
{
    ExportCollectionView view(PortabilityPresentation::embedded, environment());
    shown(view);
    ASSERT_NE(view.findChild<QLabel*>("export.shareableListsHeading"), nullptr);
    std::vector<std::string> expectedNames;
    // No location is chosen yet, so each click opens a panel that is cancelled. The expected names
    // are collected in click order, which makes the comparison below check the order of the panels
    // as well as their names.
    for (const auto& request : ExportCollectionView::requests()) {
        QPushButton* button = view.button(request.identifier);
        ASSERT_NE(button, nullptr) << request.identifier;
        EXPECT_EQ(button->property(portabilityButtonStyleProperty).toString(), "bordered");
        QTest::mouseClick(button, Qt::LeftButton);
        expectedNames.push_back(request.asJSON ? "tessavane-collection.json" : "tessavane-collection.csv");
    }
    EXPECT_EQ(panels->proposedNames, expectedNames);
    // Spelled out instead of derived from the requests: one JSON export followed by four CSV
    // exports. Adding or reordering a request has to be reflected here.
    EXPECT_EQ(panels->proposedTypes,
              (std::vector<FileContentType>{FileContentType::json, FileContentType::commaSeparatedText,
                                            FileContentType::commaSeparatedText, FileContentType::commaSeparatedText,
                                            FileContentType::commaSeparatedText}));
    EXPECT_FALSE(banner().has_value()) << "a cancelled panel shows nothing";

    panels->chosen = fixture.folder.path() / "wishlist.csv";
    // Awaits the export itself instead of clicking, so the file is complete when its contents are
    // read below.
    QCoro::waitFor(view.runExport(CollectionExportMode::wishlistEntries(), false));
    ASSERT_TRUE(banner().has_value());
    EXPECT_EQ(banner()->kind, UserActionFeedbackKind::success);
    EXPECT_EQ(banner()->title, L10n::text("feedback.export_completed"));
    // The banner alone would not prove that anything was written, so a card name is looked up in
    // the file too.
    EXPECT_NE(testing::PortabilityFixture::contents(*panels->chosen).find("Mr. Mime"), std::string::npos);

    // A folder in place of the file: the export fails with the error banner.
    fs::create_directories(fixture.folder.path() / "taken");
    panels->chosen = fixture.folder.path() / "taken";
    QCoro::waitFor(view.runExport(CollectionExportMode::fullCollection(), true));
    // The success banner was not dismissed in between, so the error has to take its place.
    EXPECT_EQ(banner()->kind, UserActionFeedbackKind::error);
    EXPECT_EQ(banner()->title, L10n::text("feedback.unable_to_export"));
    EXPECT_EQ(banner()->detail, L10n::text("feedback.check_and_try_again"));
}

TEST_F(PortabilityScreensTest, WithoutServicesTheButtonsDoNothing)
{
    ExportCollectionView exported(PortabilityPresentation::embedded, environment(false));
    ImportCollectionView imported(PortabilityPresentation::embedded, environment(false));
    BackupRestoreView backup(environment(false));
    shown(backup);
    // The panels note each request before they answer, and here they would answer with a real
    // folder. Empty records below therefore mean that no panel was opened, not that one was
    // cancelled.
    panels->chosen = fixture.folder.path();
    QTest::mouseClick(exported.button("export.collectionJSON"), Qt::LeftButton);
    EXPECT_TRUE(panels->proposedNames.empty());
    // The policy the page shows must stay at its default when the picker is moved and there are no
    // services behind it.
    imported.policyPicker()->setCurrentIndex(0);
    EXPECT_EQ(imported.shownPolicy(), ImportCollisionPolicy::incrementCompatible);
    QTest::mouseClick(backup.createButton(), Qt::LeftButton);
    EXPECT_EQ(panels->directoriesAsked, 0);
    EXPECT_FALSE(banner().has_value());

    EXPECT_TRUE(backup.includeImagesToggle()->isChecked());
    EXPECT_TRUE(backup.includeAnalyticsToggle()->isChecked());
    // Both toggles are checked, yet four entries are listed; with services and the same toggles
    // the list has six.
    EXPECT_EQ(backup.contentsItems().size(), 4);
    EXPECT_TRUE(backup.latestBackupCard()->isHidden());
    // A confirmed restore reports that it could not restore.
    QCoro::waitFor(backup.prepareRestore(fixture.folder.path()));
    ASSERT_TRUE(banner().has_value());
    EXPECT_EQ(banner()->kind, UserActionFeedbackKind::error);
    EXPECT_EQ(banner()->title, L10n::text("feedback.unable_to_restore"));
    // The chosen folder is empty, so there is no manifest to describe and the question is the one
    // worded for that case.
    EXPECT_EQ(confirmations->asked.front().message.toStdString(), BackupViewModel::restoreConfirmMessage(std::nullopt));
}

TEST_F(PortabilityScreensTest, TheImportShowsItsPreviewThenImportsWithASummaryBanner)
{
    ImportCollectionView view(PortabilityPresentation::embedded, environment());
    shown(view);
    EXPECT_EQ(view.shownPolicy(), ImportCollisionPolicy::incrementCompatible);
    EXPECT_EQ(view.findChild<QLabel*>("import.policyDetail")->text(),
              QString::fromStdString(L10n::text("intelligence.import_policy_increment_detail")));
    EXPECT_TRUE(view.importButton()->isHidden());
    EXPECT_TRUE(view.previewLines().isEmpty());

    const std::string counted = "Card Name,Set,Collector Number,Quantity\n";
    // Each case pairs a file with the banner and first preview line it must lead to. In
    // partial.csv the Pikachu row finds its card and the other does not, giving one imported, none
    // skipped and one to review, and so a warning. In copies.csv two rows with quantities 3 and 5
    // give eight cards, while the preview still counts two rows.
    const struct {
        const char* name;
        std::string contents;
        UserActionFeedbackKind kind;
        std::string title;
        // The count of rows as the preview says it.
        std::string rowsLine;
    } cases[] = {
        {"one.csv", counted + "Pikachu,Base Set,58,1", UserActionFeedbackKind::success, "1 card imported",
         "Rows found: 1"},
        {"partial.csv", counted + "Pikachu,Base Set,58,1\nNo Such Card,Nowhere,999,1", UserActionFeedbackKind::warning,
         "1 cards imported. 0 skipped. 1 need review.", "Rows found: 2"},
        // The copies are counted, not the rows.
        {"copies.csv", counted + "Pikachu,Base Set,58,3\nCharizard,Base Set,4,5", UserActionFeedbackKind::success,
         "8 cards imported", "Rows found: 2"},
        {"uncounted.csv", "Card Name,Set,Collector Number\nPikachu,Base Set,58", UserActionFeedbackKind::success,
         "1 card imported", "Rows found: 1 \u00B7 No quantity column was read: each row comes in as one copy"},
    };
    // The same page takes the files one after another, so each round also checks that nothing of
    // the round before remains in the counts.
    for (const auto& testCase : cases) {
        panels->chosen = fixture.folder.path() / testCase.name;
        testing::writeFile(*panels->chosen, testCase.contents);
        QTest::mouseClick(view.chooseFileButton(), Qt::LeftButton);
        // The click returns before the file has been read. Waiting for a preview and for the end
        // of previewing keeps the checks below from running on a half-finished state.
        ASSERT_TRUE(
            screensPortabilityEventually([&] { return view.model()->preview() && !view.model()->isPreviewing(); }));
        EXPECT_FALSE(banner().has_value()) << "a preview shows no banner";
        // The five counts, the encoding, and the language given to copies of a file that names none.
        ASSERT_EQ(view.previewLines().size(), 7);
        EXPECT_EQ(view.previewLines().front().toStdString(), testCase.rowsLine) << testCase.name;
        ASSERT_FALSE(view.importButton()->isHidden());
        ASSERT_TRUE(view.importButton()->isEnabled());
        // Awaited instead of clicked, so the banner and the result lines are settled when they are
        // compared.
        QCoro::waitFor(view.runImport());
        ASSERT_TRUE(banner().has_value()) << testCase.name;
        EXPECT_EQ(banner()->kind, testCase.kind) << testCase.name;
        EXPECT_EQ(banner()->title, testCase.title) << testCase.name;
        EXPECT_EQ(view.resultLines().size(), 4);
        EXPECT_FALSE(view.importButton()->isHidden()) << "the import button stays after the commit";
        EXPECT_FALSE(view.importButton()->isEnabled()) << "but imports the same preview only once";
        // Clears the banner so that the next round can expect none while its preview is shown.
        feedback.dismiss();
    }
    EXPECT_EQ(panels->openedTypes.back(),
              (std::vector<FileContentType>{FileContentType::json, FileContentType::commaSeparatedText,
                                            FileContentType::tabSeparatedText}));
}

TEST_F(PortabilityScreensTest, TheImportPreviewSaysWhatItReadAndCommitsNoEmptyFile)
{
    ImportCollectionView view(PortabilityPresentation::embedded, environment());
    shown(view);
    // Writes the file, picks it through the button and waits for its preview. It also waits for
    // the row details, since the issue and check lines read below describe single rows.
    const auto previewOf = [&](const char* name, const std::string& contents) {
        panels->chosen = fixture.folder.path() / name;
        testing::writeFile(*panels->chosen, contents);
        QTest::mouseClick(view.chooseFileButton(), Qt::LeftButton);
        return screensPortabilityEventually([&] {
            return view.model()->preview() && !view.model()->isPreviewing() && view.model()->preview()->rows != nullptr;
        });
    };
    // Saved by a spreadsheet in Windows-1252, with a column the import does not read.
    ASSERT_TRUE(previewOf("latin.csv", "Name,Set,Number,Rarity,Condition\r\n"
                                       "Pikachuu,Base Set,58,Common,Excellent\r\n"
                                       "Flab\xE9"
                                       "b\xE9,Base Set,999,Common,NM\r\n"));
    // In the file above the literal is split after the first \xE9 because a hex escape takes in
    // all hex digits that follow, and the next letter, b, is one of them.
    const auto lines = view.previewLines();
    EXPECT_TRUE(lines.contains(
        QString::fromStdString(L10n::resolved("intelligence.import_encoding", "", {std::string("Windows-1252")}))))
        << lines.join("; ").toStdString();
    EXPECT_TRUE(lines.contains(
        QString::fromStdString(L10n::resolved("intelligence.import_unread_columns", "", {std::string("Rarity")}))))
        << lines.join("; ").toStdString();
    // Byte 0xE9 is é in Windows-1252, so the name has to come out with U+00E9 twice. Number 999
    // finds no card, which puts the row among the issues where its decoded name can be read.
    EXPECT_TRUE(view.issueLines().join("; ").contains(QString::fromUtf8("Flab\u00E9b\u00E9 (Base Set 999)")))
        << view.issueLines().join("; ").toStdString();
    const auto checks = view.checkLines();
    // A heading and one row. Pikachuu was matched by a near name and its condition word was
    // translated, and both remarks share the one line of that row.
    ASSERT_EQ(checks.size(), 2) << checks.join("; ").toStdString();
    EXPECT_EQ(checks[0].toStdString(), L10n::text("intelligence.import_check_rows"));
    EXPECT_TRUE(checks[1].contains("Pikachuu (Base Set 58)")) << checks[1].toStdString();
    EXPECT_TRUE(checks[1].contains(QString::fromStdString(
        L10n::resolved("intelligence.import_check_probable_name", "", {std::string("Pikachu")}))))
        << checks[1].toStdString();
    // The word Excellent from the file is taken as the lightly played condition, and the page
    // names both so that the user can object before importing.
    EXPECT_TRUE(checks[1].contains(
        QString::fromStdString(L10n::resolved("intelligence.import_check_condition_word", "",
                                              {std::string("Excellent"), L10n::text("condition.lightly_played")}))))
        << checks[1].toStdString();

    ASSERT_TRUE(previewOf("header-only.csv", "Card Name,Set,Collector Number\n"));
    EXPECT_EQ(view.model()->preview()->rowsTotal, 0);
    EXPECT_FALSE(view.importButton()->isEnabled()) << "an empty preview has nothing to import";
    // Calls the import directly, past the disabled button, so refusing an empty preview can't
    // depend on the button alone.
    QCoro::waitFor(view.runImport());
    EXPECT_FALSE(banner().has_value()) << "nothing imported is never shown as success";
}

TEST_F(PortabilityScreensTest, TheImportPreviewSaysWhatItTookThePricesLanguageAndDamagedTextFor)
{
    ImportCollectionView view(PortabilityPresentation::embedded, environment());
    shown(view);
    // A marketplace export without a language column, saved in UTF-8 with one byte gone astray.
    panels->chosen = fixture.folder.path() / "orders.csv";
    // The first price has a dollar sign, whose currency comes from the setting, and 1.234.56 can
    // be read in more than one way. In the Raichu row a lone 0xE9 stands before the line end,
    // which is not valid UTF-8, while the é of the first row is properly encoded. The file must
    // still be read as UTF-8, with one stray byte reported.
    testing::writeFile(*panels->chosen, "Name,Set,Number,Price Paid,Notes\n"
                                        "Pikachu,Base Set,58,\"$1,250\",trouv\u00E9\n"
                                        "Charizard,Base Set,4,\"1.234.56\",ok\n"
                                        "Raichu,Base Set,14,twelve,caf\xE9\n"
                                        "Pikachu,Base Set,58,\"4,10 \u20AC\",fine\n");
    QTest::mouseClick(view.chooseFileButton(), Qt::LeftButton);
    ASSERT_TRUE(screensPortabilityEventually([&] {
        return view.model()->preview() && !view.model()->isPreviewing() && view.model()->preview()->rows != nullptr;
    }));
    // Joined into one text, so the loop below can look for each sentence without relying on its
    // position or on its having a line to itself.
    const auto lines = view.previewLines().join("; ").toStdString();
    for (const auto& expected :
         {L10n::resolved("intelligence.import_encoding", "", {std::string("UTF-8")}),
          L10n::resolved("intelligence.import_stray_bytes", "", {std::int64_t{1}, std::string("UTF-8")}),
          L10n::resolved("intelligence.import_default_language", "", {std::string("English")}),
          L10n::resolved("intelligence.import_currency_from_setting", "", {std::string("$"), std::string("USD")})}) {
        EXPECT_NE(lines.find(expected), std::string::npos) << expected << " in " << lines;
    }
    const auto issues = view.issueLines().join("; ").toStdString();
    // The reason is followed by the price as it stood in the file, so the user can find and judge
    // it.
    EXPECT_NE(issues.find(L10n::text("intelligence.import_reason_ambiguous_price") + " 1.234.56"), std::string::npos)
        << issues;
    EXPECT_NE(issues.find(L10n::text("intelligence.import_reason_stray_bytes")), std::string::npos) << issues;
    EXPECT_TRUE(view.checkLines().isEmpty()) << "the unread price sits in a row already listed for review";
}

TEST_F(PortabilityScreensTest, RowsLeftForReviewAndFailedRowsAreListedAndNeverShownAsPlainSuccess)
{
    ImportCollectionView view(PortabilityPresentation::embedded, environment());
    shown(view);
    panels->chosen = fixture.folder.path() / "mixed.csv";
    // Three rows with three outcomes: Pikachu imports, Charizard has an empty level in the middle
    // of its location, and Mewtwo finds no match.
    testing::writeFile(*panels->chosen, "Name,Set,Number,Quantity,Storage Location\n"
                                        "Pikachu,Base Set,58/102,1,Shelf\n"
                                        "Charizard,Base Set,4,1,Shelf >  > Binder\n"
                                        "Mewtwo,Base Set,10,1,Shelf");
    QTest::mouseClick(view.chooseFileButton(), Qt::LeftButton);
    ASSERT_TRUE(screensPortabilityEventually([&] { return view.model()->preview() && !view.model()->isPreviewing(); }));
    // Builds the line the page should show for a row: its number, the card and the reason, joined
    // by middle dots. Rows are counted from 1 without the header, so Charizard in the third line
    // of the file is row 2. The number is passed on as an integer, not as text.
    const auto rowLine = [](const char* row, const char* card, const char* reasonKey) {
        return QString::fromStdString(
            L10n::resolved("intelligence.import_row_number", "", {std::int64_t{std::stoll(row)}}) + " \u00B7 " + card +
            " \u00B7 " + L10n::text(reasonKey));
    };
    // Before the import just the unmatched row is listed. The bad location comes to light when the
    // row is written, so row 2 joins the list after the import.
    EXPECT_EQ(view.issueLines(),
              (QStringList{QString::fromStdString(L10n::text("intelligence.import_review_rows")),
                           rowLine("3", "Mewtwo (Base Set 10)", "intelligence.import_reason_no_match")}));

    // Kept so that the preview of the next file can be told from this one, which is still there
    // when that file is chosen.
    const auto session = view.model()->preview()->sessionID;
    QCoro::waitFor(view.runImport());
    ASSERT_TRUE(banner().has_value());
    // One row was imported and one failed, so the banner must be a warning, with the failed row
    // counted in its detail.
    EXPECT_EQ(banner()->kind, UserActionFeedbackKind::warning);
    EXPECT_EQ(banner()->detail, L10n::resolved("feedback.import_failed_rows", "", {std::int64_t{1}}));
    EXPECT_TRUE(view.resultLines().contains(QString::fromStdString(L10n::text("intelligence.failed_count") + ": 1")))
        << view.resultLines().join("; ").toStdString();
    const auto lines = view.issueLines();
    // A heading and two rows in file order: the failed row 2 comes before the unmatched row 3,
    // although it was found later.
    ASSERT_EQ(lines.size(), 3) << lines.join("; ").toStdString();
    EXPECT_EQ(lines[0].toStdString(), L10n::text("intelligence.import_issue_rows"));
    EXPECT_EQ(lines[1], rowLine("2", "Charizard (Base Set 4)", "intelligence.import_reason_location") +
                            QString::fromStdString(" Shelf >  > Binder"));
    EXPECT_EQ(lines[2], rowLine("3", "Mewtwo (Base Set 10)", "intelligence.import_reason_no_match"));

    // The next file lists its own rows alone: the last import's counts went with its file.
    panels->chosen = fixture.folder.path() / "next.csv";
    testing::writeFile(*panels->chosen, "Name,Set,Number,Condition\n"
                                        "Pikachu,Base Set,58,Excellent\n"
                                        "Mew,Base Set,151,NM\n");
    QTest::mouseClick(view.chooseFileButton(), Qt::LeftButton);
    // The old preview could satisfy the first two conditions by itself; the changed session is
    // what proves that the new file has been read.
    ASSERT_TRUE(screensPortabilityEventually([&] {
        return view.model()->preview() && !view.model()->isPreviewing() &&
               view.model()->preview()->sessionID != session;
    }));
    EXPECT_EQ(view.issueLines(),
              (QStringList{QString::fromStdString(L10n::text("intelligence.import_review_rows")),
                           rowLine("2", "Mew (Base Set 151)", "intelligence.import_reason_no_match")}));
    // The Pikachu row does match, but its condition word Excellent had to be interpreted, so it is
    // listed for checking and not for review.
    const auto checks = view.checkLines();
    ASSERT_EQ(checks.size(), 2) << checks.join("; ").toStdString();
    EXPECT_TRUE(checks[1].contains("Pikachu (Base Set 58)")) << checks[1].toStdString();
    EXPECT_TRUE(view.resultLines().isEmpty()) << view.resultLines().join("; ").toStdString();
}

TEST_F(PortabilityScreensTest, AnotherFileShowsOnlyItsOwnPreviewWhenTheEarlierImportEndsAfterIt)
{
    ImportCollectionView view(PortabilityPresentation::embedded, environment());
    shown(view);
    // Picks a file without waiting for its preview, since the test needs to look at the page in
    // between.
    const auto choose = [&](const char* name, const std::string& rows) {
        panels->chosen = fixture.folder.path() / name;
        testing::writeFile(*panels->chosen, "Card Name,Set,Collector Number,Quantity\n" + rows);
        QTest::mouseClick(view.chooseFileButton(), Qt::LeftButton);
    };
    choose("first.csv", "Pikachu,Base Set,58,3\nCharizard,Base Set,4,2");
    ASSERT_TRUE(screensPortabilityEventually([&] { return view.model()->preview() && !view.model()->isPreviewing(); }));
    // Held in an optional so that the task can be started inside the block below and awaited after
    // it.
    std::optional<QCoro::Task<void>> importing;
    {
        // The first file's import waits on the database while the second file is chosen.
        const auto held = fixture.db().exclusiveAccess();
        // Started but not awaited: the import needs the database that this block holds, so waiting
        // for it here would not come to an end. Leaving the block releases the database.
        importing = view.runImport();
        choose("second.csv", "Pikachu,Base Set,58,1");
        EXPECT_TRUE(view.previewLines().isEmpty()) << "the first file's counts go as the second is chosen";
    }
    // A QCoro task can be moved but not copied, so it is moved out of the optional.
    QCoro::waitFor(std::move(*importing));
    // Waits for the second preview and for the end of the first commit, as the two can finish in
    // either order.
    ASSERT_TRUE(screensPortabilityEventually(
        [&] { return view.model()->preview() && !view.model()->isPreviewing() && !view.model()->isCommitting(); }));

    ASSERT_TRUE(banner().has_value()) << "the first file's import is still told";
    // Three Pikachu and two Charizard make five, so the banner speaks of the first file, while the
    // lines on the page below speak of the second.
    EXPECT_EQ(banner()->title, "5 cards imported");
    EXPECT_TRUE(view.resultLines().isEmpty()) << view.resultLines().join("; ").toStdString();
    ASSERT_FALSE(view.previewLines().isEmpty());
    EXPECT_EQ(view.previewLines().front().toStdString(), "Rows found: 1");
    EXPECT_TRUE(view.importButton()->isEnabled()) << "the second file is still to be imported";
}

TEST_F(PortabilityScreensTest, EachBadFileShowsItsOwnErrorLineWhileTheWindowAnswers)
{
    const fs::path otherProgram = fixture.folder.path() / "other.csv";
    testing::writeFile(otherProgram, "Title,Author,Pages\nDune,Herbert,412");
    const fs::path tooLarge = fixture.folder.path() / "large.csv";
    {
        // The temporary stream closes at the end of this statement, so the header is on disk
        // before the file is resized.
        std::ofstream(tooLarge) << "Card Name\n";
        // 257 shifted left by 20 is 257 MiB, or 269,484,032 bytes. Resizing extends the file
        // without the test having to write that much.
        fs::resize_file(tooLarge, (std::uintmax_t{257} << 20));
    }
    const fs::path unclosed = fixture.folder.path() / "unclosed.csv";
    {
        // The stream lives in a block of its own, so its buffer is flushed and the file closed
        // before the import opens it.
        std::ofstream out(unclosed, std::ios::binary);
        out << "Card Name,Notes\nCharizard,\"";
        const std::string chunk(1 << 20, 'a');
        for (int megabyte = 0; megabyte < 200; ++megabyte) {
            out << chunk;
        }
    }
    const fs::path notAnExport = fixture.folder.path() / "other.json";
    testing::writeFile(notAnExport, R"({"format": "someone-else", "version": 1})");
    const fs::path workbook = fixture.folder.path() / "cards.xlsx";
    // The length 8 is given because the bytes contain zeros; built from the bare literal, the
    // string would stop at the first one. The leading PK\x03\x04 is the signature of a ZIP
    // archive, the container of xlsx files.
    testing::writeFile(workbook, std::string("PK\x03\x04\x14\0\x06\0", 8) + "[Content_Types].xml");
    const struct {
        fs::path file;
        std::string line;
        // Read for long enough that the window's timers must fire meanwhile.
        bool readsLong;
    } cases[] = {
        {otherProgram, L10n::text("portability.error_import_header"), false},
        {tooLarge, L10n::text("portability.error_file_too_large"), false},
        {unclosed, L10n::resolved("portability.error_unclosed_quote", "", {std::int64_t{2}}), true},
        // Each says what would have been read: a JSON export, a table with named columns, a sheet saved as text.
        {notAnExport, L10n::text("portability.error_unreadable_json"), false},
        {workbook, L10n::text("portability.error_workbook"), false},
    };
    ImportCollectionView view(PortabilityPresentation::embedded, environment());
    shown(view);
    // Taken once before the loop, so a copy added by one bad file would show up in the later
    // rounds as well.
    const std::int64_t before = fixture.copies();
    for (const auto& testCase : cases) {
        // Counts how often a one-millisecond timer fires while the file is read. Timers fire only
        // when the event loop runs, so a count above zero shows that the window was not blocked.
        int ticks = 0;
        QTimer ticking;
        QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
        ticking.start(1);
        auto previewing = view.model()->previewFile(testCase.file);
        if (testCase.readsLong) {
            // Asked for the long read alone, because a short one gives no such time to look.
            EXPECT_TRUE(view.model()->isPreviewing()) << "the file is read off the window's thread";
        }
        QCoro::waitFor(std::move(previewing));
        if (testCase.readsLong) {
            EXPECT_GT(ticks, 0) << testCase.file;
        }
        EXPECT_EQ(view.errorLabel()->text().toStdString(), testCase.line) << testCase.file;
        EXPECT_FALSE(view.errorLabel()->isHidden());
        // A refused file leaves no preview, so there is nothing that could be imported, and the
        // stored copies stay as they were.
        EXPECT_EQ(view.model()->preview(), nullptr);
        EXPECT_EQ(fixture.copies(), before);
    }
    EXPECT_FALSE(banner().has_value());
}

// Adds counters for the two notifications that a restore posts, so tests can check that the other
// pages are told to read again, and how often.
class PortabilityBackupPageTest : public PortabilityScreensTest {
protected:
    void SetUp() override
    {
        m_tokens.push_back(NotificationCenter::shared().addObserver(NotificationName::desktopRefresh,
                                                                    [this](const Notification&) { ++refreshes; }));
        m_tokens.push_back(NotificationCenter::shared().addObserver(NotificationName::catalogStoreDidReplace,
                                                                    [this](const Notification&) { ++replaced; }));
    }
    void TearDown() override
    {
        // The notification center is shared and outlives the test, and the observers hold a
        // pointer to this object. One left registered would later count into a destroyed test.
        for (const auto token : m_tokens) {
            NotificationCenter::shared().removeObserver(token);
        }
    }

    int refreshes = 0;
    int replaced = 0;

private:
    std::vector<NotificationCenter::Token> m_tokens;
};

TEST_F(PortabilityBackupPageTest, TheOptionsShapeTheContentsAndABackupShowsItsRows)
{
    BackupRestoreView page(environment());
    shown(page);
    // The stored options load asynchronously, so the toggles are used only after they have
    // arrived.
    QCoro::waitFor(page.model()->optionsLoaded());
    const QString images = QString::fromStdString(L10n::text("intelligence.backup_contents_personal_images"));
    const QString analytics = QString::fromStdString(L10n::text("intelligence.backup_contents_analytics"));
    // Four fixed entries, then one for each checked toggle: images first, analytics second. mid(4)
    // picks out those two.
    EXPECT_EQ(page.contentsItems().size(), 6);
    EXPECT_EQ(page.contentsItems().mid(4), (QStringList{images, analytics}));

    page.includeImagesToggle()->click();
    EXPECT_FALSE(page.model()->includeImages());
    EXPECT_EQ(page.contentsItems().size(), 5);
    EXPECT_FALSE(page.contentsItems().contains(images));
    // The model changes at once but the setting is stored later, so the stored value is waited for
    // and not read straight away.
    ASSERT_TRUE(screensPortabilityEventually(
        [&] { return !fixture.repository->settings()->load().includePersonalImagesInBackup; }));

    panels->chosen = fixture.folder.path();
    QCoro::waitFor(page.createBackup());
    ASSERT_TRUE(banner().has_value());
    EXPECT_EQ(banner()->kind, UserActionFeedbackKind::success);
    EXPECT_EQ(banner()->title, L10n::text("feedback.backup_completed"));
    ASSERT_TRUE(page.model()->result().has_value());
    EXPECT_FALSE(page.model()->result()->manifest.includesImages);
    EXPECT_FALSE(page.latestBackupCard()->isHidden());
    const auto rows = page.latestBackupRows();
    ASSERT_EQ(rows.size(), 6);
    // Row 1 holds the folder of the backup and row 3 the number of copies: two Charizard and one
    // Pikachu make 3.
    EXPECT_EQ(rows[1].second, QString::fromStdString(page.model()->result()->directory.string()));
    EXPECT_EQ(rows[3].second, "3");
    EXPECT_TRUE(page.latestBackupError()->isHidden());

    // A failed backup after it keeps its rows and adds the error line.
    panels->chosen = fixture.root() / "catalog.sqlite";
    // The chosen location is a file, not a folder, so no backup can be made inside it.
    QCoro::waitFor(page.createBackup());
    EXPECT_EQ(banner()->title, L10n::text("feedback.unable_to_backup"));
    EXPECT_EQ(page.latestBackupRows().size(), 6);
    EXPECT_FALSE(page.latestBackupError()->isHidden());
}

TEST_F(PortabilityBackupPageTest, ARestoreAsksWithItsManifestAndEveryPageReadsAgainAfterIt)
{
    // The backup is made by a separate model, not by the page under test. That is what lets the
    // test expect later that the page shows no backup of its own.
    BackupViewModel maker(fixture.services());
    QCoro::waitFor(maker.optionsLoaded());
    ASSERT_TRUE(QCoro::waitFor(maker.create(fixture.folder.path())));
    const fs::path backup = maker.result()->directory;
    BackupRestoreView page(environment());
    shown(page);

    // Cancelled: nothing pending, nothing restored.
    confirmations->answer = false;
    // Picks the manifest inside the backup instead of its folder. The question must still describe
    // the whole backup, as the comparison with the maker's manifest shows.
    panels->chosen = backup / "manifest.json";
    QCoro::waitFor(page.requestRestore());
    EXPECT_EQ(panels->openedTypes.back(),
              (std::vector<FileContentType>{FileContentType::folder, FileContentType::json}));
    EXPECT_TRUE(panels->openedDirectories);
    ASSERT_EQ(confirmations->asked.size(), 1u);
    EXPECT_EQ(confirmations->asked[0].message.toStdString(),
              BackupViewModel::restoreConfirmMessage(maker.result()->manifest));
    EXPECT_TRUE(confirmations->asked[0].destructive);
    EXPECT_FALSE(page.pendingRestore().has_value());
    // With nothing pending this must do nothing: no banner appears and no refresh is posted.
    QCoro::waitFor(page.performRestore());
    EXPECT_FALSE(banner().has_value());
    EXPECT_EQ(refreshes, 0);

    // Empties the collection first, so the three copies counted after the restore can only have
    // come from the backup.
    fixture.db().execute("DELETE FROM collection_items;");
    confirmations->answer = true;
    QCoro::waitFor(page.requestRestore());
    ASSERT_TRUE(screensPortabilityEventually([&] { return banner().has_value(); }));
    EXPECT_EQ(banner()->kind, UserActionFeedbackKind::success);
    EXPECT_EQ(banner()->title, L10n::text("feedback.restore_completed"));
    EXPECT_EQ(fixture.copies(), 3);
    // Exactly one of each: none was posted for the cancelled attempt, and the finished restore
    // doesn't announce itself twice.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(replaced, 1);

    // One changed byte: the backup is refused as damaged and the collection stays.
    fixture.db().execute("DELETE FROM collection_items WHERE id = 'item-pikachu-1';");
    {
        // Opened for reading as well as writing, because opening for output alone would empty the
        // file. One byte at offset 200 is overwritten, so the size stays the same and the contents
        // alone differ.
        std::fstream database(backup / "collection.sqlite", std::ios::in | std::ios::out | std::ios::binary);
        database.seekp(200);
        database.put('\x7f');
    }
    // The old banner has to go, or the wait after the next request would be satisfied by it at
    // once.
    feedback.dismiss();
    QCoro::waitFor(page.requestRestore());
    ASSERT_TRUE(screensPortabilityEventually([&] { return banner().has_value(); }));
    EXPECT_EQ(banner()->title, L10n::text("feedback.unable_to_restore"));
    EXPECT_EQ(page.restoreError()->text().toStdString(), L10n::text("portability.error_backup_damaged"));
    EXPECT_FALSE(page.restoreError()->isHidden());
    EXPECT_TRUE(page.latestBackupCard()->isHidden()) << "a damaged backup chosen to restore is no backup made here";
    // Three copies were restored and one deleted above, so 2 shows that the refused backup changed
    // nothing.
    EXPECT_EQ(fixture.copies(), 2);

    // An empty database whose checksum the manifest holds: refused in words, the collection stays.
    testing::writeFile(backup / "collection.sqlite", "");
    auto manifest = CollectionBackupService::readManifest(backup);
    // The checksum is computed anew for the empty file and written back into the manifest.
    // Otherwise the backup would be refused as damaged, as above, before its missing contents came
    // into question.
    manifest.checksums["collection.sqlite"] = Checksum::sha256File(backup / "collection.sqlite");
    testing::writeFile(backup / "manifest.json", JSONCoding::prettyText(BackupManifestCoding::encode(manifest)));
    feedback.dismiss();
    QCoro::waitFor(page.requestRestore());
    ASSERT_TRUE(screensPortabilityEventually([&] { return banner().has_value(); }));
    EXPECT_EQ(banner()->title, L10n::text("feedback.unable_to_restore"));
    EXPECT_EQ(page.restoreError()->text().toStdString(), "This backup holds no collection.");
    EXPECT_EQ(fixture.copies(), 2);

    const struct {
        fs::path chosen;
        std::string line;
    } refusals[] = {
        {fixture.root() / "catalog.sqlite", L10n::text("portability.error_not_a_backup")},
    };
    // The chosen file is the live catalog database, which is neither a backup folder nor a
    // manifest. The page must say so and leave the two copies in place.
    for (const auto& refusal : refusals) {
        feedback.dismiss();
        panels->chosen = refusal.chosen;
        QCoro::waitFor(page.requestRestore());
        ASSERT_TRUE(screensPortabilityEventually([&] { return banner().has_value(); }));
        EXPECT_EQ(page.restoreError()->text().toStdString(), refusal.line);
        EXPECT_EQ(fixture.copies(), 2);
    }
}

TEST(PortabilityFailureTextTest, ARestoreThatCouldNotSetTheCollectionAsideSaysWhy)
{
    // Each pair holds the reason carried by the database error and the key of the text it must
    // lead to, in place of the general restore failure passed as the second argument.
    for (const auto& [reason, key] : {std::pair("collection-in-use", "portability.error_collection_in_use"),
                                      std::pair("checkpoint-busy", "portability.error_collection_unsettled")}) {
        EXPECT_EQ(PortabilityFailureText::describe(std::make_exception_ptr(AppError::database(reason)),
                                                   "feedback.unable_to_restore"),
                  L10n::text(key));
        // Rules out a lookup that merely hands back its key, in which case the comparison above
        // would pass without any readable text.
        EXPECT_NE(L10n::text(key), key);
    }
}

TEST_F(PortabilityBackupPageTest, TheLatestBackupStaysForTheNextVisitWhicheverScreenMadeIt)
{
    auto services = fixture.services();
    // Copies of the services share this one object through the pointer, so a backup noted by one
    // page can be seen by the next.
    services.latestBackup = std::make_shared<LatestBackup>();
    // The variable has the same name as the method and hides it from its own initializer on, so
    // the call needs this->.
    auto environment = this->environment();
    environment.services = services;
    panels->chosen = fixture.folder.path();
    fs::path made;
    {
        // This page is destroyed at the end of the block, so what later visits show can't come
        // from its own state.
        BackupRestoreView page(environment);
        shown(page);
        QCoro::waitFor(page.createBackup());
        ASSERT_TRUE(page.model()->result().has_value());
        made = page.model()->result()->directory;
    }
    // Opens a new page each time and returns the folder from row 1 of its card. With too few rows
    // it returns empty text, which then fails the comparison instead of reading past the end.
    const auto rowsOfANewVisit = [&] {
        BackupRestoreView page(environment);
        shown(page);
        EXPECT_FALSE(page.latestBackupCard()->isHidden());
        const auto rows = page.latestBackupRows();
        return rows.size() > 1 ? rows[1].second.toStdString() : std::string();
    };
    EXPECT_EQ(rowsOfANewVisit(), made.string());

    // The menu's backup builds a model of its own over the same services.
    BackupViewModel menu(services);
    QCoro::waitFor(menu.optionsLoaded());
    // A second backup into the same parent folder, made without any page. The next visit must show
    // this one in place of the first.
    ASSERT_TRUE(QCoro::waitFor(menu.create(fixture.folder.path())));
    EXPECT_EQ(rowsOfANewVisit(), menu.result()->directory.string());
}

TEST_F(PortabilityBackupPageTest, EveryTextOfThePageHasTheLinesItWrapsToAtAnyWidth)
{
    BackupRestoreView page(environment());
    shown(page);
    QCoro::waitFor(page.model()->optionsLoaded());
    panels->chosen = fixture.folder.path();
    QCoro::waitFor(page.createBackup());
    // Wide, medium and narrow, on the same page, so texts also have to shrink and grow again as
    // the width changes.
    for (const int width : {1200, 900, 520}) {
        page.resize(width, 900);
        // Layout changes are carried out through events, so the new sizes must be applied before
        // anything is measured.
        QCoreApplication::processEvents();
        int checked = 0;
        for (const auto* label : page.findChildren<QLabel*>()) {
            // Labels that are hidden, don't wrap or hold no text have no wrapped height worth
            // comparing.
            if (!label->isVisibleTo(&page) || !label->wordWrap() || label->text().isEmpty()) {
                continue;
            }
            ++checked;
            // heightForWidth gives the height the text needs when wrapped at the label's present
            // width. A smaller label would cut off its last lines.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << width << " " << label->text().toStdString();
        }
        // Keeps the loop from passing because it found hardly anything to check.
        EXPECT_GT(checked, 10) << width;
        // The contents rows stand one below the other, each as tall as its text.
        int bottom = 0;
        // Walks the rows with the lower edge of the last visible one in hand: a row that starts at
        // 20 and is 30 tall means the next may not start above 50.
        for (const auto* row : page.findChildren<QWidget*>("backup.contentsItem")) {
            if (row->isVisibleTo(&page)) {
                EXPECT_GE(row->y(), bottom) << width;
                bottom = row->y() + row->height();
            }
        }
        const auto* card = page.findChild<QWidget*>("backup.backupCard");
        // A viewport 520 wide leaves 472 for the card. One 1200 wide leaves 1152, of which the
        // card takes 800.
        const int available = page.findChild<QScrollArea*>()->viewport()->width() - 48;
        EXPECT_EQ(card->width(), std::min(available, 800)) << "the column takes the page's width up to its own";
    }
}

} // namespace
} // namespace tessavane
