#include "features/scanner/create_user_card_view.h"
#include "ui/localization/localized_text.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoroFuture>
#include <QFuture>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The draft mixes the provenance kinds on purpose: "stage" is marked blank and "setName" has no
// entry at all. The type "Electric" is a text the form replaces with its own value.
UserCreatedCardDraft createCardDraft()
{
    UserCreatedCardDraft draft;
    draft.title = "Pikachu";
    draft.hp = "60";
    draft.pokemonType = "Electric";
    draft.attacksText = "Tackle";
    draft.fieldProvenance = {{"title", OCRFieldProvenance::ocrConfident},
                             {"hp", OCRFieldProvenance::ocrUncertain},
                             {"stage", OCRFieldProvenance::blank},
                             {"illustrator", OCRFieldProvenance::userEntered},
                             {"pokemonType", OCRFieldProvenance::ocrConfident},
                             {"attacksText", OCRFieldProvenance::ocrConfident}};
    draft.ocrText = "Pikachu HP 60";
    draft.perceptualHash = "00000000000000ff";
    return draft;
}

// Encodes in memory, so that the view receives real JPEG bytes without a file.
std::vector<std::uint8_t> createCardJPEG(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return {bytes.begin(), bytes.end()};
}

// Saves wait for the test's answer.
struct CreateCardSaves {
    int calls = 0;
    std::vector<UserCreatedCardDraft> drafts;
    std::unique_ptr<QPromise<bool>> answer;

    CreateUserCardView::SaveAction action()
    {
        // The action keeps a pointer to this object, which must therefore outlive every save.
        // Tests that pass the action of a temporary never trigger one.
        return [this](UserCreatedCardDraft draft) -> QCoro::Task<bool> {
            ++calls;
            drafts.push_back(std::move(draft));
            // Each call replaces the promise, so a reply answers the latest save. The future is
            // taken before waiting, and nothing of this object is touched after the wait.
            answer = std::make_unique<QPromise<bool>>();
            answer->start();
            auto future = answer->future();
            co_return co_await future;
        };
    }
    // Valid only after a save has been called, since there is no promise before that. The result
    // is added before finishing because a finished future accepts no more results.
    void reply(bool saved)
    {
        answer->addResult(saved);
        answer->finish();
    }
};

TEST(CreateUserCardViewTest, TwoQuickSavesCallOnSaveOnceAndOnlyATrueAnswerDismisses)
{
    CreateCardSaves saves;
    CreateUserCardView view(createCardDraft(), std::nullopt, saves.action());
    QSignalSpy dismissed(&view, &CreateUserCardView::dismissRequested);
    view.show();

    auto* title = view.findChild<QLineEdit*>("createUserCard.title");
    QTest::keyClicks(title, " Libre");
    // The click, the Return key and the second click are three attempts, but the first is still
    // waiting for its answer, so the other two must be ignored.
    view.saveButton()->click();
    QTest::keyClick(title, Qt::Key_Return);
    view.saveButton()->click();
    EXPECT_EQ(saves.calls, 1);
    EXPECT_TRUE(view.isSaving());
    EXPECT_FALSE(view.saveButton()->isEnabled());
    EXPECT_TRUE(view.cancelButton()->isEnabled());
    ASSERT_EQ(saves.drafts.size(), 1U);
    // Comparing the whole draft also shows that the hash, the OCR text and the provenance pass
    // through unchanged; only the edited title and the converted type differ.
    auto expected = createCardDraft();
    expected.title = "Pikachu Libre";
    expected.pokemonType = "Lightning";
    EXPECT_EQ(saves.drafts.front(), expected);

    // A false answer keeps the form open with the typed text and enables saving again, so the user
    // can retry.
    saves.reply(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isSaving(); }, 10000));
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_TRUE(view.saveButton()->isEnabled());
    EXPECT_EQ(title->text(), "Pikachu Libre");

    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_EQ(saves.calls, 2);
    saves.reply(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isSaving(); }, 10000));
    EXPECT_EQ(dismissed.count(), 1);
}

TEST(CreateUserCardViewTest, SaveNeedsANameAndEscapeCancelsWithoutSaving)
{
    CreateCardSaves saves;
    auto draft = createCardDraft();
    draft.title = " \n ";
    CreateUserCardView view(draft, std::nullopt, saves.action());
    QSignalSpy dismissed(&view, &CreateUserCardView::dismissRequested);
    view.show();
    EXPECT_FALSE(view.saveButton()->isEnabled());

    auto* title = view.findChild<QLineEdit*>("createUserCard.title");
    // Selecting the blank text first makes "x" replace it, so that one Backspace leaves the title
    // empty.
    title->selectAll();
    QTest::keyClicks(title, "x");
    EXPECT_TRUE(view.saveButton()->isEnabled());
    QTest::keyClick(title, Qt::Key_Backspace);
    EXPECT_FALSE(view.saveButton()->isEnabled());
    // Return goes past the button, so the missing name has to stop this path too.
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_EQ(saves.calls, 0);

    QTest::keyClick(title, Qt::Key_Escape);
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(saves.calls, 0);
}

TEST(CreateUserCardViewTest, TypeTextsAreShownAsThePickersOwnValues)
{
    // The form converts known synonyms to its picker's own names, such as "Steel" to "Metal". An
    // empty text is the first entry, and an unknown text like "Plasma" is kept with index -1
    // instead of being lost.
    const struct {
        const char* typed;
        const char* shown;
        int index;
    } cases[] = {
        {"Electric", "Lightning", 5}, {"Lightning", "Lightning", 5}, {"Steel", "Metal", 17}, {"", "", 0},
        {"Plasma", "Plasma", -1},
    };
    for (const auto& testCase : cases) {
        auto draft = createCardDraft();
        draft.pokemonType = testCase.typed;
        CreateUserCardView view(draft, std::nullopt, CreateCardSaves().action());
        EXPECT_EQ(view.draft().pokemonType, testCase.shown) << testCase.typed;
        EXPECT_EQ(view.findChild<QComboBox*>("createUserCard.pokemonType")->currentIndex(), testCase.index)
            << testCase.typed;
    }
}

TEST(CreateUserCardViewTest, BadgesShowTheProvenanceTheDraftOpenedWith)
{
    CreateUserCardView view(createCardDraft(), std::nullopt, CreateCardSaves().action());
    // Returns null when the form made no badge label for the field.
    const auto badge = [&](const char* field) {
        return view.findChild<QLabel*>(QString("createUserCard.%1.badge").arg(field));
    };
    ASSERT_TRUE(badge("title"));
    EXPECT_EQ(badge("title")->text(), localizedText("scanner.ocr_confident"));
    ASSERT_TRUE(badge("hp"));
    EXPECT_EQ(badge("hp")->text(), localizedText("scanner.ocr_uncertain"));
    ASSERT_TRUE(badge("illustrator"));
    EXPECT_EQ(badge("illustrator")->text(), localizedText("scanner.ocr_user_entered"));
    // "stage" is blank and "setName" has no provenance. The type and the attacks were read
    // confidently, yet these two fields carry no badge.
    for (const char* field : {"stage", "setName", "pokemonType", "attacksText"}) {
        EXPECT_EQ(badge(field), nullptr) << field;
    }

    // Editing a field changes neither its badge nor the stored provenance, which keeps describing
    // how the draft was first filled.
    QTest::keyClicks(view.findChild<QLineEdit*>("createUserCard.title"), "!");
    EXPECT_EQ(badge("title")->text(), localizedText("scanner.ocr_confident"));
    EXPECT_EQ(view.draft().fieldProvenance, createCardDraft().fieldProvenance);
}

TEST(CreateUserCardViewTest, TheScanImageIsShownOnlyWhenItDecodes)
{
    const CreateUserCardView none(createCardDraft(), std::nullopt, CreateCardSaves().action());
    EXPECT_EQ(none.imageLabel(), nullptr);
    // Four bytes that are no image must leave the form without an image label, just as a missing
    // scan does.
    const CreateUserCardView garbage(createCardDraft(), std::vector<std::uint8_t>{1, 2, 3, 4},
                                     CreateCardSaves().action());
    EXPECT_EQ(garbage.imageLabel(), nullptr);

    const CreateUserCardView tall(createCardDraft(), createCardJPEG(250, 350), CreateCardSaves().action());
    ASSERT_NE(tall.imageLabel(), nullptr);
    // The 350-pixel-high picture is shown at exactly the height limit.
    EXPECT_EQ(tall.imageLabel()->pixmap().height(), CreateUserCardView::previewMaxHeight);
    EXPECT_EQ(tall.imageLabel()->accessibleName(), "Card image");
}

} // namespace
} // namespace tessavane
