/*
 * Drives a modal file dialog and a message box through the calls that open them. A handler is
 * registered with whenDialogOpens before each call, because the call returns its answer only after
 * the dialog has closed, so the handler must act on the dialog meanwhile.
 */
#include "desktop/desktop_file_panels.h"
#include "desktop/desktop_restore_confirmation.h"
#include "support/test_environment.h"
#include "support/when_dialog_opens.h"
#include "ui/localization/localized_text.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using tessavane::testing::typeIntoFileDialogAndConfirm;
using tessavane::testing::whenDialogOpens;

QString qt(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

TEST(DesktopFileDialogPanelsTest, PicturePanelTakesOneOrSeveralPicturesAndNothingWhenCancelled)
{
    tessavane::testing::TemporaryDirectory root;
    for (const char* name : {"a.jpg", "b.png", "c.heic"}) {
        // An existing-file dialog refuses names that are not on disk, so the files come first.
        // Their content is no picture, and the paths are returned all the same.
        tessavane::testing::writeFile(root / name, "x");
    }
    DesktopFileDialogPanels panels;

    whenDialogOpens<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog.windowTitle(), localizedText("desktop.choose_images"));
        const QString filter = dialog.nameFilters().join(QLatin1Char(' '));
        // Both spellings are needed because some platforms match name filters case-sensitively.
        for (const char* pattern : {"*.jpg", "*.jpeg", "*.png", "*.heic", "*.JPG", "*.JPEG", "*.PNG", "*.HEIC"}) {
            EXPECT_TRUE(filter.contains(QLatin1String(pattern))) << pattern;
        }
        EXPECT_FALSE(filter.contains(QLatin1String("*.webp")));
        // Quotes separate several names typed into one field, so this text selects two files.
        typeIntoFileDialogAndConfirm(dialog, qt(root.path()), QStringLiteral("\"a.jpg\" \"b.png\""));
    });
    const auto several = panels.openImages(true);
    EXPECT_EQ(several.size(), 2U);

    whenDialogOpens<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        typeIntoFileDialogAndConfirm(dialog, qt(root.path()), QStringLiteral("c.heic"));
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
        // The key goes to the box and not to a button, so this also fixes which button is the
        // default one.
        QTest::keyClick(&alert, Qt::Key_Return);
    });
    EXPECT_TRUE(confirmation.confirmRestore());

    // Escape has to end in the cancelling answer, hence false below.
    whenDialogOpens<QMessageBox>([](QMessageBox& alert) { QTest::keyClick(&alert, Qt::Key_Escape); });
    EXPECT_FALSE(confirmation.confirmRestore());
}

} // namespace
} // namespace tessavane
