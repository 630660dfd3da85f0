#pragma once

#include "foundation/ids/uuid.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessavane {

// The photos handed to the scan queue, kept under the storage root from the moment they are taken in until their
// job leaves the queue, so that a quit, crash or power cut at any moment loses none. One folder per job, named by the
// job's identifier (which its scan row takes too), holding the photo under the name the user gave it and, once
// recognition has begun on it, the mark "begun". Safe from any thread; calls on one job must not overlap.
class ScanIntakeStore {
public:
    static constexpr std::string_view folder = "Images/ScanIntake";
    // A launch takes back at most this many photos.
    static constexpr std::size_t entryLimit = 10'000;

    struct Entry {
        UUID jobID;
        // The stored photo; its file name is the one the user gave it.
        std::filesystem::path photo;
        // Recognition had begun on it: a scan row with the job's identifier was written.
        bool begun = false;
        std::filesystem::file_time_type storedAt{};
    };

    explicit ScanIntakeStore(std::filesystem::path storageRoot);

    // Copies the file in and flushes it; returns where the copy lies. Throws std::filesystem::filesystem_error when
    // it cannot be stored, leaving nothing behind.
    std::filesystem::path storeFile(const UUID& jobID, const std::filesystem::path& source);
    // Writes the bytes under `name` (its last component only) and flushes them.
    std::filesystem::path storeBytes(const UUID& jobID, const std::string& name, std::span<const std::uint8_t> bytes);
    // Sets or clears the "begun" mark; a job without a folder is left alone. Failures are swallowed: the mark only
    // decides whether a launch takes the photo back.
    void markBegun(const UUID& jobID, bool begun) noexcept;
    // The job's stored photo, when it has one.
    std::optional<std::filesystem::path> photo(const UUID& jobID) const;
    void remove(const UUID& jobID) noexcept;
    void removeAll() noexcept;
    // Every stored job, oldest first; folders that hold no single photo are passed over.
    std::vector<Entry> entries() const;

private:
    std::filesystem::path jobFolder(const UUID& jobID) const;
    // Dates the stored photo after every photo stored before it, as the clock's coarse tick can give photos taken in
    // one after another the same time, and their order is the one they are listed in.
    void stampAfterTheLast(const std::filesystem::path& stored);

    std::filesystem::path m_root;
    mutable std::mutex m_stampMutex;
    mutable std::filesystem::file_time_type m_lastStamp{};
};

} // namespace tessavane
