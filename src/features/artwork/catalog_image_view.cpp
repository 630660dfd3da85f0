/*
 * Shows one catalog picture and paints whatever its load controller currently reports: the
 * picture, a loading ring or a placeholder. Configuration goes to the controller, show and hide
 * events tell it whether the view is visible, and its changed signal leads to refresh(), which
 * sets the accessible name and schedules a repaint. Painting only reads the controller, through a
 * static paint() that also works without a view. The view keeps no load state of its own, so the
 * spoken name and the drawn content come from the same source.
 */
#include "features/artwork/catalog_image_view.h"

#include "ui/components/card_artwork_view.h"
#include "ui/components/pokemon_type_symbol.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/cached_drawing.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

constexpr qreal cornerRadius = 12;
constexpr qreal padding = 8;
constexpr qreal spacing = 8;
constexpr qreal loadingIndicatorSide = 16;

QRectF centred(const QRectF& area, QSizeF size)
{
    return {area.center() - QPointF(size.width() / 2, size.height() / 2), size};
}

// Where a picture of `picture` size lands in `area`: fitted whole at the alignment, or filling it (cropped).
QRectF pictureRect(const QRectF& area, QSizeF picture, CatalogImageScale scale, Qt::Alignment alignment)
{
    // An empty picture or area has no ratio to scale by, so the area is returned as it is.
    if (picture.isEmpty() || area.isEmpty()) {
        return area;
    }
    // A 200×200 picture in a 100×140 area becomes 140×140 when filling, running 20 over at the
    // left and right, which relies on the clip set in paint(). When fitting it becomes 100×100.
    const QSizeF sized = picture.scaled(area.size(), scale == CatalogImageScale::fill ? Qt::KeepAspectRatioByExpanding
                                                                                      : Qt::KeepAspectRatio);
    if (scale == CatalogImageScale::fill) {
        return centred(area, sized);
    }
    // The fixed left-to-right direction keeps a left or right alignment from being mirrored in
    // right-to-left layouts. The result lies on whole pixels, since both the size and the area are
    // turned into integers first.
    return QStyle::alignedRect(Qt::LeftToRight, alignment, sized.toSize(), area.toAlignedRect());
}

void paintCaption(QPainter& painter, const QRectF& box, const QString& caption)
{
    painter.setFont(TessavaneTypography::caption2());
    painter.setPen(TessavaneColor::textMuted());
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption);
}

// A symbol centred in the area, with room for a caption below it when one is shown.
struct SymbolPlacement {
    QRectF symbol;
    QRectF caption;
};

SymbolPlacement placeSymbol(const QRectF& area, qreal side, bool withCaption)
{
    // The caption height includes the gap above the text, so symbol and caption are centred as one
    // block. With a 64 symbol and a 12 high font it is 20: in an area 100 high the symbol runs
    // from 8 to 72 and the caption box from 80 to 100. Without a caption it is 0 and the symbol
    // alone is centred.
    const qreal captionHeight = withCaption ? QFontMetricsF(TessavaneTypography::caption2()).height() + spacing : 0;
    const QRectF symbol(area.center().x() - side / 2, area.center().y() - (side + captionHeight) / 2, side, side);
    return {symbol,
            QRectF(area.left() + padding, symbol.bottom() + spacing, area.width() - 2 * padding, captionHeight)};
}

void paintContent(QPainter& painter, const QRectF& area, const CatalogImageLoadController& controller)
{
    const auto& config = controller.configuration();
    const CatalogImagePresentation shown = controller.presentation();
    switch (shown.kind) {
    case CatalogImagePresentation::Kind::image: {
        const QImage& image = controller.image();
        if (!image.isNull()) {
            painter.drawImage(pictureRect(area, image.size(), config.scale, config.fitAlignment), image);
        }
        return;
    }
    case CatalogImagePresentation::Kind::loading: {
        // A small ring, three quarters drawn; its antialiased stroke is drawn once and kept where it lies on whole
        // pixels, as every loading picture of a list shows it.
        const QColor colour = TessavaneColor::textMuted();
        // Angles are in sixteenths of a degree: the arc starts at twelve o'clock and runs 270
        // degrees clockwise to nine o'clock. The inset of 1 is half the pen width, so the stroke
        // stays inside the box.
        const auto paint = [&](QPainter& drawing, const QRectF& box) {
            drawing.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
            drawing.setBrush(Qt::NoBrush);
            drawing.drawArc(box.adjusted(1, 1, -1, -1), 90 * 16, -270 * 16);
        };
        const QRectF box = centred(area, {loadingIndicatorSide, loadingIndicatorSide});
        // An area 100 wide puts the box at 42, on whole pixels; one 101 wide puts it at 42.5,
        // where a cached pixmap would be shifted or blurred, so the ring is drawn directly.
        if (QRectF(box.toRect()) != box) {
            paint(painter, box);
            return;
        }
        // The colour is part of the key, so a change of theme colour does not bring back a ring in
        // the old one.
        drawCachedLook(painter, box.toRect(), QStringLiteral("tessavane.loadingRing:%1").arg(colour.rgba()), paint);
        return;
    }
    case CatalogImagePresentation::Kind::trainer:
        paintMissingTrainerArtwork(painter, area.adjusted(padding, padding, -padding, -padding));
        return;
    case CatalogImagePresentation::Kind::genericPlaceholder: {
        const int side = QFontMetrics(TessavaneTypography::title2()).height();
        const auto symbol = config.scale == CatalogImageScale::fill ? "rectangle.portrait" : "photo";
        const QPixmap pixmap = symbolPixmap(symbol, side, TessavaneColor::textMuted());
        const auto placed = placeSymbol(area, side, config.showsUnavailableCaption);
        // The source rectangle is in the pixmap's own pixels, so a pixmap made denser than `side`
        // is still scaled to the symbol's box.
        painter.drawPixmap(placed.symbol, pixmap, QRectF(pixmap.rect()));
        if (config.showsUnavailableCaption) {
            paintCaption(painter, placed.caption, localizedText("card.image_unavailable"));
        }
        return;
    }
    case CatalogImagePresentation::Kind::typeFallback: {
        const qreal side = config.showsUnavailableCaption ? 64 : (config.kind == ImageKind::cardLarge ? 40 : 28);
        const auto placed = placeSymbol(area, side, config.showsUnavailableCaption);
        // The type is read without a check: a typeFallback presentation must carry one. refresh()
        // relies on the same rule.
        PokemonTypeSymbol::paint(painter, placed.symbol, *shown.type);
        if (config.showsUnavailableCaption) {
            paintCaption(painter, placed.caption, localizedText("offline_artwork.missing_artwork"));
        }
        return;
    }
    }
}

} // namespace

CatalogImageView::CatalogImageView(QWidget* parent, std::shared_ptr<const CatalogImageLoading> loading)
    : CardArtworkView(parent)
    , m_controller(new CatalogImageLoadController(std::move(loading), this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Loads begin when the view is first shown.
    m_controller->setVisible(false);
    connect(m_controller, &CatalogImageLoadController::changed, this, &CatalogImageView::refresh);
}

void CatalogImageView::setConfiguration(CatalogImageViewConfiguration configuration)
{
    // These fields are copied before the configuration is moved into the controller. Only these
    // three are carried over; the rest of request() keeps what setRequest last gave it.
    m_request.aspectRatio = configuration.aspectRatio;
    m_request.kind = configuration.kind;
    m_request.scale = configuration.scale;
    m_controller->setConfiguration(std::move(configuration));
    // The scale decides whether height follows width, so layouts have to ask for the size again.
    updateGeometry();
}

void CatalogImageView::setRequest(const CardArtworkViewRequest& request)
{
    m_request = request;
    m_controller->setConfiguration(catalogImageConfiguration(request));
    updateGeometry();
}

bool CatalogImageView::hasHeightForWidth() const
{
    // Only the filled frame has a ratio to keep; a fitted picture accepts any shape and has a
    // square size hint.
    return configuration().scale == CatalogImageScale::fill;
}

QSize CatalogImageView::sizeHint() const
{
    constexpr int width = 100;
    return {width, hasHeightForWidth() ? heightForWidth(width) : width};
}

void CatalogImageView::showEvent(QShowEvent* event)
{
    CardArtworkView::showEvent(event);
    m_controller->setVisible(true);
}

void CatalogImageView::hideEvent(QHideEvent* event)
{
    CardArtworkView::hideEvent(event);
    m_controller->setVisible(false);
}

// Runs on each changed signal of the controller. A shown picture clears the name, so the label of
// an earlier loading or placeholder state does not linger.
void CatalogImageView::refresh()
{
    const auto shown = m_controller->presentation();
    switch (shown.kind) {
    case CatalogImagePresentation::Kind::typeFallback:
        setAccessibleName(QString::fromStdString(pokemonTypeAccessibilityLabel(*shown.type)));
        break;
    case CatalogImagePresentation::Kind::trainer:
        setAccessibleName(localizedText("card.missing_artwork_trainer"));
        break;
    case CatalogImagePresentation::Kind::genericPlaceholder:
        setAccessibleName(localizedText("card.image_unavailable"));
        break;
    case CatalogImagePresentation::Kind::loading:
        setAccessibleName(localizedText("ui.loading"));
        break;
    case CatalogImagePresentation::Kind::image:
        // Decorative.
        setAccessibleName({});
        break;
    }
    update();
}

void CatalogImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paint(painter, QRectF(rect()), *m_controller);
}

void CatalogImageView::paint(QPainter& painter, const QRectF& rect, const CatalogImageLoadController& controller)
{
    const auto& config = controller.configuration();
    // With a ratio of 5:7, a 100×100 rectangle gives a frame about 71.4×100, centred with some
    // 14.3 free on either side. A zero, negative, infinite or NaN ratio fails the test below and
    // the frame takes the whole rectangle.
    QRectF area = rect;
    if (config.scale == CatalogImageScale::fill) {
        painter.save();
        // The frame keeps its ratio and fits the space offered.
        if (config.aspectRatio > 0 && std::isfinite(config.aspectRatio)) {
            area = centred(area, QSizeF(config.aspectRatio, 1).scaled(area.size(), Qt::KeepAspectRatio));
        }
        // The clip rounds the picture's corners and cuts off what a filling picture has beyond the
        // frame. It stays in force until the restore at the end, which also gives the caller's own
        // clip back.
        QPainterPath clip;
        clip.addRoundedRect(area, cornerRadius, cornerRadius);
        painter.setClipPath(clip);
        // Shows behind the ring and the placeholders, and through transparent parts of a picture.
        painter.fillRect(area, TessavaneColor::surfaceElevated());
    }
    paintContent(painter, area, controller);
    if (config.scale == CatalogImageScale::fill) {
        QColor line = TessavaneColor::surfaceElevated();
        line.setAlphaF(0.8F);
        painter.setPen(QPen(line, 1));
        painter.setBrush(Qt::NoBrush);
        // Drawn last so that it lies over the picture's edge. The half-pixel inset puts the 1 wide
        // line inside the frame, and the radius of 11.5 makes its outer edge follow the clip's
        // radius of 12.
        painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
        painter.restore();
    }
}

CardArtworkView* CatalogImageViewFactory::create(QWidget* parent) const
{
    // No loading is passed, so these views use the installed one.
    return new CatalogImageView(parent);
}

} // namespace tessavane
