#pragma once

#include "features/artwork/catalog_image_load_controller.h"
#include "features/artwork/catalog_image_view_configuration.h"
#include "ui/components/card_artwork_view.h"

#include <memory>

class QPainter;

namespace tessavane {

// The view through which pages show a card picture, a logo or a photo: loads it while shown, decoded at the size its
// use needs, and shows a placeholder while loading or when nothing can be had. In fill mode the picture fills a
// rounded card-shaped frame; in fit mode it fits the whole area at the configured alignment.
class CatalogImageView : public CardArtworkView {
    Q_OBJECT

public:
    // Loads through the loading installed at each load unless one is given.
    explicit CatalogImageView(QWidget* parent = nullptr, std::shared_ptr<const CatalogImageLoading> loading = nullptr);

    void setConfiguration(CatalogImageViewConfiguration configuration);
    const CatalogImageViewConfiguration& configuration() const { return m_controller->configuration(); }
    CatalogImageLoadController& controller() const { return *m_controller; }

    // The card grids' configuration.
    void setRequest(const CardArtworkViewRequest& request) override;
    const CardArtworkViewRequest& request() const override { return m_request; }

    bool hasHeightForWidth() const override;
    QSize sizeHint() const override;

    // What a view of `controller` shows in `rect`, for rows that draw their pictures themselves.
    static void paint(QPainter& painter, const QRectF& rect, const CatalogImageLoadController& controller);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    CardArtworkViewRequest m_request;
    CatalogImageLoadController* m_controller;
};

// Makes the card tiles' picture views as loading image views.
class CatalogImageViewFactory : public CardArtworkViewFactory {
public:
    CardArtworkView* create(QWidget* parent) const override;
};

} // namespace tessavane
