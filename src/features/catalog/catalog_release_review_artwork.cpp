/*
 * Draws one candidate's official picture, with a load controller supplying the image. The
 * constructor hands the controller a configuration while it is marked invisible; show and hide
 * events then switch that mark. When the controller reports a change, the widget asks for new
 * geometry and repaints, taking both its width and its drawing area from the controller's current
 * image.
 */
#include "features/catalog/catalog_release_review_artwork.h"

#include "models/catalog/catalog_artwork_paths.h"
#include "models/catalog_distribution/catalog_match_candidate.h"

#include <QPainter>
#include <QStyle>
#include <QUrl>

namespace tessavane {

namespace {

CatalogImageViewConfiguration artworkConfiguration(const CatalogMatchCandidate& candidate)
{
    const CardID official(candidate.targetCardID.value_or(""));
    CatalogImageViewConfiguration configuration;
    // Goes through the same check as callers use, so a candidate that fails it gets no remote
    // address.
    configuration.remoteURL = CatalogReleaseReviewArtwork::artworkAddress(candidate);
    // The official card's own cached picture, so a picture already on disk is not downloaded again.
    configuration.relativePath = CatalogArtworkPaths::relativePath(official, ImageKind::cardSmall);
    configuration.siblingRelativePath = CatalogArtworkPaths::relativePath(official, ImageKind::cardLarge);
    configuration.kind = ImageKind::cardSmall;
    configuration.scale = CatalogImageScale::fit;
    configuration.fitAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    configuration.allowsRemoteFetch = true;
    configuration.fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
    configuration.debugScreen = "CatalogReleaseReview";
    return configuration;
}

} // namespace

std::optional<std::string> CatalogReleaseReviewArtwork::artworkAddress(const CatalogMatchCandidate& candidate)
{
    if (!candidate.isExact || !candidate.imageURL || !candidate.targetCardID || candidate.targetCardID->empty()) {
        return std::nullopt;
    }
    const QUrl url(QString::fromStdString(*candidate.imageURL), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        return std::nullopt;
    }
    return candidate.imageURL;
}

CatalogReleaseReviewArtwork::CatalogReleaseReviewArtwork(const CatalogMatchCandidate& candidate, QWidget* parent,
                                                         std::shared_ptr<const CatalogImageLoading> loading)
    : QWidget(parent)
    , m_controller(new CatalogImageLoadController(std::move(loading), this))
{
    setObjectName(QStringLiteral("artwork"));
    setFixedHeight(frameHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Loads begin when the frame is first shown.
    m_controller->setVisible(false);
    m_controller->setConfiguration(artworkConfiguration(candidate));
    // The preferred width depends on the image, so a repaint alone would leave the layout working
    // with the old width.
    connect(m_controller, &CatalogImageLoadController::changed, this, [this] {
        updateGeometry();
        update();
    });
}

// Scales up as well as down. In a 300 by 120 frame, a 200 by 280 picture becomes 85 by 120 at the
// left edge, and a 600 by 120 one becomes 300 by 60, starting 30 pixels down. The fixed
// left-to-right direction keeps the picture at the left in right-to-left layouts too.
QRect CatalogReleaseReviewArtwork::pictureRect() const
{
    const QImage& image = m_controller->image();
    if (image.isNull() || rect().isEmpty()) {
        return {};
    }
    const QSize fitted = image.size().scaled(rect().size(), Qt::KeepAspectRatio);
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter, fitted, rect());
}

// Without an image the height is still reserved, so the rows below do not move when the picture
// arrives. The height test also guards the division.
QSize CatalogReleaseReviewArtwork::sizeHint() const
{
    const QImage& image = m_controller->image();
    if (image.isNull() || image.height() <= 0) {
        return {0, frameHeight};
    }
    return {image.width() * frameHeight / image.height(), frameHeight};
}

void CatalogReleaseReviewArtwork::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_controller->setVisible(true);
}

void CatalogReleaseReviewArtwork::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_controller->setVisible(false);
}

void CatalogReleaseReviewArtwork::paintEvent(QPaintEvent*)
{
    const QRect area = pictureRect();
    if (area.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, m_controller->image());
}

} // namespace tessavane
