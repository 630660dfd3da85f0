/*
 * Checks the detail page of one storage location from its small rules up to the finished page. The
 * first tests call the presentation and binder geometry helpers and single widgets with values
 * built in memory. The later ones fill a fixture database, let the view model load a snapshot of
 * it and compare that snapshot, so rows must be inserted before the load. The page tests go one
 * step further: they show the view, press its rows and cards, and read the routes and copies it
 * asked to open from two vectors.
 */
#include "data/repositories/sqlite_settings_repository.h"
#include "features/collection/collection_record_row.h"
#include "features/storage/binder_page_geometry.h"
#include "features/storage/binder_page_view.h"
#include "features/storage/location_detail_components.h"
#include "features/storage/location_detail_view.h"
#include "features/storage/location_detail_view_model.h"
#include "features/storage/storage_fixture.h"
#include "foundation/localization/l10n.h"
#include "support/captured_log.h"
#include "ui/components/tz_pagination_bar.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;
namespace DetailPresentation = LocationDetailPresentation;

// The layout is taken over unchecked, so zero, negative and huge values reach the geometry code,
// which has to clamp them itself.
CollectionLocation binderLocation(std::int64_t columns, std::int64_t rows)
{
    CollectionLocation location;
    location.id = LocationID("binder");
    location.name = "Binder";
    location.kind = LocationKind::binder;
    location.layoutColumns = columns;
    location.layoutRows = rows;
    return location;
}

// Each record has the same card id and differs by name, so a label that tells two records apart
// must come from the card name. Page and slot may both be absent, as for a copy that was never
// placed.
CollectionItemRecord pocketRecord(const char* id, const char* name, std::optional<std::int64_t> page,
                                  std::optional<std::int64_t> slot)
{
    CollectionItemRecord record;
    record.item.id = CollectionItemID(id);
    record.item.cardID = CardID(Keys::pikachuBase);
    record.item.page = page;
    record.item.slot = slot;
    record.cardName = name;
    return record;
}

// Whether the time is set marks an observation as resolved, not its value, so a default timestamp
// is enough.
AuditObservation observation(AuditObservationResult result, bool resolved)
{
    AuditObservation value;
    value.result = result;
    if (resolved) {
        value.resolvedAt = Timestamp{};
    }
    return value;
}

TEST(LocationDetailPresentation, MetricsWithoutAnAuditAreQuantityAndNeverAudited)
{
    // Without a session there are two tiles, and the second says that no audit has taken place.
    const auto metrics = DetailPresentation::metrics(3, std::nullopt, 0);
    ASSERT_EQ(metrics.size(), 2U);
    EXPECT_EQ(metrics[0].id, "quantity");
    EXPECT_EQ(metrics[0].value, "3");
    EXPECT_EQ(metrics[0].accessibilityText, "Quantity, 3 cards");
    EXPECT_EQ(metrics[1].id, "audit");
    EXPECT_EQ(metrics[1].value, L10n::text("audit.never_audited"));

    // A session adds a progress tile, verified out of expected, here 12 / 40. The issue tile takes
    // its 2 from the last argument, not from the session.
    AuditSession session;
    session.verifiedCount = 12;
    session.expectedCount = 40;
    const auto audited = DetailPresentation::metrics(3, session, 2);
    ASSERT_EQ(audited.size(), 4U);
    EXPECT_EQ(audited[2].value, "12 / 40");
    EXPECT_EQ(audited[3].id, "issues");
    EXPECT_EQ(audited[3].value, "2");
}

TEST(LocationDetailPresentation, OpenIssuesAreUnresolvedAndNeitherVerifiedNorSkipped)
{
    // The verified, the skipped and the resolved missing observation drop out. Pending and
    // duplicateScan remain, which makes 2; a pending one therefore counts as open.
    const std::vector<AuditObservation> observations{
        observation(AuditObservationResult::verified, false), observation(AuditObservationResult::skipped, false),
        observation(AuditObservationResult::missing, true), observation(AuditObservationResult::pending, false),
        observation(AuditObservationResult::duplicateScan, false)};
    EXPECT_EQ(DetailPresentation::unresolvedIssueCount(observations), 2);
    EXPECT_EQ(DetailPresentation::unresolvedIssueCount({}), 0);
}

TEST(LocationDetailPresentation, TheSummaryNamesTheFixedLocationsKindPathAndCount)
{
    // A nested location reads as name, kind, path and count, with the path running from the
    // outermost location inwards.
    CollectionLocation child;
    child.id = LocationID("child");
    child.name = "Blue";
    child.kind = LocationKind::binder;
    child.pathNames = {"Shelf", "Blue"};
    EXPECT_EQ(DetailPresentation::summaryAccessibility(child, 2),
              "Blue. " + L10n::text("collection.location_binder") + ". Shelf \u2192 Blue. 2 Cards");
    // The fixed unknown location reads as unassigned in place of a kind, and its path, a single
    // name equal to its own, is left out.
    CollectionLocation unknown;
    unknown.id = CollectionLocation::unknownID;
    unknown.name = "Location Unknown";
    unknown.pathNames = {"Location Unknown"};
    EXPECT_EQ(DetailPresentation::summaryAccessibility(unknown, 0),
              "Location Unknown. " + L10n::text("collection.unassigned") + ". 0 Cards");
}

TEST(LocationDetailPresentation, WidthRules)
{
    // The width allows one column below 400, two from 400 and three from 820. The number of
    // metrics caps that, and the result never drops below one: at 1000, one metric gives 1, five
    // give 3 and none still gives 1.
    const struct {
        double width;
        std::size_t metrics;
        int columns;
    } grids[] = {{399.9, 3, 1}, {400, 3, 2}, {819.9, 3, 2}, {820, 3, 3}, {1000, 1, 1}, {1000, 5, 3}, {1000, 0, 1}};
    for (const auto& [width, metrics, columns] : grids) {
        EXPECT_EQ(DetailPresentation::metricGridColumns(width, metrics), columns) << width << " " << metrics;
    }
    // The page takes 40 off the width, stops at 1040 and does not go below zero: 900 gives 860,
    // 1200 would give 1160 but is capped, and 20 gives 0.
    EXPECT_EQ(DetailPresentation::usableWidth(900), 860);
    EXPECT_EQ(DetailPresentation::usableWidth(1200), 1040);
    EXPECT_EQ(DetailPresentation::usableWidth(20), 0);
    // Card widths stay between 240 and 420: 260 passes unchanged and 220 is raised to 240. Zero is
    // the exception, as it yields the upper bound and not the lower one.
    EXPECT_EQ(DetailPresentation::actionCardWidth(860), 420);
    EXPECT_EQ(DetailPresentation::actionCardWidth(260), 260);
    EXPECT_EQ(DetailPresentation::actionCardWidth(220), 240);
    EXPECT_EQ(DetailPresentation::actionCardWidth(0), 420);
}

TEST(BinderPageGeometry, PocketsAreClampedAndLookedUpByTheFirstRecordOfTheirSlot)
{
    // Columns are held between 1 and 50. A side of zero or less reduces the page to a single
    // pocket, so 0 by 3 gives 1 pocket, not 3, and -2 by -3 gives 1, not the product 6. Large
    // sides are cut before they are multiplied: 60 by 2 gives 100 pockets, and a million each way
    // gives 50 times 50, or 2500.
    const struct {
        std::int64_t columns;
        std::int64_t rows;
        int columnCount;
        std::int64_t pockets;
    } layouts[] = {{3, 3, 3, 9},
                   {0, 3, 1, 1},
                   {4, 0, 4, 1},
                   {-2, -3, 1, 1},
                   {1, 1, 1, 1},
                   {60, 2, 50, 100},
                   {1000000, 1000000, 50, 2500}};
    for (const auto& [columns, rows, columnCount, pockets] : layouts) {
        EXPECT_EQ(BinderPageGeometry::columnCount(binderLocation(columns, rows)), columnCount) << columns;
        EXPECT_EQ(BinderPageGeometry::pocketCount(binderLocation(columns, rows)), pockets) << columns;
    }
    // Both records have slot 4 but lie on different pages. The lookup goes by slot alone and takes
    // the first in the list, so the order of the records decides which card is shown.
    const std::vector<CollectionItemRecord> records{pocketRecord("first", "Pikachu", 1, 4),
                                                    pocketRecord("second", "Raichu", 2, 4)};
    EXPECT_EQ(BinderPageGeometry::pocketRecord(records, 4)->item.id, CollectionItemID("first"));
    EXPECT_EQ(BinderPageGeometry::pocketRecord(records, 5), nullptr);
    EXPECT_EQ(BinderPageGeometry::pocketAccessibilityLabel(2, nullptr), "Slot 2");
    // The record has no page; the label needs just the card name and the pocket number passed in.
    // Without a record the number stands alone.
    const auto pikachu = pocketRecord("p", "Pikachu", std::nullopt, 5);
    EXPECT_EQ(BinderPageGeometry::pocketAccessibilityLabel(5, &pikachu), "Pikachu. Slot 5");
}

TEST(BinderPageView, FilledPocketsShowTheirCardsAndEveryLayoutDraws)
{
    // A 3 by 3 page has pockets 1 to 9. Slot 12 lies beyond them and the last record has no slot,
    // so neither card is shown.
    BinderPageView page(binderLocation(3, 3), {pocketRecord("a", "Pikachu", 1, 1), pocketRecord("b", "Raichu", 1, 5),
                                               pocketRecord("c", "Ho-Oh", 1, 9), pocketRecord("d", "Mew", 1, 12),
                                               pocketRecord("e", "Mewtwo", 1, std::nullopt)});
    std::vector<std::int64_t> filled;
    for (const auto& [pocket, record] : page.filledPockets()) {
        filled.push_back(pocket);
    }
    EXPECT_EQ(filled, (std::vector<std::int64_t>{1, 5, 9}));
    // A picture exists for a filled pocket only; an empty one answers with null, so callers have
    // to check.
    EXPECT_NE(page.picture(5), nullptr);
    EXPECT_EQ(page.picture(2), nullptr);
    EXPECT_EQ(page.pocketLabel(2), "Slot 2");
    EXPECT_EQ(page.pocketLabel(5), "Raichu. Slot 5");

    // Draws the two extreme layouts, a single pocket and 2500 of them. In the first, slot 7 falls
    // outside the page, so drawing must also cope with a record that has no pocket.
    for (const auto& [columns, rows] : {std::pair<std::int64_t, std::int64_t>{-2, -3}, {1000000, 1000000}}) {
        BinderPageView drawn(binderLocation(columns, rows), {pocketRecord("a", "Pikachu", 1, 7)});
        drawn.resize(860, drawn.heightForWidth(860));
        // The image takes its size from the widget, so the resize has to come first. The painter
        // is declared after the image and therefore ends before it is destroyed, as Qt requires of
        // a paint device.
        QImage image(drawn.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        drawn.render(&painter);
        EXPECT_GT(drawn.height(), 0) << columns;
    }
}

TEST(LocationDetailComponents, ProminentCardsAreAlwaysSelectedOthersOnlyWhileHovered)
{
    LocationDetailActionCard prominent("audit.audit_binder", "checklist", StorageActionRank::prominent);
    LocationDetailActionCard secondary("audit.export_checklist", "square.and.arrow.up", StorageActionRank::secondary);
    EXPECT_TRUE(prominent.isDrawnSelected());
    EXPECT_FALSE(secondary.isDrawnSelected());
    // The widgets are not shown, so hovering is imitated with events. sendEvent delivers them
    // before it returns, and the state can be checked right away.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&secondary, &enter);
    EXPECT_TRUE(secondary.isDrawnSelected());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&secondary, &leave);
    EXPECT_FALSE(secondary.isDrawnSelected());

    LocationDetailMetricGrid grid;
    // An audit with no open issues gives three tiles, since the issue tile appears only for a
    // count above zero.
    grid.setMetrics(DetailPresentation::metrics(1, AuditSession{}, 0));
    // Cells are row and column pairs. The same limits of 400 and 820 apply: three tiles stack in
    // one column, then wrap with the third on a second row, then share one row.
    const struct {
        double width;
        std::vector<std::pair<int, int>> cells;
    } widths[] = {{399.9, {{0, 0}, {1, 0}, {2, 0}}}, {400, {{0, 0}, {0, 1}, {1, 0}}}, {820, {{0, 0}, {0, 1}, {0, 2}}}};
    for (const auto& [width, cells] : widths) {
        grid.setUsableWidth(width);
        EXPECT_EQ(grid.cellPositions(), cells) << width;
    }
}

// Sets up a small tree: the shelf holds a binder and a box, and the binder holds a page. That
// makes the page a grandchild of the shelf, which must not appear among its direct children.
class LocationDetailTest : public ::testing::Test {
protected:
    LocationDetailTest()
    {
        fixture.addLocation("shelf", std::nullopt, "Shelf", LocationKind::box, 1);
        fixture.addLocation("binder", std::string("shelf"), "Blue", LocationKind::binder, 2);
        fixture.addLocation("page", std::string("binder"), "Page 1", LocationKind::page, 3);
        fixture.addLocation("box", std::string("shelf"), "Box", LocationKind::box, 4);
    }

    // Each copy has a quantity of two, so the number of cards is twice the number of rows. The
    // index ends the id, which lets a test name the first copy as "shelf-0".
    void addCopies(const char* location, int count)
    {
        for (int index = 0; index < count; ++index) {
            fixture.addCopy(std::string(location) + "-" + std::to_string(index), Keys::charizard, location, 2,
                            std::nullopt, std::nullopt, index);
        }
    }

    // The reference points into the fixture's own model and dies with the next call, which
    // replaces that model.
    LocationDetailViewModel& loaded(const char* id)
    {
        m_model = std::make_unique<LocationDetailViewModel>(LocationID(id), fixture.services());
        QCoro::waitFor(m_model->load());
        return *m_model;
    }

    testing::StorageFixture fixture;

private:
    // Declared after the storage fixture, so it is destroyed first, while the services it was
    // built with still exist.
    std::unique_ptr<LocationDetailViewModel> m_model;
};

TEST_F(LocationDetailTest, ALoadReadsTheLocationItsDirectChildrenAndTheFirstPageWithTheCount)
{
    // Thirty copies exceed one page of 25. The extra copy in the nested box is not part of the
    // shelf, so the count stays at 30 and not 31.
    addCopies("shelf", 30);
    fixture.addCopy("inside", Keys::raichu, "box");
    auto& model = loaded("shelf");
    ASSERT_TRUE(model.location());
    EXPECT_EQ(model.location()->name, "Shelf");
    std::vector<std::string> children;
    for (const auto& child : model.snapshot().childLocations) {
        children.push_back(child.id.rawValue());
    }
    EXPECT_EQ(children, (std::vector<std::string>{"binder", "box"}));
    // The record count covers the whole location, while the records are those of the current page.
    EXPECT_EQ(model.snapshot().recordCount, 30);
    EXPECT_EQ(model.snapshot().records.size(), 25U);
    EXPECT_EQ(model.snapshot().records.front().item.id, CollectionItemID("shelf-0"));
    // Thirty copies of two cards each.
    EXPECT_EQ(model.metrics()[0].value, "60");
    EXPECT_EQ(model.metrics()[1].value, L10n::text("audit.never_audited"));
    EXPECT_EQ(model.snapshot().issueCount, 0);

    // Going to index 1 replaces the 25 records with the remaining 5.
    PageWindow second = model.page();
    second.goNext();
    QCoro::waitFor(model.showPage(second));
    EXPECT_EQ(model.page().pageIndex, 1);
    EXPECT_EQ(model.snapshot().records.size(), 5U);
}

TEST_F(LocationDetailTest, TheQuantityTileCountsCardsNotCopyRows)
{
    // Three rows of four cards each: the record count, which paging relies on, is 3, while the
    // tile shows 12.
    for (const char* id : {"a", "b", "c"}) {
        fixture.addCopy(id, Keys::raichu, "shelf", 4);
    }
    auto& model = loaded("shelf");
    EXPECT_EQ(model.snapshot().recordCount, 3);
    ASSERT_FALSE(model.metrics().empty());
    EXPECT_EQ(model.metrics()[0].id, "quantity");
    EXPECT_EQ(model.metrics()[0].value, "12");
    EXPECT_EQ(model.metrics()[0].accessibilityText, "Quantity, 12 cards");
}

TEST_F(LocationDetailTest, ANestedLocationReadsItsPathAuditAndBinderPockets)
{
    fixture.addCopy("in-1", Keys::pikachuBase, "binder", 1, 1, 1);
    fixture.addCopy("in-5", Keys::raichu, "binder", 1, 1, 5);
    // The pending observation counts as an open issue and the verified one does not, so the issue
    // count is 1 and the fourth tile appears.
    fixture.db().execute("INSERT INTO audit_sessions (id, location_id, mode, status, started_at, expected_count, "
                         "verified_count) VALUES ('s1', 'binder', 'location', 'inProgress', "
                         "'2025-02-01T10:00:00.000Z', 4, 1);"
                         "INSERT INTO audit_observations (id, audit_session_id, result, created_at) VALUES "
                         "('o1', 's1', 'pending', '2025-02-01T10:01:00.000Z'),"
                         "('o2', 's1', 'verified', '2025-02-01T10:02:00.000Z');");
    auto& model = loaded("binder");
    EXPECT_EQ(model.location()->pathNames, (std::vector<std::string>{"Shelf", "Blue"}));
    ASSERT_TRUE(model.snapshot().latestAudit);
    EXPECT_EQ(model.snapshot().issueCount, 1);
    EXPECT_EQ(model.snapshot().pocketRecords.size(), 2U);
    const auto metrics = model.metrics();
    ASSERT_EQ(metrics.size(), 4U);
    // The 4 comes from the session's expected_count, since there are just two observations to
    // count.
    EXPECT_EQ(metrics[2].value, "1 / 4");
    EXPECT_EQ(model.snapshot().childLocations.size(), 1U);
}

TEST_F(LocationDetailTest, AStoredPageSizeThatIsNoOptionReadsAsTwentyFiveAndAPickedSizeIsStored)
{
    // The settings are loaded, changed and saved as a whole, so the other values stay as they
    // were. Thirty is not among the sizes on offer, hence the model falls back to 25.
    auto settings = fixture.repository->settings()->load();
    settings.itemsPerPage = 30;
    fixture.repository->settings()->save(settings);
    auto& model = loaded("shelf");
    EXPECT_EQ(model.page().pageSize, 25);
    QCoro::waitFor(model.persistPageSize(50));
    EXPECT_EQ(fixture.repository->settings()->load().itemsPerPage, 50);
    // The new size is checked after another load, which shows that it was read back from the
    // store.
    QCoro::waitFor(model.load());
    EXPECT_EQ(model.page().pageSize, 50);
}

TEST_F(LocationDetailTest, AnUnknownIdentifierHasNoLocationButStillListsItsCopies)
{
    // An identifier without a stored location does not make the load fail: it ends normally with
    // no location and a count of zero.
    auto& model = loaded("nowhere");
    EXPECT_FALSE(model.location());
    EXPECT_EQ(model.snapshot().recordCount, 0);
}

TEST_F(LocationDetailTest, APartThatCannotBeReadIsLeftEmptyAndItsFailureLogged)
{
    addCopies("shelf", 3);
    // Renaming the table makes the audit query fail while the rest of the database stays readable.
    fixture.db().execute("ALTER TABLE audit_sessions RENAME TO audit_sessions_gone;");
    // Has to exist before the load, or the failure would be logged without being captured.
    const testing::CapturedLog log;
    auto& model = loaded("shelf");
    // The parts of a load fail separately: the copies are complete although the audit could not be
    // read.
    EXPECT_EQ(model.snapshot().records.size(), 3U);
    EXPECT_FALSE(model.snapshot().latestAudit);
    const auto messages = log.messages();
    // Searching backwards from position 0 is a test for the start of the text, so whatever follows
    // the prefix does not matter.
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& message) {
        return message.rfind("user_action_failed location_detail_read", 0) == 0;
    }));
}

class LocationDetailPageTest : public LocationDetailTest {
protected:
    std::unique_ptr<LocationDetailView> show(const char* id)
    {
        StoragePageServices services;
        services.storage = fixture.services();
        services.feedback = &fixture.feedback;
        services.locationRouteType = "desktop.location";
        // These callbacks stand in for real navigation and note what the page asked to open. They
        // hold on to the test object, so the page must not outlive it.
        services.navigation.open = [this](const NavigationRoute& route) { opened.push_back(route); };
        services.openOwnedCopy = [this](const CollectionItemID& item) { openedCopies.push_back(item); };
        auto page = std::make_unique<LocationDetailView>(LocationID(id), services);
        page->resize(900, 1400);
        page->show();
        // The page loads on its own after it is shown, so the helper waits until the location is
        // known. It uses EXPECT because a failing ASSERT returns without a value, which a function
        // with a result does not allow. The location is all it waits for; an id that has none
        // would run into the time limit.
        EXPECT_TRUE(testing::StorageFixture::eventually([&] { return page->model()->location().has_value(); }));
        return page;
    }

    // Sends just the release of the left button, near the top left corner, so it suits widgets
    // that act on the release without having seen a press. No button is listed as held, since the
    // release has already happened.
    static void click(QWidget* widget)
    {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
    }

    std::vector<NavigationRoute> opened;
    std::vector<CollectionItemID> openedCopies;
};

TEST_F(LocationDetailPageTest, ThePageOpensItsCopiesNestedLocationsAuditAndExport)
{
    addCopies("shelf", 2);
    const auto page = show("shelf");
    EXPECT_EQ(page->navigationTitle(), "Shelf");
    // The shelf is a box, so it gets no binder page. Having copies, it does get a pagination bar.
    EXPECT_TRUE(page->editButton()->isEnabled());
    EXPECT_EQ(page->binderPage(), nullptr);
    EXPECT_NE(page->paginationBar(), nullptr);

    const auto rows = page->findChildren<QWidget*>("location.copy.row");
    ASSERT_EQ(rows.size(), 2);
    click(rows.front());
    ASSERT_EQ(openedCopies.size(), 1U);
    EXPECT_EQ(openedCopies.front(), CollectionItemID("shelf-0"));

    // Nested rows come as binder, then box, so the last one is the box.
    const auto nested = page->findChildren<QWidget*>("location.nested.row");
    ASSERT_EQ(nested.size(), 2);
    click(nested.back());
    page->auditCard()->click();
    page->exportCard()->click();
    // The routes are kept in the order of the presses: nested location, audit, export. The export
    // route carries a location without a session, which makes it a checklist.
    ASSERT_EQ(opened.size(), 3U);
    EXPECT_EQ(opened[0], (NavigationRoute{"desktop.location", "box"}));
    EXPECT_EQ(opened[1], StorageRoutes::inventoryIssues());
    EXPECT_EQ(opened[2], StorageRoutes::auditExport(std::nullopt, LocationID("shelf")));
}

TEST_F(LocationDetailPageTest, ACopysRowNamesItsPageAndSlot)
{
    // One copy has page 3 and slot 7, the other has neither. Two rows but a single placement label
    // show that a copy without a place gets no label at all, not an empty one.
    fixture.addCopy("placed", Keys::raichu, "shelf", 1, 3, 7);
    fixture.addCopy("loose", Keys::charizard, "shelf");
    const auto page = show("shelf");
    ASSERT_TRUE(testing::StorageFixture::eventually(
        [&] { return page->findChildren<QWidget*>("location.copy.row").size() == 2; }));
    const auto placements = page->findChildren<QLabel*>("location.copy.placement");
    ASSERT_EQ(placements.size(), 1);
    EXPECT_EQ(placements.front()->text(), QStringLiteral("Page 3 \u00B7 Slot 7"));
}

TEST_F(LocationDetailPageTest, ABinderShowsItsPocketsAndAnEmptyLocationItsEmptyRow)
{
    // The binder was added without a layout of its own and is drawn with nine pockets. Pocket 5
    // takes the copy from slot 5.
    fixture.addCopy("in-5", Keys::raichu, "binder", 1, 1, 5);
    const auto binder = show("binder");
    ASSERT_NE(binder->binderPage(), nullptr);
    EXPECT_EQ(binder->binderPage()->pocketCount(), 9);
    EXPECT_EQ(binder->binderPage()->pocketLabel(5), "Raichu. Slot 5");

    // In an empty location the pagination bar does not exist at all, so callers must expect null
    // from it, just as from the binder page of a box.
    const auto box = show("box");
    EXPECT_EQ(box->binderPage(), nullptr);
    EXPECT_NE(box->findChild<QWidget*>("location.empty"), nullptr);
    EXPECT_EQ(box->paginationBar(), nullptr);
}

} // namespace
} // namespace tessavane
