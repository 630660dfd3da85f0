#include "features/catalog_browser/catalog_virtual_grid.h"
#include "features/storage/storage_fixture.h"
#include "features/storage/storage_location_views.h"
#include "features/storage/storage_toolbar.h"
#include "features/storage/storage_view.h"
#include "features/storage/storage_view_model.h"
#include "foundation/localization/l10n.h"
#include "foundation/preferences/preference_store.h"
#include "support/appearance_switches.h"
#include "support/desktop_font_families.h"
#include "support/drawn_contrast.h"
#include "support/test_environment.h"
#include "ui/components/tz_empty_state.h"
#include "ui/components/user_confirming.h"
#include "ui/theme/app_appearance.h"
#include "ui/theme/theme_controller.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// Holds each question until the test answers it.
class PendingChoices final : public UserConfirming {
public:
    // A yes-or-no question is declined at once; it is the questions with several options that are
    // held back.
    void ask(QWidget*, const UserConfirmation&, std::function<void(bool)> answered) override { answered(false); }
    // Question and callback are both kept beyond this call, so the test can inspect the wording
    // first. A second question would replace the pending callback, while every question stays in
    // the list.
    void choose(QWidget*, const UserChoice& question, std::function<void(std::optional<std::size_t>)> answered) override
    {
        asked.push_back(question);
        m_answer = std::move(answered);
    }
    // The stored callback is taken out before it runs, so a new question asked during the answer
    // isn't overwritten. A question must be pending: calling an empty std::function throws.
    void answer(std::optional<std::size_t> option) { std::exchange(m_answer, {})(option); }

    std::vector<UserChoice> asked;

private:
    std::function<void(std::optional<std::size_t>)> m_answer;
};

class StorageViewTest : public ::testing::Test {
protected:
    // Closes dialogs that outlived their test while the fixture they refer to still exists, so
    // they can't turn up among the next test's windows.
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(window)) {
                delete window;
            }
        }
    }

    // Without services the storage member stays unset and the page has nothing to load. The
    // returned page belongs to the test's local variable and so is destroyed before the fixture
    // and the recorded routes that it refers to.
    std::unique_ptr<StorageView> show(bool withServices = true)
    {
        StoragePageServices services;
        if (withServices) {
            services.storage = fixture.services();
        }
        services.feedback = &fixture.feedback;
        services.defaults = &fixture.defaults;
        services.confirmations = choices;
        services.locationRouteType = "desktop.location";
        // Records the route instead of opening anything, so a test can compare where a press would
        // have led.
        services.navigation.open = [this](const NavigationRoute& route) { opened.push_back(route); };
        auto page = std::make_unique<StorageView>(services);
        page->resize(1000, 800);
        page->show();
        return page;
    }

    // Waits for the loaded locations and for the cells made from them, because item() is used
    // right afterwards. The collection is fetched anew at each poll, and null counts as not ready
    // yet.
    static bool listed(StorageView& page, std::size_t count)
    {
        return testing::StorageFixture::eventually([&] {
            return page.collection() && page.collection()->locations().size() == count &&
                   page.collection()->cells()->madeIndices().size() == count;
        });
    }

    static std::vector<QString> entries(QToolButton* menu)
    {
        std::vector<QString> titles;
        for (QAction* action : menu->menu()->actions()) {
            titles.push_back(action->text());
        }
        return titles;
    }

    testing::StorageFixture fixture;
    std::shared_ptr<PendingChoices> choices = std::make_shared<PendingChoices>();
    std::vector<NavigationRoute> opened;
};

TEST_F(StorageViewTest, WithoutServicesThePageShowsTheEmptyStateAndZeroCounts)
{
    const auto page = show(false);
    ASSERT_NE(page->emptyState(), nullptr);
    EXPECT_EQ(page->emptyState()->title(), QString::fromStdString(L10n::text("collection.storage_locations")));
    EXPECT_EQ(page->emptyState()->detailText(), QString::fromStdString(L10n::text("collection.empty_detail")));
    // The summary still reads as zeros rather than staying blank, although no collection view
    // exists.
    EXPECT_EQ(page->toolbar()->summary()->accessibleName(), "0 Locations, 0 Cards, 0 Unassigned");
    EXPECT_EQ(page->collection(), nullptr);
}

TEST_F(StorageViewTest, TilesOpenTheirLocationAndTheFixedLocationsOfferNoDelete)
{
    fixture.addLocation("shelf", std::nullopt, "Shelf");
    fixture.addCopy("i1", Keys::charizard, "loc-unknown", 5);
    const auto page = show();
    ASSERT_TRUE(listed(*page, 3));
    EXPECT_EQ(page->collection()->style(), CollectionViewStyle::grid);
    // The five cards lie in "loc-unknown" and thus count both as stored cards and as unassigned
    // ones.
    EXPECT_EQ(page->toolbar()->summary()->accessibleName(), "3 Locations, 5 Cards, 5 Unassigned");

    const QString edit = QString::fromStdString(L10n::text("collection.edit_location"));
    const QString remove = QString::fromStdString(L10n::text("collection.delete_location"));
    for (const char* fixed : {"loc-main", "loc-unknown"}) {
        StorageLocationItem* item = page->collection()->item(LocationID(fixed));
        ASSERT_NE(item, nullptr) << fixed;
        // The overflow menu and the context menu are separate ways to the same actions, so both
        // are checked for the missing delete entry.
        EXPECT_EQ(entries(item->overflowMenu()), std::vector<QString>{edit}) << fixed;
        EXPECT_EQ(item->contextActions().size(), 1U) << fixed;
    }
    StorageLocationItem* shelf = page->collection()->item(LocationID("shelf"));
    EXPECT_EQ(entries(shelf->overflowMenu()), (std::vector<QString>{edit, remove}));
    // The main location is drawn selected without the pointer over it, while Shelf is drawn so
    // only once the pointer enters.
    EXPECT_TRUE(page->collection()->item(LocationID("loc-main"))->tile()->isDrawnSelected());
    EXPECT_FALSE(shelf->tile()->isDrawnSelected());
    // The events go straight to the item, so the result doesn't depend on where the real pointer
    // is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(shelf, &enter);
    EXPECT_TRUE(shelf->tile()->isDrawnSelected());

    // A left release inside the item is enough to open it; no press is sent first.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), shelf->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(shelf, &release);
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened.front(), (NavigationRoute{"desktop.location", "shelf"}));
}

// The toolbar's counts ("Unassigned" among them) and each tile's texts, "Main Collection" on its selected tile, read
// as drawn in both appearances after each switch, on desktops of each family.
TEST_F(StorageViewTest, EveryTextOfThePageReadsAsDrawnInBothAppearancesAfterEachSwitch)
{
    // The theme gets preferences of its own, so switching the appearance doesn't write into those
    // the page reads its style from.
    testing::TemporaryDirectory folder;
    PreferenceStore defaults(folder / "defaults.json");
    ThemeController theme(defaults, nullptr);
    fixture.addLocation("shelf", std::nullopt, "Shelf");
    fixture.addCopy("i1", Keys::charizard, "loc-unknown", 5);
    testing::onEachDesktopFamily([&](const char*) {
        // Each desktop family gets a new page, which is destroyed before the next one begins, so
        // none carries over styling from the family before.
        const auto page = show();
        ASSERT_TRUE(listed(*page, 3));
        testing::afterEachAppearanceSwitch(theme, AppAppearance::light, [&](AppAppearance appearance) {
            // Comparing with an empty list, rather than checking a flag, makes a failure print the
            // texts that can't be read.
            EXPECT_EQ(testing::unreadableTexts(*page), std::vector<std::string>{}) << storedText(appearance);
        });
    });
}

TEST_F(StorageViewTest, TheListStyleIsStoredAndShowsRowsWithDividersButTheLast)
{
    const auto page = show();
    ASSERT_TRUE(listed(*page, 2));
    page->toolbar()->toggle()->button(CollectionViewStyle::list)->click();
    EXPECT_EQ(fixture.defaults.textValue("storage.viewStyle"), "list");
    // Waits again, because the change of style replaces the tiles with rows and the old items
    // can't be used for the checks below.
    ASSERT_TRUE(listed(*page, 2));
    EXPECT_EQ(page->collection()->style(), CollectionViewStyle::list);
    EXPECT_TRUE(page->toolbar()->toggle()->button(CollectionViewStyle::list)->isChecked());
    // The main location is the first of two rows and has a divider below it; the unknown location
    // is the last and has none.
    EXPECT_TRUE(page->collection()->item(LocationID("loc-main"))->row()->showsDivider());
    EXPECT_FALSE(page->collection()->item(LocationID("loc-unknown"))->row()->showsDivider());
    EXPECT_EQ(page->collection()->item(LocationID("loc-unknown"))->row()->typeLabel(),
              QString::fromStdString(L10n::text("collection.unassigned")));
}

TEST_F(StorageViewTest, DeletingALocationWithCardsAsksWhereTheyGo)
{
    fixture.addLocation("shelf", std::nullopt, "Shelf");
    fixture.addLocation("box", std::string("shelf"), "Box");
    fixture.addCopy("i1", Keys::charizard, "box", 2);
    fixture.addCopy("i2", Keys::raichu, "shelf", 3);
    const auto page = show();
    ASSERT_TRUE(listed(*page, 4));
    // Sends the signal behind the menu entry, which leaves out opening the menu itself.
    emit page->collection()->item(LocationID("shelf"))->deleteRequested();
    // The page has to work out what the subtree holds before it can ask, so the question is polled
    // for.
    ASSERT_TRUE(testing::StorageFixture::eventually([&] { return !choices->asked.empty(); }));
    const UserChoice& question = choices->asked.front();
    EXPECT_EQ(question.title, QString::fromStdString(L10n::text("collection.location_occupied")));
    // It names the cards of the whole subtree, the sub-location that goes too, and where moving puts the cards.
    EXPECT_EQ(question.message.split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("Cards stored here: 5"),
                           QStringLiteral("Also deleted, with the cards inside them: Box"),
                           QStringLiteral("Moving puts the cards in Main Collection; deleting leaves them without a "
                                          "location.")}));
    ASSERT_EQ(question.options.size(), 2U);
    EXPECT_EQ(question.options[0].title, QString::fromStdString(L10n::text("collection.move_cards")));
    EXPECT_TRUE(question.options[1].destructive);

    // Option 0 moves the cards and option 1, marked destructive, deletes without moving them. The
    // order matters, as the answer is given by index.
    choices->answer(std::size_t{0});
    // Shelf and Box are both gone, which leaves the two fixed locations of the former four.
    ASSERT_TRUE(listed(*page, 2));
    EXPECT_EQ(fixture.text("SELECT location_id FROM collection_items WHERE id = 'i1';"), "loc-main");
    EXPECT_EQ(fixture.feedback.current()->title, L10n::text("feedback.location_deleted"));
}

TEST_F(StorageViewTest, TheAddActionOpensTheEditorAndItsCloseReloadsTheList)
{
    const auto page = show();
    ASSERT_TRUE(listed(*page, 2));
    page->actions()->findChild<QAbstractButton*>("storage.action.addLocation")->click();
    ASSERT_NE(page->editor(), nullptr);
    EXPECT_FALSE(page->editor()->model().isEditing());
    // Stored behind the page's back while the editor is open. The editor is then dismissed without
    // saving, so a third entry can come only from the reload that follows its closing.
    fixture.addLocation("shelf", std::nullopt, "Shelf");
    page->editor()->reject();
    ASSERT_TRUE(listed(*page, 3));
    EXPECT_FALSE(page->model()->editing());

    page->actions()->findChild<QAbstractButton*>("storage.action.looseCards")->click();
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened.front(), StorageRoutes::inventoryIssues());
}

} // namespace
} // namespace tessavane
