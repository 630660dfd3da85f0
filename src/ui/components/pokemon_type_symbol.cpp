/*
 * Draws a type's symbol from one renderer shared by the whole process, and a coloured circle when
 * that renderer or its bitmap is missing. Installing a renderer swaps the shared pointer and
 * raises a counter under one mutex. Painting takes its own copy of the pointer, asks for a bitmap,
 * checks it and scales it into a centred square. The widget's paint event goes through the same
 * static function that other views call directly.
 */
#include "ui/components/pokemon_type_symbol.h"

#include "services/recognition/type_symbols/pokemon_type_symbol_renderer.h"
#include "services/recognition/type_symbols/type_symbol_palette.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <mutex>

namespace tessavane {
namespace {

std::mutex rendererMutex;
std::shared_ptr<const PokemonTypeSymbolRenderer>& installedRenderer()
{
    static std::shared_ptr<const PokemonTypeSymbolRenderer> renderer;
    return renderer;
}

std::uint64_t& installedGeneration()
{
    static std::uint64_t generation = 0;
    return generation;
}

// Returns a copy of the pointer, so a paint in progress keeps its renderer alive after the lock is
// released, even if another is installed meanwhile.
std::shared_ptr<const PokemonTypeSymbolRenderer> currentRenderer()
{
    std::lock_guard lock(rendererMutex);
    return installedRenderer();
}

QImage imageOf(const TypeSymbolBitmap& bitmap)
{
    const auto side = static_cast<std::size_t>(std::max(0, bitmap.side));
    // Four bytes per pixel: a side of 36 needs 5184 bytes. A shorter buffer would be read past its
    // end, so it gives a null image and thus the circle.
    if (side == 0 || bitmap.rgba.size() < side * side * 4) {
        return {};
    }
    QImage view(bitmap.rgba.data(), bitmap.side, bitmap.side, bitmap.side * 4, QImage::Format_RGBA8888_Premultiplied);
    // The view only borrows the bitmap's bytes; the deep copy lets the image outlive them.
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
    // Rounds up so that a fractional size is not cut: 17.2 gives an 18-pixel widget, and
    // paintEvent centres the symbol with 0.4 to spare on each side.
    const int side = static_cast<int>(std::ceil(m_size));
    return {side, side};
}

QColor PokemonTypeSymbol::fallbackColor(PokemonTypeClassification type)
{
    const auto rgb = TypeSymbolPalette::badge(type);
    return QColor::fromRgbF(static_cast<float>(rgb.red), static_cast<float>(rgb.green), static_cast<float>(rgb.blue));
}

void PokemonTypeSymbol::installRenderer(std::shared_ptr<const PokemonTypeSymbolRenderer> renderer)
{
    std::lock_guard lock(rendererMutex);
    installedRenderer() = std::move(renderer);
    ++installedGeneration();
}

std::uint64_t PokemonTypeSymbol::rendererGeneration()
{
    std::lock_guard lock(rendererMutex);
    return installedGeneration();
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
