#pragma once

#include "features/artwork/catalog_image_loading.h"
#include "features/artwork/catalog_image_view_configuration.h"
#include "models/catalog/card_artwork_ref.h"

#include <QImage>
#include <QObject>

#include <cstdint>
#include <memory>
#include <string>

namespace tessavane {

// The state of one card image view: loads its picture while visible, retries a loader that is not ready, drops
// loads that a newer one superseded, and holds the picture only while visible. Lives on the UI thread; the loader
// and the conversion of its bitmap run off it. Views whose loader was not ready within a few milliseconds of each
// other retry on one wait, as one batch (`CatalogImageLoadBatch`).
class CatalogImageLoadController : public QObject {
    Q_OBJECT

public:
    static constexpr int maxNotReadyRetries = 8;
    static constexpr std::chrono::milliseconds retryInterval{50};

    // Starts visible and loading, without loading until the first configuration arrives. Without a loading of its
    // own, each load uses the one installed at that moment, so views made before the caches exist find them later.
    explicit CatalogImageLoadController(std::shared_ptr<const CatalogImageLoading> loading = nullptr,
                                        QObject* parent = nullptr);
    ~CatalogImageLoadController() override;

    // A new load identity drops the picture and loads again; other changes apply to the next load.
    void setConfiguration(CatalogImageViewConfiguration configuration);
    const CatalogImageViewConfiguration& configuration() const { return m_configuration; }
    // Leaving the screen drops the picture and calls off the load; coming back loads again.
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }

    const QImage& image() const { return m_image; }
    CatalogArtworkAvailability availability() const { return m_availability; }
    CatalogImagePresentation presentation() const;

signals:
    void changed();

private:
    // The key of the running load: the load identity and the visibility.
    std::string taskKey() const;
    void restartIfKeyChanged();
    void cancelRunning();
    void startLoad(std::uint64_t generation, int retries);
    void finishLoad(std::uint64_t generation, int retries, CatalogArtworkImageLoadResult result, QImage image);
    bool isCurrent(std::uint64_t generation) const { return generation == m_generation && m_visible; }
    std::shared_ptr<const CatalogImageLoading> loading() const;

    std::shared_ptr<const CatalogImageLoading> m_loading;
    CatalogImageViewConfiguration m_configuration;
    bool m_configured = false;
    bool m_visible = true;
    QImage m_image;
    CatalogArtworkAvailability m_availability = CatalogArtworkAvailability::loading;
    std::string m_runningKey;
    // Rises with every restart; a load of an older generation is dropped.
    std::uint64_t m_generation = 0;
    CancellationToken m_cancellation;
};

// The bitmap as a QImage sharing its pixels; a null image for a null bitmap.
QImage catalogImageFromBitmap(const SharedImageBitmap& bitmap);

} // namespace tessavane
