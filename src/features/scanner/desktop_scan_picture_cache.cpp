/*
 * Turns scan image bytes into paint-ready pictures on worker threads and keeps the results per
 * job. A request is matched by job and by a fingerprint of its bytes: a match answers from the
 * entry, anything else records an unsettled entry and starts a coroutine. Its result is stored
 * only if the entry still carries the same fingerprint, and then a signal tells the views to ask
 * again. The entry map and the recency list hold the same jobs, so every insertion or removal must
 * change both.
 */
#include "features/scanner/desktop_scan_picture_cache.h"

#include "features/artwork/catalog_image_load_controller.h"
#include "services/images/codec/platform_image_codec.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QPainter>
#include <QPainterPath>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>

namespace tessavane {

namespace {

// Bytes hashed from each end of a picture: enough to tell a replaced preview from the old one without reading all
// of a large image on the UI thread.
constexpr std::size_t scanPictureFingerprintSpan = 256;

std::atomic<std::int64_t> scanPictureUIThreadDecodes{0};

// The picture filled into the finish's size with rounded corners, so painting it is one unscaled copy.
QImage scanPictureFinished(const QImage& image, const DesktopScanPictureCache::Finish& finish)
{
    // Worked in device pixels: a 50x50 finish at ratio 2 gives a 100x100 target. The larger of the
    // two ratios makes the picture cover it: a 160x90 image scales by 1.11 to about 178x100, and
    // some 39 pixels are cut off at each side.
    const QSizeF target = QSizeF(finish.size) * finish.devicePixelRatio;
    QImage finished(target.toSize(), QImage::Format_ARGB32_Premultiplied);
    finished.fill(Qt::transparent);
    const double scale = std::max(target.width() / image.width(), target.height() / image.height());
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    QPainter painter(&finished);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    const double radius = finish.radius * finish.devicePixelRatio;
    shape.addRoundedRect(QRectF(QPointF(0, 0), target), radius, radius);
    painter.setClipPath(shape);
    painter.drawImage(
        QRectF(QPointF((target.width() - drawn.width()) / 2, (target.height() - drawn.height()) / 2), drawn), image);
    painter.end();
    // Set only after painting; set before, the painter would apply the ratio a second time to
    // coordinates already in device pixels.
    finished.setDevicePixelRatio(finish.devicePixelRatio);
    return finished;
}

// The picture ready to paint: premultiplied, the raster engine's fast format, finished when asked.
QImage scanPictureDecoded(const DesktopScanPictureCache::Bytes& bytes, int maxPixel,
                          const std::optional<DesktopScanPictureCache::Finish>& finish)
{
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        ++scanPictureUIThreadDecodes;
    }
    const QImage image = catalogImageFromBitmap(PlatformImageCodec::thumbnail(bytes, maxPixel));
    // Also keeps a zero width or height out of the divisions in scanPictureFinished.
    if (image.isNull()) {
        return {};
    }
    return finish ? scanPictureFinished(image, *finish) : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Launches the decode and lands its picture through `land`, unless the cache went meanwhile.
QCoro::Task<void> scanPictureDecode(std::weak_ptr<bool> alive, DesktopScanPictureCache::Bytes bytes, int maxPixel,
                                    std::optional<DesktopScanPictureCache::Finish> finish,
                                    std::function<void(QImage)> land)
{
    QImage image;
    try {
        // Named before it is awaited: a temporary in the awaited expression is destroyed twice by this compiler.
        auto decoding = onWorker(
            [bytes = std::move(bytes), maxPixel, finish] { return scanPictureDecoded(bytes, maxPixel, finish); });
        image = co_await std::move(decoding);
    } catch (...) {
        // A picture that cannot be made leaves the row without one.
    }
    // Landing calls into the cache through a raw pointer, so the check comes right before it with
    // no suspension between. A failed decode lands too, as a null picture, or its entry would
    // never settle.
    if (alive.lock()) {
        land(std::move(image));
    }
}

} // namespace

// `settled` tells a decode that ended without a picture from one still running, as `image` is null
// in both. `recency` is the job's own node in the recency list, which makes moving or removing it
// constant time.
struct DesktopScanPictureCache::Entry {
    std::uint64_t print = 0;
    bool settled = false;
    QImage image;
    std::list<UUID>::iterator recency;
};

DesktopScanPictureCache::DesktopScanPictureCache(int maxPixel, std::size_t capacity, std::optional<Finish> finish,
                                                 QObject* parent)
    : QObject(parent)
    , m_maxPixel(maxPixel)
    , m_capacity(std::max<std::size_t>(capacity, 1))
    , m_finish(finish)
    , m_alive(std::make_shared<bool>(true))
{
}

DesktopScanPictureCache::~DesktopScanPictureCache() = default;

std::int64_t DesktopScanPictureCache::uiThreadDecodeCount()
{
    return scanPictureUIThreadDecodes.load();
}

std::uint64_t DesktopScanPictureCache::fingerprint(std::span<const std::uint8_t> bytes)
{
    const auto head = bytes.first(std::min(bytes.size(), scanPictureFingerprintSpan));
    const auto tail = bytes.last(std::min(bytes.size(), scanPictureFingerprintSpan));
    const auto hashOf = [](std::span<const std::uint8_t> part) {
        return static_cast<std::uint64_t>(
            qHash(QByteArrayView(reinterpret_cast<const char*>(part.data()), static_cast<qsizetype>(part.size()))));
    };
    // Up to 256 bytes, head and tail are the same span with equal hashes; without the shift they
    // would cancel out and leave only the length.
    return (static_cast<std::uint64_t>(bytes.size()) * 0x9E3779B97F4A7C15ULL) ^ hashOf(head) ^ (hashOf(tail) << 1);
}

QImage DesktopScanPictureCache::picture(const UUID& jobID, std::span<const std::uint8_t> bytes)
{
    if (bytes.empty()) {
        return {};
    }
    const auto print = fingerprint(bytes);
    const auto found = m_entries.find(jobID);
    // An unsettled or failed entry matches as well and answers null, so repeated paints neither
    // start a second decode nor retry one that failed.
    if (found != m_entries.end() && found->second.print == print) {
        touch(jobID);
        return found->second.image;
    }
    startDecode(jobID, print, Bytes(bytes.begin(), bytes.end()));
    return {};
}

// Only looks: it starts no decode and leaves the recency order alone. Empty bytes count as settled
// because no decode will ever come for them.
bool DesktopScanPictureCache::isSettled(const UUID& jobID, std::span<const std::uint8_t> bytes) const
{
    if (bytes.empty()) {
        return true;
    }
    const auto found = m_entries.find(jobID);
    return found != m_entries.end() && found->second.print == fingerprint(bytes) && found->second.settled;
}

void DesktopScanPictureCache::retain(const std::vector<UUID>& jobIDs)
{
    std::unordered_map<UUID, Entry> kept;
    // An identifier listed twice is harmless: its entry has already moved to `kept`, so the second
    // lookup finds nothing. What remains in the map afterwards is exactly what has to leave the
    // recency list.
    for (const auto& id : jobIDs) {
        const auto found = m_entries.find(id);
        if (found != m_entries.end()) {
            kept.insert(m_entries.extract(found));
        }
    }
    for (const auto& [id, entry] : m_entries) {
        m_recency.erase(entry.recency);
    }
    m_entries = std::move(kept);
}

void DesktopScanPictureCache::startDecode(const UUID& jobID, std::uint64_t print, Bytes bytes)
{
    const auto found = m_entries.find(jobID);
    // New bytes for a known job: the old node goes first, or the job would stand in the recency
    // list twice.
    if (found != m_entries.end()) {
        m_recency.erase(found->second.recency);
        m_entries.erase(found);
    }
    m_recency.push_front(jobID);
    m_entries.emplace(jobID, Entry{.print = print, .settled = false, .image = {}, .recency = m_recency.begin()});
    ++m_decodeCount;
    // The new entry is at the front, so it is the last that trimming could reach.
    trim();
    detached(scanPictureDecode(m_alive, std::move(bytes), m_maxPixel, m_finish,
                               [this, jobID, print](QImage image) { receive(jobID, print, std::move(image)); }),
             "decode a scan picture");
}

void DesktopScanPictureCache::receive(const UUID& jobID, std::uint64_t print, QImage image)
{
    const auto found = m_entries.find(jobID);
    // Drops the answer for a job removed meanwhile or whose bytes have changed since.
    if (found == m_entries.end() || found->second.print != print) {
        return;
    }
    found->second.image = std::move(image);
    found->second.settled = true;
    // Comes last because a connected slot may call back into the cache and invalidate `found`.
    Q_EMIT pictureReady(jobID);
}

void DesktopScanPictureCache::touch(const UUID& jobID)
{
    auto& entry = m_entries.at(jobID);
    // Splicing relinks the node without invalidating its iterator, so `entry.recency` stays
    // correct.
    m_recency.splice(m_recency.begin(), m_recency, entry.recency);
}

void DesktopScanPictureCache::trim()
{
    while (m_entries.size() > m_capacity) {
        const UUID oldest = m_recency.back();
        m_recency.pop_back();
        m_entries.erase(oldest);
    }
}

} // namespace tessavane
