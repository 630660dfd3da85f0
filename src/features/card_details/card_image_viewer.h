#pragma once

#include "features/owned_copies/card_ownership_image_model.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QScrollArea;
class QToolButton;

namespace tessavane {

class CatalogImageLoadController;
class CatalogImageLoading;
class CatalogImageView;

// One card picture enlarged over the whole page that owns it: a dark backdrop, a top bar with the zoom controls and
// the close button, and the picture in an area that scrolls both ways. The picture fits the area until zoomed; a zoom
// frames it at a factor of the area's size, from half to four times, in steps of a quarter. The close button, a click
// on the backdrop and Escape call `onClose` (possibly more than once for one press); the page then removes the viewer.
// Shows the source it was given and never changes it.
class CardImageViewer : public QWidget {
    Q_OBJECT

public:
    static constexpr double smallestScale = 0.5;
    static constexpr double largestScale = 4.0;
    static constexpr double scaleStep = 0.25;

    // Loads through the loading installed at each load unless one is given.
    CardImageViewer(CardOwnershipImageModel model, CardOwnershipImageSource source, std::string reloadToken,
                    std::function<void()> onClose, QWidget* page,
                    std::shared_ptr<const CatalogImageLoading> loading = nullptr);

    // A new token (or model) loads the picture again.
    void setPicture(CardOwnershipImageModel model, std::string reloadToken);
    CardOwnershipImageSource source() const { return m_source; }
    const CatalogImageLoadController& controller() const;

    // The zoom factor; 1.0 whenever the picture fits the area.
    double scale() const { return m_scale; }
    bool isFitting() const { return m_fit; }
    void fitToWindow();
    void showActualSize();
    void zoomIn();
    void zoomOut();
    // The frame the picture is drawn in: the area's size while fitting, else the area's size times the factor.
    QSize pictureFrameSize() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* topBar();
    void configurePicture();
    void setZoom(bool fit, double scale);
    void layOutPicture();
    void coverPage();
    void requestClose();

    CardOwnershipImageModel m_model;
    const CardOwnershipImageSource m_source;
    std::string m_reloadToken;
    std::function<void()> m_onClose;
    bool m_fit = true;
    double m_scale = 1.0;
    QScrollArea* m_area = nullptr;
    CatalogImageView* m_picture = nullptr;
};

} // namespace tessavane
