#include "features/scanner/desktop_scan_photo_keeper.h"

#include "services/scanning/scan_intake_store.h"
#include "ui/concurrency/thread_pool_start.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace tessavane {
namespace {

// Linux grants no per-file access: a file the user may not read is passed over without a message.
bool desktopScanKeeperReadable(const std::filesystem::path& file)
{
    const QFileInfo info(QString::fromStdString(file.string()));
    return info.isFile() && info.isReadable();
}

} // namespace

DesktopScanPhotoKeeper::DesktopScanPhotoKeeper(std::shared_ptr<ScanIntakeStore> intake, HandBack handBack,
                                               QObject* parent)
    : QObject(parent)
    , m_intake(std::move(intake))
    , m_handBack(std::move(handBack))
    , m_pool(std::make_unique<QThreadPool>())
{
    m_pool->setMaxThreadCount(1);
}

DesktopScanPhotoKeeper::~DesktopScanPhotoKeeper()
{
    // The photo being kept is finished, so it is never left half written; the photos after it are not begun. Copies
    // of a cleared queue still waiting to go are removed first.
    m_stopped.cancel();
    waitForThreadPoolJobs(m_pool.get());
}

void DesktopScanPhotoKeeper::keep(std::vector<Photo> photos)
{
    if (photos.empty()) {
        return;
    }
    for (const auto& photo : photos) {
        m_pendingIDs.insert(photo.id);
    }
    setPendingCount(static_cast<std::int64_t>(m_pendingIDs.size()));
    startOnThreadPool(
        [photos = std::move(photos), intake = m_intake, stopped = m_stopped, dropped = m_dropped,
         generation = m_generation, self = QPointer<DesktopScanPhotoKeeper>(this)] {
            for (const auto& photo : photos) {
                if (stopped.isCancelled() || dropped.isCancelled()) {
                    return;
                }
                auto kept = keepOne(intake.get(), photo);
                postToMainThread([self, ended = Ended{generation, photo.id, std::move(kept)}]() mutable {
                    if (self) {
                        self->receive(std::move(ended));
                    }
                });
            }
        },
        m_pool.get());
}

std::optional<DesktopScanPhotoKeeper::Kept> DesktopScanPhotoKeeper::keepOne(ScanIntakeStore* intake, const Photo& photo)
{
    if (!desktopScanKeeperReadable(photo.file)) {
        return std::nullopt;
    }
    Kept kept{photo.id, photo.file, std::nullopt};
    if (!intake) {
        return kept;
    }
    try {
        kept.photo = intake->storeFile(photo.id, photo.file);
    } catch (const std::filesystem::filesystem_error& error) {
        // Scanned all the same from where it lies; the store left nothing behind.
        kept.failure = error.code().message();
    } catch (const std::exception& error) {
        kept.failure = error.what();
    }
    return kept;
}

void DesktopScanPhotoKeeper::receive(Ended ended)
{
    // A photo of a cleared queue was forgotten with it.
    if (ended.generation != m_generation) {
        return;
    }
    m_ended.push_back(std::move(ended));
    if (m_passPosted) {
        return;
    }
    m_passPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { handBackEnded(); }, Qt::QueuedConnection);
}

void DesktopScanPhotoKeeper::handBackEnded()
{
    m_passPosted = false;
    auto ended = std::exchange(m_ended, {});
    std::vector<Kept> kept;
    kept.reserve(ended.size());
    for (auto& one : ended) {
        m_pendingIDs.erase(one.id);
        if (one.kept) {
            kept.push_back(std::move(*one.kept));
        }
    }
    // Counted down first, so the hand-back sees whether more are to come.
    setPendingCount(static_cast<std::int64_t>(m_pendingIDs.size()));
    if (!kept.empty() && m_handBack) {
        m_handBack(std::move(kept));
    }
}

void DesktopScanPhotoKeeper::dropPending()
{
    ++m_generation;
    m_dropped.cancel();
    m_dropped = CancellationToken();
    m_ended.clear();
    auto pending = std::exchange(m_pendingIDs, {});
    forget(std::vector<UUID>(pending.begin(), pending.end()));
    setPendingCount(0);
}

void DesktopScanPhotoKeeper::forget(std::vector<UUID> ids)
{
    if (!m_intake || ids.empty()) {
        return;
    }
    // After the photo being kept now, so no copy outlives its removal, and before the keeper can go: a quit right
    // after a clear brings none of them back.
    startOnThreadPool(
        [intake = m_intake, ids = std::move(ids)] {
            for (const auto& id : ids) {
                intake->remove(id);
            }
        },
        m_pool.get());
}

void DesktopScanPhotoKeeper::setPendingCount(std::int64_t count)
{
    if (count == m_pendingCount) {
        return;
    }
    m_pendingCount = count;
    Q_EMIT pendingCountChanged();
}

} // namespace tessavane
