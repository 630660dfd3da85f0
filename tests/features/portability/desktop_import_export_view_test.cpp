#include "features/portability/desktop_import_export_view.h"
#include "features/portability/desktop_portability_screens.h"
#include "features/portability/export_collection_view.h"
#include "features/portability/import_collection_view.h"
#include "ui/settings/tz_desktop_settings_components.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Arrangement = DesktopImportExportView::Arrangement;

TEST(DesktopImportExportViewTest, ArrangementAndReadableWidthRules)
{
    struct Case {
        double offered, importWidth, exportWidth;
        Arrangement expected;
    };
    const Case arrangements[] = {
        {628, 300, 300, Arrangement::sideBySide},
        {627, 300, 300, Arrangement::stacked},
        {1000, 950, 50, Arrangement::stacked},
        {0, 0, 0, Arrangement::stacked},
    };
    for (const Case& c : arrangements) {
        EXPECT_EQ(DesktopImportExportView::arrangement(c.offered, c.importWidth, c.exportWidth), c.expected)
            << c.offered << " " << c.importWidth << " " << c.exportWidth;
    }
    const std::pair<double, double> widths[] = {{500, 500}, {1080, 1080}, {1600, 1080}, {-5, 0}};
    for (const auto& [available, readable] : widths) {
        EXPECT_EQ(DesktopImportExportView::readablePageWidth(available), readable) << available;
    }
}

// A screen of a fixed ideal width, so the arrangement depends on the window width only.
QWidget* fixedScreen(QWidget* parent, const char* name)
{
    auto* screen = new QLabel(name, parent);
    screen->setObjectName(name);
    screen->setMinimumWidth(260);
    return screen;
}

class DesktopImportExportPageTest : public ::testing::Test {
protected:
    ~DesktopImportExportPageTest() override
    {
        DesktopPortabilityScreens::setImportFactory({});
        DesktopPortabilityScreens::setExportFactory({});
    }

    void show(int width)
    {
        view.resize(width, 700);
        view.show();
        QApplication::processEvents();
        QApplication::sendPostedEvents();
    }

    DesktopImportExportView view;
};

TEST_F(DesktopImportExportPageTest, TheScreensWithoutServicesFillBothSlotsUntilRegistered)
{
    show(900);
    const auto* import = view.findChild<ImportCollectionView*>("import.root");
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->model(), nullptr);
    const auto* exported = view.findChild<ExportCollectionView*>("export.root");
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(exported->model(), nullptr);

    DesktopPortabilityScreens::setImportFactory([](QWidget* parent) { return fixedScreen(parent, "import.screen"); });
    DesktopImportExportView registered;
    EXPECT_NE(registered.findChild<QWidget*>("import.screen"), nullptr);
    EXPECT_EQ(registered.findChild<ImportCollectionView*>("import.root"), nullptr);
    EXPECT_NE(registered.findChild<ExportCollectionView*>("export.root"), nullptr);
}

TEST_F(DesktopImportExportPageTest, WideWindowShowsOneRowImportFirstNarrowStacksImportFirst)
{
    show(1400);
    const QWidget* import = view.importSection();
    const QWidget* exported = view.exportSection();
    ASSERT_EQ(view.currentArrangement(), Arrangement::sideBySide);
    EXPECT_EQ(import->y(), exported->y());
    EXPECT_LT(import->geometry().right(), exported->x());
    // The padded block stays at most the readable width, at the leading edge.
    EXPECT_EQ(import->x(), DesktopImportExportView::padding);
    EXPECT_LE(exported->geometry().right(), 1080 - DesktopImportExportView::padding);

    show(import->sizeHint().width() + exported->sizeHint().width());
    ASSERT_EQ(view.currentArrangement(), Arrangement::stacked);
    EXPECT_EQ(import->x(), exported->x());
    EXPECT_LT(import->geometry().bottom(), exported->y());
    EXPECT_GT(import->width(), exported->sizeHint().width());
}

TEST_F(DesktopImportExportPageTest, LongIntroductionsWrapInsideTheirCard)
{
    show(420);
    const auto* intro = view.findChild<QLabel*>("desktop.importExport.import.intro");
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->wordWrap());
    EXPECT_LE(intro->width(), view.importSection()->width());
    EXPECT_GE(intro->height(), intro->heightForWidth(intro->width()));
    EXPECT_GT(intro->height(), intro->fontMetrics().height());
}

TEST_F(DesktopImportExportPageTest, StackedCardsTallerThanTheWindowScroll)
{
    view.resize(420, 160);
    view.show();
    QApplication::processEvents();
    ASSERT_EQ(view.currentArrangement(), Arrangement::stacked);
    const auto* scroll = view.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height());
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace tessavane
