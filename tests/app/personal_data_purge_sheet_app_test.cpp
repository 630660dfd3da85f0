/*
 * Bootstraps the application's services on a temporary data home, gives them one collection photo
 * and one scan, and drives the erase sheet over them by clicking its widgets. The sheet gets its
 * purge dependencies from the root services, so the wiring is exercised along with the sheet.
 * Loading and erasing finish later on the event loop, so each stage is waited for before the next
 * click or check. The outcome is read from the disk, the database, the live scan queue and the
 * sheet itself.
 */
#include "app/app_dependencies.h"
#include "data/database/sqlite_database.h"
#include "desktop/desktop_root_services.h"
#include "features/portability/personal_data_purge_sheet.h"
#include "features/scanner/scan_queue_service.h"
#include "services/scanning/scan_persistence_service.h"
#include "support/answering_confirming.h"
#include "support/temporary_data_home.h"
#include "support/test_environment.h"
#include "ui/components/user_confirming.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

std::vector<std::uint8_t> photoBytes()
{
    // Encoded in memory, so the scan starts from real JPEG bytes without needing an image file.
    QImage image(60, 84, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return {bytes.begin(), bytes.end()};
}

class PersonalDataPurgeSheetAppTest : public ::testing::Test {
protected:
    testing::TemporaryDataHome folder;
};

TEST_F(PersonalDataPurgeSheetAppTest, TheWindowsServicesOpenTheEraseSheetWhichErasesTheCollectionsFilesAndScans)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    const auto photo = container->coreWiring().storageRoot() / "Images/Collection/photo.jpg";
    // Only the file's existence is checked later, so its content need not be an image.
    testing::writeFile(photo, "x");
    container->scanningWiring().scanPersistence()->beginScan(photoBytes());
    // The scan was begun through the persistence service, so the queue is reloaded before its
    // items are counted.
    QCoro::waitFor(container->scanningWiring().scanQueue()->refresh());
    ASSERT_EQ(container->scanningWiring().scanQueue()->items().size(), 1u);

    const DesktopRootServices services = container->rootServices();
    ASSERT_TRUE(services.personalDataPurge);
    QWidget window;
    window.show();
    auto confirming = std::make_shared<testing::AnsweringConfirming>();
    // The QPointer turns null when the sheet is deleted, which the last check waits for.
    QPointer<PersonalDataPurgeSheet> sheet =
        PersonalDataPurgeSheet::present(&window, {*services.personalDataPurge, nullptr, confirming});
    // The model may not exist yet when the sheet is presented, so the reference below is taken
    // only after this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->page().model() && sheet->page().model()->preview(); }));
    PersonalDataPurgeViewModel& model = *sheet->page().model();
    EXPECT_EQ(model.preview()->counts.scanRecords, 1);

    sheet->findChild<QCheckBox*>("personalData.acknowledge")->click();
    sheet->findChild<QPushButton*>("personalData.confirm")->click();
    EXPECT_EQ(confirming->asked.size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isWorking(); }));
    ASSERT_TRUE(model.result());
    EXPECT_TRUE(model.result()->databasePurgeSucceeded);
    EXPECT_FALSE(std::filesystem::exists(photo));
    EXPECT_EQ(container->coreWiring().database()->scalarInt("SELECT COUNT(*) FROM scan_history;"), 0);
    // The test does not refresh the queue again, so an empty list means the purge reached the live
    // queue as well as the table.
    EXPECT_TRUE(container->scanningWiring().scanQueue()->items().empty());
    EXPECT_TRUE(sheet->findChild<QWidget*>("personalData.result.summary")->isVisibleTo(sheet));

    sheet->findChild<QPushButton*>("personalData.done")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }));
}

} // namespace
} // namespace tessavane
