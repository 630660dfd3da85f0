/*
 * Turns symbol names into icons and pixmaps drawn from bundled SVG data. A name leads through
 * symbolTable to a resource path and from there to bytes, which renderSvg rasterises and tinted
 * recolours. symbolIcon wraps the bytes in an engine that renders at each request, so its colours
 * stay current, while symbolPixmap fixes one tint and shares the result through QPixmapCache. An
 * unknown symbol is logged and gives a null icon or pixmap, so callers need no error handling of
 * their own. The catalog logo takes the same rendering step but keeps its own colours.
 */
#include "ui/theme/symbol_icons.h"

#include "foundation/logging/app_logger.h"
#include "ui/theme/tessavane_color.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <map>
#include <optional>
#include <string>

namespace tessavane {
namespace embedded {
// Gives a view of the bytes, not a copy. The callers below take an empty optional as a missing
// resource and copy the bytes into a QByteArray before using them.
std::optional<std::string_view> uiResource(std::string_view name);
} // namespace embedded

namespace {

// Symbol name → bundled file below resources/. Later screens add a row and a file.
const std::map<std::string_view, std::string_view>& symbolTable()
{
    // Built once, at the first call. Keys and paths are views of string literals, so they stay
    // valid for the whole run. Two names may share a file, as `chevron.right` and
    // `chevron.forward` do. A name entered twice would keep only one of its rows, without any
    // error.
    static const std::map<std::string_view, std::string_view> table{
        {"archivebox", "symbols/archivebox.svg"},
        {"arrow.clockwise", "symbols/arrow.clockwise.svg"},
        {"arrow.down", "symbols/arrow.down.svg"},
        {"arrow.down.circle", "symbols/arrow.down.circle.svg"},
        {"arrow.down.doc.fill", "symbols/arrow.down.doc.fill.svg"},
        {"arrow.left.arrow.right", "symbols/arrow.left.arrow.right.svg"},
        {"arrow.right", "symbols/arrow.right.svg"},
        {"arrow.triangle.2.circlepath", "symbols/arrow.triangle.2.circlepath.svg"},
        {"arrow.triangle.branch", "symbols/arrow.triangle.branch.svg"},
        {"arrow.up", "symbols/arrow.up.svg"},
        {"arrow.up.arrow.down", "symbols/arrow.up.arrow.down.svg"},
        {"arrow.up.left.and.arrow.down.right", "symbols/arrow.up.left.and.arrow.down.right.svg"},
        {"backward.end", "symbols/backward.end.svg"},
        {"bell", "symbols/bell.svg"},
        {"bell.badge.fill", "symbols/bell.badge.fill.svg"},
        {"book.closed", "symbols/book.closed.svg"},
        {"chart.bar", "symbols/chart.bar.svg"},
        {"chart.bar.doc.horizontal", "symbols/chart.bar.doc.horizontal.svg"},
        {"checklist", "symbols/checklist.svg"},
        {"checkmark", "symbols/checkmark.svg"},
        {"checkmark.circle", "symbols/checkmark.circle.svg"},
        {"checkmark.circle.fill", "symbols/checkmark.circle.fill.svg"},
        {"chevron.backward", "symbols/chevron.backward.svg"},
        {"chevron.down", "symbols/chevron.down.svg"},
        {"chevron.forward", "symbols/chevron.forward.svg"},
        {"chevron.right", "symbols/chevron.forward.svg"},
        {"chevron.up", "symbols/chevron.up.svg"},
        {"circle", "symbols/circle.svg"},
        {"circle.grid.3x3.fill", "symbols/circle.grid.3x3.fill.svg"},
        {"doc", "symbols/doc.svg"},
        {"dollarsign.circle", "symbols/dollarsign.circle.svg"},
        {"ellipsis", "symbols/ellipsis.svg"},
        {"ellipsis.circle", "symbols/ellipsis.circle.svg"},
        {"exclamationmark.circle.fill", "symbols/exclamationmark.circle.fill.svg"},
        {"exclamationmark.icloud", "symbols/exclamationmark.icloud.svg"},
        {"exclamationmark.triangle", "symbols/exclamationmark.triangle.svg"},
        {"exclamationmark.triangle.fill", "symbols/exclamationmark.triangle.fill.svg"},
        {"externaldrive", "symbols/externaldrive.svg"},
        {"externaldrive.badge.exclamationmark", "symbols/externaldrive.badge.exclamationmark.svg"},
        {"externaldrive.badge.icloud", "symbols/externaldrive.badge.icloud.svg"},
        {"folder", "symbols/folder.svg"},
        {"forward.end", "symbols/forward.end.svg"},
        {"gearshape", "symbols/gearshape.svg"},
        {"house.fill", "symbols/house.fill.svg"},
        {"icloud", "symbols/icloud.svg"},
        {"icloud.and.arrow.down", "symbols/icloud.and.arrow.down.svg"},
        {"icloud.and.arrow.up", "symbols/icloud.and.arrow.up.svg"},
        {"icloud.slash", "symbols/icloud.slash.svg"},
        {"info.circle.fill", "symbols/info.circle.fill.svg"},
        {"internaldrive", "symbols/internaldrive.svg"},
        {"line.3.horizontal.decrease.circle", "symbols/line.3.horizontal.decrease.circle.svg"},
        {"list.bullet", "symbols/list.bullet.svg"},
        {"list.number", "symbols/list.number.svg"},
        {"magnifyingglass", "symbols/magnifyingglass.svg"},
        {"memorychip", "symbols/memorychip.svg"},
        {"memorychip.fill", "symbols/memorychip.fill.svg"},
        {"minus.circle", "symbols/minus.circle.svg"},
        {"minus.magnifyingglass", "symbols/minus.magnifyingglass.svg"},
        {"pause.circle", "symbols/pause.circle.svg"},
        {"pencil", "symbols/pencil.svg"},
        {"person", "symbols/person.svg"},
        {"person.crop.circle.badge.exclamationmark", "symbols/person.crop.circle.badge.exclamationmark.svg"},
        {"photo", "symbols/photo.svg"},
        {"photo.badge.plus", "symbols/photo.badge.plus.svg"},
        {"photo.on.rectangle.angled", "symbols/photo.on.rectangle.angled.svg"},
        {"plus", "symbols/plus.svg"},
        {"plus.magnifyingglass", "symbols/plus.magnifyingglass.svg"},
        {"questionmark.folder", "symbols/questionmark.folder.svg"},
        {"rectangle.and.hand.point.up.left", "symbols/rectangle.and.hand.point.up.left.svg"},
        {"rectangle.grid.2x2", "symbols/rectangle.grid.2x2.svg"},
        {"rectangle.grid.3x2", "symbols/rectangle.grid.3x2.svg"},
        {"rectangle.portrait", "symbols/rectangle.portrait.svg"},
        {"rectangle.portrait.and.arrow.right", "symbols/rectangle.portrait.and.arrow.right.svg"},
        {"rectangle.split.3x1", "symbols/rectangle.split.3x1.svg"},
        {"rectangle.stack", "symbols/rectangle.stack.svg"},
        {"rectangle.stack.fill", "symbols/rectangle.stack.fill.svg"},
        {"seal.fill", "symbols/seal.fill.svg"},
        {"shippingbox", "symbols/shippingbox.svg"},
        {"sidebar.right", "symbols/sidebar.right.svg"},
        {"sidebar.trailing", "symbols/sidebar.trailing.svg"},
        {"slider.horizontal.3", "symbols/slider.horizontal.3.svg"},
        {"square.and.arrow.up", "symbols/square.and.arrow.up.svg"},
        {"square.and.arrow.up.on.square", "symbols/square.and.arrow.up.on.square.svg"},
        {"square.dashed", "symbols/square.dashed.svg"},
        {"square.grid.2x2", "symbols/square.grid.2x2.svg"},
        {"square.grid.2x2.fill", "symbols/square.grid.2x2.fill.svg"},
        {"square.grid.3x3", "symbols/square.grid.3x3.svg"},
        {"square.split.2x1", "symbols/square.split.2x1.svg"},
        {"square.stack.3d.up.fill", "symbols/square.stack.3d.up.fill.svg"},
        {"star", "symbols/star.svg"},
        {"star.fill", "symbols/star.fill.svg"},
        {"stethoscope", "symbols/stethoscope.svg"},
        {"suitcase", "symbols/suitcase.svg"},
        {"tablecells", "symbols/tablecells.svg"},
        {"tag.fill", "symbols/tag.fill.svg"},
        {"trash", "symbols/trash.svg"},
        {"viewfinder", "symbols/viewfinder.svg"},
        {"viewfinder.circle", "symbols/viewfinder.circle.svg"},
        {"wifi.slash", "symbols/wifi.slash.svg"},
        {"xmark", "symbols/xmark.svg"},
        {"xmark.circle.fill", "symbols/xmark.circle.fill.svg"},
    };
    return table;
}

// A name without a row and a row without its resource both give nullopt. Callers can't tell them
// apart and log the same message, so a misspelt path in the table shows up as an unknown symbol.
std::optional<QByteArray> symbolSvg(std::string_view symbolName)
{
    const auto& table = symbolTable();
    const auto found = table.find(symbolName);
    if (found == table.end()) {
        return std::nullopt;
    }
    const auto bytes = embedded::uiResource(found->second);
    if (!bytes) {
        return std::nullopt;
    }
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

QImage renderSvg(const QByteArray& svg, QSize pixelSize)
{
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory. Tinting goes by alpha, so leftovers would turn into
    // coloured specks around the symbol.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawing is stretched over the whole image, since the renderer ignores the aspect ratio
    // by default: one that is not square gets distorted in a square size.
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixelSize)));
    return image;
}

QPixmap tinted(const QByteArray& svg, QSize size, qreal devicePixelRatio, const QColor& tint)
{
    // `size` is in logical pixels: 16 × 16 at ratio 1.5 is rendered as 24 × 24. The lower bound of
    // 1 × 1 is for empty sizes, which would give a null image that can't be painted on.
    const QSize pixelSize = (QSizeF(size) * devicePixelRatio).toSize().expandedTo(QSize(1, 1));
    QImage image = renderSvg(svg, pixelSize);
    QPainter painter(&image);
    // SourceIn fills with the tint in proportion to the alpha already there. Only the shape of the
    // SVG counts, its own colours are lost, and a translucent tint makes the whole symbol
    // translucent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    // The image is moved from next, so the painter must have finished with it.
    painter.end();
    auto pixmap = QPixmap::fromImage(std::move(image));
    // Makes the 24 × 24 pixels of the example count as 16 × 16 again; without it the symbol would
    // be laid out too large.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

// Keeps the SVG bytes and no pixmap. Every request renders and tints afresh, which costs more than
// a stored image but gives the right colour after a scheme switch and a sharp result at any size.
class SymbolIconEngine : public QIconEngine {
public:
    explicit SymbolIconEngine(QByteArray svg)
        : m_svg(std::move(svg))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The ratio comes from the device being painted on, so the symbol is rendered at that
        // device's resolution. A painter without a device counts as 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, tinted(m_svg, rect.size(), ratio, tintFor(mode, state)));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // No scale is passed to this call, so the result has one pixel per logical pixel;
        // scaledPixmap is the way to a denser one.
        return tinted(m_svg, size, 1.0, tintFor(mode, state));
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // `size` is multiplied by `scale`: 16 × 16 at 2 gives 32 × 32 pixels with a ratio of 2.
        return tinted(m_svg, size, scale, tintFor(mode, state));
    }

    // A vector drawing can fill any size, so the one asked for is granted as it is.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SymbolIconEngine(m_svg); }
    QString key() const override { return QStringLiteral("tessavane.symbol"); }
    bool isNull() override { return m_svg.isEmpty(); }

private:
    // Mode alone decides: the state is ignored, so On and Off look alike. Colours are asked for at
    // each call and must not be stored in the engine, or icons made earlier would keep those of
    // the old scheme.
    static QColor tintFor(QIcon::Mode mode, QIcon::State)
    {
        switch (mode) {
        case QIcon::Disabled:
            return TessavaneColor::textMuted();
        case QIcon::Selected:
            return TessavaneColor::onAccent();
        case QIcon::Normal:
        case QIcon::Active:
            break;
        }
        return TessavaneColor::textPrimary();
    }

    QByteArray m_svg;
};

void logUnknown(std::string_view symbolName)
{
    AppLogger(AppLogCategory::app).error("No bundled symbol named \"" + std::string(symbolName) + "\"");
}

} // namespace

QIcon symbolIcon(std::string_view symbolName)
{
    auto svg = symbolSvg(symbolName);
    if (!svg) {
        logUnknown(symbolName);
        return {};
    }
    // QIcon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(std::move(*svg)));
}

QPixmap symbolPixmap(std::string_view symbolName, int size, const QColor& tint)
{
    // The application's ratio is the highest among its screens, so on a less dense screen the
    // pixmap is scaled down, not up. The tint is fixed here, unlike in symbolIcon: after a scheme
    // switch the caller has to ask again with the new colour.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // Tiles paint the same few symbols over and over: each tint and size is drawn from its SVG once.
    const QString key = QStringLiteral("tessavane.symbol:%1:%2:%3:%4")
                            .arg(QString::fromUtf8(symbolName.data(), static_cast<qsizetype>(symbolName.size())))
                            .arg(size)
                            .arg(ratio)
                            .arg(tint.rgba());
    // An opaque white `star` of size 16 at ratio 2 has the key
    // `tessavane.symbol:star:16:2:4294967295`. Whatever changes the pixels has to be part of the
    // key, or one look would be returned for another.
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        return pixmap;
    }
    // Failures are not cached, so an unknown name is looked up and logged again at each call.
    const auto svg = symbolSvg(symbolName);
    if (!svg) {
        logUnknown(symbolName);
        return {};
    }
    // Tested after the name, so that an unknown symbol is logged whatever its size. tinted would
    // raise an empty size to one pixel, and this keeps such a dot from being drawn.
    if (size <= 0) {
        return {};
    }
    pixmap = tinted(*svg, QSize(size, size), ratio, tint);
    // The cache may drop or refuse an entry; the pixmap returned does not depend on it.
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// Names come in the map's sorted order, including those that share a file. The views point to
// literals and outlive the vector.
std::vector<std::string_view> symbolNames()
{
    std::vector<std::string_view> names;
    for (const auto& [name, file] : symbolTable()) {
        names.push_back(name);
    }
    return names;
}

QPixmap catalogLogoPixmap(int size)
{
    // Unlike a symbol, a missing logo is not logged; the caller just gets a null pixmap.
    const auto bytes = embedded::uiResource("images/CatalogLogo.svg");
    if (!bytes || size <= 0) {
        return {};
    }
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const QSize pixelSize = (QSizeF(size, size) * ratio).toSize();
    // Rendered without tinted, which would flatten the logo to one colour, and without the cache,
    // so each call rasterises it again.
    auto pixmap =
        QPixmap::fromImage(renderSvg(QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())), pixelSize));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace tessavane
