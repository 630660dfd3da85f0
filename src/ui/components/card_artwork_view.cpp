#include "ui/components/card_artwork_view.h"

#include "foundation/localization/l10n.h"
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

#include <cmath>
#include <mutex>

namespace tessavane {
namespace {

constexpr qreal cardArtworkViewCornerRadius = 12;
constexpr qreal cardArtworkViewPadding = 8;

// Guards the pointer behind installedFactory(); current() and install() hold it for the whole
// access.
std::mutex factoryMutex;
std::shared_ptr<const CardArtworkViewFactory>& installedFactory()
{
    // Created on first use, so an install() that runs during static initialization still finds a
    // constructed pointer.
    static std::shared_ptr<const CardArtworkViewFactory> factory;
    return factory;
}

void paintTrainer(QPainter& painter, const QRectF& area)
{
    paintMissingTrainerArtwork(painter, area.adjusted(cardArtworkViewPadding, cardArtworkViewPadding,
                                                      -cardArtworkViewPadding, -cardArtworkViewPadding));
}

// Nothing is loaded, so every request ends as unavailable.
CatalogImagePresentation placeholderPresentation(const CardArtworkViewRequest& request)
{
    return CatalogImagePresentation::resolved(false, CatalogArtworkAvailability::unavailable, true,
                                              request.load.reference.missingPlaceholder);
}

// Leaves its render hint, clip, pen and brush on the painter, so a caller that goes on painting
// has to save and restore the state.
void paintPlaceholder(QPainter& painter, const QRectF& area, const CardArtworkViewRequest& request,
                      const CatalogImagePresentation& shown)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Only a filling picture gets the rounded surface. The clip stays active for the symbol and
    // the outline that follow.
    if (request.scale == CatalogImageScale::fill) {
        QPainterPath clip;
        clip.addRoundedRect(area, cardArtworkViewCornerRadius, cardArtworkViewCornerRadius);
        painter.setClipPath(clip);
        painter.fillRect(area, TessavaneColor::surfaceElevated());
    }

    switch (shown.kind) {
    case CatalogImagePresentation::Kind::typeFallback: {
        // The caption outranks the kind: 64 with a caption even for a small card, otherwise 40 for
        // cardLarge and 28 for the rest. In an area of 100 by 140 a side of 28 puts the symbol's
        // corner at (36, 56).
        const qreal side = request.showsUnavailableCaption ? 64 : (request.kind == ImageKind::cardLarge ? 40 : 28);
        PokemonTypeSymbol::paint(painter, QRectF(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                                 *shown.type);
        break;
    }
    case CatalogImagePresentation::Kind::trainer:
        paintTrainer(painter, area);
        break;
    default: {
        const QFont font = TessavaneTypography::title2();
        // The icon is as high as a line of the title font, so it grows with the text size. The
        // whole pixmap is mapped onto this square, whatever its own pixel size.
        const int side = QFontMetrics(font).height();
        const auto symbol = request.scale == CatalogImageScale::fill ? "rectangle.portrait" : "photo";
        const QPixmap pixmap = symbolPixmap(symbol, side, TessavaneColor::textMuted());
        painter.drawPixmap(QRectF(area.center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side)), pixmap,
                           QRectF(pixmap.rect()));
        break;
    }
    }

    if (request.scale == CatalogImageScale::fill) {
        QColor line = TessavaneColor::surfaceElevated();
        line.setAlphaF(0.8F);
        painter.setPen(QPen(line, 1));
        painter.setBrush(Qt::NoBrush);
        // A pen of width 1 is centred on its path, so the half-unit inset keeps the stroke inside
        // the clip; the radius shrinks by the same half to stay parallel to the edge.
        painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), cardArtworkViewCornerRadius - 0.5,
                                cardArtworkViewCornerRadius - 0.5);
    }
}

// Everything `paintPlaceholder` reads besides the area: the request's shape, what is shown, the scheme's colours, the
// fonts and texts of the text size and language, and the symbols' renderer.
QString placeholderLookKey(const CardArtworkViewRequest& request, const CatalogImagePresentation& shown)
{
    // Whatever changes the pixels has to enter the key, otherwise two looks would share one
    // drawing. The surface colour also covers the outline, which is the same colour at a fixed
    // opacity.
    QString key = QStringLiteral("tessavane.placeholder:%1:%2:%3:%4:%5")
                      .arg(static_cast<int>(request.scale))
                      .arg(static_cast<int>(request.kind))
                      .arg(request.showsUnavailableCaption)
                      .arg(static_cast<int>(shown.kind))
                      .arg(TessavaneColor::surfaceElevated().rgba());
    switch (shown.kind) {
    case CatalogImagePresentation::Kind::typeFallback:
        // The generation number keeps symbols drawn under an earlier generation from being reused.
        key += QStringLiteral(":%1:%2").arg(static_cast<int>(*shown.type)).arg(PokemonTypeSymbol::rendererGeneration());
        break;
    case CatalogImagePresentation::Kind::trainer:
        // The last two texts are filled in by one call, so a percent sign in the font key or the
        // label is not taken for a marker.
        key += QStringLiteral(":%1:%2:%3")
                   .arg(TessavaneColor::textSecondary().rgba())
                   .arg(TessavaneTypography::headline().key(), localizedText("card.missing_artwork_trainer"));
        break;
    default:
        key +=
            QStringLiteral(":%1:%2").arg(TessavaneColor::textMuted().rgba()).arg(TessavaneTypography::title2().key());
        break;
    }
    return key;
}

} // namespace

void paintCardArtworkPlaceholder(QPainter& painter, const QRectF& area, const CardArtworkViewRequest& request)
{
    // The painter belongs to the caller, so the clip and pen set while drawing must not outlive
    // this call.
    painter.save();
    paintPlaceholder(painter, area, request, placeholderPresentation(request));
    painter.restore();
}

void paintMissingTrainerArtwork(QPainter& painter, const QRectF& box)
{
    QFont font = TessavaneTypography::headline();
    font.setWeight(QFont::DemiBold);
    const QString label = localizedText("card.missing_artwork_trainer");
    const qreal natural = QFontMetricsF(font).horizontalAdvance(label);
    // A label 200 wide in a box of 120 is scaled by 0.6; in a box of 80 the factor 0.4 is raised
    // to 0.5 and the rest is cut below. The second test prevents a division by zero for an empty
    // label.
    if (natural > box.width() && natural > 0) {
        font.setPointSizeF(font.pointSizeF() * std::max(0.5, box.width() / natural));
    }
    painter.setFont(font);
    painter.setPen(TessavaneColor::textSecondary());
    // Measured anew, because the font may have shrunk since the first measurement.
    painter.drawText(box, Qt::AlignCenter, QFontMetricsF(font).elidedText(label, Qt::ElideRight, box.width()));
}

int CardArtworkView::heightForWidth(int width) const
{
    const double ratio = request().aspectRatio;
    // The negated comparison also catches NaN, for which every ordering test is false. Such a
    // ratio yields height 0 instead of an undefined rounding.
    if (!(ratio > 0) || !std::isfinite(ratio)) {
        return 0;
    }
    // A width of 100 at the default ratio of 5 to 7 gives 140.
    return static_cast<int>(std::lround(width / ratio));
}

std::shared_ptr<const CardArtworkViewFactory> CardArtworkViewFactory::current()
{
    static const auto placeholder = std::make_shared<const PlaceholderCardArtworkViewFactory>();
    std::lock_guard lock(factoryMutex);
    // The result is copied while the lock is held, so the caller's factory stays alive even if
    // install() replaces it right after.
    const auto& factory = installedFactory();
    return factory ? factory : placeholder;
}

void CardArtworkViewFactory::install(std::shared_ptr<const CardArtworkViewFactory> factory)
{
    std::lock_guard lock(factoryMutex);
    installedFactory() = std::move(factory);
}

PlaceholderCardArtworkView::PlaceholderCardArtworkView(QWidget* parent)
    : CardArtworkView(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Gives a new view its accessible name before an owner sets a request. The argument is the
    // member itself, so the assignment inside is a self-assignment.
    setRequest(m_request);
}

void PlaceholderCardArtworkView::setRequest(const CardArtworkViewRequest& request)
{
    m_request = request;
    const auto shown = presentation();
    // Follows the same cases as the painting, so assistive tools announce what is drawn.
    switch (shown.kind) {
    case CatalogImagePresentation::Kind::typeFallback:
        setAccessibleName(QString::fromStdString(pokemonTypeAccessibilityLabel(*shown.type)));
        break;
    case CatalogImagePresentation::Kind::trainer:
        setAccessibleName(localizedText("card.missing_artwork_trainer"));
        break;
    default:
        setAccessibleName(localizedText("card.image_unavailable"));
        break;
    }
    // The new ratio may change the height, so the layout has to ask again; the repaint is
    // requested separately because the size may stay the same.
    updateGeometry();
    update();
}

QSize PlaceholderCardArtworkView::sizeHint() const
{
    constexpr int width = 100;
    return {width, heightForWidth(width)};
}

CatalogImagePresentation PlaceholderCardArtworkView::presentation() const
{
    return placeholderPresentation(m_request);
}

void PlaceholderCardArtworkView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Computed once for both the key and the drawing, so the two cannot disagree.
    const auto shown = presentation();
    // Grids show the same few placeholders at one size by the dozen: each look is drawn once.
    drawCachedLook(painter, rect(), placeholderLookKey(m_request, shown),
                   [&](QPainter& drawing, const QRectF& area) { paintPlaceholder(drawing, area, m_request, shown); });
}

CardArtworkView* PlaceholderCardArtworkViewFactory::create(QWidget* parent) const
{
    // The parent deletes the view; without a parent the caller owns it.
    return new PlaceholderCardArtworkView(parent);
}

} // namespace tessavane
