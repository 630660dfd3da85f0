#include "app/app_dependencies.h"
#include "data/database/sqlite_database.h"
#include "data/support/catalog_fixture.h"
#include "desktop/desktop_detail_column.h"
#include "desktop/desktop_root_services.h"
#include "desktop/desktop_root_view.h"
#include "desktop/desktop_sidebar.h"
#include "desktop/desktop_workspace.h"
#include "support/started_work.h"
#include "support/temporary_data_home.h"
#include "support/test_environment.h"
#include "ui/navigation/desktop_destination.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoroTask>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <utility>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// Every sidebar page of the real application, and on each the first item that opens a page over it, opened and
// left twice over through real mouse events.
class NavigationWalkAppTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // The shown widgets of a page that read as items to open: pointing-hand widgets, then tiles, rows and cards by
    // name; never buttons, which run commands that may ask questions or open file panels.
    static std::vector<QPointer<QWidget>> openableItems(QWidget& page)
    {
        const auto named = [](const QWidget& widget) {
            const QString name = widget.objectName().toLower();
            return name.contains(QLatin1String("tile")) || name.contains(QLatin1String("row")) ||
                   name.contains(QLatin1String("card"));
        };
        // What lies in a page's scrolled content (its items) comes before its fixed chrome (actions, filters).
        const auto scrolled = [](const QWidget& widget) {
            for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
                if (up->objectName() == QLatin1String("qt_scrollarea_viewport")) {
                    return true;
                }
            }
            return false;
        };
        std::vector<QPointer<QWidget>> found;
        for (const auto& [byCursor, inContent] :
             {std::pair{true, true}, std::pair{false, true}, std::pair{true, false}, std::pair{false, false}}) {
            for (QWidget* widget : page.findChildren<QWidget*>()) {
                const bool fits = (byCursor ? widget->cursor().shape() == Qt::PointingHandCursor : named(*widget)) &&
                                  scrolled(*widget) == inContent;
                if (fits && widget->isVisible() && !qobject_cast<QAbstractButton*>(widget) && found.size() < 16 &&
                    std::find(found.begin(), found.end(), widget) == found.end()) {
                    found.emplace_back(widget);
                }
            }
        }
        return found;
    }

    // Clicks, then double-clicks, the page's items in turn until one pushes a page; true when one did.
    static bool openFirstDetail(DesktopDetailColumn& column)
    {
        QWidget* page = column.rootPage();
        if (!page) {
            return false;
        }
        for (const QPointer<QWidget>& item : openableItems(*page)) {
            for (const bool twice : {false, true}) {
                if (!item || !item->isVisible() || column.depth() > 0) {
                    break;
                }
                // As a hand would: on the item's first line of text, else on the item.
                QPointer<QWidget> target = item.data();
                for (QLabel* text : item->findChildren<QLabel*>()) {
                    if (text->isVisible() && !text->text().isEmpty()) {
                        target = text;
                        break;
                    }
                }
                // Moving onto it runs the events still pending, which may rebuild the item and delete the text.
                QTest::mouseMove(target);
                if (!target) {
                    break;
                }
                if (twice) {
                    QTest::mouseDClick(target, Qt::LeftButton);
                } else {
                    QTest::mouseClick(target, Qt::LeftButton);
                }
                EXPECT_TRUE(testing::settleStartedWorkServingMainThread());
            }
            if (column.depth() > 0) {
                return true;
            }
        }
        return false;
    }

private:
    testing::TemporaryDataHome m_dataHome;
};

TEST_F(NavigationWalkAppTest, EverySidebarPageAndItsFirstDetailOpenTwiceWithoutACrash)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    SQLiteDatabase& database = *container->coreWiring().database();
    testing::fillSmallCatalog(database);
    database.execute(std::string(R"SQL(
INSERT INTO collection_locations (id, parent_id, name, kind, sort_order) VALUES
    ('binder-a', NULL, 'Binder A', 'binder', 1), ('box-1', NULL, 'Box 1', 'box', 2);
INSERT INTO collection_items (id, card_id, quantity, location_id, page, slot, created_at, updated_at) VALUES
    ('copy-1', ')SQL") +
                     Keys::charizard +
                     R"SQL(', 2, 'binder-a', 1, 1, '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z'),
    ('copy-2', ')SQL" +
                     Keys::pikachuBase +
                     R"SQL(', 1, 'box-1', NULL, NULL, '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z');
)SQL");

    // A question or a menu a click opens is closed again, so the walk never waits on one.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    });
    closer.start(50);

    DesktopWorkspace workspace;
    auto view = std::make_unique<DesktopRootView>(&workspace, container->coreWiring().notifications(),
                                                  container->rootServices());
    view->resize(1440, 900);
    view->show();
    DesktopDetailColumn& column = view->detailColumn();
    std::vector<DesktopDestination> opened;
    for (const DesktopDestination destination : allDesktopDestinations) {
        view->sidebar().row(destination)->click();
        ASSERT_EQ(workspace.destination(), destination);
        // The page's first load, and whatever it starts in turn, ends before its items are looked for.
        ASSERT_TRUE(testing::settleStartedWorkServingMainThread()) << toString(destination);
        // Storage's locations must open: its page is given time to load them, however busy the machine.
        const bool mustOpen = destination == DesktopDestination::storage;
        for (int round = 0; round < 2; ++round) {
            const bool openedOne =
                mustOpen ? QTest::qWaitFor([&] { return openFirstDetail(column); }, 10000) : openFirstDetail(column);
            if (!openedOne) {
                break;
            }
            opened.push_back(destination);
            ASSERT_NE(column.currentPage(), nullptr) << toString(destination);
            // The detail loads in full before it is left, and is gone in full before the page is walked again.
            ASSERT_TRUE(testing::settleStartedWorkServingMainThread()) << toString(destination);
            while (column.depth() > 0) {
                column.goBack();
            }
            ASSERT_TRUE(testing::settleStartedWorkServingMainThread()) << toString(destination);
        }
        ASSERT_EQ(column.depth(), 0) << toString(destination);
    }
    // Storage's locations at least open their pages, both times.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), DesktopDestination::storage), 2);
    view.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return container.use_count() == 1; }, 30000)) << container.use_count();
}

} // namespace
} // namespace tessavane
