#include "features/artwork/catalog_image_load_controller.h"

#include "ui/concurrency/thread_pool_start.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace tessavane {

QImage catalogImageFromBitmap(const SharedImageBitmap& bitmap)
{
    if (!bitmap) {
        return {};
    }
    const auto format =
        bitmap->alpha() == BitmapAlpha::opaque ? QImage::Format_RGBX8888 : QImage::Format_RGBA8888_Premultiplied;
    // The image keeps the bitmap alive for as long as it shares its pixels.
    auto* owner = new SharedImageBitmap(bitmap);
    return QImage(
        bitmap->pixels().data(), bitmap->width(), bitmap->height(), bitmap->bytesPerRow(), format,
        [](void* held) { delete static_cast<SharedImageBitmap*>(held); }, owner);
}

CatalogImageLoadController::CatalogImageLoadController(std::shared_ptr<const CatalogImageLoading> loading,
                                                       QObject* parent)
    : QObject(parent)
    , m_loading(std::move(loading))
{
}

CatalogImageLoadController::~CatalogImageLoadController()
{
    m_cancellation.cancel();
}

void CatalogImageLoadController::setConfiguration(CatalogImageViewConfiguration configuration)
{
    const bool identityChanged =
        !m_configured || catalogImageLoadIdentity(configuration) != catalogImageLoadIdentity(m_configuration);
    m_configuration = std::move(configuration);
    m_configured = true;
    if (identityChanged) {
        m_image = QImage();
        m_availability = CatalogArtworkAvailability::loading;
        restartIfKeyChanged();
    }
    emit changed();
}

void CatalogImageLoadController::setVisible(bool visible)
{
    if (visible == m_visible) {
        return;
    }
    m_visible = visible;
    if (!visible) {
        m_image = QImage();
        m_availability = CatalogArtworkAvailability::idle;
    }
    restartIfKeyChanged();
    emit changed();
}

std::shared_ptr<const CatalogImageLoading> CatalogImageLoadController::loading() const
{
    return m_loading ? m_loading : CatalogImageLoading::current();
}

CatalogImagePresentation CatalogImageLoadController::presentation() const
{
    return CatalogImagePresentation::resolved(!m_image.isNull(), m_availability, m_visible,
                                              m_configuration.missingPlaceholder);
}

std::string CatalogImageLoadController::taskKey() const
{
    return catalogImageLoadIdentity(m_configuration) + "|v=" + (m_visible ? "true" : "false");
}

void CatalogImageLoadController::restartIfKeyChanged()
{
    if (!m_configured) {
        return;
    }
    const auto key = taskKey();
    if (key == m_runningKey) {
        return;
    }
    m_runningKey = key;
    cancelRunning();
    if (m_visible) {
        startLoad(m_generation, 0);
    }
}

void CatalogImageLoadController::cancelRunning()
{
    m_cancellation.cancel();
    m_cancellation = CancellationToken();
    ++m_generation;
}

void CatalogImageLoadController::startLoad(std::uint64_t generation, int retries)
{
    if (retries == 0 && m_availability != CatalogArtworkAvailability::loading) {
        m_availability = CatalogArtworkAvailability::loading;
        emit changed();
    }
    auto request = makeCatalogImageLoadRequest(m_configuration);
    QPointer<CatalogImageLoadController> self(this);
    const auto loading = this->loading();
    loading->runInBackground(
        [self, generation, retries, loading, request = std::move(request), cancellation = m_cancellation] {
            auto report = loading->load(request, cancellation);
            QImage image = catalogImageFromBitmap(report.result.image);
            // Back on the UI thread, where the controller may be gone by then.
            postToMainThread(
                [self, generation, retries, result = std::move(report.result), image = std::move(image)]() mutable {
                    if (self) {
                        self->finishLoad(generation, retries, std::move(result), std::move(image));
                    }
                });
        });
}

void CatalogImageLoadController::finishLoad(std::uint64_t generation, int retries, CatalogArtworkImageLoadResult result,
                                            QImage image)
{
    if (!isCurrent(generation)) {
        return;
    }
    using Kind = CatalogArtworkImageLoadResult::Kind;
    switch (result.kind) {
    case Kind::notReady:
        if (retries < maxNotReadyRetries) {
            QPointer<CatalogImageLoadController> self(this);
            loading()->after(retryInterval, this, [self, generation, retries] {
                if (self && self->isCurrent(generation)) {
                    self->startLoad(generation, retries + 1);
                }
            });
        }
        // After the last retry the view keeps showing that it loads.
        return;
    case Kind::cancelled:
        return;
    case Kind::unavailable:
        m_image = QImage();
        m_availability = CatalogArtworkAvailability::unavailable;
        break;
    case Kind::transientFailure:
        m_image = QImage();
        m_availability = CatalogArtworkAvailability::transientFailure;
        break;
    case Kind::image:
        m_image = std::move(image);
        m_availability = CatalogArtworkAvailability::available;
        break;
    }
    emit changed();
    if (result.kind == Kind::image && result.origin == CatalogArtworkImageOrigin::catalog &&
        m_configuration.onCatalogArtworkResolved) {
        m_configuration.onCatalogArtworkResolved();
    }
}

} // namespace tessavane
