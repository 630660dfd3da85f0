/*
 * Checks how set and series logos become artwork configurations, and how the logo widget and the
 * round edit button draw, load and announce themselves. The widget tests pass in a
 * CatalogImageLoading built from lambdas: one variant reports each logo as unavailable and records
 * the request, the other returns a plain picture. Both run background work inline and drop delayed
 * callbacks. A test therefore sets the configuration, sizes and shows the widget, turns the event
 * loop, and then reads requests, geometry or grabbed pixels.
 */
#include "features/artwork/catalog_image_view.h"
#include "features/artwork/catalog_logo_artwork.h"
#include "foundation/preferences/preference_store.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/series.h"
#include "services/images/codec/image_bitmap.h"
#include "support/test_environment.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/theme_controller.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Counts loads; each answers that the logo is missing.
std::shared_ptr<const CatalogImageLoading> countingLoading(std::vector<CatalogArtworkImageLoadRequest>& requests)
{
    auto loading = std::make_shared<CatalogImageLoading>();
    // The vector is captured by reference, so it must outlive every widget that holds this
    // loading. The tests declare it before the widget, which makes it the last of the two to be
    // destroyed.
    loading->load = [&requests](const CatalogArtworkImageLoadRequest& request, const CancellationToken&) {
        requests.push_back(request);
        CatalogArtworkImageLoadReport report;
        report.result = CatalogArtworkImageLoadResult::of(CatalogArtworkImageLoadResult::Kind::unavailable);
        return report;
    };
    // Running the work on the caller's thread means the vector needs no lock and no test has to
    // wait for a worker.
    loading->runInBackground = [](std::function<void()> work) { work(); };
    // A callback handed to this hook is dropped, so nothing scheduled through it can add a request
    // to the count.
    loading->after = [](std::chrono::milliseconds, QObject*, std::function<void()>) {};
    return loading;
}

TEST(CatalogLogoArtworkConfigurationTest, ASetsOwnLogoIsNeverDownloadedAndTheProviderLogoIsCachedByItsPath)
{
    ExpansionSet set;
    set.id = SetID("set.tcgdex.sv1");
    set.logoRemoteURL = "https://assets.example/sv1/logo";
    struct Case {
        std::optional<std::string> localLogo;
        std::string path;
        std::optional<std::string> url;
    };
    // A missing local path and one of only white space both fall back to the path built from the
    // set's ID, with the remote URL kept. A real local path is trimmed and wins: the third case
    // yields no URL although the set still carries one.
    const Case cases[] = {
        {std::nullopt, "Images/Sets/set.tcgdex.sv1/logo.png", "https://assets.example/sv1/logo"},
        {"  \n", "Images/Sets/set.tcgdex.sv1/logo.png", "https://assets.example/sv1/logo"},
        {"  Images/CatalogArtwork/Sets/set.tcgdex.sv1/logo.png \n",
         "Images/CatalogArtwork/Sets/set.tcgdex.sv1/logo.png", std::nullopt},
    };
    for (const auto& entry : cases) {
        set.localLogoRelativePath = entry.localLogo;
        const auto logo = CatalogLogoArtworkConfiguration::setLogo(set);
        EXPECT_EQ(logo.relativePath, entry.path);
        EXPECT_EQ(logo.remoteURL, entry.url);
        EXPECT_EQ(logo.allowsRemoteFetch, entry.url.has_value());
        EXPECT_EQ(logo.kind, ImageKind::setLogo);
        // The token stays empty as long as the set has no override date.
        EXPECT_EQ(logo.reloadToken, "");
    }
    // The override date becomes the token in the same text form, milliseconds included, so a later
    // edit of the set gives a different token and with it a reload.
    set.overrideUpdatedAt = ISO8601::date("2024-05-01T10:00:00.000Z");
    EXPECT_EQ(CatalogLogoArtworkConfiguration::setLogo(set).reloadToken, "2024-05-01T10:00:00.000Z");

    Series series;
    series.id = SeriesID("sv");
    series.logoRemoteURL = "https://assets.example/sv/logo";
    const auto seriesLogo = CatalogLogoArtworkConfiguration::seriesLogo(series);
    EXPECT_EQ(seriesLogo.relativePath, "Images/Series/sv/logo.png");
    EXPECT_EQ(seriesLogo.kind, ImageKind::seriesLogo);
    EXPECT_TRUE(seriesLogo.allowsRemoteFetch);

    const auto image = seriesLogo.imageConfiguration();
    EXPECT_EQ(image.scale, CatalogImageScale::fit);
    EXPECT_EQ(image.fallbackPolicy, CardArtworkFallbackPolicy::catalogOnly);
    EXPECT_EQ(image.missingPlaceholder, MissingCatalogArtworkPlaceholder::generic());
    EXPECT_FALSE(image.showsUnavailableCaption);
    EXPECT_EQ(image.requestPriority, CatalogRequestPriority::interactive);
    // One check covers three optional sources: a logo has no sibling, fallback file or local data
    // to turn to when its own image is missing.
    EXPECT_FALSE(image.siblingRelativePath || image.fallbackRelativePath || image.fallbackLocalData);
}

TEST(CatalogLogoArtworkTest, ChromeInsetsTheLogoInAWellAndOnlyANewReloadTokenReloads)
{
    std::vector<CatalogArtworkImageLoadRequest> requests;
    CatalogLogoArtwork logo(nullptr, countingLoading(requests));
    CatalogLogoArtworkConfiguration configuration;
    configuration.relativePath = "Images/Sets/s/logo.png";
    logo.setConfiguration(configuration);
    // With chrome the image is inset by 10 on each side: 110 - 20 = 90 wide and 56 - 20 = 36 high,
    // starting at (10, 10).
    logo.resize(110, 56);
    logo.show();
    QApplication::processEvents();
    // Fatal on purpose, because the next lines index the first request.
    ASSERT_EQ(requests.size(), 1U);
    // The test never sets a kind, so this also pins setLogo as the default of the configuration.
    EXPECT_EQ(requests[0].kind, ImageKind::setLogo);
    EXPECT_EQ(CatalogArtworkImageLoader::memoryDomain(requests[0]), MemoryImageDomain::setLogo);
    EXPECT_EQ(logo.imageView()->geometry(), QRect(10, 10, 90, 36));
    EXPECT_EQ(logo.imageView()->controller().presentation().kind, CatalogImagePresentation::Kind::genericPlaceholder);

    // The geometry is read without turning the event loop, so setConfiguration has to lay out the
    // image view before it returns.
    configuration.showsChrome = false;
    logo.setConfiguration(configuration);
    EXPECT_EQ(logo.imageView()->geometry(), QRect(0, 0, 110, 56));
    EXPECT_EQ(requests.size(), 1U);

    // Path and chrome stay as they were, which leaves the token as the sole reason for the second
    // request.
    configuration.reloadToken = "2024-05-01T10:00:00.000Z";
    logo.setConfiguration(configuration);
    QApplication::processEvents();
    EXPECT_EQ(requests.size(), 2U);
}

// Answers every load with a picture of one colour.
std::shared_ptr<const CatalogImageLoading> pictureLoading()
{
    auto loading = std::make_shared<CatalogImageLoading>();
    loading->load = [](const CatalogArtworkImageLoadRequest&, const CancellationToken&) {
        std::vector<std::uint8_t> pixels;
        // 20 * 10 pixels of four bytes give 800 bytes, the size the bitmap below is declared with.
        // The fourth byte is 255 throughout, in keeping with BitmapAlpha::opaque.
        for (int index = 0; index < 20 * 10; ++index) {
            pixels.insert(pixels.end(), {200, 30, 30, 255});
        }
        CatalogArtworkImageLoadReport report;
        report.result = CatalogArtworkImageLoadResult::picture(
            std::make_shared<const ImageBitmap>(20, 10, BitmapAlpha::opaque, std::move(pixels)),
            CatalogArtworkImageOrigin::catalog);
        return report;
    };
    loading->runInBackground = [](std::function<void()> work) { work(); };
    loading->after = [](std::chrono::milliseconds, QObject*, std::function<void()>) {};
    return loading;
}

TEST(CatalogLogoArtworkTest, AShownLogoSitsOnTheBlackWellAndAMissingOneShowsAPlaceholderInEitherAppearance)
{
    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    ThemeController theme{defaults, nullptr};
    for (const auto appearance : {AppAppearance::dark, AppAppearance::light}) {
        // The appearance is set before the widgets of this round are built, so both are created
        // and painted under it.
        theme.setAppearance(appearance);
        std::vector<CatalogArtworkImageLoadRequest> requests;
        CatalogLogoArtwork missing(nullptr, countingLoading(requests));
        CatalogLogoArtwork shown(nullptr, pictureLoading());
        // Both widgets get the same configuration and size, so any difference between them comes
        // from what their loading answers.
        for (CatalogLogoArtwork* logo : {&missing, &shown}) {
            CatalogLogoArtworkConfiguration configuration;
            configuration.relativePath = "Images/Sets/s/logo.png";
            logo->setConfiguration(configuration);
            logo->resize(110, 56);
            logo->show();
        }
        QApplication::processEvents();

        EXPECT_TRUE(shown.showsLogo());
        // The point (5, 28) lies in the 10 pixel margin left of the image and at half the height,
        // so it samples the well and not the picture.
        EXPECT_EQ(shown.grab().toImage().pixelColor(5, 28).rgb(), TessavaneColor::artworkWell().rgb());

        EXPECT_FALSE(missing.showsLogo());
        const QImage placeholder = missing.grab().toImage();
        const QColor fill = placeholder.pixelColor(5, 28);
        EXPECT_NE(fill.rgb(), TessavaneColor::artworkWell().rgb());
        // The placeholder's symbol stands out from its fill.
        int marked = 0;
        // These bounds are the inset image area, x 10 to 99 and y 10 to 45, or 3240 pixels. More
        // than 20 of them must differ from the fill, which an empty placeholder would fail.
        for (int y = 10; y < 46; ++y) {
            for (int x = 10; x < 100; ++x) {
                marked += placeholder.pixelColor(x, y) != fill ? 1 : 0;
            }
        }
        EXPECT_GT(marked, 20);
    }
}

TEST(CatalogLogoArtworkTest, ADecorativeLogoIsSilentAndOtherwiseReadsItsLabel)
{
    std::vector<CatalogArtworkImageLoadRequest> requests;
    CatalogLogoArtwork logo(nullptr, countingLoading(requests));
    CatalogLogoArtworkConfiguration configuration;
    logo.setConfiguration(configuration);
    EXPECT_EQ(logo.accessibleName(), localizedText("accessibility.set_logo"));
    EXPECT_FALSE(logo.isAccessibilityHidden());
    // The same widget is switched over, so the name set earlier must be actively cleared and not
    // merely left unset.
    configuration.decorative = true;
    logo.setConfiguration(configuration);
    EXPECT_TRUE(logo.accessibleName().isEmpty());
    EXPECT_TRUE(logo.isAccessibilityHidden());
}

TEST(CatalogSetEditButtonTest, ARoundPencilButtonThatRunsItsAction)
{
    int pressed = 0;
    CatalogSetEditButton button([&] { ++pressed; });
    EXPECT_EQ(button.size(), QSize(28, 28));
    EXPECT_EQ(button.accessibleName(), localizedText("sets.edit_set"));
    button.click();
    EXPECT_EQ(pressed, 1);
    // The sampled point (4, 14) is 10 pixels left of the centre of a 28 pixel button, within the
    // radius of 14. The brightest backdrop gives 255 * 0.38 = 96.9, hence the limit of 97.
    const QImage image = button.grab().toImage();
    // Black at 62 % inside the circle darkens whatever lies beneath to at most 38 %.
    EXPECT_LE(image.pixelColor(4, 14).red(), 97);
}

} // namespace
} // namespace tessavane
