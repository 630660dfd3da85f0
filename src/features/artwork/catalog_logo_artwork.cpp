/*
 * Shows set and series logos by wrapping a catalog image view in an optional rounded well, and
 * draws the button that opens the set editor. A logo configuration, built from a set or a series,
 * is translated into an image configuration and handed to the child view, which loads and paints
 * the logo. The parent places that child and paints only the well beneath it, repainting when the
 * child's controller reports a change because the well's colour depends on whether a logo is
 * shown.
 */
#include "features/artwork/catalog_logo_artwork.h"

#include "features/artwork/catalog_image_view.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/series.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/cached_drawing.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace tessavane {
namespace {

constexpr qreal chromeRadius = 8;
constexpr int editButtonSide = 28;
constexpr int pencilPointSize = 11;

} // namespace

CatalogLogoArtworkConfiguration CatalogLogoArtworkConfiguration::setLogo(const ExpansionSet& set)
{
    CatalogLogoArtworkConfiguration configuration;
    configuration.remoteURL = set.providerLogoFetchURL();
    configuration.relativePath = set.artworkRelativePath();
    configuration.kind = ImageKind::setLogo;
    configuration.allowsRemoteFetch = set.allowsProviderLogoRemoteFetch();
    // The override's time serves as the reload token, so a logo replaced under an unchanged path
    // still gets a different load identity. Without an override the token is empty.
    configuration.reloadToken = set.overrideUpdatedAt ? ISO8601::string(*set.overrideUpdatedAt) : std::string();
    return configuration;
}

CatalogLogoArtworkConfiguration CatalogLogoArtworkConfiguration::seriesLogo(const Series& series)
{
    CatalogLogoArtworkConfiguration configuration;
    configuration.remoteURL = series.logoRemoteURL;
    // The path is derived from the identifier as it stands: "base" gives
    // "Images/Series/base/logo.png".
    configuration.relativePath = "Images/Series/" + series.id.rawValue() + "/logo.png";
    configuration.kind = ImageKind::seriesLogo;
    configuration.allowsRemoteFetch = true;
    return configuration;
}

CatalogImageViewConfiguration CatalogLogoArtworkConfiguration::imageConfiguration() const
{
    CatalogImageViewConfiguration image;
    image.remoteURL = remoteURL;
    image.relativePath = relativePath;
    // These bytes are not part of the load identity. Two configurations that differ only in them
    // have the same identity unless their reload tokens differ.
    image.localData = localData;
    image.kind = kind;
    image.allowsRemoteFetch = allowsRemoteFetch;
    image.reloadToken = reloadToken;
    // The ratio has no effect on painting while the scale is fit; only the filled frame uses it.
    image.aspectRatio = 5.0 / 7.0;
    image.showsUnavailableCaption = false;
    image.scale = CatalogImageScale::fit;
    image.fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
    image.missingPlaceholder = MissingCatalogArtworkPlaceholder::generic();
    image.requestPriority = CatalogRequestPriority::interactive;
    image.fitAlignment = Qt::AlignCenter;
    return image;
}

CatalogLogoArtwork::CatalogLogoArtwork(QWidget* parent, std::shared_ptr<const CatalogImageLoading> loading)
    : QWidget(parent)
    , m_image(new CatalogImageView(this, std::move(loading)))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The well follows what the image view shows.
    connect(&m_image->controller(), &CatalogImageLoadController::changed, this, qOverload<>(&QWidget::update));
    // Applies the defaults at once, so the image view is in fit mode and the accessible name is
    // set before an owner configures anything. The argument is a copy, so moving it back into the
    // member is harmless.
    setConfiguration(m_configuration);
}

bool CatalogLogoArtwork::showsLogo() const
{
    return m_image->controller().presentation().kind == CatalogImagePresentation::Kind::image;
}

void CatalogLogoArtwork::setConfiguration(CatalogLogoArtworkConfiguration configuration)
{
    // Stored first, because the image configuration, the accessible name and placeImage() below
    // all read the member.
    m_configuration = std::move(configuration);
    m_image->setConfiguration(m_configuration.imageConfiguration());
    setAccessibleName(m_configuration.decorative ? QString()
                                                 : localizedText(m_configuration.accessibilityLabel.c_str()));
    // Turning the chrome on or off changes the inset without any resize event, so the image is
    // placed again here as well as in resizeEvent().
    placeImage();
    update();
}

void CatalogLogoArtwork::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeImage();
}

void CatalogLogoArtwork::placeImage()
{
    // With chrome, a 100×60 widget gives the image 80×40 at (10, 10); without it the image covers
    // the whole widget.
    const int inset = m_configuration.showsChrome ? chromePadding : 0;
    m_image->setGeometry(rect().adjusted(inset, inset, -inset, -inset));
}

void CatalogLogoArtwork::paintEvent(QPaintEvent*)
{
    // Without chrome this widget draws nothing itself; the child image view still paints its own
    // content on top.
    if (!m_configuration.showsChrome) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // showsLogo() is asked at each paint, so the well turns from the raised surface to black once
    // the picture replaces the ring or placeholder.
    paintChrome(painter, QRectF(rect()), showsLogo());
}

void CatalogLogoArtwork::paintChrome(QPainter& painter, const QRectF& rect, bool showsLogo)
{
    // Logos are made to sit on the black well; the muted placeholder symbol needs a surface it reads on, or a missing
    // logo is only a black box.
    const QColor fill = showsLogo ? TessavaneColor::artworkWell() : TessavaneColor::surfaceElevated();
    const QColor border = TessavaneColor::border();
    // Used for both direct and cached drawing, so the two look alike. The fill comes before the
    // outline, which would otherwise be partly covered, and the half-pixel inset keeps the 1 wide
    // line within the box.
    const auto paint = [&](QPainter& drawing, const QRectF& box) {
        QPainterPath shape;
        shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), chromeRadius, chromeRadius);
        drawing.fillPath(shape, fill);
        drawing.setPen(QPen(border, 1));
        drawing.drawPath(shape);
    };
    // Lists show one frame per row at one size: on whole pixels its outline is drawn once and kept.
    const QRect whole = rect.toRect();
    // A rectangle at x 10.5 fails this test and is drawn directly, since its outline cannot be
    // reused from a copy made on whole pixels.
    if (QRectF(whole) != rect) {
        paint(painter, rect);
        return;
    }
    // Both colours are in the key: the black and the raised well, and the wells of different
    // themes, get separate entries.
    drawCachedLook(painter, whole, QStringLiteral("tessavane.logoChrome:%1:%2").arg(fill.rgba()).arg(border.rgba()),
                   paint);
}

CatalogSetEditButton::CatalogSetEditButton(std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName("catalogSetEditButton");
    setAccessibleName(localizedText("sets.edit_set"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(editButtonSide, editButtonSide);
    // The connection owns the action. An empty one is allowed and makes a click do nothing, where
    // calling it would throw.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) {
            action();
        }
    });
}

QSize CatalogSetEditButton::sizeHint() const
{
    return {editButtonSide, editButtonSide};
}

void CatalogSetEditButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.62F));
    painter.drawEllipse(QRectF(rect()));
    QFont font = painter.font();
    font.setPointSize(pencilPointSize);
    // The pencil's side is the line height of the 11 point font, so it follows the font's metrics
    // and not the button's fixed size.
    const int side = QFontMetrics(font).height();
    const QPixmap pencil = symbolPixmap("pencil", side, Qt::white);
    // The centre is taken from a QRectF on purpose of precision: for a side of 28 it is 14, while
    // the integer QRect::center() gives 13. A pencil 18 wide then starts at 5 and leaves 5 on both
    // sides.
    painter.drawPixmap(QRectF(QRectF(rect()).center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side)), pencil,
                       QRectF(pencil.rect()));
}

} // namespace tessavane
