/*
 * Drives one view's picture from its configuration and visibility to a finished image. A change of
 * either builds a new key, which cancels the running load and starts another through the batch.
 * The worker loads and converts the bitmap, then posts the result to the main thread, where it is
 * applied only if its generation is still current. A loader that is not ready sends the view into
 * a shared retry round, which starts the load again under the same generation.
 */
#include "features/artwork/catalog_image_load_controller.h"

#include "features/artwork/catalog_image_load_batch.h"
#include "ui/concurrency/thread_pool_start.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

// Views whose loader was not ready wait together: the first to ask arms one wait on its loading, and those asking
// within the join window after it take the same one, so the views of a page retry on one timer and start their loads
// as one batch.
constexpr std::chrono::milliseconds retryJoinWindow{10};

// Holds its loading weakly, so a waiting round does not keep the loading alive. The join window is
// measured from `armed`, not from the last view to join: with a round armed at 0 ms, a view asking
// at 8 ms joins it and one asking at 12 ms arms another.
struct RetryRound {
    std::weak_ptr<const CatalogImageLoading> loading;
    std::chrono::steady_clock::time_point armed;
    std::vector<std::function<void()>> retries;
};

// The rounds still taking views, one per loading at most. Main thread only.
std::vector<std::shared_ptr<RetryRound>>& openRounds()
{
    static std::vector<std::shared_ptr<RetryRound>> rounds;
    return rounds;
}

// What the rounds' waits are bound to: it lives as long as the application object.
QObject* roundsContext()
{
    // Becomes null when the application object deletes its child, so a later call makes a new one
    // instead of returning a dangling pointer.
    static QPointer<QObject> context;
    if (!context) {
        context = new QObject(QCoreApplication::instance());
    }
    return context;
}

void fireRound(const std::shared_ptr<RetryRound>& round)
{
    auto& rounds = openRounds();
    // Removed before the retries run, so a view that has to wait again joins a new round, not the
    // one being fired.
    std::erase(rounds, round);
    // Open until the function returns, so the loads the retries start are gathered and handed over
    // together.
    const CatalogImageLoadBatch together;
    for (const auto& retry : std::exchange(round->retries, {})) {
        retry();
    }
}

void joinRetryRound(const std::shared_ptr<const CatalogImageLoading>& loading, std::function<void()> retry)
{
    auto& rounds = openRounds();
    std::erase_if(rounds, [](const auto& round) { return round->loading.expired(); });
    const auto now = std::chrono::steady_clock::now();
    auto found = std::find_if(rounds.begin(), rounds.end(), [&](const auto& round) {
        return round->loading.lock() == loading && now - round->armed <= retryJoinWindow;
    });
    if (found == rounds.end()) {
        auto round = std::make_shared<RetryRound>();
        round->loading = loading;
        round->armed = now;
        rounds.push_back(round);
        found = std::prev(rounds.end());
        // Bound to the shared context and not to the view that armed it, so that view can go away
        // without taking the other views' retries with it.
        loading->after(CatalogImageLoadController::retryInterval, roundsContext(), [round] { fireRound(round); });
    }
    (*found)->retries.push_back(std::move(retry));
}

} // namespace

QImage catalogImageFromBitmap(const SharedImageBitmap& bitmap)
{
    if (!bitmap) {
        return {};
    }
    const auto format =
        bitmap->alpha() == BitmapAlpha::opaque ? QImage::Format_RGBX8888 : QImage::Format_RGBA8888_Premultiplied;
    // The image keeps the bitmap alive for as long as it shares its pixels.
    auto* owner = new SharedImageBitmap(bitmap);
    // QImage does not copy the pixels; it calls the cleanup function once the last image sharing
    // this buffer is gone, which releases the held bitmap.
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
    // Tells a load still on the worker to stop; a result posted later finds its QPointer null and
    // is dropped.
    m_cancellation.cancel();
}

void CatalogImageLoadController::setConfiguration(CatalogImageViewConfiguration configuration)
{
    // The first configuration counts as a change whatever its identity, since there is nothing yet
    // to compare it with.
    const bool identityChanged =
        !m_configured || catalogImageLoadIdentity(configuration) != catalogImageLoadIdentity(m_configuration);
    m_configuration = std::move(configuration);
    m_configured = true;
    if (identityChanged) {
        m_image = QImage();
        // Set before the restart, so startLoad() finds the state already loading and does not emit
        // changed() a second time.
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
    // Visibility is part of the key, so hiding turns "x|v=true" into "x|v=false" and showing turns
    // it back; both count as changes and restart.
    return catalogImageLoadIdentity(m_configuration) + "|v=" + (m_visible ? "true" : "false");
}

void CatalogImageLoadController::restartIfKeyChanged()
{
    if (!m_configured) {
        return;
    }
    const auto key = taskKey();
    // A configuration with the same identity ends here and leaves the running load alone.
    if (key == m_runningKey) {
        return;
    }
    m_runningKey = key;
    // Must come before startLoad(), which is passed the generation this call has just raised.
    cancelRunning();
    if (m_visible) {
        startLoad(m_generation, 0);
    }
}

void CatalogImageLoadController::cancelRunning()
{
    m_cancellation.cancel();
    // The old load holds a copy of the cancelled token; without a fresh one the next load would
    // start out cancelled. The raised generation covers results that were already on their way.
    m_cancellation = CancellationToken();
    ++m_generation;
}

void CatalogImageLoadController::startLoad(std::uint64_t generation, int retries)
{
    // Only a first attempt resets the state; retries go on under the one already shown.
    if (retries == 0 && m_availability != CatalogArtworkAvailability::loading) {
        m_availability = CatalogArtworkAvailability::loading;
        emit changed();
    }
    auto request = makeCatalogImageLoadRequest(m_configuration);
    QPointer<CatalogImageLoadController> self(this);
    const auto loading = this->loading();
    // The worker uses only these captured copies and never touches the controller's members;
    // `self` is merely carried along and is dereferenced back on the main thread.
    CatalogImageLoadBatch::start(
        loading, [self, generation, retries, loading, request = std::move(request), cancellation = m_cancellation] {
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
    // Superseded loads and those of a hidden view end here, before they can change the picture or
    // ask for a retry.
    if (!isCurrent(generation)) {
        return;
    }
    using Kind = CatalogArtworkImageLoadResult::Kind;
    switch (result.kind) {
    case Kind::notReady:
        // Attempts 0 to 7 may ask for another, so one restart makes at most nine loads.
        if (retries < maxNotReadyRetries) {
            QPointer<CatalogImageLoadController> self(this);
            joinRetryRound(loading(), [self, generation, retries] {
                // Checked again when the round fires, because the view may have been destroyed,
                // hidden or reconfigured during the wait.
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
    // Runs after the state is set and announced, and only for an image whose origin is the
    // catalog.
    if (result.kind == Kind::image && result.origin == CatalogArtworkImageOrigin::catalog &&
        m_configuration.onCatalogArtworkResolved) {
        m_configuration.onCatalogArtworkResolved();
    }
}

} // namespace tessavane
