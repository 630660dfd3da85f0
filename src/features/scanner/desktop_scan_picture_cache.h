#pragma once

#include "foundation/ids/uuid.h"

#include <QImage>
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace tessavane {

// Decoded pictures of scan jobs at one size, kept per job: a request starts a decode on a worker and answers null
// until the picture has arrived, so the views that paint from it never decode on the UI thread. A job whose bytes
// change gets a new decode; the least recently used pictures go beyond the capacity. Main thread only.
class DesktopScanPictureCache : public QObject {
    Q_OBJECT

public:
    using Bytes = std::vector<std::uint8_t>;

    DesktopScanPictureCache(int maxPixel, std::size_t capacity, QObject* parent = nullptr);
    ~DesktopScanPictureCache() override;

    // The job's picture of these bytes; null while it decodes, when the bytes are empty or when they do not decode.
    // Starts the decode the first time the bytes are asked for.
    QImage picture(const UUID& jobID, std::span<const std::uint8_t> bytes);
    // Whether the decode of these bytes has ended, with or without a picture.
    bool isSettled(const UUID& jobID, std::span<const std::uint8_t> bytes) const;
    // Drops the pictures of jobs not in the list.
    void retain(const std::vector<UUID>& jobIDs);

    int maxPixel() const { return m_maxPixel; }
    // Decodes started so far.
    std::int64_t decodeCount() const { return m_decodeCount; }
    // Decodes of every cache that ran on the application's thread; none should.
    static std::int64_t uiThreadDecodeCount();

Q_SIGNALS:
    // A decode ended; the picture (possibly null) can be asked for now.
    void pictureReady(const UUID& jobID);

private:
    struct Entry;
    // Cheap identity of the bytes: their length and a hash of at most a few hundred of them.
    static std::uint64_t fingerprint(std::span<const std::uint8_t> bytes);
    void startDecode(const UUID& jobID, std::uint64_t print, Bytes bytes);
    void receive(const UUID& jobID, std::uint64_t print, QImage image);
    void touch(const UUID& jobID);
    void trim();

    int m_maxPixel;
    std::size_t m_capacity;
    std::unordered_map<UUID, Entry> m_entries;
    std::list<UUID> m_recency;
    std::int64_t m_decodeCount = 0;
    // Answers of decodes that land after the cache went are dropped.
    std::shared_ptr<bool> m_alive;
};

} // namespace tessavane
