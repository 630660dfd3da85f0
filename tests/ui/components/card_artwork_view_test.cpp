/*
 * Compares the placeholder view, which may reuse a look drawn earlier, with the same placeholder
 * painted straight into an image. Both routes start from an image of the same size and colour, so
 * differences come from the placeholder alone. The second test changes the colour scheme and then
 * the symbol renderer under one living view, and expects the next rendering to show each change.
 */
#include "foundation/preferences/preference_store.h"
#include "services/recognition/type_symbols/pokemon_type_symbol_renderer.h"
#include "support/image_difference.h"
#include "support/test_environment.h"
#include "ui/components/card_artwork_view.h"
#include "ui/components/pokemon_type_symbol.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/theme_controller.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The picture box of a tile in a grid of 153-point cells.
const QSize boxSize(141, 197);
// A strong colour, so that parts the placeholder leaves uncovered or translucent show up in the
// comparison.
const QColor behind(40, 90, 160);

CardArtworkViewRequest requestFor(MissingCatalogArtworkPlaceholder placeholder, CatalogImageScale scale)
{
    CardArtworkViewRequest request;
    request.load.reference.missingPlaceholder = placeholder;
    request.scale = scale;
    return request;
}

QImage background()
{
    // A new QImage holds undefined pixels until it is filled.
    QImage image(boxSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(behind);
    return image;
}

QImage renderedView(PlaceholderCardArtworkView& view)
{
    QImage image = background();
    // The empty region means the whole widget. Empty flags leave out the window background that
    // render draws by default, which would otherwise cover the prepared colour.
    view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

QImage paintedDirectly(const CardArtworkViewRequest& request)
{
    QImage image = background();
    QPainter painter(&image);
    paintCardArtworkPlaceholder(painter, QRectF(QPointF(0, 0), QSizeF(boxSize)), request);
    // The painter has to let go of the image before the image is returned.
    painter.end();
    return image;
}

class PlaceholderCardArtworkViewTest : public ::testing::Test {
protected:
    void SetUp() override { controller.setAppearance(AppAppearance::dark); }

    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    ThemeController controller{defaults, nullptr};
};

TEST_F(PlaceholderCardArtworkViewTest, EveryViewOfALookShowsWhatPaintingItAfreshShows)
{
    struct Case {
        const char* name;
        MissingCatalogArtworkPlaceholder placeholder;
        CatalogImageScale scale;
    };
    const Case cases[] = {
        {"type", MissingCatalogArtworkPlaceholder::typeSymbol(PokemonTypeClassification::fire),
         CatalogImageScale::fill},
        {"trainer", MissingCatalogArtworkPlaceholder::trainer(), CatalogImageScale::fill},
        {"neutral", MissingCatalogArtworkPlaceholder::generic(), CatalogImageScale::fill},
        {"neutral fitted", MissingCatalogArtworkPlaceholder::generic(), CatalogImageScale::fit},
    };
    for (const Case& entry : cases) {
        const auto request = requestFor(entry.placeholder, entry.scale);
        // Painted once per look and used as the reference for both views.
        const QImage direct = paintedDirectly(request);
        // Two views of one look: the second is drawn from what the first kept.
        for (int view = 0; view < 2; ++view) {
            // The view ends with each pass, so whatever the second one reuses must outlive the
            // view that drew it.
            PlaceholderCardArtworkView placeholder;
            placeholder.setRequest(request);
            placeholder.resize(boxSize);
            // Two levels per channel are allowed, which leaves room for rounding when a kept image
            // is blended over the background.
            EXPECT_LE(tessavane::testing::largestChannelDifference(renderedView(placeholder), direct), 2)
                << entry.name << " view " << view;
        }
    }
}

TEST_F(PlaceholderCardArtworkViewTest, AKeptLookFollowsTheSchemeAndTheSymbolRenderer)
{
    PlaceholderCardArtworkView view;
    view.setRequest(requestFor(MissingCatalogArtworkPlaceholder::typeSymbol(PokemonTypeClassification::water),
                               CatalogImageScale::fill));
    view.resize(boxSize);
    // For the 141 × 197 box these are (20, 98), beside the symbol on the surface, and (70, 98), in
    // the middle of the symbol.
    const QPoint inside(20, boxSize.height() / 2);
    const QPoint centre(boxSize.width() / 2, boxSize.height() / 2);
    EXPECT_EQ(renderedView(view).pixelColor(inside).rgb(), TessavaneColor::surfaceElevated(ColorScheme::dark).rgb());

    // The request is not set again, so the view itself has to notice that the scheme changed.
    controller.setAppearance(AppAppearance::light);
    EXPECT_EQ(renderedView(view).pixelColor(inside).rgb(), TessavaneColor::surfaceElevated(ColorScheme::light).rgb());

    // Stands in for a real renderer: it ignores the type and returns an opaque red square, four
    // bytes per pixel. A size of 48 at scale 2 gives a side of 96 and 36,864 bytes.
    class Red : public PokemonTypeSymbolRenderer {
    public:
        std::optional<TypeSymbolBitmap> image(PokemonTypeClassification, double size, double scale) const override
        {
            TypeSymbolBitmap bitmap;
            bitmap.side = static_cast<int>(std::lround(size * scale));
            for (int pixel = 0; pixel < bitmap.side * bitmap.side; ++pixel) {
                bitmap.rgba.insert(bitmap.rgba.end(), {255, 0, 0, 255});
            }
            return bitmap;
        }
    };
    // Rendering before the installation matters: it gives the view a look with the fallback
    // colour, which the red symbol must then replace.
    EXPECT_EQ(renderedView(view).pixelColor(centre).rgb(),
              PokemonTypeSymbol::fallbackColor(PokemonTypeClassification::water).rgb());
    PokemonTypeSymbol::installRenderer(std::make_shared<Red>());
    // The pixel is read into a local so the renderer can be removed before the check. It is
    // installed through a static call and would otherwise stay in place for later tests.
    const QColor drawn = renderedView(view).pixelColor(centre);
    PokemonTypeSymbol::installRenderer(nullptr);
    EXPECT_EQ(drawn.rgb(), QColor(255, 0, 0).rgb());
}

} // namespace
} // namespace tessavane
