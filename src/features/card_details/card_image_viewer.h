#pragma once

#include "features/artwork/catalog_image_view_configuration.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;

namespace tessavane {

class CatalogImageLoadController;
class CatalogImageLoading;

// The enlarged card picture, laid over the whole page that owns it: loads the picture at full size and shows it
// fitted to the window or at a zoom of its own (actual size, zoom in, zoom out). The close control and Escape call
// `onClose`; the page then removes the viewer.
class CardImageViewer : public QWidget {
    Q_OBJECT

public:
    static constexpr double zoomStep = 1.25;
    static constexpr double minimumZoom = 0.05;
    static constexpr double maximumZoom = 8.0;

    // Loads through the loading installed at each load unless one is given.
    CardImageViewer(CatalogImageViewConfiguration configuration, std::function<void()> onClose, QWidget* page,
                    std::shared_ptr<const CatalogImageLoading> loading = nullptr);

    // A new configuration (another source, a new reload token) loads the picture again when it differs.
    void setConfiguration(CatalogImageViewConfiguration configuration);
    const CatalogImageLoadController& controller() const { return *m_controller; }

    // The scale the picture is drawn at: the fitting scale until the user zooms.
    double scale() const;
    bool isFitting() const { return !m_zoom; }
    void fitToWindow();
    void showActualSize();
    void zoomIn();
    void zoomOut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* controls();
    void setZoom(std::optional<double> zoom);
    double fittingScale() const;
    void layOutCanvas();
    void coverPage();
    void requestClose();

    CatalogImageLoadController* m_controller;
    std::function<void()> m_onClose;
    std::optional<double> m_zoom;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_canvas = nullptr;
};

} // namespace tessavane
