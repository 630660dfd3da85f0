/*
 * Drives the loading of catalog pictures with a scripted loader, so that loads, retry waits and
 * deliveries happen when the test asks for them. Setting a configuration on a controller queues
 * background work; settling runs it, which calls the loader, and then processes events so that the
 * result reaches the controller. A loader that is not ready leads to a wait, which the test fires
 * by hand. The checks cover the request and identity derived from a configuration, the
 * controller's states, batched starts, and the pixels of the finished views. The scripted loader
 * has to outlive whatever loads through it.
 */
#include "features/artwork/catalog_image_load_batch.h"
#include "features/artwork/catalog_image_load_controller.h"
#include "features/artwork/catalog_image_view.h"
#include "features/artwork/catalog_image_view_configuration.h"
#include "services/images/codec/image_bitmap.h"
#include "ui/components/pokemon_type_symbol.h"
#include "ui/components/tz_card_tile.h"

#include <QApplication>
#include <QImage>

#include <deque>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Kind = CatalogArtworkImageLoadResult::Kind;

SharedImageBitmap redBitmap(int width = 40, int height = 56)
{
    // Four bytes per pixel with red first and full opacity, so the default 40 by 56 picture holds
    // 2240 pixels in 8960 bytes.
    std::vector<std::uint8_t> pixels;
    for (int index = 0; index < width * height; ++index) {
        pixels.insert(pixels.end(), {255, 0, 0, 255});
    }
    return std::make_shared<const ImageBitmap>(width, height, BitmapAlpha::opaque, std::move(pixels));
}

CatalogArtworkImageLoadReport answer(Kind kind, CatalogArtworkImageOrigin origin = CatalogArtworkImageOrigin::catalog)
{
    CatalogArtworkImageLoadReport report;
    report.result = kind == Kind::image ? CatalogArtworkImageLoadResult::picture(redBitmap(), origin)
                                        : CatalogArtworkImageLoadResult::of(kind);
    return report;
}

// A loader answering from a script, work run when the test says and retry waits fired by hand.
class ScriptedLoading {
public:
    ScriptedLoading()
    {
        // The callbacks capture this, so the object must stay where it was built and live longer
        // than the controllers that load through it. They are filled in through a non-const
        // pointer first, because the member afterwards gives const access only.
        auto loading = std::make_shared<CatalogImageLoading>();
        loading->load = [this](const CatalogArtworkImageLoadRequest& request, const CancellationToken&) {
            // Recorded before the answer is chosen, so the count covers refused and repeated loads
            // too. Scripted answers go out in order, and the fallback serves each load once they
            // are used up.
            requests.push_back(request);
            return answers.empty() ? answer(fallback) : takeAnswer();
        };
        loading->runInBackground = [this](std::function<void()> work) { pendingWork.push_back(std::move(work)); };
        // The receiver object is ignored, so a wait can still be fired after its receiver is gone.
        // Delays are kept as a history, while the waits themselves are removed as they are fired.
        loading->after = [this](std::chrono::milliseconds delay, QObject*, std::function<void()> callback) {
            delays.push_back(delay);
            pendingWaits.push_back(std::move(callback));
        };
        shared = loading;
    }

    // Runs the loads asked for so far and delivers their results.
    void settle()
    {
        while (!pendingWork.empty()) {
            // The item leaves the queue before it runs, because the work may queue more, which
            // this loop then runs as well. Work queued during the event processing below stays for
            // the next call.
            auto work = std::move(pendingWork.front());
            pendingWork.pop_front();
            work();
        }
        QApplication::processEvents();
    }

    // Fires the waits and settles the loads they start, until neither is left.
    void settleWithRetries()
    {
        settle();
        // Ends only when no further waits are asked for. A controller that retried without limit
        // against a loader that stays not ready would keep this loop going.
        while (!pendingWaits.empty()) {
            auto wait = std::move(pendingWaits.front());
            pendingWaits.pop_front();
            wait();
            settle();
        }
    }

    CatalogArtworkImageLoadReport takeAnswer()
    {
        auto next = answers.front();
        answers.pop_front();
        return next;
    }

    std::shared_ptr<const CatalogImageLoading> shared;
    std::deque<CatalogArtworkImageLoadReport> answers;
    Kind fallback = Kind::image;
    std::vector<CatalogArtworkImageLoadRequest> requests;
    std::deque<std::function<void()>> pendingWork;
    std::deque<std::function<void()>> pendingWaits;
    std::vector<std::chrono::milliseconds> delays;
};

CatalogImageViewConfiguration card(std::string path = "Images/Cards/card.tcgdex.sv1-1/small.webp")
{
    CatalogImageViewConfiguration configuration;
    configuration.relativePath = std::move(path);
    configuration.remoteURL = "https://assets.example/sv1-1";
    return configuration;
}

TEST(CatalogImageViewConfigurationTest, DecodeSizeFollowsTheKindUnlessThePreviewSizeIsGiven)
{
    const std::pair<ImageKind, double> cases[] = {
        {ImageKind::cardSmall, 360},        {ImageKind::setLogo, 360},         {ImageKind::setSymbol, 360},
        {ImageKind::seriesLogo, 360},       {ImageKind::species, 360},         {ImageKind::cardLarge, 1200},
        {ImageKind::scanOriginal, 1200},    {ImageKind::scanNormalized, 1200}, {ImageKind::scanRecognition, 1200},
        {ImageKind::collectionPhoto, 1200},
    };
    for (const auto& [kind, pixels] : cases) {
        auto configuration = card();
        configuration.kind = kind;
        EXPECT_EQ(makeCatalogImageLoadRequest(configuration).maxPixel, pixels) << toString(kind);
        // The preview size wins in both directions: 512 raises the 360 of a small card and lowers
        // the 1200 of a large one.
        configuration.previewMaxPixel = 512;
        EXPECT_EQ(makeCatalogImageLoadRequest(configuration).maxPixel, 512);
    }
}

TEST(CatalogImageViewConfigurationTest, TheLoadIdentityHasEightPartsAndLeavesOutBytesKindAndSize)
{
    auto configuration = card();
    configuration.siblingRelativePath = "Images/Cards/card.tcgdex.sv1-1/large.webp";
    configuration.fallbackRelativePath = "Images/Collection/p.jpg";
    configuration.fallbackPolicy = CardArtworkFallbackPolicy::catalogThenUser;
    configuration.reloadToken = "t1";
    EXPECT_EQ(catalogImageLoadIdentity(configuration),
              "Images/Cards/card.tcgdex.sv1-1/small.webp|https://assets.example/sv1-1|"
              "Images/Cards/card.tcgdex.sv1-1/large.webp|1|Images/Collection/p.jpg|0|catalogThenUser|t1");
    EXPECT_EQ(catalogImageLoadIdentity(CatalogImageViewConfiguration{}), "|||0||0|catalogOnly|");

    auto same = configuration;
    same.localData = std::make_shared<const std::vector<std::uint8_t>>(3, 1);
    same.kind = ImageKind::cardLarge;
    same.previewMaxPixel = 99;
    EXPECT_EQ(catalogImageLoadIdentity(same), catalogImageLoadIdentity(configuration));
    same.allowsRemoteFetch = false;
    EXPECT_NE(catalogImageLoadIdentity(same), catalogImageLoadIdentity(configuration));
}

class CatalogImageLoadControllerTest : public ::testing::Test {
protected:
    // Declared before the controller, which takes its shared loading when constructed and is
    // destroyed first.
    ScriptedLoading loading;
    CatalogImageLoadController controller{loading.shared};
};

TEST_F(CatalogImageLoadControllerTest, ALoaderThatIsNotReadyIsAskedNineTimesFiftyMillisecondsApart)
{
    loading.fallback = Kind::notReady;
    controller.setConfiguration(card());
    loading.settleWithRetries();

    // The first ask needs no wait and eight waits of 50 ms follow, 400 ms in all. After the ninth
    // refusal the controller stops asking but still reports loading, not a failure.
    EXPECT_EQ(loading.requests.size(), 9U);
    EXPECT_EQ(loading.delays, std::vector<std::chrono::milliseconds>(8, std::chrono::milliseconds(50)));
    EXPECT_EQ(controller.availability(), CatalogArtworkAvailability::loading);
    EXPECT_EQ(controller.presentation().kind, CatalogImagePresentation::Kind::loading);
}

TEST_F(CatalogImageLoadControllerTest, OnlyAChangedLoadIdentityLoadsAgain)
{
    controller.setConfiguration(card());
    loading.settle();
    ASSERT_EQ(loading.requests.size(), 1U);
    EXPECT_EQ(controller.availability(), CatalogArtworkAvailability::available);

    auto changed = card();
    changed.localData = std::make_shared<const std::vector<std::uint8_t>>(4, 0);
    changed.previewMaxPixel = 720;
    controller.setConfiguration(changed);
    loading.settle();
    EXPECT_EQ(loading.requests.size(), 1U);
    EXPECT_FALSE(controller.image().isNull());

    changed.reloadToken = "2024-01-01T00:00:00.000Z";
    controller.setConfiguration(changed);
    // The old picture goes as soon as the identity changes, before the new load has run, so a
    // picture of the earlier configuration is not shown meanwhile.
    EXPECT_TRUE(controller.image().isNull());
    EXPECT_EQ(controller.availability(), CatalogArtworkAvailability::loading);
    loading.settle();
    ASSERT_EQ(loading.requests.size(), 2U);
    // The next load takes the sizes and bytes given meanwhile.
    EXPECT_EQ(loading.requests[1].maxPixel, 720);
    EXPECT_NE(loading.requests[1].localData, nullptr);
}

TEST_F(CatalogImageLoadControllerTest, OnlyCatalogArtworkIsAnnouncedAndFailuresPickTheirPlaceholder)
{
    int resolved = 0;
    struct Case {
        CatalogArtworkImageLoadReport report;
        CatalogArtworkAvailability availability;
        CatalogImagePresentation::Kind shown;
        int resolvedAfter;
    };
    // The last column is a running total: the first case brings it to 1, and the user photo, both
    // failures and the cancelled load leave it there.
    const Case cases[] = {
        {answer(Kind::image), CatalogArtworkAvailability::available, CatalogImagePresentation::Kind::image, 1},
        {answer(Kind::image, CatalogArtworkImageOrigin::userPhoto), CatalogArtworkAvailability::available,
         CatalogImagePresentation::Kind::image, 1},
        {answer(Kind::transientFailure), CatalogArtworkAvailability::transientFailure,
         CatalogImagePresentation::Kind::genericPlaceholder, 1},
        {answer(Kind::unavailable), CatalogArtworkAvailability::unavailable,
         CatalogImagePresentation::Kind::typeFallback, 1},
        {answer(Kind::cancelled), CatalogArtworkAvailability::loading, CatalogImagePresentation::Kind::loading, 1},
    };
    int token = 0;
    for (const auto& entry : cases) {
        loading.answers.push_back(entry.report);
        auto configuration = card();
        configuration.missingPlaceholder =
            MissingCatalogArtworkPlaceholder::typeSymbol(PokemonTypeClassification::fire);
        configuration.onCatalogArtworkResolved = [&] { ++resolved; };
        // One controller serves all cases, so the token has to change each time; with the same
        // identity the next case would start no load and its answer would stay queued.
        configuration.reloadToken = std::to_string(++token);
        controller.setConfiguration(configuration);
        loading.settle();
        EXPECT_EQ(controller.availability(), entry.availability) << token;
        EXPECT_EQ(controller.presentation().kind, entry.shown) << token;
        EXPECT_EQ(resolved, entry.resolvedAfter) << token;
    }
}

TEST_F(CatalogImageLoadControllerTest, LeavingTheScreenDropsThePictureAndTheLoadUnderWay)
{
    int resolved = 0;
    auto configuration = card();
    configuration.onCatalogArtworkResolved = [&] { ++resolved; };
    controller.setConfiguration(configuration);
    controller.setVisible(false);
    // The queued load still reaches the loader, which is why the count below is 2 after the second
    // one, but its result arrives after the hiding and is dropped without a call to the handler.
    loading.settle();
    EXPECT_EQ(resolved, 0);
    EXPECT_TRUE(controller.image().isNull());
    EXPECT_EQ(controller.availability(), CatalogArtworkAvailability::idle);
    EXPECT_EQ(controller.presentation().kind, CatalogImagePresentation::Kind::genericPlaceholder);

    controller.setVisible(true);
    loading.settle();
    EXPECT_EQ(loading.requests.size(), 2U);
    EXPECT_EQ(resolved, 1);
    controller.setVisible(false);
    EXPECT_TRUE(controller.image().isNull());
}

// A page's views start their loads in one batch and, when the loader is not ready, wait on one timer; a view gone
// meanwhile leaves the others to retry and show their pictures.
TEST(CatalogImageLoadBatchTest, ViewsStartedTogetherStartOnceAndRetryOnOneWait)
{
    ScriptedLoading loading;
    loading.fallback = Kind::notReady;
    // Held by pointer so that one controller can be destroyed while the others wait, and declared
    // after the loader so that they are gone before it.
    std::vector<std::unique_ptr<CatalogImageLoadController>> views;
    {
        // The loads are held back while this object lives, and its destruction at the closing
        // brace starts them as one piece of background work that makes three requests.
        const CatalogImageLoadBatch together;
        for (int index = 0; index < 3; ++index) {
            views.push_back(std::make_unique<CatalogImageLoadController>(loading.shared));
            views.back()->setConfiguration(
                card("Images/Cards/card.tcgdex.sv1-" + std::to_string(index) + "/small.webp"));
        }
        EXPECT_TRUE(loading.pendingWork.empty()) << "nothing starts while the batch is open";
    }
    EXPECT_EQ(loading.pendingWork.size(), 1U);
    loading.settle();
    EXPECT_EQ(loading.requests.size(), 3U);
    ASSERT_EQ(loading.pendingWaits.size(), 1U) << "one wait for the three";
    EXPECT_EQ(loading.delays, std::vector<std::chrono::milliseconds>{CatalogImageLoadController::retryInterval});

    views[1].reset();
    loading.fallback = Kind::image;
    // Fired by hand, because settling with retries would run the work before its count could be
    // checked. The destroyed view no longer takes part: three requests before and two now make
    // five.
    auto wait = std::move(loading.pendingWaits.front());
    loading.pendingWaits.pop_front();
    wait();
    EXPECT_EQ(loading.pendingWork.size(), 1U) << "the retries start as one batch";
    loading.settle();
    EXPECT_EQ(loading.requests.size(), 5U);
    for (const auto& view : {views[0].get(), views[2].get()}) {
        EXPECT_EQ(view->availability(), CatalogArtworkAvailability::available);
        EXPECT_FALSE(view->image().isNull());
    }
    EXPECT_TRUE(loading.pendingWaits.empty());
}

TEST(CatalogImageViewTest, TheCardTileShowsTheLoadedPicture)
{
    ScriptedLoading loading;
    CatalogImageLoading::install(loading.shared);
    CardArtworkViewFactory::install(std::make_shared<CatalogImageViewFactory>());
    TzCardTileContent content;
    content.name = "Pikachu";
    content.imagePath = "Images/Cards/card.tcgdex.sv1-1/small.webp";
    content.imageURL = "https://assets.example/sv1-1";
    TzCardTile tile(content);
    tile.resize(160, tile.heightForWidth(160));
    tile.show();
    loading.settle();
    const QImage image = tile.grab().toImage();
    // The picture is taken while the loader and factory are installed, and both are removed before
    // the first assertion. A failed assertion returns from the test, and would otherwise leave the
    // global loading with callbacks into a destroyed local object.
    CardArtworkViewFactory::install(nullptr);
    CatalogImageLoading::install(nullptr);

    ASSERT_NE(dynamic_cast<CatalogImageView*>(tile.artworkView()), nullptr);
    ASSERT_EQ(loading.requests.size(), 1U);
    EXPECT_EQ(loading.requests[0].relativePath, content.imagePath);
    EXPECT_EQ(loading.requests[0].maxPixel, 360);
    EXPECT_EQ(loading.requests[0].priority, CatalogRequestPriority::interactive);
    const QPoint centre = tile.artworkRegion().center().toPoint();
    EXPECT_EQ(image.pixelColor(centre).rgb(), QColor(255, 0, 0).rgb());
}

// The widest run of the type's colour in any row: the diameter of the drawn symbol.
int symbolWidth(const QImage& image, const QColor& colour)
{
    int widest = 0;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x) {
            // Only exact matches count, so softened edge pixels are left out and a round symbol
            // may measure slightly under its diameter. An image without the colour gives 0.
            count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
        }
        widest = std::max(widest, count);
    }
    return widest;
}

TEST(CatalogImageViewTest, AMissingPictureShowsItsTypeSymbolSizedByKindAndCaption)
{
    struct Case {
        ImageKind kind;
        bool caption;
        int side;
    };
    const Case cases[] = {
        {ImageKind::cardSmall, false, 28}, {ImageKind::cardLarge, false, 40}, {ImageKind::cardSmall, true, 64}};
    for (const auto& entry : cases) {
        ScriptedLoading loading;
        loading.fallback = Kind::unavailable;
        CatalogImageView view(nullptr, loading.shared);
        auto configuration = card();
        configuration.kind = entry.kind;
        configuration.showsUnavailableCaption = entry.caption;
        configuration.missingPlaceholder =
            MissingCatalogArtworkPlaceholder::typeSymbol(PokemonTypeClassification::fire);
        view.setConfiguration(configuration);
        view.resize(200, 280);
        view.show();
        loading.settle();
        ASSERT_EQ(view.controller().presentation().kind, CatalogImagePresentation::Kind::typeFallback);
        const int width =
            symbolWidth(view.grab().toImage(), PokemonTypeSymbol::fallbackColor(PokemonTypeClassification::fire));
        // The result may be up to 4 short for the softened edge but not wider than the side: 40
        // accepts 36 to 40. The caption case expects 64 where the same kind without one expects
        // 28.
        EXPECT_GE(width, entry.side - 4) << entry.side;
        EXPECT_LE(width, entry.side) << entry.side;
    }
}

} // namespace
} // namespace tessavane
