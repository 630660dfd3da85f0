/*
 * Runs the photo crop from a click on the card page down to the JPEG on disk, using a fixture
 * catalog in a folder of its own. A photo or a planted file is put in place first, because the
 * page reads the copy's record while it loads. The page is then shown, its controls are found by
 * object name and clicked, and the tests poll until the file, the feedback center or the page's
 * flags change. The same path is taken once through a bare page and once through the full desktop
 * window. The last test calls the sheet provider directly and counts its answers.
 */
#include "desktop/desktop_detail_column.h"
#include "desktop/desktop_root_view.h"
#include "desktop/desktop_workspace.h"
#include "features/artwork/catalog_image_view.h"
#include "features/card_details/card_details_view.h"
#include "features/card_details/desktop_card_details_later_sheets.h"
#include "features/collection_item/collection_item_photo_stores.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/owned_copies/card_image_crop_editor.h"
#include "features/owned_copies/card_image_crop_sheet.h"
#include "features/owned_copies/card_ownership_image_view.h"
#include "features/owned_copies/owned_copies_fixture.h"
#include "foundation/files/file_contents.h"
#include "foundation/preferences/preference_store.h"
#include "services/collection/collection_item_photo_service.h"
#include "services/images/codec/platform_image_codec.h"
#include "support/manual_timer_source.h"
#include "support/top_level_child.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

#include <filesystem>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::eventually;

// A flat picture is enough, since the tests compare sizes and bytes, not content. The buffer has
// four bytes per pixel and its length is computed in size_t: 3000 × 4000 × 4 is 48,000,000 bytes.
std::vector<std::uint8_t> greyJPEG(int width, int height)
{
    const ImageBitmap bitmap(width, height, BitmapAlpha::opaque,
                             std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 128));
    return *PlatformImageCodec::jpegData(bitmap, 0.9);
}

// The file's bytes; empty when it cannot be read.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path)
{
    // Reading through the text helper and copying byte by byte keeps binary data intact. An empty
    // result lets the polling tests treat an unreadable file as "not yet" instead of failing.
    const auto text = readFileContents(path);
    return text ? std::vector<std::uint8_t>(text->begin(), text->end()) : std::vector<std::uint8_t>{};
}

// services() hands out raw pointers to the fixture's catalog and to the feedback center, so a page
// has to be destroyed before this object. The tests ensure that by holding the page in a local
// variable of the test body.
class CardDetailsPhotoCropTest : public ::testing::Test {
protected:
    // A crop sheet can still be open as a window of its own when a test ends. This runs after the
    // test's locals are gone but before the fixture and the center are destroyed, so a leftover
    // dialog neither outlives what it points to nor turns up in the next test's search for an
    // editor.
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(window)) {
                delete window;
            }
        }
    }

    // The page and its later sheets get the same center, so a message from either one arrives
    // where the tests look for it.
    CardDetailsPageServices services()
    {
        CardDetailsPageServices result;
        CardDetailsDependencies dependencies;
        dependencies.store = fixture.dependencies().store;
        dependencies.database = fixture.catalog.database;
        dependencies.notifications = &fixture.catalog.notifications;
        dependencies.localImages = fixture.catalog.localImages;
        result.dependencies = dependencies;
        result.collectionItems = fixture.catalog.services();
        result.feedback = &center;
        // The application's own later sheets, as the window builds them without the move and manual value services.
        result.laterSheets = std::make_shared<DesktopCardDetailsLaterSheets>(
            DesktopCardDetailsLaterSheets::Services{.feedback = &center});
        return result;
    }

    // Goes through the real service, so the file and the database record are both written as for a
    // user's photo. Call it before show(), so that the page finds the photo when it loads.
    void attachPhoto(const std::string& itemID, const std::vector<std::uint8_t>& jpeg)
    {
        auto collectionServices = fixture.catalog.services();
        CollectionItemPhotoStores stores(collectionServices);
        CollectionItemPhotoService service(stores.collection, stores.images, stores.scans,
                                           *fixture.catalog.localImages);
        service.attach(jpeg, CollectionItemID(itemID), true, false, std::nullopt);
    }

    // Returns a page that has finished loading. The wait uses EXPECT because ASSERT needs a
    // function returning void; after a timeout the failure is recorded and the caller still gets
    // the page.
    std::unique_ptr<CardDetailsView> show(const std::string& itemID)
    {
        auto page = std::make_unique<CardDetailsView>(CardDetailsIdentity::owned(CollectionItemID(itemID)),
                                                      CardDetailOrigin::collection, services());
        page->resize(900, 1200);
        page->show();
        EXPECT_TRUE(eventually([&] { return page->state() == CardDetailsView::State::loaded; }));
        return page;
    }

    std::filesystem::path root() const { return fixture.catalog.catalog.folder(); }

    testing::OwnedCopiesFixture fixture;
    // Declared after the fixture and therefore destroyed before it.
    UserActionFeedbackCenter center{std::make_shared<testing::ManualTimerSource>()};
};

// Saves without moving the frame. The opening frame is already smaller than the picture, so an
// untouched save must still shorten the file.
TEST_F(CardDetailsPhotoCropTest, CroppingTheCopysPhotoSavesASmallerFrontJPEG)
{
    attachPhoto("item-pikachu-1", greyJPEG(3000, 4000));
    const auto front = root() / "Images/Collection/item-pikachu-1/front.jpg";
    // Measured on the stored file instead of taken as 3000 × 4000, so the test holds whatever size
    // the service writes.
    const auto before = PlatformImageCodec::pixelSize(fileBytes(front));
    ASSERT_TRUE(before);
    const auto page = show("item-pikachu-1");
    auto* edit = page->findChild<QAbstractButton*>(QStringLiteral("cardDetails.personalPhoto.edit"));
    ASSERT_NE(edit, nullptr);
    edit->click();
    CardImageCropEditor* editor = nullptr;
    // The lambda both stores the pointer and tests it, because the sheet may open some time after
    // the click.
    ASSERT_TRUE(eventually([&] { return (editor = testing::topLevelChild<CardImageCropEditor>()) != nullptr; }));
    // The frame is kept in picture pixels, so the session has to carry the stored file's full
    // size, not the size shown on screen.
    EXPECT_EQ(editor->session().imageSize, (FrameSize{double(before->width), double(before->height)}));
    editor->findChild<QAbstractButton*>(QStringLiteral("cardDetails.personalPhoto.save"))->click();
    // The old photo stays readable until the new one replaces it, so the wait is for a smaller
    // height, not for the file to exist. Testing the size first turns a read that yields no
    // picture into another round of polling.
    ASSERT_TRUE(eventually([&] {
        const auto size = PlatformImageCodec::pixelSize(fileBytes(front));
        return size && size->height < before->height;
    }));
    ASSERT_TRUE(eventually([&] { return center.current().has_value(); }));
    EXPECT_EQ(center.current()->kind, UserActionFeedbackKind::success);
    // Once the sheet is down the model must also let go of the photo it held for the editor, or
    // the next check fails.
    ASSERT_TRUE(eventually([&] { return !page->model()->pageFlags().showImageCrop(); }));
    EXPECT_FALSE(page->model()->pageFlags().personalPhotoEditorData());
}

TEST_F(CardDetailsPhotoCropTest, ACopyIdentifierThatIsNoFolderNameNeverReadsOrWritesOutsideItsFolder)
{
    // An identifier from sync or import: "Images/Collection/../x/front.jpg" would be "Images/x/front.jpg".
    fixture.database().run("INSERT INTO card_images (id, card_id, kind, created_at, updated_at) VALUES"
                           " ('photo-x', 'card.tcgdex.base1-58', 'collectionPhoto', '2025-01-01', '2025-01-01');");
    // The row names photo-x as the copy's photo, so the page counts the copy as having one and
    // offers the edit control that is clicked below.
    fixture.database().run("INSERT INTO collection_items (id, card_id, quantity, user_photo_image_id, created_at,"
                           " updated_at) VALUES ('../x', 'card.tcgdex.base1-58', 1, 'photo-x', '2025-01-01',"
                           " '2025-01-01');");
    const auto outside = root() / "Images/x/front.jpg";
    std::filesystem::create_directories(outside.parent_path());
    const auto planted = greyJPEG(60, 80);
    // A readable picture now sits exactly where the collapsed path would lead. A page that
    // followed the path would find it, and a save that followed it would change bytes that are
    // compared at the end.
    fixture.catalog.localImages->storeLocal(planted, "Images/x/front.jpg");
    const auto page = show("../x");

    auto* pane = page->findChild<CardOwnershipImageView*>();
    ASSERT_NE(pane, nullptr);
    // An empty path is how the content says that there is no file to load.
    EXPECT_EQ(cardOwnershipImageContent(pane->model(), CardOwnershipImageSource::myCard, "").relativePath, "");
    // The editor cannot read the photo: an error banner, no sheet.
    page->findChild<QAbstractButton*>(QStringLiteral("cardDetails.personalPhoto.edit"))->click();
    // Checked without polling: the error has to be there when click() returns. That also gives the
    // flag check below its meaning, since the click has been fully handled by then.
    ASSERT_TRUE(center.current());
    EXPECT_EQ(center.current()->kind, UserActionFeedbackKind::error);
    EXPECT_FALSE(page->model()->pageFlags().showImageCrop());
    // Saving a photo for it fails before any file is written.
    bool done = false;
    // Declared outside the coroutine, which writes to both variables by reference, so they must
    // live until it has finished.
    std::exception_ptr failure;
    // The closure outlives the coroutine that reads its captures.
    const auto attaching = [&]() -> QCoro::Task<void> {
        // An exception must not leave the coroutine unseen, as nothing awaits its task. It is
        // stored here and thrown again below, where its type can be checked.
        try {
            co_await page->model()->copyActions().attachPhoto(QByteArray(250, 'x'));
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    // A QCoro task starts running when called and carries on after the returned object is dropped.
    // The polling below runs the event loop that lets it finish.
    attaching();
    ASSERT_TRUE(eventually([&] { return done; }));
    EXPECT_THROW(std::rethrow_exception(failure), AppError);
    EXPECT_EQ(fileBytes(outside), planted);
    // Covers the other wrong way out: dropping the bad folder name and writing straight into the
    // collection folder.
    EXPECT_FALSE(std::filesystem::exists(root() / "Images/Collection/front.jpg"));
}

// Repeats the crop through the window's own wiring, to show that the edit control and its sheet
// work without the test supplying the sheets.
TEST_F(CardDetailsPhotoCropTest, TheWindowsOwnCardPageOffersTheEditPhotoControlAndSavesTheCrop)
{
    attachPhoto("item-pikachu-1", greyJPEG(3000, 4000));
    const auto front = root() / "Images/Collection/item-pikachu-1/front.jpg";
    const auto before = PlatformImageCodec::pixelSize(fileBytes(front));
    ASSERT_TRUE(before);
    // Kept in the fixture's folder, so the window's preferences stay apart from the user's own.
    PreferenceStore defaults{root() / "window-defaults.json"};
    DesktopWorkspace workspace{DesktopDestination::home, defaults, std::make_shared<testing::ManualTimerSource>()};
    // The card page's services as the window has them: no move sheet or manual value services.
    DesktopRootServices rootServices;
    // Just the dependencies are taken over; the sheets and the center from services() are dropped.
    // The test therefore watches the file and the page's flag, not the center.
    rootServices.cardDetails = services().dependencies;
    rootServices.collectionItems = fixture.catalog.services();
    // The view keeps the workspace's address. The workspace is declared earlier and so destroyed
    // later.
    auto view =
        std::make_unique<DesktopRootView>(&workspace, NotificationCenter::shared(), std::optional(rootServices));
    view->resize(1280, 1000);
    view->show();

    workspace.openOwned(CollectionItemID("item-pikachu-1"), CardDetailOrigin::collection);
    CardDetailsView* page = nullptr;
    // The page is fetched anew in each round, since the column may still show another page or
    // none. The cast then gives null and the wait goes on.
    ASSERT_TRUE(eventually([&] {
        page = qobject_cast<CardDetailsView*>(view->detailColumn().currentPage());
        return page && page->state() == CardDetailsView::State::loaded;
    }));
    QAbstractButton* edit = nullptr;
    ASSERT_TRUE(eventually([&] {
        edit = page->findChild<QAbstractButton*>(QStringLiteral("cardDetails.personalPhoto.edit"));
        return edit != nullptr;
    }));
    edit->click();
    CardImageCropEditor* editor = nullptr;
    // Accepts the editor as part of a separate window or as a child of the main one, so the test
    // does not depend on how the sheet is hosted.
    ASSERT_TRUE(eventually([&] {
        editor = testing::topLevelChild<CardImageCropEditor>();
        if (!editor) {
            editor = view->findChild<CardImageCropEditor*>();
        }
        return editor != nullptr;
    }));
    editor->findChild<QAbstractButton*>(QStringLiteral("cardDetails.personalPhoto.save"))->click();
    ASSERT_TRUE(eventually([&] {
        const auto size = PlatformImageCodec::pixelSize(fileBytes(front));
        return size && size->height < before->height;
    }));
    // The file changes before the sheet is known to be closed, so this also waits for the page to
    // finish with it before the window goes away.
    ASSERT_TRUE(eventually([&] { return !page->model()->pageFlags().showImageCrop(); }));
}

// A refusal is reported by the return value alone. The callback belongs to a sheet that has really
// opened.
TEST(DesktopCardDetailsLaterSheetsTest, ThePhotoCropIsOfferedWithoutServicesAndOpensOnlyOnAPhoto)
{
    DesktopCardDetailsLaterSheets sheets({});
    EXPECT_TRUE(sheets.offers(CardDetailsPageFlag::showImageCrop));
    EXPECT_FALSE(sheets.offers(CardDetailsPageFlag::showMove));
    EXPECT_FALSE(sheets.offers(CardDetailsPageFlag::showManual));
    int answers = 0;
    const auto count = [&](std::optional<QByteArray>) { ++answers; };
    // No photo and an empty photo are both turned down, and the counter shows that neither calls
    // back. The null parent does not matter because no sheet is created.
    EXPECT_FALSE(sheets.presentPhotoCrop(nullptr, std::nullopt, count));
    EXPECT_FALSE(sheets.presentPhotoCrop(nullptr, QByteArray(), count));
    EXPECT_EQ(answers, 0);
    QWidget window;
    const auto jpeg = greyJPEG(300, 400);
    // Starts as a value that is not none, so the none expected at the end can come from nothing
    // but the callback.
    std::optional<QByteArray> answer = QByteArray("unset");
    ASSERT_TRUE(sheets.presentPhotoCrop(
        &window, QByteArray(reinterpret_cast<const char*>(jpeg.data()), static_cast<qsizetype>(jpeg.size())),
        [&](std::optional<QByteArray> cropped) {
            ++answers;
            answer = std::move(cropped);
        }));
    auto* sheet = window.findChild<QDialog*>(QStringLiteral("cardImageCrop.sheet"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->findChild<CardImageCropEditor*>(), nullptr);
    // Cancel answers none, once.
    sheet->findChild<QAbstractButton*>(QStringLiteral("cardDetails.personalPhoto.cancel"))->click();
    // Read straight after the click, so the answer has to arrive before click() returns.
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer, std::nullopt);
}

} // namespace
} // namespace tessavane
