/*
 * Tests the model behind the storage page and the texts, symbols and column counts derived from a
 * location. The model tests load from the fixture's database, call the model's coroutines and wait
 * for each to finish, then compare the model's list and the banner with what is stored. Deletion
 * takes up most of it: a request either deletes at once, asks for confirmation when the subtree
 * holds cards, or does nothing for the fixed locations. The presentation tests need no database
 * and use locations made in memory.
 */
#include "features/storage/storage_fixture.h"
#include "features/storage/storage_location_presentation.h"
#include "features/storage/storage_toolbar.h"
#include "features/storage/storage_view_model.h"
#include "foundation/localization/l10n.h"
#include "support/captured_log.h"

#include <QSignalSpy>

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;
namespace LocationsPresentation = StorageLocationPresentation;

// The name is the last part of the path, or the id when there is no path: {"Shelf", "Blue"} is
// named "Blue". The name must be taken before the path is moved into the location.
CollectionLocation storageLocation(const char* id, LocationKind kind, std::vector<std::string> path = {})
{
    CollectionLocation location;
    location.id = LocationID(id);
    location.kind = kind;
    location.name = path.empty() ? id : path.back();
    location.pathNames = std::move(path);
    return location;
}

class StorageViewModelTest : public ::testing::Test {
protected:
    // Returns once the first load has finished, so tests can read the list and the counts straight
    // away.
    std::unique_ptr<StorageViewModel> makeModel(bool withServices = true)
    {
        auto model = std::make_unique<StorageViewModel>(withServices ? std::optional(fixture.services()) : std::nullopt,
                                                        fixture.defaults, &fixture.feedback);
        QCoro::waitFor(model->load());
        return model;
    }

    std::vector<std::string> ids(const StorageViewModel& model)
    {
        std::vector<std::string> listed;
        for (const auto& location : model.locations()) {
            listed.push_back(location.id.rawValue());
        }
        return listed;
    }

    // Gives back a copy, or nothing if the model doesn't list the id. A copy passed on to
    // requestDelete stays valid when the deletion reloads the model's own list.
    std::optional<CollectionLocation> loaded(const StorageViewModel& model, const char* id)
    {
        for (const auto& location : model.locations()) {
            if (location.id.rawValue() == id) {
                return location;
            }
        }
        return std::nullopt;
    }

    std::string bannerTitle() const
    {
        return fixture.feedback.current() ? fixture.feedback.current()->title : std::string();
    }

    testing::StorageFixture fixture;
};

TEST_F(StorageViewModelTest, TheStyleIsListOnlyForTheExactStoredTextAndIsWrittenEvenWhenUnchanged)
{
    const struct {
        std::optional<std::string> stored;
        CollectionViewStyle style;
    } cases[] = {{"list", CollectionViewStyle::list},
                 {"List", CollectionViewStyle::grid},
                 {"table", CollectionViewStyle::grid},
                 {"", CollectionViewStyle::grid},
                 {std::nullopt, CollectionViewStyle::grid}};
    for (const auto& [stored, style] : cases) {
        if (stored) {
            fixture.defaults.setText("storage.viewStyle", *stored);
        } else {
            fixture.defaults.remove("storage.viewStyle");
        }
        // Services aren't needed here: the style comes from the preferences when the model is
        // built, so each case stores its text first and then makes a new model.
        StorageViewModel model(std::nullopt, fixture.defaults);
        EXPECT_EQ(model.viewStyle(), style) << stored.value_or("none");
    }

    fixture.defaults.remove("storage.viewStyle");
    StorageViewModel model(std::nullopt, fixture.defaults);
    QSignalSpy changes(&model, &StorageViewModel::viewStyleChanged);
    // Grid is already the style, so no signal is sent, yet the text is written where none was
    // stored before. The switch to list then does both.
    model.setViewStyle(CollectionViewStyle::grid);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(fixture.defaults.textValue("storage.viewStyle"), "grid");
    model.setViewStyle(CollectionViewStyle::list);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(fixture.defaults.textValue("storage.viewStyle"), "list");
}

TEST_F(StorageViewModelTest, CountsSumEveryLocationsOwnCardsAndTheCardsStoredNowhereAreUnassigned)
{
    fixture.addLocation("shelf", std::nullopt, "Shelf");
    fixture.addCopy("i1", Keys::charizard, "loc-main", 3);
    fixture.addCopy("i2", Keys::raichu, "loc-unknown", 5);
    fixture.addCopy("i3", Keys::pikachuBase, "shelf", 2);
    fixture.addCopy("loose", Keys::hoOh, std::nullopt, 4);
    const auto model = makeModel();
    // Shelf, with sort order 10, is listed between the two fixed locations.
    EXPECT_EQ(ids(*model), (std::vector<std::string>{"loc-main", "shelf", "loc-unknown"}));
    // The loose copy counts too, so the total is the collection's.
    EXPECT_EQ(model->storedCardCount(), 14);
    // The 5 in "loc-unknown" and the 4 without any location. The total above is 3 + 5 + 2 + 4 =
    // 14.
    EXPECT_EQ(model->unassignedCardCount(), 9);

    StorageViewModel empty(std::nullopt, fixture.defaults);
    EXPECT_EQ(empty.storedCardCount(), 0);
    EXPECT_EQ(empty.unassignedCardCount(), 0);
    EXPECT_EQ(StorageSummaryStrip::accessibilityText(0, 0, 0), "0 Locations, 0 Cards, 0 Unassigned");
}

TEST_F(StorageViewModelTest, AFailedReadEmptiesTheList)
{
    const auto model = makeModel();
    ASSERT_FALSE(model->locations().empty());
    // Renaming the table makes the next read fail with an SQL error. The list held two locations
    // until then, and the failed load must not leave those old entries standing.
    fixture.db().execute("ALTER TABLE collection_locations RENAME TO hidden_locations;");
    QCoro::waitFor(model->load());
    EXPECT_TRUE(model->locations().empty());
    fixture.db().execute("ALTER TABLE hidden_locations RENAME TO collection_locations;");
}

TEST_F(StorageViewModelTest, AnEmptyLocationIsDeletedAtOnceWithItsSubLocationsAndItsBanner)
{
    fixture.addLocation("shelf", std::nullopt, "Shelf");
    fixture.addLocation("box", std::string("shelf"), "Box");
    const auto model = makeModel();
    // Neither Shelf nor Box holds a card, so no confirmation is set and both are gone when the
    // coroutine ends.
    QCoro::waitFor(model->requestDelete(*loaded(*model, "shelf")));
    EXPECT_FALSE(model->confirmDelete());
    EXPECT_EQ(bannerTitle(), L10n::text("feedback.location_deleted"));
    EXPECT_EQ(ids(*model), (std::vector<std::string>{"loc-main", "loc-unknown"}));
}

TEST_F(StorageViewModelTest, ALocationWhoseSubLocationHoldsCardsAsksFirstAndCancellingDeletesNothing)
{
    fixture.addLocation("shelf", std::nullopt, "Shelf");
    fixture.addLocation("box", std::string("shelf"), "Box");
    fixture.addCopy("i1", Keys::charizard, "box", 2);
    const auto model = makeModel();
    // A location's card count covers its own cards and not those further down. Shelf shows 0 while
    // Box holds 2, so a check of this count alone would delete without asking.
    ASSERT_EQ(loaded(*model, "shelf")->cardCount, 0);

    QCoro::waitFor(model->requestDelete(*loaded(*model, "shelf")));
    ASSERT_TRUE(model->confirmDelete());
    EXPECT_EQ(model->confirmDelete()->id, LocationID("shelf"));
    // While the question is open nothing has been deleted, so no banner may claim it.
    EXPECT_FALSE(fixture.feedback.current());
    model->cancelDelete();
    EXPECT_FALSE(model->confirmDelete());
    EXPECT_TRUE(loaded(*model, "box"));
}

TEST_F(StorageViewModelTest, MovingTheCardsSkipsLocationsInsideTheDeletedOne)
{
    // In list order the first other location is inside the one deleted; the cards go to the next one outside it.
    fixture.db().execute("UPDATE collection_locations SET sort_order = 50 WHERE id = 'loc-main';");
    fixture.addLocation("shelf", std::nullopt, "Shelf", LocationKind::box, 1);
    fixture.addLocation("box", std::string("shelf"), "Box", LocationKind::box, 2);
    fixture.addLocation("attic", std::nullopt, "Attic", LocationKind::box, 3);
    fixture.addCopy("i1", Keys::charizard, "box", 2);
    fixture.addCopy("i2", Keys::raichu, "shelf", 1);
    const auto model = makeModel();
    EXPECT_EQ(StorageViewModel::moveCardsDestination(model->locations(), LocationID("shelf")), LocationID("attic"));
    // When the list holds nothing but the location being deleted, there is nowhere to move its
    // cards, and the result is empty.
    EXPECT_EQ(StorageViewModel::moveCardsDestination({*loaded(*model, "shelf")}, LocationID("shelf")), std::nullopt);

    QCoro::waitFor(model->requestDelete(*loaded(*model, "shelf")));
    ASSERT_TRUE(model->confirmDelete());
    QCoro::waitFor(model->deleteMovingCards());
    EXPECT_FALSE(model->confirmDelete());
    EXPECT_EQ(model->moveDestination(), LocationID("attic"));
    EXPECT_EQ(bannerTitle(), L10n::text("feedback.location_deleted"));
    // Two cards from Box and one from Shelf: the move takes in the whole subtree, not just the
    // deleted location's own cards.
    EXPECT_EQ(loaded(*model, "attic")->cardCount, 3);
    EXPECT_FALSE(loaded(*model, "box"));
}

TEST_F(StorageViewModelTest, DeletingLeavingTheCardsUnplacesThemAndTheFixedLocationsAreNeverDeleted)
{
    fixture.addLocation("shelf", std::nullopt, "Shelf", LocationKind::binder);
    // Two cards on page 3, slot 4 of the binder; both numbers must disappear together with the
    // location.
    fixture.addCopy("i1", Keys::charizard, "shelf", 2, 3, 4);
    fixture.addCopy("i2", Keys::raichu, "loc-main", 1);
    const auto model = makeModel();
    EXPECT_EQ(model->storedCardCount(), 3);
    QCoro::waitFor(model->requestDelete(*loaded(*model, "shelf")));
    // Answers the confirmation that the request above left open. The copy itself stays in the
    // collection and loses its location only.
    QCoro::waitFor(model->deleteLeavingCards());
    EXPECT_EQ(fixture.text("SELECT location_id FROM collection_items WHERE id = 'i1';"), std::nullopt);
    // The binder's page and slot went with it.
    EXPECT_EQ(fixture.text("SELECT COALESCE(page, '-') || COALESCE(slot, '-') FROM collection_items WHERE id = 'i1';"),
              "--");
    // The total stays 3, since deleting a location removes no cards. The two that lost their place
    // now count as unassigned.
    EXPECT_EQ(model->storedCardCount(), fixture.scalar("SELECT SUM(quantity) FROM collection_items;"));
    EXPECT_EQ(model->unassignedCardCount(), 2);

    // One fixed location still holds a card and the other is empty, yet neither request leads to a
    // question or a deletion.
    for (const char* fixed : {"loc-main", "loc-unknown"}) {
        QCoro::waitFor(model->requestDelete(*loaded(*model, fixed)));
        EXPECT_FALSE(model->confirmDelete()) << fixed;
        EXPECT_TRUE(loaded(*model, fixed)) << fixed;
    }
}

TEST_F(StorageViewModelTest, AFailedDeletionLogsItsSQLiteCodeShowsItsBannerAndKeepsTheList)
{
    fixture.addLocation("shelf", std::nullopt, "Shelf");
    const auto model = makeModel();
    const auto before = model->locations();
    // Shelf is empty, so the request goes straight to the deletion and meets the trigger, which
    // aborts it inside SQLite.
    fixture.db().execute("CREATE TEMP TRIGGER refuse_location_delete BEFORE DELETE ON collection_locations "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    testing::CapturedLog log;
    QCoro::waitFor(model->requestDelete(*loaded(*model, "shelf")));
    // Matches the start of the line up to the code, so the test doesn't depend on which number
    // SQLite reports.
    EXPECT_TRUE(std::ranges::any_of(log.messages(), [](const std::string& line) {
        return line.starts_with("user_action_failed delete_location sqlite_code=");
    }));
    ASSERT_TRUE(fixture.feedback.current());
    EXPECT_EQ(fixture.feedback.current()->kind, UserActionFeedbackKind::error);
    EXPECT_EQ(bannerTitle(), L10n::text("feedback.unable_to_delete_location"));
    // The list is compared whole with the copy taken beforehand: a failed deletion must neither
    // drop Shelf nor empty the list, as a failed read does.
    EXPECT_EQ(model->locations(), before);
}

TEST(StorageLocationPresentation, SymbolsPathsAndTexts)
{
    const struct {
        CollectionLocation location;
        const char* symbol;
    } symbols[] = {
        {storageLocation("loc-unknown", LocationKind::custom), "questionmark.folder"},
        {storageLocation("loc-main", LocationKind::collection), "rectangle.stack.fill"},
        {storageLocation("case", LocationKind::storageCase), "suitcase"},
        {storageLocation("slot", LocationKind::slot), "square.grid.3x3"},
        {storageLocation("other", LocationKind::custom), "folder"},
        {storageLocation("binder", LocationKind::binder), "book.closed"},
    };
    // The first and the fifth case have the same kind but different symbols, so the id of the
    // unknown location counts before its kind.
    for (const auto& [location, symbol] : symbols) {
        EXPECT_EQ(LocationsPresentation::symbolName(location), symbol) << location.id.rawValue();
    }
    EXPECT_EQ(LocationsPresentation::pathLine(storageLocation("blue", LocationKind::binder, {"Shelf", "Blue"})),
              "Shelf \u2192 Blue");
    // A path with a single part gives no line, as it would merely repeat the name; two or more are
    // joined with arrows.
    EXPECT_EQ(LocationsPresentation::pathLine(storageLocation("shelf", LocationKind::box, {"Shelf"})), std::nullopt);
    EXPECT_EQ(LocationsPresentation::kindLine(storageLocation("loc-unknown", LocationKind::custom)), std::nullopt);
    EXPECT_EQ(LocationsPresentation::kindLine(storageLocation("case", LocationKind::storageCase)),
              L10n::text("collection.location_case"));
    EXPECT_EQ(LocationsPresentation::rowKindText(storageLocation("loc-main", LocationKind::collection)),
              L10n::text("collection.primary_location"));
}

TEST(StorageLocationPresentation, GridColumnsFollowTheUsableWidth)
{
    const struct {
        double width;
        int columns;
    } cases[] = {{0, 1}, {599, 1}, {600, 2}, {939, 2}, {940, 3}, {1259, 3}, {1260, 4}, {3000, 4}};
    for (const auto& [width, columns] : cases) {
        EXPECT_EQ(LocationsPresentation::gridColumnCount(width), columns) << width;
    }
}

} // namespace
} // namespace tessavane
