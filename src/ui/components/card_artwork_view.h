#pragma once

#include "models/catalog/card_artwork_ref.h"
#include "models/catalog/card_image_record.h"
#include "models/catalog/catalog_request_priority.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QPainter;
class QRectF;

namespace tessavane {

// The trainer placeholder's label in `box`: one line, shrinking to half its size before it is cut.
void paintMissingTrainerArtwork(QPainter& painter, const QRectF& box);

// How a picture meets its box: filling it (cropped) or fitting inside it.
enum class CatalogImageScale {
    fill,
    fit,
};

// Everything a card-picture view is configured with by the grids that show cards.
struct CardArtworkViewRequest {
    // Sources, the user's photo as fallback, and the placeholder when nothing can be had.
    CardArtworkLoadRequest load;
    ImageKind kind = ImageKind::cardSmall;
    // Width ÷ height of the box.
    double aspectRatio = 5.0 / 7.0;
    bool showsUnavailableCaption = false;
    CatalogImageScale scale = CatalogImageScale::fill;
    // A change forces a reload.
    std::string reloadToken;
    // The largest decoded side in pixels; none: full size.
    std::optional<int> previewMaxPixel;
    CatalogRequestPriority requestPriority = CatalogRequestPriority::interactive;
};

// A view that shows one card's picture in a box of the request's ratio: as wide as offered, as high as the ratio
// gives.
class CardArtworkView : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void setRequest(const CardArtworkViewRequest& request) = 0;
    virtual const CardArtworkViewRequest& request() const = 0;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
};

// Makes the picture views of card tiles. The image cache installs the factory of its loading view; until then the
// default one makes placeholder views.
class CardArtworkViewFactory {
public:
    virtual ~CardArtworkViewFactory() = default;

    virtual CardArtworkView* create(QWidget* parent) const = 0;

    static std::shared_ptr<const CardArtworkViewFactory> current();
    // Null restores the placeholder factory. Views made before keep their maker.
    static void install(std::shared_ptr<const CardArtworkViewFactory> factory);
};

// What the placeholder view shows for `request` in `area`, drawn afresh; the view keeps the drawing of each size.
void paintCardArtworkPlaceholder(QPainter& painter, const QRectF& area, const CardArtworkViewRequest& request);

// An empty implementation standing in for the loading picture view: it loads nothing and always draws what a card
// without artwork shows (the energy-type symbol, the trainer text or the neutral picture), on the elevated surface.
class PlaceholderCardArtworkView : public CardArtworkView {
    Q_OBJECT

public:
    explicit PlaceholderCardArtworkView(QWidget* parent = nullptr);

    void setRequest(const CardArtworkViewRequest& request) override;
    const CardArtworkViewRequest& request() const override { return m_request; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CatalogImagePresentation presentation() const;

    CardArtworkViewRequest m_request;
};

class PlaceholderCardArtworkViewFactory : public CardArtworkViewFactory {
public:
    CardArtworkView* create(QWidget* parent) const override;
};

} // namespace tessavane
