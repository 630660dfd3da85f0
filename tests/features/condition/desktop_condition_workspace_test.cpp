#include "data/repositories/sqlite_collection_repository.h"
#include "features/condition/condition_analysis_results_view.h"
#include "features/condition/condition_image_intake.h"
#include "features/condition/condition_page_fixture.h"
#include "features/condition/desktop_condition_workspace.h"
#include "features/condition/desktop_image_drop_zone.h"
#include "ui/buttons/tz_buttons.h"
#include "ui/localization/localized_text.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QThreadPool>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

using testing::conditionEventually;
using testing::conditionTestPNG;
using testing::ScriptedConditionAnalysis;
using State = DesktopConditionWorkspace::ResultsState;

// Drags `data` onto `target` and drops it there, as the window would; whether the drop was taken.
bool conditionDrop(QWidget* target, QMimeData& data)
{
    // The enter event has to precede the drop, because Qt passes a drop to a widget that accepted
    // the drag entering it. Both events merely point to `data`, so it must live until the function
    // returns.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

class DesktopConditionWorkspaceTest : public ::testing::Test {
protected:
    // A gated analysis left waiting by a failed expectation would hold its worker for ever.
    void TearDown() override
    {
        if (analysis) {
            analysis->release();
        }
        QThreadPool::globalInstance()->waitForDone();
    }

    DesktopConditionWorkspace& showPage(bool gated = false, bool withServices = true)
    {
        analysis = std::make_shared<ScriptedConditionAnalysis>(gated);
        DesktopConditionWorkspace::Environment environment;
        // Without dependencies the page has no model, and the wait for the copies below is skipped
        // as well.
        if (withServices) {
            environment.dependencies = DesktopConditionDependencies{collection.repository->collection(), analysis};
        }
        environment.openImages = [this](bool multiple) {
            // The page asks for a single file. This is an EXPECT because ASSERT macros need a
            // function that returns void, and this lambda returns a value.
            EXPECT_FALSE(multiple);
            ++choices;
            return chosen;
        };
        environment.cropPhoto = [this](QWidget*, QByteArray photo,
                                       const std::function<void(std::optional<QByteArray>)>& cropped) {
            cropsOffered.push_back(photo);
            cropped(cropResult);
        };
        page = std::make_unique<DesktopConditionWorkspace>(std::move(environment));
        page->resize(1100, 900);
        page->show();
        if (withServices) {
            // Three copies in the list mean that the page's own load is over, so tests can rely on
            // the items and on the first selection.
            EXPECT_TRUE(conditionEventually([&] { return page->model() && page->model()->items().size() == 3; }));
        }
        return *page;
    }

    std::filesystem::path writePicture(const char* name, const QByteArray& bytes = conditionTestPNG())
    {
        const auto path = collection.folder / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a caller can drop it. The bytes are PNG data whatever extension the
        // name has.
        std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
        return path;
    }

    // Drops the file on a slot and waits until its reading is over.
    bool dropFile(CardSide side, const std::filesystem::path& file)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        // The result says whether the drop was accepted, not whether the picture was usable:
        // "scan.pdf" gives true and is refused afterwards. The event goes to the empty target even
        // when the slot already shows a card.
        const bool taken = conditionDrop(page->zone(side)->emptyTarget(), data);
        EXPECT_TRUE(conditionEventually([&] { return !page->isTakingImage(); }));
        return taken;
    }

    void analyseAndWait()
    {
        // Meant for an analysis that is not gated; a closed gate would let this wait run out.
        page->analyzeButton()->click();
        ASSERT_TRUE(conditionEventually([&] { return !page->model()->isAnalyzing(); }));
    }

    testing::ConditionCollection collection;
    std::shared_ptr<ScriptedConditionAnalysis> analysis;
    std::vector<std::filesystem::path> chosen;
    int choices = 0;
    std::vector<QByteArray> cropsOffered;
    std::optional<QByteArray> cropResult;
    // Declared last, so it is destroyed first: the page's callbacks use the members above through
    // `this`.
    std::unique_ptr<DesktopConditionWorkspace> page;
};

TEST_F(DesktopConditionWorkspaceTest, WithoutTheApplicationsServicesThePageShowsButDoesNothing)
{
    auto& shown = showPage(false, false);
    EXPECT_EQ(shown.model(), nullptr);
    EXPECT_FALSE(shown.analyzeButton()->isEnabled());
    EXPECT_FALSE(shown.clearAllButton()->isEnabled());
    EXPECT_EQ(shown.footnote()->text(), localizedText("condition.front_required"));
    EXPECT_EQ(shown.resultsState(), State::empty);
    QMimeData data;
    // With services, two files leave a message about single images. Here the drop is refused and
    // the message line stays hidden.
    data.setUrls({QUrl::fromLocalFile("/tmp/a.jpg"), QUrl::fromLocalFile("/tmp/b.jpg")});
    EXPECT_FALSE(conditionDrop(shown.zone(CardSide::front)->emptyTarget(), data));
    EXPECT_TRUE(shown.messageLine()->isHidden());
}

TEST_F(DesktopConditionWorkspaceTest, ThePickerOffersNoSelectionThenTheCopiesAndWritesTheChoiceBack)
{
    auto& shown = showPage();
    QComboBox* picker = shown.itemPicker();
    // One row for no selection and three copies. Row n stands for items()[n - 1], so row 1 is the
    // copy selected by the load and row 3 is items()[2].
    ASSERT_EQ(picker->count(), 4);
    EXPECT_EQ(picker->itemText(0), localizedText("desktop.no_selection"));
    EXPECT_EQ(picker->currentIndex(), 1);
    EXPECT_EQ(picker->itemText(1), QString::fromStdString(shown.model()->items().front().cardName));
    picker->setCurrentIndex(0);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the test emits
    // it.
    emit picker->activated(0);
    EXPECT_FALSE(shown.model()->selectedItemID());
    // The current index is not moved to 3 first, so the page has to take the row from the signal's
    // argument.
    emit picker->activated(3);
    EXPECT_EQ(shown.model()->selectedItemID(), shown.model()->items()[2].item.id);
}

TEST_F(DesktopConditionWorkspaceTest, ADropTakesExactlyOneImageFileOrImageData)
{
    auto& shown = showPage();
    DesktopImageDropZone* front = shown.zone(CardSide::front);
    DesktopImageDropZone* back = shown.zone(CardSide::back);

    // A drag of a file over the empty slot marks it; leaving restores the idle look.
    QMimeData hovering;
    // The test never creates this file; hovering with its URL is enough to mark the slot.
    hovering.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/card.jpg"))});
    QDragEnterEvent entering(QPoint(10, 10), Qt::CopyAction, &hovering, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(front->emptyTarget(), &entering);
    EXPECT_TRUE(front->isTargeted());
    EXPECT_EQ(front->promptLabel()->text(), localizedText("desktop.drop_release_image"));
    QDragLeaveEvent leaving;
    QApplication::sendEvent(front->emptyTarget(), &leaving);
    EXPECT_FALSE(front->isTargeted());
    EXPECT_EQ(front->promptLabel()->text(), localizedText("desktop.drop_zone_prompt"));

    QMimeData two;
    two.setUrls({QUrl::fromLocalFile(QString::fromStdString(writePicture("a.jpg").string())),
                 QUrl::fromLocalFile(QString::fromStdString(writePicture("b.jpg").string()))});
    EXPECT_FALSE(conditionDrop(front->emptyTarget(), two));
    EXPECT_EQ(shown.model()->slotValidationMessage(), localizedText("desktop.drop_single_image_only"));
    EXPECT_FALSE(shown.model()->frontData());
    EXPECT_FALSE(shown.model()->backData());
    EXPECT_EQ(shown.messageLine()->text(), localizedText("desktop.drop_single_image_only"));
    // The refusal happened on the front slot, yet the back slot shows it too: both display the
    // model's one slot message.
    EXPECT_EQ(back->messageLabel()->text(), localizedText("desktop.drop_single_image_only"));

    // Dragged image data, without a file, is re-encoded as "dropped-image.jpg".
    QMimeData image;
    image.setData("image/png", conditionTestPNG(40, 56));
    EXPECT_TRUE(conditionDrop(front->emptyTarget(), image));
    ASSERT_TRUE(conditionEventually([&] { return shown.model()->frontData().has_value(); }));
    EXPECT_EQ(shown.model()->frontFileName(), QStringLiteral("dropped-image.jpg"));
    EXPECT_TRUE(front->showsLoadedCard());
    EXPECT_EQ(front->fileNameLabel()->text(), QStringLiteral("dropped-image.jpg"));
    EXPECT_EQ(front->pixelSizeLabel()->text(), DesktopImageDropZone::pixelSizeText(40, 56));
    // Taking a picture clears the message left by the refused pair of files.
    EXPECT_TRUE(shown.messageLine()->isHidden());
    const auto& bytes = *shown.model()->frontData();
    // JPEG data starts with the bytes FF D8, so the PNG was really converted and not just renamed.
    // The cast matters where char is signed, since 0xFF would otherwise compare as -1.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);

    // A file in capitals is taken; its picture shows with its name.
    EXPECT_TRUE(dropFile(CardSide::back, writePicture("BACK.JPG", conditionTestPNG(30, 42))));
    EXPECT_EQ(shown.model()->backFileName(), QStringLiteral("BACK.JPG"));
    EXPECT_EQ(back->pixelSizeLabel()->text(), DesktopImageDropZone::pixelSizeText(30, 42));

    // A file of another kind is taken but refused after, in both slots and the action bar; nothing changes.
    const auto before = shown.model()->backData();
    EXPECT_TRUE(dropFile(CardSide::back, writePicture("scan.pdf")));
    EXPECT_EQ(shown.model()->slotValidationMessage(), localizedText("desktop.invalid_file_type"));
    EXPECT_EQ(front->messageLabel()->text(), localizedText("desktop.invalid_file_type"));
    EXPECT_EQ(shown.model()->backData(), before);

    QMimeData text;
    text.setText(QStringLiteral("not a picture"));
    // A filled slot has a drop target of its own, which refuses plain text as well.
    EXPECT_FALSE(conditionDrop(back->loadedCard(), text));

    // A picture's name on bytes that are none is refused with the same words, and the slot keeps its picture.
    const auto broken = collection.folder / "broken.jpg";
    std::ofstream(broken, std::ios::binary) << "not a picture at all";
    EXPECT_EQ(ConditionImageIntake::readFile(broken).refusal, ConditionImageIntake::Refusal::invalidFileType);
    // The PDF has already left the very same words. Without this reset the wait below would
    // succeed at once on the old message.
    shown.model()->setSlotValidationMessage(std::nullopt);
    EXPECT_TRUE(dropFile(CardSide::back, broken));
    ASSERT_TRUE(conditionEventually([&] { return shown.model()->slotValidationMessage().has_value(); }));
    EXPECT_EQ(shown.model()->slotValidationMessage(), localizedText("desktop.invalid_file_type"));
    EXPECT_EQ(shown.model()->backData(), before);
    EXPECT_TRUE(back->showsLoadedCard());
}

TEST_F(DesktopConditionWorkspaceTest, AFileAboveTheSizeCapIsRefusedUnread)
{
    auto& shown = showPage();
    // Sparse: as large as the cap and one byte, without taking the space.
    const auto large = collection.folder / "huge.jpg";
    // The temporary stream closes the file here, before resize_file extends it. The name ends in
    // .jpg so that the size is the sole ground for refusal.
    std::ofstream(large, std::ios::binary).put('x');
    std::filesystem::resize_file(large, ConditionImageIntake::maximumImageBytes + 1);
    EXPECT_EQ(ConditionImageIntake::readFile(large).refusal, ConditionImageIntake::Refusal::tooLarge);

    chosen = {large};
    shown.zone(CardSide::front)->emptyTarget()->setFocus();
    QTest::mouseClick(shown.zone(CardSide::front)->emptyTarget(), Qt::LeftButton);
    ASSERT_TRUE(conditionEventually([&] { return shown.model()->slotValidationMessage().has_value(); }));
    EXPECT_EQ(shown.model()->slotValidationMessage(), localizedText("condition.image_too_large"));
    EXPECT_FALSE(shown.model()->frontData());

    // Cancelling the panel changes nothing.
    chosen.clear();
    // An empty choice starts no reading, so isTakingImage is already false when the call returns
    // and no wait is needed.
    shown.chooseImage(CardSide::front);
    EXPECT_FALSE(shown.isTakingImage());
    EXPECT_FALSE(shown.model()->frontData());
}

TEST_F(DesktopConditionWorkspaceTest, AnalyzeRunsOnceAtATimeAndTheResultFollowsTheFrontImage)
{
    auto& shown = showPage(true);
    EXPECT_FALSE(shown.analyzeButton()->isEnabled());
    // A back photo alone enables Clear all but not Analyze, and the footnote still asks for the
    // front.
    dropFile(CardSide::back, writePicture("back.png"));
    EXPECT_FALSE(shown.analyzeButton()->isEnabled());
    EXPECT_TRUE(shown.clearAllButton()->isEnabled());
    EXPECT_EQ(shown.footnote()->text(), localizedText("condition.front_required"));
    shown.model()->remove(CardSide::back);

    dropFile(CardSide::front, writePicture("front.png"));
    // The footnote follows the slots: front required without a front, back recommended with the
    // front alone, hidden once both are filled and a result is shown.
    EXPECT_EQ(shown.footnote()->text(), localizedText("condition.back_recommended"));
    ASSERT_TRUE(shown.analyzeButton()->isEnabled());
    EXPECT_TRUE(shown.reanalyzeButton()->isHidden());

    shown.analyzeButton()->click();
    // The state changes within the click itself, so this is checked without waiting; the gate
    // keeps it from moving on.
    EXPECT_EQ(shown.resultsState(), State::analyzing);
    EXPECT_FALSE(shown.analyzeButton()->isEnabled());
    // Return starts nothing while a run is in progress; Clear all and the slots stay usable.
    QTest::keyClick(&shown, Qt::Key_Return);
    EXPECT_TRUE(shown.clearAllButton()->isEnabled());
    analysis->release();
    ASSERT_TRUE(conditionEventually([&] { return shown.resultsState() == State::results; }));
    // One call in total proves that the Return key pressed during the run started nothing.
    EXPECT_EQ(analysis->calls().size(), 1u);
    ASSERT_NE(shown.resultsView(), nullptr);
    EXPECT_FALSE(shown.reanalyzeButton()->isHidden());
    EXPECT_TRUE(shown.reanalyzeButton()->isEnabled());

    // A back photo keeps the result; a new front photo removes it.
    dropFile(CardSide::back, writePicture("back.png"));
    EXPECT_EQ(shown.resultsState(), State::results);
    EXPECT_TRUE(shown.footnote()->isHidden());
    dropFile(CardSide::front, writePicture("front2.png", conditionTestPNG(50, 70)));
    EXPECT_EQ(shown.resultsState(), State::empty);
    EXPECT_TRUE(shown.reanalyzeButton()->isHidden());

    // Return starts an analysis like the button.
    QApplication::setActiveWindow(&shown);
    shown.zone(CardSide::front)->setFocus();
    QTest::keyClick(shown.zone(CardSide::front), Qt::Key_Return);
    // The gate released earlier stays open, so this second run ends without another release().
    ASSERT_TRUE(conditionEventually([&] { return shown.resultsState() == State::results; }));
    EXPECT_EQ(analysis->calls().size(), 2u);
    // Undone so that no later test starts with this page as the active window.
    QApplication::setActiveWindow(nullptr);
}

TEST_F(DesktopConditionWorkspaceTest, WithoutACardOutlineThePageSaysSoAndOffersAnotherPhotoOrACrop)
{
    auto& shown = showPage();
    analysis->setFindsCard(false);
    const auto photo = conditionTestPNG(80, 60);
    dropFile(CardSide::front, writePicture("scene.png", photo));
    analyseAndWait();
    ASSERT_EQ(shown.resultsState(), State::noCard);
    EXPECT_EQ(shown.resultsView(), nullptr);
    auto* another = shown.findChild<QPushButton*>("condition.noCard.choose");
    auto* crop = shown.findChild<QPushButton*>("condition.noCard.crop");
    ASSERT_NE(another, nullptr);
    ASSERT_NE(crop, nullptr);

    // `chosen` is empty, so the panel is opened and counted but acts as cancelled, and the front
    // photo stays.
    another->click();
    EXPECT_EQ(choices, 1);
    // A crop the editor cancelled changes nothing.
    crop->click();
    // The crop editor is given the photo exactly as the model holds it.
    ASSERT_EQ(cropsOffered.size(), 1u);
    EXPECT_EQ(cropsOffered.front(), shown.model()->frontData());
    EXPECT_EQ(shown.resultsState(), State::noCard);

    // A crop to the card is analysed with its frame as the outline, and graded.
    cropResult = conditionTestPNG(63, 88);
    // Looked up again, so the test does not depend on the page having kept the same button since
    // the last click. Accepting the crop starts the analysis by itself; Analyze is not clicked.
    shown.findChild<QPushButton*>("condition.noCard.crop")->click();
    ASSERT_TRUE(conditionEventually([&] { return shown.resultsState() == State::results; }));
    EXPECT_TRUE(shown.model()->frontIsCardCrop());
    EXPECT_EQ(shown.model()->frontData(), cropResult);
    // The first photo and the accepted crop make two calls; the cancelled crop adds none.
    ASSERT_EQ(analysis->calls().size(), 2u);
    EXPECT_TRUE(analysis->calls().back().session.frontFrames.back().didDetectQuad);
}

TEST_F(DesktopConditionWorkspaceTest, AFrontReplacedWhileAnalysingGetsNoResultFromThatRun)
{
    auto& shown = showPage(true);
    dropFile(CardSide::front, writePicture("front.png"));
    shown.analyzeButton()->click();
    // The run must have taken the first photo before the second is dropped, otherwise it might
    // analyse the new one and rightly publish.
    ASSERT_TRUE(conditionEventually([&] { return analysis->calls().size() == 1; }));
    dropFile(CardSide::front, writePicture("other.png", conditionTestPNG(50, 70)));
    analysis->release();
    ASSERT_TRUE(conditionEventually([&] { return !shown.model()->isAnalyzing(); }));
    EXPECT_FALSE(shown.model()->result());
    EXPECT_EQ(shown.resultsState(), State::empty);
    // The new front has no result yet, so the page must be ready to analyse it.
    EXPECT_TRUE(shown.analyzeButton()->isEnabled());
}

TEST_F(DesktopConditionWorkspaceTest, AFailedPhotoShowsTheFailureAndKeepsThePreviousResult)
{
    auto& shown = showPage();
    dropFile(CardSide::front, writePicture("front.png"));
    analyseAndWait();
    ASSERT_EQ(shown.resultsState(), State::results);
    const auto* previous = shown.resultsView();

    analysis->setFails(true);
    // Reanalyze is shown because a result exists. It starts a run on the same front, and its
    // failure must leave that result in place.
    shown.reanalyzeButton()->click();
    ASSERT_TRUE(conditionEventually([&] { return !shown.model()->isAnalyzing(); }));
    EXPECT_EQ(shown.messageLine()->text(), localizedText("condition.analysis_failed"));
    EXPECT_FALSE(shown.messageLine()->isHidden());
    EXPECT_EQ(shown.resultsState(), State::results);
    EXPECT_NE(shown.resultsView(), nullptr);
    static_cast<void>(previous);

    // A slot message takes the line over; Clear all removes both, the images and the result.
    const auto selection = shown.model()->selectedItemID();
    shown.model()->setSlotValidationMessage(localizedText("desktop.invalid_file_type"));
    // Both messages are set now. The line shows the slot message ahead of the failed analysis.
    EXPECT_EQ(shown.messageLine()->text(), localizedText("desktop.invalid_file_type"));
    shown.clearAllButton()->click();
    EXPECT_TRUE(shown.messageLine()->isHidden());
    EXPECT_EQ(shown.resultsState(), State::empty);
    EXPECT_FALSE(shown.zone(CardSide::front)->showsLoadedCard());
    EXPECT_EQ(shown.model()->selectedItemID(), selection);
}

TEST_F(DesktopConditionWorkspaceTest, ANarrowWindowStacksTheResultsBelowTheInput)
{
    auto& shown = showPage();
    shown.resize(1100, 900);
    // Lets the pending resize and layout events run before the arrangement is read. The height
    // stays at 900, so the width alone decides: 1100 gives two columns, 640 a stack.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.columnsSideBySide());
    shown.resize(640, 900);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown.columnsSideBySide());
}

} // namespace
} // namespace tessavane
