#pragma once

#include "models/catalog/pokemon_type_classification.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace tessavane {

class PokemonTypeSymbolRenderer;

// The square symbol of one type: the renderer's bitmap scaled to fit, or a circle in the type's colour when there is
// no bitmap. Read by accessibility as the type's label only.
class PokemonTypeSymbol : public QWidget {
    Q_OBJECT

public:
    // The bitmap is asked for at twice the size, for sharp drawing on high-density screens.
    static constexpr double renderScale = 2;

    // A size that is not finite counts as 0.
    PokemonTypeSymbol(PokemonTypeClassification type, qreal size, QWidget* parent = nullptr);

    PokemonTypeClassification type() const { return m_type; }
    qreal symbolSize() const { return m_size; }

    QSize sizeHint() const override;

    // The colour of the circle drawn without a bitmap.
    static QColor fallbackColor(PokemonTypeClassification type);

    // The renderer every symbol asks while painting; none installed (the default) gives no bitmap, so every symbol
    // draws its circle.
    static void installRenderer(std::shared_ptr<const PokemonTypeSymbolRenderer> renderer);
    // Changes with every installation, so drawings kept from the symbols can tell they are stale.
    static std::uint64_t rendererGeneration();

    // The symbol of `type` fitted and centred in `rect`, for views that draw it without a widget of its own.
    static void paint(QPainter& painter, const QRectF& rect, PokemonTypeClassification type);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PokemonTypeClassification m_type;
    qreal m_size;
};

} // namespace tessavane
