/*
 * Clicks a photo button against a fake file panel and checks what reaches its data action. A click
 * asks the panel for a path, reads that file and passes the bytes on; with no path or no readable
 * file the action is not called. The fixture holds the panel and the list of received bytes, so it
 * must outlive each button. The last test covers only the button's texts, icon and object name.
 */
#include "support/started_work.h"
#include "support/test_environment.h"
#include "ui/platform/personal_photo_button.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Stands in for the real dialogs: it records what was asked and returns the preset answer at once.
// An answer left unset acts as a cancelled dialog.
class personalPhotoButtonFakeFilePanels : public TessavaneFilePanels {
public:
    std::optional<std::filesystem::path> openFile(const std::vector<FileContentType>& types, bool directories) override
    {
        requestedTypes = types;
        allowedDirectories = directories;
        ++opened;
        return answer;
    }
    std::optional<std::filesystem::path> saveFile(const std::string&, FileContentType) override { return {}; }
    std::optional<std::filesystem::path> chooseDirectory() override { return {}; }

    std::optional<std::filesystem::path> answer;
    std::vector<FileContentType> requestedTypes;
    // Starts as true so that a later false can only have come from the button's call.
    bool allowedDirectories = true;
    int opened = 0;
};

class PersonalPhotoButtonTest : public ::testing::Test {
protected:
    PersonalPhotoButton::DataAction recorder()
    {
        // The action is a coroutine because the button expects a task, but it finishes without
        // waiting. It captures the fixture through this.
        return [this](QByteArray bytes) -> QCoro::Task<void> {
            received.push_back(std::move(bytes));
            co_return;
        };
    }

    tessavane::testing::TemporaryDirectory files;
    personalPhotoButtonFakeFilePanels panels;
    std::vector<QByteArray> received;
};

TEST_F(PersonalPhotoButtonTest, PassesTheChosenFilesBytesUnchanged)
{
    // The length 21 is 8 leading bytes, 12 characters of text and the literal's closing zero byte.
    // Giving it explicitly keeps that zero in the string, so a reader that stops at zero or
    // converts line endings would be caught.
    const std::string contents("\x89PNG\r\n\x1a\n not checked", 21);
    tessavane::testing::writeFile(files / "photo.png", contents);
    panels.answer = files / "photo.png";
    PersonalPhotoButton button(panels, QStringLiteral("Add Photo"), std::nullopt, std::nullopt, std::nullopt,
                               recorder());
    button.click();

    using enum FileContentType;
    EXPECT_EQ(panels.requestedTypes, (std::vector{jpeg, png, heic, webp, image}));
    EXPECT_FALSE(panels.allowedDirectories);
    // There is no wait after the click, so the bytes must have been delivered by the time click
    // returns.
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received.front(), QByteArray::fromStdString(contents));
}

TEST_F(PersonalPhotoButtonTest, CancelledPanelOrVanishedFileCallsNothing)
{
    PersonalPhotoButton button(panels, QStringLiteral("Add Photo"), std::nullopt, std::nullopt, std::nullopt,
                               recorder());
    button.click();
    // This file is never written, so the panel gives a path that cannot be read.
    panels.answer = files / "gone.jpg";
    button.click();
    // Work still pending is run to its end first; otherwise a late call to the action could slip
    // past the empty check.
    tessavane::testing::settleStartedWork();
    EXPECT_EQ(panels.opened, 2);
    EXPECT_TRUE(received.empty());
}

TEST_F(PersonalPhotoButtonTest, LabelTooltipIdentifierAndFace)
{
    struct Case {
        std::optional<QString> systemImage;
        std::optional<QString> accessibilityTitle;
        std::optional<QString> identifier;
        QString spoken;
        QString objectName;
    };
    // The spoken text is the accessibility title if there is one, else the visible label. A
    // missing identifier and an empty one both leave the object name empty.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Add Photo"), QString()},
        {std::nullopt, std::nullopt, QString(), QStringLiteral("Add Photo"), QString()},
        {QStringLiteral("photo"), QStringLiteral("Add your photo"), QStringLiteral("card.photo.add"),
         QStringLiteral("Add your photo"), QStringLiteral("card.photo.add")},
    };
    for (const auto& entry : cases) {
        PersonalPhotoButton button(panels, QStringLiteral("Add Photo"), entry.systemImage, entry.accessibilityTitle,
                                   entry.identifier, recorder());
        EXPECT_EQ(button.accessibleName(), entry.spoken);
        EXPECT_EQ(button.toolTip(), entry.spoken);
        EXPECT_EQ(button.text(), QStringLiteral("Add Photo"));
        EXPECT_EQ(button.icon().isNull(), !entry.systemImage.has_value());
        EXPECT_EQ(button.objectName(), entry.objectName);
    }
}

} // namespace
} // namespace tessavane
