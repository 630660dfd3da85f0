#include "app/app_dependencies.h"
#include "data/support/catalog_fixture.h"
#include "desktop/desktop_detail_column.h"
#include "desktop/desktop_root_services.h"
#include "desktop/desktop_root_view.h"
#include "desktop/desktop_workspace.h"
#include "desktop/unbuilt_destination_page.h"
#include "features/card_details/card_details_view.h"
#include "features/decks/decks_dashboard_view.h"
#include "features/decks/decks_dashboard_view_model.h"
#include "support/test_environment.h"

#include <QCoroTask>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

#include <cstdlib>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace ScreenKeys = testing::CatalogFixtureKeys;

class DeckScreensAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_DATA_HOME");
        m_previousDataHome = previous ? previous : "";
        setenv("XDG_DATA_HOME", (m_folder.path() / "data").c_str(), 1);
    }
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        setenv("XDG_DATA_HOME", m_previousDataHome.c_str(), 1);
    }

private:
    testing::TemporaryDirectory m_folder;
    std::string m_previousDataHome;
};

TEST_F(DeckScreensAppTest, TheDecksEntryAndTheCardPagesBuildAroundLinkShowTheDecksPage)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    testing::fillSmallCatalog(*container->database());
    DesktopWorkspace workspace;
    auto view = std::make_unique<DesktopRootView>(&workspace, container->rootServices());
    view->resize(1400, 1000);
    view->show();
    DesktopDetailColumn& column = view->detailColumn();

    workspace.setDestination(DesktopDestination::decks);
    ASSERT_TRUE(QTest::qWaitFor([&] { return column.rootPage() != nullptr; }, 10000));
    EXPECT_EQ(qobject_cast<UnbuiltDestinationPage*>(column.rootPage()), nullptr);
    EXPECT_NE(column.rootPage()->findChild<QWidget*>("decks.root"), nullptr);

    workspace.setShowCardDetail(CardID(ScreenKeys::charizard));
    const auto buildAround = [&]() -> QPushButton* {
        auto* page = qobject_cast<CardDetailsView*>(column.currentPage());
        return page ? page->findChild<QPushButton*>("cardDetails.buildAround") : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return buildAround() != nullptr; }, 10000));
    QTest::mouseClick(buildAround(), Qt::LeftButton);
    const auto decksPage = [&] { return qobject_cast<DecksDashboardView*>(column.currentPage()); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return decksPage() != nullptr; }, 10000));
    ASSERT_NE(decksPage()->model(), nullptr);
    EXPECT_EQ(decksPage()->model()->buildAroundCardID(), CardID(ScreenKeys::charizard));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return decksPage() && decksPage()->findChild<QWidget*>("decks.buildAroundCard") != nullptr; }, 10000));
}

} // namespace
} // namespace tessavane
