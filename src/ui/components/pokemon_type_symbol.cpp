#include "ui/components/pokemon_type_symbol.h"

#include "recognition/type_symbols/pokemon_type_symbol_renderer.h"

#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <mutex>

namespace tessavane {
namespace {

struct Rgb {
    double red;
    double green;
    double blue;
};

// In the declaration order of the classification.
constexpr std::array<Rgb, 18> fallbackColors{{
    {0.93, 0.93, 0.88}, // normal
    {0.93, 0.22, 0.16}, // fire
    {0.22, 0.52, 0.93}, // water
    {0.27, 0.70, 0.28}, // grass
    {0.97, 0.82, 0.12}, // electric
    {0.58, 0.86, 0.86}, // ice
    {0.68, 0.38, 0.16}, // fighting
    {0.52, 0.22, 0.68}, // poison
    {0.89, 0.75, 0.40}, // ground
    {0.62, 0.72, 0.92}, // flying
    {0.70, 0.20, 0.76}, // psychic
    {0.65, 0.73, 0.12}, // bug
    {0.72, 0.63, 0.31}, // rock
    {0.45, 0.34, 0.59}, // ghost
    {0.30, 0.24, 0.78}, // dragon
    {0.28, 0.24, 0.22}, // dark
    {0.55, 0.60, 0.70}, // steel
    {0.95, 0.58, 0.74}, // fairy
}};

std::mutex rendererMutex;
std::shared_ptr<const PokemonTypeSymbolRenderer>& installedRenderer()
{
    static std::shared_ptr<const PokemonTypeSymbolRenderer> renderer;
    return renderer;
}

std::shared_ptr<const PokemonTypeSymbolRenderer> currentRenderer()
{
    std::lock_guard lock(rendererMutex);
    return installedRenderer();
}

QImage imageOf(const TypeSymbolBitmap& bitmap)
{
    const auto side = static_cast<std::size_t>(std::max(0, bitmap.side));
    if (side == 0 || bitmap.rgba.size() < side * side * 4) {
        return {};
    }
    QImage view(bitmap.rgba.data(), bitmap.side, bitmap.side, bitmap.side * 4, QImage::Format_RGBA8888_Premultiplied);
    return view.copy();
}

} // namespace

PokemonTypeSymbol::PokemonTypeSymbol(PokemonTypeClassification type, qreal size, QWidget* parent)
    : QWidget(parent)
    , m_type(type)
    , m_size(std::isfinite(size) ? std::max<qreal>(0, size) : 0)
{
    setFixedSize(sizeHint());
    setAccessibleName(QString::fromStdString(pokemonTypeAccessibilityLabel(type)));
}

QSize PokemonTypeSymbol::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(m_size));
    return {side, side};
}

QColor PokemonTypeSymbol::fallbackColor(PokemonTypeClassification type)
{
    const auto& rgb = fallbackColors.at(static_cast<std::size_t>(type));
    return QColor::fromRgbF(static_cast<float>(rgb.red), static_cast<float>(rgb.green), static_cast<float>(rgb.blue));
}

void PokemonTypeSymbol::installRenderer(std::shared_ptr<const PokemonTypeSymbolRenderer> renderer)
{
    std::lock_guard lock(rendererMutex);
    installedRenderer() = std::move(renderer);
}

void PokemonTypeSymbol::paint(QPainter& painter, const QRectF& rect, PokemonTypeClassification type)
{
    const qreal side = std::min(rect.width(), rect.height());
    if (side <= 0) {
        return;
    }
    const QRectF square(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Asked again on every paint: the drawing is cheap and nothing here is cached.
    QImage image;
    if (const auto renderer = currentRenderer()) {
        if (const auto bitmap = renderer->image(type, side, renderScale)) {
            image = imageOf(*bitmap);
        }
    }
    if (!image.isNull()) {
        painter.drawImage(square, image);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fallbackColor(type));
        painter.drawEllipse(square);
    }
    painter.restore();
}

void PokemonTypeSymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size), m_type);
}

} // namespace tessavane
