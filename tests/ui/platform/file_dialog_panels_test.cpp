/*
 * Drives real Qt file dialogs from a test and checks the paths the panels return, plus the name
 * patterns and extensions derived from content types. Each panel call blocks until its dialog
 * closes, so the handler that will fill in or reject the dialog has to be armed before the call.
 * The handler also inspects how the dialog was set up. A rejected dialog comes back as an empty
 * optional.
 */
#include "support/test_environment.h"
#include "support/when_dialog_opens.h"
#include "ui/platform/file_dialog_panels.h"

#include <QApplication>
#include <QFileDialog>

#include <functional>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(FileContentTypeTest, PatternsInTheTypesOrderEachOnce)
{
    using enum FileContentType;
    // A folder has no file name pattern, so it adds nothing to the filter and has no preferred
    // extension.
    EXPECT_EQ(fileNamePatterns({json, folder}), QStringList{QStringLiteral("*.json")});
    EXPECT_EQ(fileNamePatterns({commaSeparatedText, json}),
              (QStringList{QStringLiteral("*.csv"), QStringLiteral("*.json")}));
    const QStringList images = fileNamePatterns({jpeg, png, heic, webp, image});
    // One type can give several patterns, as jpeg gives two. The first six are pinned in order;
    // what the general image type adds after them is checked only by the presence of gif.
    EXPECT_EQ(images.mid(0, 6),
              (QStringList{QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
                           QStringLiteral("*.heic"), QStringLiteral("*.heif"), QStringLiteral("*.webp")}));
    QStringList unique = images;
    // removeDuplicates returns how many entries it removed, so 0 proves that image did not repeat
    // the patterns of the types before it.
    EXPECT_EQ(unique.removeDuplicates(), 0);
    EXPECT_TRUE(images.contains(QStringLiteral("*.gif")));
    EXPECT_EQ(preferredExtension(json), QStringLiteral("json"));
    EXPECT_EQ(preferredExtension(commaSeparatedText), QStringLiteral("csv"));
    EXPECT_TRUE(preferredExtension(folder).isEmpty());
}

using tessavane::testing::typeIntoFileDialogAndConfirm;
using tessavane::testing::whenDialogOpens;

class FileDialogPanelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder and the file must exist on disk before a dialog can pick them as existing
        // entries.
        std::filesystem::create_directories(root / "backup");
        tessavane::testing::writeFile(root / "collection.json", "{}");
    }

    static QString qt(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

    tessavane::testing::TemporaryDirectory root;
    FileDialogPanels panels;
};

TEST_F(FileDialogPanelsTest, OpenTakesAFolderOnlyWhenAllowed)
{
    using FileContentType::folder, FileContentType::json;
    whenDialogOpens<QFileDialog>([&](QFileDialog& dialog) {
        // The mode stays ExistingFile even when folders are allowed, and the name filter lists
        // only json; the folder is still accepted when its name is typed.
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("*.json")});
        typeIntoFileDialogAndConfirm(dialog, qt(root.path()), QStringLiteral("backup"));
    });
    EXPECT_EQ(panels.openFile({json, folder}, true), root / "backup");

    whenDialogOpens<QFileDialog>([&](QFileDialog& dialog) {
        typeIntoFileDialogAndConfirm(dialog, qt(root.path()), QStringLiteral("collection.json"));
    });
    EXPECT_EQ(panels.openFile({json, folder}, true), root / "collection.json");

    // The handler is armed anew for each dialog.
    whenDialogOpens<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(panels.openFile({json}, false), std::nullopt);
}

TEST_F(FileDialogPanelsTest, SaveProposesTheNameAndReturnsWhatTheUserConfirmed)
{
    whenDialogOpens<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        const QStringList proposed = dialog.selectedFiles();
        // The size is asserted first because front() on an empty list is undefined.
        ASSERT_EQ(proposed.size(), 1);
        // Only the end of the path is compared, since the dialog's starting directory is not fixed
        // by the test.
        EXPECT_TRUE(proposed.front().endsWith(QStringLiteral("/tessavane-collection.json")));
        typeIntoFileDialogAndConfirm(dialog, qt(root / "backup"), QStringLiteral("renamed.json"));
    });
    // Both the folder and the name differ from the proposal, so a panel that returned its own
    // suggestion would fail.
    EXPECT_EQ(panels.saveFile("tessavane-collection.json", FileContentType::json), root / "backup" / "renamed.json");
}

TEST_F(FileDialogPanelsTest, ChooseDirectoryReturnsAFolderOrNothing)
{
    whenDialogOpens<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
        typeIntoFileDialogAndConfirm(dialog, qt(root.path()), QStringLiteral("backup"));
    });
    EXPECT_EQ(panels.chooseDirectory(), root / "backup");

    whenDialogOpens<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(panels.chooseDirectory(), std::nullopt);
}

} // namespace
} // namespace tessavane
