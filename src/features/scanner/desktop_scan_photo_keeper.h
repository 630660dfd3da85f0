#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/ids/uuid.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class QThreadPool;

namespace tessavane {

class ScanIntakeStore;

// Keeps the photo files taken into the scan queue under the storage root on a thread of its own, one after another in
// the order they came, and hands each back on the main thread once it is kept, so a drop of hundreds never waits on
// the disk in the window. When the keeper goes (the application quits), the photo being kept is finished and no
// further one is begun: what was kept stays kept for the next launch, the rest is left where it lies, never half
// written. Main thread only.
class DesktopScanPhotoKeeper final : public QObject {
    Q_OBJECT

public:
    struct Photo {
        UUID id;
        std::filesystem::path file;
    };
    struct Kept {
        UUID id;
        // Where its job reads it from: the kept copy, or the file itself when it could not be kept.
        std::filesystem::path photo;
        // Why it could not be kept, in the system's words; none when it was.
        std::optional<std::string> failure;
    };
    // The photos kept since the last hand-back, in the order they came.
    using HandBack = std::function<void(std::vector<Kept>)>;

    // Without an intake store nothing is copied: each readable photo is handed back where it lies.
    DesktopScanPhotoKeeper(std::shared_ptr<ScanIntakeStore> intake, HandBack handBack, QObject* parent = nullptr);
    ~DesktopScanPhotoKeeper() override;

    // Photos handed over whose keeping has not ended; a file that cannot be read ends without a hand-back.
    std::int64_t pendingCount() const { return m_pendingCount; }
    // Keeps the photos after every photo handed over before.
    void keep(std::vector<Photo> photos);
    // Begins none of the photos still waiting, and forgets those kept but not yet handed back, with their copies.
    void dropPending();

Q_SIGNALS:
    void pendingCountChanged();

private:
    // One photo's keeping as the thread ends it: nothing kept when its file could not be read.
    struct Ended {
        std::uint64_t generation = 0;
        UUID id;
        std::optional<Kept> kept;
    };

    static std::optional<Kept> keepOne(ScanIntakeStore* intake, const Photo& photo);
    void receive(Ended ended);
    // Hands back every photo ended since the last pass, as one change.
    void handBackEnded();
    // Removes the copies of the photos, on the keeping thread after what it does now.
    void forget(std::vector<UUID> ids);
    void setPendingCount(std::int64_t count);

    std::shared_ptr<ScanIntakeStore> m_intake;
    HandBack m_handBack;
    // One thread, so photos are kept in the order they came.
    std::unique_ptr<QThreadPool> m_pool;
    // Cancelled when the keeper goes.
    CancellationToken m_stopped;
    // Cancelled by dropPending, then replaced for the photos handed over after.
    CancellationToken m_dropped;
    // Advanced by dropPending: what ends under an older one is forgotten.
    std::uint64_t m_generation = 0;
    std::vector<Ended> m_ended;
    // Handed over and not yet handed back.
    std::unordered_set<UUID> m_pendingIDs;
    bool m_passPosted = false;
    std::int64_t m_pendingCount = 0;
};

} // namespace tessavane
