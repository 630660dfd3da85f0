/*
 * Tests the location editor and the move sheet, partly through their models alone and partly
 * through the widgets, against the fixture's database. The model tests wait on load(), save() or
 * move() directly, while the widget tests press buttons and poll until the sheet has deleted
 * itself. Two of them hold exclusive access to the database so that a write stays in progress
 * while the buttons are examined. Failures are provoked with a refusing trigger or a copy that
 * doesn't exist, and must leave the sheet open and usable.
 */
#include "features/storage/location_editor_view.h"
#include "features/storage/move_card_sheet.h"
#include "features/storage/storage_fixture.h"
#include "foundation/localization/l10n.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>
#include <regex>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class StorageSheetsTest : public ::testing::Test {
protected:
    // Sheets left open by a test, such as those whose save or move fails, are deleted here. This
    // runs before the fixture member is destroyed, so no dialog is left holding its services or
    // feedback center.
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(window)) {
                delete window;
            }
        }
    }

    std::optional<CollectionLocation> stored(const char* id)
    {
        return LocationStore(fixture.db()).location(LocationID(id));
    }

    // An empty string stands for "no banner showing", so a comparison with an expected title fails
    // cleanly instead of reading through null.
    std::string bannerTitle() const
    {
        return fixture.feedback.current() ? fixture.feedback.current()->title : std::string();
    }

    testing::StorageFixture fixture;
    // Declared after the fixture and so destroyed before it, along with any sheet still parented
    // to it.
    QWidget window;
};

TEST_F(StorageSheetsTest, ANewLocationGetsALowerCaseIdTheNextSortOrderAThreeByThreeLayoutAndATrimmedName)
{
    fixture.addLocation("shelf", std::nullopt, "Shelf");
    // Without a location to start from, the model is in its creating mode, and the kind begins as
    // container.
    LocationEditorModel model(std::nullopt, fixture.services(), &fixture.feedback);
    QCoro::waitFor(model.load());
    EXPECT_FALSE(model.isEditing());
    EXPECT_EQ(model.kind(), LocationKind::container);
    // Shelf and the two fixed locations; a new location has no descendants to leave out.
    EXPECT_EQ(model.parentChoices().size(), 3U);

    for (const char* blank : {"", "   ", " \n\t "}) {
        model.setName(blank);
        EXPECT_FALSE(model.canSave()) << blank;
    }
    model.setName("  Shelf 2 ");
    model.setParentID(LocationID("shelf"));
    const CollectionLocation record = model.record();
    EXPECT_TRUE(std::regex_match(record.id.rawValue(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    // Three locations exist at this point, and the new one gets 3 even though Shelf already has
    // 10, so the number doesn't follow the highest sort order in use.
    EXPECT_EQ(record.sortOrder, 3);
    EXPECT_EQ(record.layoutColumns, 3);
    EXPECT_EQ(record.layoutRows, 3);
    EXPECT_EQ(record.notes, std::nullopt);
    EXPECT_EQ(record.name, "Shelf 2");

    EXPECT_TRUE(QCoro::waitFor(model.save()));
    EXPECT_EQ(bannerTitle(), L10n::text("feedback.location_created"));
    // Checks the stored row and not the record above. Notes left empty must arrive as NULL, not as
    // an empty text.
    EXPECT_EQ(fixture.scalar("SELECT COUNT(*) FROM collection_locations WHERE name = 'Shelf 2' AND parent_id = "
                             "'shelf' AND sort_order = 3 AND layout_columns = 3 AND notes IS NULL;"),
              1);
}

TEST_F(StorageSheetsTest, EditingOffersNeitherTheLocationNorItsDescendantsAsParentAndKeepsItsOtherFields)
{
    fixture.addLocation("shelf", std::nullopt, "Shelf");
    fixture.addLocation("box", std::string("shelf"), "Box");
    fixture.addLocation("page", std::string("box"), "Page");
    // Notes and column count are given values that differ from those of a new location, so a save
    // that rebuilt the record from defaults would show.
    fixture.db().execute("UPDATE collection_locations SET notes = 'top', layout_columns = 4 WHERE id = 'shelf';");
    LocationEditorModel model(stored("shelf"), fixture.services(), &fixture.feedback);
    QCoro::waitFor(model.load());
    EXPECT_EQ(model.name(), "Shelf");
    EXPECT_EQ(model.kind(), LocationKind::box);
    std::vector<std::string> choices;
    for (const auto& choice : model.parentChoices()) {
        choices.push_back(choice.id.rawValue());
    }
    // Shelf, Box and Page are all missing: Box is a child and Page a grandchild, and choosing any
    // of them as parent would close a loop in the tree.
    EXPECT_EQ(choices, (std::vector<std::string>{"loc-main", "loc-unknown"}));

    model.setName("Top Shelf");
    model.setKind(LocationKind::section);
    EXPECT_TRUE(QCoro::waitFor(model.save()));
    EXPECT_EQ(bannerTitle(), L10n::text("feedback.location_updated"));
    const auto shelf = stored("shelf");
    EXPECT_EQ(shelf->name, "Top Shelf");
    EXPECT_EQ(shelf->kind, LocationKind::section);
    EXPECT_EQ(shelf->notes, "top");
    EXPECT_EQ(shelf->layoutColumns, 4);
    // The 10 comes from addLocation's default; editing must not assign a new sort order as
    // creating does.
    EXPECT_EQ(shelf->sortOrder, 10);
}

TEST_F(StorageSheetsTest, TheEditorSheetKeepsSaveDisabledForABlankNameAndWhileItsSaveRunsThenCloses)
{
    bool closed = false;
    auto* sheet = LocationEditorView::present(&window, std::nullopt, fixture.services(), &fixture.feedback,
                                              [&] { closed = true; });
    const QPointer<LocationEditorView> guard(sheet);
    // The "no parent" choice plus the two fixed locations. The picker fills when the model's load
    // finishes, so the count is polled.
    ASSERT_TRUE(testing::StorageFixture::eventually([&] { return sheet->parentPicker()->count() == 3; }));
    // The field is labelled as the parent; its first choice says there is none.
    EXPECT_EQ(sheet->parentPicker()->itemText(0), QString::fromStdString(L10n::text("collection.no_parent_location")));
    auto* form = sheet->findChild<QFormLayout*>();
    ASSERT_NE(form, nullptr);
    auto* label = qobject_cast<QLabel*>(form->labelForField(sheet->parentPicker()));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromStdString(L10n::text("collection.parent_location")));
    EXPECT_NE(label->text(), sheet->parentPicker()->itemText(0));
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    QTest::keyClicks(sheet->nameField(), "   ");
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    // The keys are appended to the three spaces already typed, so the field holds "   Binder 1".
    // The query at the end finds "Binder 1" because the save trims the name.
    QTest::keyClicks(sheet->nameField(), "Binder 1");
    ASSERT_TRUE(sheet->saveButton()->isEnabled());

    {
        // The write waits for the database, so it is still running while the test looks.
        const auto held = fixture.db().exclusiveAccess();
        // The click returns while the write is still blocked. The lock is released at the closing
        // brace, before the wait for the sheet to close; waiting inside the block would hold back
        // the very write being waited for.
        sheet->saveButton()->click();
        EXPECT_FALSE(sheet->saveButton()->isEnabled());
        // A second press while the write runs stores nothing more.
        sheet->saveButton()->click();
    }
    ASSERT_TRUE(testing::StorageFixture::eventually([&] { return guard.isNull(); }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(fixture.scalar("SELECT COUNT(*) FROM collection_locations WHERE name = 'Binder 1';"), 1);
}

TEST_F(StorageSheetsTest, AFailedSaveShowsItsBannerAndLeavesTheSheetOpenWithTheTypedName)
{
    auto* sheet = LocationEditorView::present(&window, std::nullopt, fixture.services(), &fixture.feedback);
    const QPointer<LocationEditorView> guard(sheet);
    // A temporary trigger makes SQLite abort the insert, so the save fails in the database after
    // the form itself has accepted the name.
    fixture.db().execute("CREATE TEMP TRIGGER refuse_location_insert BEFORE INSERT ON collection_locations "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    QTest::keyClicks(sheet->nameField(), "Shelf");
    // Calling the model's save and waiting for it gives the outcome directly; a press of the
    // button would leave nothing to wait for, since here the sheet stays open.
    EXPECT_FALSE(QCoro::waitFor(sheet->model().save()));
    EXPECT_EQ(bannerTitle(), L10n::text("feedback.unable_to_update_location"));
    EXPECT_FALSE(guard.isNull());
    EXPECT_EQ(sheet->nameField()->text(), "Shelf");
    // The button is enabled again once the failed save ends, so the user can retry with the same
    // name.
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
}

TEST_F(StorageSheetsTest, DestinationIdentifiersAreSlugsOfTheLocationsOwnName)
{
    const struct {
        std::vector<std::string> path;
        std::string name;
        const char* identifier;
    } cases[] = {
        {{"Shelf", "Binder 1"}, "Binder 1", "collection.storage.destination.binder-1"},
        {{"Écrin Box!"}, "Écrin Box!", "collection.storage.destination.ecrin-box"},
        {{}, "  Loose  ", "collection.storage.destination.loose"},
    };
    // The identifier comes from the name alone: "Binder 1" gives "binder-1" although its path also
    // contains Shelf. Letters are lowered, "É" loses its accent, spaces inside become hyphens, and
    // the "!" and the outer spaces vanish.
    for (const auto& [path, name, identifier] : cases) {
        CollectionLocation location;
        location.name = name;
        location.pathNames = path;
        EXPECT_EQ(MoveCardSheet::destinationIdentifier(location), identifier) << name;
    }
}

TEST_F(StorageSheetsTest, PressingADestinationMovesTheCopyOnceAndClosesTheSheet)
{
    fixture.addLocation("shelf", std::nullopt, "Shelf");
    fixture.addLocation("binder", std::string("shelf"), "Binder 1");
    // The copy starts on page 2, slot 5, so that the query below can tell whether the move clears
    // them.
    fixture.addCopy("copy", Keys::charizard, "loc-main", 1, 2, 5);
    bool closed = false;
    auto* sheet = MoveCardSheet::present(&window, CollectionItemID("copy"), fixture.services(), &fixture.feedback,
                                         [&] { closed = true; });
    const QPointer<MoveCardSheet> guard(sheet);
    EXPECT_NE(sheet->findChild<QWidget*>("collection.move.root"), nullptr);
    // The two fixed locations, Shelf and Binder 1. Waiting for all four also ensures that the
    // buttons looked up next exist.
    ASSERT_TRUE(testing::StorageFixture::eventually([&] { return sheet->destinationButtons().size() == 4; }));
    auto* binder = sheet->findChild<QPushButton*>("collection.storage.destination.binder-1");
    ASSERT_NE(binder, nullptr);
    EXPECT_EQ(binder->text(), "Shelf \u2192 Binder 1");

    {
        // The move waits for the database, so it is still running while the test looks.
        const auto held = fixture.db().exclusiveAccess();
        // The move is now waiting for the lock, and every destination must be disabled meanwhile.
        // The press on Shelf that follows therefore does nothing; if it got through, the copy
        // could end there or be moved twice.
        binder->click();
        for (QPushButton* button : sheet->destinationButtons()) {
            EXPECT_FALSE(button->isEnabled());
        }
        sheet->findChild<QPushButton*>("collection.storage.destination.shelf")->click();
    }
    ASSERT_TRUE(testing::StorageFixture::eventually([&] { return guard.isNull(); }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(bannerTitle(), L10n::text("feedback.card_moved"));
    // COALESCE is needed because joining a NULL with || makes the whole text NULL. "binder:-:-"
    // means that the page and slot of the former location were cleared.
    EXPECT_EQ(fixture.text("SELECT location_id || ':' || COALESCE(page, '-') || ':' || COALESCE(slot, '-') FROM "
                           "collection_items WHERE id = 'copy';"),
              "binder:-:-");
    // Exactly one entry shows that the second press recorded no move; adding the copy wrote no
    // activity of its own.
    EXPECT_EQ(fixture.scalar("SELECT COUNT(*) FROM collection_activity WHERE event_type = 'cardMoved' AND source = "
                             "'manual';"),
              1);
}

TEST_F(StorageSheetsTest, AFailedMoveLeavesTheSheetOpenWithItsBanner)
{
    // The sheet opens and lists its destinations even for an id that matches no copy; it is the
    // move that fails.
    auto* sheet =
        MoveCardSheet::present(&window, CollectionItemID("no-such-copy"), fixture.services(), &fixture.feedback);
    const QPointer<MoveCardSheet> guard(sheet);
    ASSERT_TRUE(testing::StorageFixture::eventually([&] { return sheet->destinationButtons().size() == 2; }));
    EXPECT_FALSE(QCoro::waitFor(sheet->model().move(CollectionLocation::unknownID)));
    EXPECT_EQ(bannerTitle(), L10n::text("feedback.unable_to_move_card"));
    EXPECT_FALSE(guard.isNull());
    // The buttons must be usable again after the failure, so that another destination can be
    // tried.
    for (QPushButton* button : sheet->destinationButtons()) {
        EXPECT_TRUE(button->isEnabled());
    }
}

} // namespace
} // namespace tessavane
