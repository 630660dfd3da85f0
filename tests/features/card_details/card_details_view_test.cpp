/*
 * Shows the card page as a real widget over a seeded SQLite catalog, clicks its controls by object
 * name and checks the sections, sheets, navigation and artwork that result. The fixture lends the
 * page its repository, notification center and feedback center, and a confirmation stub that waits
 * for the test's answer. Loads and saves finish asynchronously, so a test waits with loaded() or
 * eventually() before it reads the outcome. Reloads are recognised by the model's load generation,
 * noted before the action and expected to rise after it.
 */
#include "data/repositories/sqlite_collection_repository.h"
#include "features/artwork/catalog_image_loading.h"
#include "features/artwork/catalog_image_view.h"
#include "features/artwork/catalog_logo_artwork.h"
#include "features/card_details/card_details_pages.h"
#include "features/card_details/card_details_view.h"
#include "features/card_details/card_image_viewer.h"
#include "features/collection_item/add_to_collection_view.h"
#include "features/collection_item/add_to_collection_view_model.h"
#include "features/collection_item/collection_item_model_fixture.h"
#include "features/collection_item/item_sheet_dialog.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_names.h"
#include "services/images/artwork_test_support.h"
#include "services/images/local_catalog_artwork_service.h"
#include "support/manual_memory_clock.h"
#include "support/manual_timer_source.h"
#include "ui/localization/localized_text.h"
#include "ui/navigation/navigation_page_registry.h"
#include "ui/navigation/navigation_path.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::eventually;
using testing::CatalogFixtureKeys::charizard;
using testing::CatalogFixtureKeys::pikachuBase;

// Holds each confirmation until the test answers it.
class PendingConfirmations final : public UserConfirming {
public:
    // Records the question and returns without calling the callback, so a test can look at the
    // page while the question is still open.
    void ask(QWidget*, const UserConfirmation& confirmation, std::function<void(bool)> answer) override
    {
        asked.push_back(confirmation);
        m_answers.push_back(std::move(answer));
    }
    void answer(bool confirmed)
    {
        // Answers the oldest open question; one must be pending, since front() is undefined on an
        // empty vector. The callback is moved out and erased before it runs, so a callback that
        // asks again appends to a consistent list.
        auto answer = std::move(m_answers.front());
        m_answers.erase(m_answers.begin());
        answer(confirmed);
    }
    std::size_t pending() const { return m_answers.size(); }

    // Keeps questions after they are answered, so it can be longer than the pending list: after
    // one cancelled removal it holds one entry while pending() is 0.
    std::vector<UserConfirmation> asked;

private:
    std::vector<std::function<void(bool)>> m_answers;
};

// Searches the whole subtree below root, not just direct children. The result is null when no
// widget has the name or when the one that has it is not a T, so tests also use it to show that a
// section is absent.
template <typename T = QWidget> T* cardDetailsViewChild(const QWidget& root, const char* name)
{
    return root.findChild<T*>(QString::fromLatin1(name));
}

class CardDetailsViewTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A sheet left open by a test that stopped early could be found by the next test's window
        // search. topLevelWidgets() returns its list by value, so deleting a window does not
        // disturb the loop.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<ItemSheetDialog*>(window)) {
                delete window;
            }
        }
        // Reloads started by change notices may still read the fixture's database on workers.
        QThreadPool::globalInstance()->waitForDone();
        // Finished workers may have queued results for this thread, and handling them can start
        // more work on the pool, hence the second wait.
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
    }

    // The store pointer built here shares ownership of nothing: get() gives the repository,
    // use_count() is 0 and no deleter ever runs. The image cache and the artwork service are left
    // at their defaults; the download test sets them itself.
    CardDetailsDependencies dependencies()
    {
        CardDetailsDependencies result;
        // The fixture owns the facade; the page only borrows it.
        result.store = std::shared_ptr<SQLiteCardRepository>(std::shared_ptr<void>(), &fixture.repository);
        result.database = fixture.database;
        result.notifications = &fixture.notifications;
        return result;
    }

    // With false the dependencies stay empty, which gives a page without a model that loads
    // nothing. The routing test relies on this to use ids the catalog need not hold.
    CardDetailsPageServices services(bool withDependencies = true)
    {
        CardDetailsPageServices result;
        if (withDependencies) {
            result.dependencies = dependencies();
        }
        result.collectionItems = fixture.services();
        result.feedback = &center;
        result.confirmations = confirmations;
        return result;
    }

    // Returns a page that is visible but may still be loading, so callers wait with loaded()
    // before they read its content. The size is set before show(), so the first layout already
    // uses it.
    std::unique_ptr<CardDetailsView> show(CardDetailsIdentity identity,
                                          CardDetailOrigin origin = CardDetailOrigin::catalog)
    {
        auto page = std::make_unique<CardDetailsView>(std::move(identity), origin, services());
        page->resize(900, 1200);
        page->show();
        return page;
    }

    // Gives false when the state is not reached in time. Callers assert on it, because their next
    // lines dereference the model or child widgets.
    static bool loaded(const CardDetailsView& page)
    {
        return eventually([&page] { return page.state() == CardDetailsView::State::loaded; });
    }

    // Raised by the observer in the removal test, which compares its value at the moment the path
    // empties with its value at the end.
    int refreshes = 0;
    testing::CollectionItemModelFixture fixture;
    // Members are initialised in declaration order, so the timers have to stand above the feedback
    // center that takes them.
    std::shared_ptr<testing::ManualTimerSource> timers = std::make_shared<testing::ManualTimerSource>();
    UserActionFeedbackCenter center{timers};
    std::shared_ptr<PendingConfirmations> confirmations = std::make_shared<PendingConfirmations>();
};

TEST_F(CardDetailsViewTest, CatalogAndOwnedPagesRenderTheirSectionsUnderTheCardsName)
{
    struct Case {
        CardDetailsIdentity identity;
        CardDetailOrigin origin;
        const char* name;
        bool showsCopyControls;
    };
    const Case cases[] = {
        {CardDetailsIdentity::catalog(CardID(charizard)), CardDetailOrigin::sets, "Charizard", false},
        {CardDetailsIdentity::owned(CollectionItemID("item-pikachu-1")), CardDetailOrigin::collection, "Pikachu", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = show(c.identity, c.origin);
        ASSERT_TRUE(loaded(*page));
        EXPECT_EQ(page->navigationTitle(), QString::fromLatin1(c.name));
        ASSERT_NE(page->loadedContent(), nullptr);
        EXPECT_TRUE(page->loadedContent()->isVisible());
        for (const char* section :
             {"cardDetails.information", "cardDetails.ownership", "cardDetails.market", "cardDetails.footer"}) {
            EXPECT_NE(cardDetailsViewChild(*page, section), nullptr) << section;
        }
        // Copy actions belong to a page opened for one owned copy. Comparing presence with the
        // flag tests both directions: the Pikachu page must have them, the Charizard catalog page
        // must not.
        EXPECT_EQ(cardDetailsViewChild(*page, "cardDetails.copyActions") != nullptr, c.showsCopyControls);
        auto* back = cardDetailsViewChild<QAbstractButton>(*page, "cardDetails.back");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->text(), QString::fromStdString(backTitle(c.origin).resolve()));
    }
}

TEST_F(CardDetailsViewTest, TheEnlargeButtonLaysThePictureOverThePageUntilItsCloseControl)
{
    const auto page = show(CardDetailsIdentity::catalog(CardID(charizard)));
    ASSERT_TRUE(loaded(*page));
    auto* enlarge = cardDetailsViewChild<QAbstractButton>(*page, "cardOwnershipImage.enlarge");
    ASSERT_NE(enlarge, nullptr);
    EXPECT_EQ(enlarge->accessibleName(), QString::fromStdString(L10n::text("card.enlarge_image")));

    // click() runs the connected handler before it returns, so the viewer can be looked up right
    // away.
    enlarge->click();
    auto* viewer = cardDetailsViewChild<CardImageViewer>(*page, "cardImageViewer");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(page->showsEnlargedImage());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->geometry(), page->rect());
    // A viewer sized once at opening would still be 900 by 1200 here; it has to follow the page to
    // 700 by 800.
    page->resize(700, 800);
    EXPECT_EQ(viewer->geometry(), page->rect());

    cardDetailsViewChild<QAbstractButton>(*viewer, "cardImageViewer.close")->click();
    // The page's state changes at once, while the widget may go later, so its absence is waited
    // for.
    EXPECT_FALSE(page->showsEnlargedImage());
    EXPECT_TRUE(eventually([&] { return cardDetailsViewChild<CardImageViewer>(*page, "cardImageViewer") == nullptr; }));
}

TEST_F(CardDetailsViewTest, AMissingCatalogRecordShowsTheGenericErrorAndAPageWithoutServicesNeverLoads)
{
    const auto missing = show(CardDetailsIdentity::catalog(CardID("card.tcgdex.none-1")));
    ASSERT_TRUE(eventually([&] { return missing->state() == CardDetailsView::State::error; }));
    auto* error = cardDetailsViewChild(*missing, "cardDetails.error");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(cardDetailsViewChild<QLabel>(*missing, "cardDetails.error.message")->text(),
              localizedText("error.generic"));
    // Without a card there is no name to show, so the title falls back to the general one.
    EXPECT_EQ(missing->navigationTitle(), localizedText("card.details"));

    // Showing a page without dependencies creates no model. The state stays at placeholder and
    // does not turn into an error, because no load was tried.
    CardDetailsView idle(CardDetailsIdentity::catalog(CardID(charizard)), CardDetailOrigin::catalog, services(false));
    idle.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(idle.model(), nullptr);
    EXPECT_EQ(idle.state(), CardDetailsView::State::placeholder);
}

TEST_F(CardDetailsViewTest, TheAddButtonOpensTheCompactAddSheetAndItsCloseReloads)
{
    const auto page = show(CardDetailsIdentity::catalog(CardID(pikachuBase)));
    ASSERT_TRUE(loaded(*page));
    auto* add = cardDetailsViewChild<QAbstractButton>(*page, "cardDetails.addToCollection");
    ASSERT_NE(add, nullptr);
    add->click();
    EXPECT_TRUE(page->model()->pageFlags().showAdd());
    ItemSheetDialog* sheet = nullptr;
    // The sheet is a window of its own, so it is looked up among the application's windows. The
    // visibility check passes over a closed sheet that has not been deleted yet.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("addToCollection.sheet") && window->isVisible()) {
            sheet = qobject_cast<ItemSheetDialog*>(window);
        }
    }
    ASSERT_NE(sheet, nullptr);
    // Noted before dismiss(), since closing the sheet is what starts the reload; a number read
    // afterwards could already include it.
    const std::int64_t generation = page->model()->loadGeneration();
    sheet->dismiss();
    EXPECT_FALSE(page->model()->pageFlags().showAdd());
    EXPECT_TRUE(eventually([&] { return page->model()->loadGeneration() > generation; }));
}

TEST_F(CardDetailsViewTest, AddAnotherCopyOnAnOwnedCardAsksOnceAndAddsOneCopy)
{
    const CardID pikachu(pikachuBase);
    const std::int64_t before = fixture.repository.collection()->ownedQuantity(pikachu);
    // The question is put for a card that is already owned, so the test needs at least one Pikachu
    // copy to begin with.
    ASSERT_GE(before, 1);
    const auto page = show(CardDetailsIdentity::catalog(pikachu));
    ASSERT_TRUE(loaded(*page));
    auto* add = cardDetailsViewChild<QAbstractButton>(*page, "cardDetails.addToCollection");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), localizedText("card.add_another"));
    add->click();
    AddToCollectionView* sheet = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("addToCollection.sheet") && window->isVisible()) {
            sheet = window->findChild<AddToCollectionView*>();
        }
    }
    ASSERT_NE(sheet, nullptr);
    // The sheet's model loads after the sheet appears, so Add is pressed once the form is ready.
    ASSERT_TRUE(eventually([&] { return sheet->model() && sheet->model()->isLoaded(); }));

    // Every question the sheet puts, however it is shown.
    std::vector<QPointer<QMessageBox>> asked;
    // Adds each visible message box once, however often it is called. A QPointer turns null when
    // its box is deleted but keeps its place in the vector, so size() still counts questions that
    // were answered and closed.
    const auto collectQuestions = [&] {
        for (auto* dialog : sheet->findChildren<QMessageBox*>()) {
            if (std::find(asked.begin(), asked.end(), dialog) == asked.end() && dialog->isVisible()) {
                asked.emplace_back(dialog);
            }
        }
    };
    cardDetailsViewChild<QAbstractButton>(*sheet, "addToCollection.add")->click();
    ASSERT_TRUE(eventually([&] {
        collectQuestions();
        return !asked.empty();
    }));
    ASSERT_EQ(asked.size(), 1u);
    const QString question = localizedText("collection.already_owned");
    // The question may stand in the title or in the text, but not in both: both would give 2 and
    // neither 0. The next check expects the card's name as the text, which leaves the title for
    // the question.
    EXPECT_EQ((asked.front()->text() == question ? 1 : 0) + (asked.front()->windowTitle() == question ? 1 : 0), 1)
        << "the question is put once: " << asked.front()->windowTitle().toStdString() << " / "
        << asked.front()->text().toStdString();
    EXPECT_EQ(asked.front()->text(), QStringLiteral("Pikachu"));

    cardDetailsViewChild<QAbstractButton>(*asked.front(), "addToCollection.existingChoices.addAnother")->click();
    // Collecting goes on while the save is awaited, so a second question raised by the first
    // answer would be caught and break the count of 1 below.
    ASSERT_TRUE(eventually([&] {
        collectQuestions();
        return sheet->model()->didSave();
    }));
    QCoreApplication::processEvents();
    collectQuestions();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(fixture.repository.collection()->ownedQuantity(pikachu), before + 1);

    // Closed as the collector closes it once the save has ended, and the page reloads behind it.
    ASSERT_TRUE(eventually([&] { return !sheet->model()->isSaving(); }));
    const std::int64_t generation = page->model()->loadGeneration();
    qobject_cast<ItemSheetDialog*>(sheet->window())->dismiss();
    EXPECT_TRUE(eventually([&] { return page->model()->loadGeneration() > generation; }));
}

TEST_F(CardDetailsViewTest, RemovingTheCopyAfterConfirmationClosesThePageThenPostsTheRefresh)
{
    NavigationPageRegistry registry;
    NavigationPath path;
    // The path is handed over because the page leaves it after the removal. The empty last entry
    // means that no callback chooses an origin here.
    registerCardDetailsPages(registry, path, services(), {"desktop.owned", "desktop.catalogCard", {}});
    const NavigationRoute route{"desktop.owned", "item-pikachu-1"};
    path.push(route);
    std::unique_ptr<QWidget> widget(registry.makePage(route, nullptr));
    auto* page = qobject_cast<CardDetailsView*>(widget.get());
    ASSERT_NE(page, nullptr);
    page->show();
    ASSERT_TRUE(loaded(*page));

    // -1 stands for a path that was never emptied. When it empties, the slot stores the refreshes
    // seen so far: 0 shows that the page closed first, 1 that the refresh came too early.
    int refreshesAtPop = -1;
    QObject::connect(&path, &NavigationPath::emptied, [&] { refreshesAtPop = refreshes; });
    const auto token = fixture.notifications.addObserver(NotificationName::desktopRefresh,
                                                         [this](const Notification&) { ++refreshes; });

    // Cancelled first: the copy stays and the flag is cleared.
    cardDetailsViewChild<QAbstractButton>(*page, "cardDetails.removeCard")->click();
    ASSERT_EQ(confirmations->pending(), 1U);
    EXPECT_EQ(confirmations->asked.back().title, QStringLiteral("Remove Pikachu from your collection?"));
    confirmations->answer(false);
    EXPECT_FALSE(page->model()->pageFlags().confirmDelete());
    EXPECT_EQ(fixture.copies(pikachuBase), 1);

    cardDetailsViewChild<QAbstractButton>(*page, "cardDetails.removeCard")->click();
    // The cancelled question was already taken off the list, so this answers the second one.
    confirmations->answer(true);
    ASSERT_TRUE(eventually([&] { return path.isEmpty(); }));
    EXPECT_EQ(refreshesAtPop, 0);
    EXPECT_EQ(fixture.copies(pikachuBase), 0);
    EXPECT_TRUE(eventually([&] { return refreshes == 1; }));
    // The tracked removal reports after the page has gone, possibly after the refresh.
    ASSERT_TRUE(eventually([&] { return static_cast<bool>(center.current()); }));
    EXPECT_EQ(center.current()->title, LocalizableResource{"feedback.card_removed"}.resolve());
    // One more turn of the event loop lets a duplicate refresh arrive; the wait above ends at the
    // first one and would not notice it.
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 1);
    // The observer writes to a member of this test, so it is removed before the test object goes.
    fixture.notifications.removeObserver(token);
}

TEST_F(CardDetailsViewTest, APageThatComesBackKeepsItsModelAndReloadsOnCollectionChangesAgain)
{
    const auto page = show(CardDetailsIdentity::catalog(CardID(charizard)));
    ASSERT_TRUE(loaded(*page));
    CardDetailsViewModel* model = page->model();
    ASSERT_TRUE(model->changeObservers().observesCollection());

    // Hiding stops the collection observer and showing starts it again on the same model. The
    // loaded content therefore survives, and the page does not fall back to its placeholder.
    page->hide();
    EXPECT_FALSE(model->changeObservers().observesCollection());
    page->show();
    EXPECT_EQ(page->model(), model);
    EXPECT_TRUE(model->changeObservers().observesCollection());
    EXPECT_EQ(page->state(), CardDetailsView::State::loaded);

    // The baseline is read after the event loop has handled what the second show() queued, so a
    // load started by that is not taken for the answer to the post.
    QCoreApplication::processEvents();
    const std::int64_t generation = model->loadGeneration();
    fixture.notifications.post(NotificationName::collectionDidChange);
    EXPECT_TRUE(eventually([&] { return model->loadGeneration() > generation; }));
}

TEST_F(CardDetailsViewTest, EveryCardRouteOpensTheCardPageWithItsOrigin)
{
    NavigationPageRegistry registry;
    NavigationPath path;
    // The callback answers home, and the two desktop routes named here take their origin from it.
    // The other routes bring a fixed one, such as sets for catalog.card.
    registerCardDetailsPages(
        registry, path, services(false),
        {"desktop.owned", "desktop.catalogCard", [](const NavigationRoute&) { return CardDetailOrigin::home; }});
    struct Case {
        NavigationRoute route;
        CardDetailsIdentity identity;
        CardDetailOrigin origin;
    };
    // A route's id becomes a card id, except for desktop.owned, where it names a collection item:
    // c5 gives catalog(c5), but i1 gives owned(i1).
    const Case cases[] = {
        {{"catalog.card", "c1"}, CardDetailsIdentity::catalog(CardID("c1")), CardDetailOrigin::sets},
        {{"wishlist.card", "c2"}, CardDetailsIdentity::catalog(CardID("c2")), CardDetailOrigin::wishlist},
        {{"catalog.cardIdentifier", "c3"}, CardDetailsIdentity::catalog(CardID("c3")), CardDetailOrigin::catalog},
        {{"checklist.catalog", "c4"}, CardDetailsIdentity::catalog(CardID("c4")), CardDetailOrigin::sets},
        {{"desktop.catalogCard", "c5"}, CardDetailsIdentity::catalog(CardID("c5")), CardDetailOrigin::home},
        {{"desktop.owned", "i1"}, CardDetailsIdentity::owned(CollectionItemID("i1")), CardDetailOrigin::home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route.type);
        std::unique_ptr<QWidget> widget(registry.makePage(c.route, nullptr));
        auto* page = qobject_cast<CardDetailsView*>(widget.get());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->identity(), c.identity);
        EXPECT_EQ(page->origin(), c.origin);
    }
    // The other catalog destinations keep their pages.
    EXPECT_FALSE(registry.contains("catalog.set"));
}

TEST_F(CardDetailsViewTest, OnlyReleaseLogosOnDiskTakeRoomAtTheTopOfThePage)
{
    testing::ArtworkHost host(fixture.catalog.folder());
    CatalogImageLoading::install(CatalogImageLoading::live(host.cache, nullptr, nullptr));
    // A shared_ptr made from null with a deleter still calls that deleter, unlike a unique_ptr, so
    // this works as a scope guard. It is declared after the host, so the loader is uninstalled
    // before the host goes, even when an assertion ends the test early.
    const std::shared_ptr<void> uninstall(nullptr, [](void*) { CatalogImageLoading::install(nullptr); });
    // Two marks, of which only the set's logo was ever downloaded.
    const std::string card(charizard);
    fixture.catalog.database().run(
        "UPDATE sets SET logo_remote_url = ? WHERE id = (SELECT set_id FROM cards WHERE id = ?);",
        bindValues(std::string("https://assets.example/set/logo"), card));
    fixture.catalog.database().run("UPDATE series SET logo_remote_url = ? WHERE id = (SELECT series_id FROM sets "
                                   "WHERE id = (SELECT set_id FROM cards WHERE id = ?));",
                                   bindValues(std::string("https://assets.example/series/logo"), card));
    const auto page = show(CardDetailsIdentity::catalog(CardID(charizard)));
    ASSERT_TRUE(loaded(*page));
    // The first page's look on disk ends before the file comes: a later page's load would otherwise join it.
    const auto* firstLogo =
        cardDetailsViewChild<QAbstractButton>(*page, "cardDetails.set")->findChild<CatalogLogoArtwork*>();
    ASSERT_NE(firstLogo, nullptr);
    // Idle and loading both mean that the look on disk is not over. Any other value ends the wait,
    // whatever the look found.
    ASSERT_TRUE(eventually([&] {
        const auto availability = firstLogo->imageView()->controller().availability();
        return availability != CatalogArtworkAvailability::idle && availability != CatalogArtworkAvailability::loading;
    }));
    const auto& catalog = page->model()->snapshot()->catalog;
    // A new QImage has undefined pixels until it is filled.
    QImage logo(120, 60, QImage::Format_ARGB32);
    logo.fill(Qt::darkBlue);
    const auto logoPath = fixture.catalog.folder() / catalog.set.artworkRelativePath();
    // QImage::save() does not create missing folders, so the parent folder has to exist first.
    std::filesystem::create_directories(logoPath.parent_path());
    ASSERT_TRUE(logo.save(QString::fromStdString(logoPath.string()), "PNG"));
    // The page built before the file arrived; a new one finds it.
    const auto again = show(CardDetailsIdentity::catalog(CardID(charizard)));
    ASSERT_TRUE(loaded(*again));

    auto* set = cardDetailsViewChild<QAbstractButton>(*again, "cardDetails.set");
    auto* series = cardDetailsViewChild<QAbstractButton>(*again, "cardDetails.series");
    ASSERT_NE(set, nullptr);
    ASSERT_NE(series, nullptr);
    // The logo loads asynchronously, so the button's final size of 108 by 66 is waited for. The
    // series has a remote address but no file, and its button must stay empty.
    EXPECT_TRUE(eventually([&] { return set->size() == QSize(108, 66); })) << set->width() << "x" << set->height();
    QCoreApplication::processEvents();
    EXPECT_TRUE(series->size().isEmpty()) << series->width() << "x" << series->height();
    // This page looked before the file existed and is not expected to look again, so its set
    // button still takes no room.
    EXPECT_TRUE(cardDetailsViewChild<QAbstractButton>(*page, "cardDetails.set")->size().isEmpty());
}

TEST_F(CardDetailsViewTest, AMissingPictureIsOfferedAndItsDownloadStoresAndShowsIt)
{
    testing::ArtworkHost host(fixture.catalog.folder());
    host.serve("/en/base/base1/4/high.webp", testing::artworkWebP(60, 84));
    // Points the card's image row at the test server, so the download stays local and its requests
    // can be counted.
    fixture.catalog.database().run("UPDATE card_images SET remote_url = ? WHERE card_id = ?;",
                                   bindValues(host.server.url("/en/base/base1/4/high.webp"), std::string(charizard)));
    // show() builds its own services without an image cache, so this test completes a set by hand
    // and makes the page itself. The arrow access below needs the dependencies to be present,
    // which the default argument ensures.
    auto pageServices = services();
    pageServices.dependencies->imageCache = host.cache;
    pageServices.dependencies->catalogArtwork = std::make_shared<LocalCatalogArtworkService>(
        fixture.catalog.database(), host.cache, std::make_shared<testing::ManualMemoryClock>());
    const auto page = std::make_unique<CardDetailsView>(CardDetailsIdentity::catalog(CardID(charizard)),
                                                        CardDetailOrigin::catalog, std::move(pageServices));
    page->resize(900, 1200);
    page->show();
    ASSERT_TRUE(loaded(*page));
    ASSERT_TRUE(eventually([&] { return cardDetailsViewChild(*page, "cardDetails.missingArtwork") != nullptr; }));
    auto* download = cardDetailsViewChild<QAbstractButton>(*page, "cardDetails.missingArtwork.download");
    ASSERT_NE(download, nullptr);
    // From now on views read the page's image cache, as the container installs it.
    CatalogImageLoading::install(CatalogImageLoading::live(host.cache, nullptr, nullptr));
    // Declared after the page, so the loader is uninstalled while the page still exists.
    const std::shared_ptr<void> uninstall(nullptr, [](void*) { CatalogImageLoading::install(nullptr); });

    download->click();
    // The offer goes away once the download has ended, which the next checks rely on: one request
    // was made, and the served high.webp lies in the catalog folder as large.webp.
    ASSERT_TRUE(eventually([&] { return cardDetailsViewChild(*page, "cardDetails.missingArtwork") == nullptr; }));
    EXPECT_EQ(host.server.requestCount("/en/base/base1/4/high.webp"), 1U);
    EXPECT_TRUE(std::filesystem::exists(fixture.catalog.folder() / "Images/Cards/card.tcgdex.base1-4/large.webp"));
    // The path alone would also match a view that is still empty, so the view must hold an image
    // too.
    const auto shown = [&] {
        for (auto* view : page->findChildren<CatalogImageView*>()) {
            if (view->configuration().relativePath == "Images/Cards/card.tcgdex.base1-4/large.webp" &&
                !view->controller().image().isNull()) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(eventually(shown));
    ASSERT_TRUE(center.current());
    EXPECT_EQ(center.current()->kind, UserActionFeedbackKind::success);
}

} // namespace
} // namespace tessavane
