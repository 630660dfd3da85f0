#include "desktop/desktop_file_panels.h"
#include "desktop/desktop_restore_confirmation.h"
#include "support/test_environment.h"
#include "ui/localization/localized_text.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Acts on the modal dialog of type T once it is open, as the user would, and again while it stays open: a file
// dialog still listing its folder on a busy machine can refuse an answer naming files it has not listed yet.
template <typename T> void whenDialogOpens(std::function<void(T&)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, act = std::move(act), acted = QPointer<T>(), hasActed = false]() mutable {
                         auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
                         if (hasActed && (!acted || dialog != acted)) {
                             timer->stop();
                             timer->deleteLater();
                             return;
                         }
                         if (dialog) {
                             acted = dialog;
                             hasActed = true;
                             act(*dialog);
                         }
                     });
    timer->start();
}

QString qt(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

TEST(DesktopFileDialogPanelsTest, PicturePanelTakesOneOrSeveralPicturesAndNothingWhenCancelled)
{
    tessavane::testing::TemporaryDirectory root;
    for (const char* name : {"a.jpg", "b.png", "c.heic"}) {
        tessavane::testing::writeFile(root / name, "x");
    }
    DesktopFileDialogPanels panels;

    whenDialogOpens<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog.windowTitle(), localizedText("desktop.choose_images"));
        const QString filter = dialog.nameFilters().join(QLatin1Char(' '));
        for (const char* pattern : {"*.jpg", "*.jpeg", "*.png", "*.heic", "*.JPG", "*.JPEG", "*.PNG", "*.HEIC"}) {
            EXPECT_TRUE(filter.contains(QLatin1String(pattern))) << pattern;
        }
        EXPECT_FALSE(filter.contains(QLatin1String("*.webp")));
        dialog.setDirectory(qt(root.path()));
        dialog.selectFile(QStringLiteral("\"a.jpg\" \"b.png\""));
        static_cast<QDialog&>(dialog).accept();
    });
    const auto several = panels.openImages(true);
    EXPECT_EQ(several.size(), 2U);

    whenDialogOpens<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        dialog.setDirectory(qt(root.path()));
        dialog.selectFile(qt(root / "c.heic"));
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(panels.openImages(false), std::vector<std::filesystem::path>{root / "c.heic"});

    whenDialogOpens<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_TRUE(panels.openImages(true).empty());
}

TEST(MessageBoxDesktopRestoreConfirmationTest, ReturnConfirmsAndEscapeCancels)
{
    MessageBoxDesktopRestoreConfirmation confirmation;
    whenDialogOpens<QMessageBox>([](QMessageBox& alert) {
        EXPECT_EQ(alert.icon(), QMessageBox::Warning);
        EXPECT_EQ(alert.text(), localizedText("intelligence.restore_confirm_title"));
        EXPECT_EQ(alert.informativeText(), localizedText("intelligence.restore_confirm_message"));
        ASSERT_EQ(alert.buttons().size(), 2);
        QTest::keyClick(&alert, Qt::Key_Return);
    });
    EXPECT_TRUE(confirmation.confirmRestore());

    whenDialogOpens<QMessageBox>([](QMessageBox& alert) { QTest::keyClick(&alert, Qt::Key_Escape); });
    EXPECT_FALSE(confirmation.confirmRestore());
}

} // namespace
} // namespace tessavane
