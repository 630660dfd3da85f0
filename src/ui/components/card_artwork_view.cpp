#include "ui/components/card_artwork_view.h"

#include "foundation/localization/l10n.h"
#include "ui/components/pokemon_type_symbol.h"
#include "ui/localization/localized_text.h"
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

std::mutex factoryMutex;
std::shared_ptr<const CardArtworkViewFactory>& installedFactory()
{
    static std::shared_ptr<const CardArtworkViewFactory> factory;
    return factory;
}

void paintTrainer(QPainter& painter, const QRectF& area)
{
    paintMissingTrainerArtwork(painter, area.adjusted(cardArtworkViewPadding, cardArtworkViewPadding,
                                                      -cardArtworkViewPadding, -cardArtworkViewPadding));
}

} // namespace

void paintMissingTrainerArtwork(QPainter& painter, const QRectF& box)
{
    QFont font = TessavaneTypography::headline();
    font.setWeight(QFont::DemiBold);
    const QString label = localizedText("card.missing_artwork_trainer");
    const qreal natural = QFontMetricsF(font).horizontalAdvance(label);
    if (natural > box.width() && natural > 0) {
        font.setPointSizeF(font.pointSizeF() * std::max(0.5, box.width() / natural));
    }
    painter.setFont(font);
    painter.setPen(TessavaneColor::textSecondary());
    painter.drawText(box, Qt::AlignCenter, QFontMetricsF(font).elidedText(label, Qt::ElideRight, box.width()));
}

int CardArtworkView::heightForWidth(int width) const
{
    const double ratio = request().aspectRatio;
    if (!(ratio > 0) || !std::isfinite(ratio)) {
        return 0;
    }
    return static_cast<int>(std::lround(width / ratio));
}

std::shared_ptr<const CardArtworkViewFactory> CardArtworkViewFactory::current()
{
    static const auto placeholder = std::make_shared<const PlaceholderCardArtworkViewFactory>();
    std::lock_guard lock(factoryMutex);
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
    setRequest(m_request);
}

void PlaceholderCardArtworkView::setRequest(const CardArtworkViewRequest& request)
{
    m_request = request;
    const auto shown = presentation();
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
    // Nothing is loaded, so every request ends as unavailable.
    return CatalogImagePresentation::resolved(false, CatalogArtworkAvailability::unavailable, true,
                                              m_request.load.reference.missingPlaceholder);
}

void PlaceholderCardArtworkView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    if (m_request.scale == CatalogImageScale::fill) {
        QPainterPath clip;
        clip.addRoundedRect(area, cardArtworkViewCornerRadius, cardArtworkViewCornerRadius);
        painter.setClipPath(clip);
        painter.fillRect(area, TessavaneColor::surfaceElevated());
    }

    const auto shown = presentation();
    switch (shown.kind) {
    case CatalogImagePresentation::Kind::typeFallback: {
        const qreal side = m_request.showsUnavailableCaption ? 64 : (m_request.kind == ImageKind::cardLarge ? 40 : 28);
        PokemonTypeSymbol::paint(painter, QRectF(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                                 *shown.type);
        break;
    }
    case CatalogImagePresentation::Kind::trainer:
        paintTrainer(painter, area);
        break;
    default: {
        const QFont font = TessavaneTypography::title2();
        const int side = QFontMetrics(font).height();
        const auto symbol = m_request.scale == CatalogImageScale::fill ? "rectangle.portrait" : "photo";
        const QPixmap pixmap = symbolPixmap(symbol, side, TessavaneColor::textMuted());
        painter.drawPixmap(QRectF(area.center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side)), pixmap,
                           QRectF(pixmap.rect()));
        break;
    }
    }

    if (m_request.scale == CatalogImageScale::fill) {
        QColor line = TessavaneColor::surfaceElevated();
        line.setAlphaF(0.8F);
        painter.setPen(QPen(line, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), cardArtworkViewCornerRadius - 0.5,
                                cardArtworkViewCornerRadius - 0.5);
    }
}

CardArtworkView* PlaceholderCardArtworkViewFactory::create(QWidget* parent) const
{
    return new PlaceholderCardArtworkView(parent);
}

} // namespace tessavane
