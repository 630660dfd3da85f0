/*
 * Keeps each job's photo on disk and reads the whole set back in the order it was taken in. Both
 * store calls write through AtomicFile into the job's folder, then pass the file to
 * stampAfterTheLast, which keeps modification times strictly rising under m_stampMutex. entries()
 * sorts by those times and lifts the shared m_lastStamp to the newest one found, so photos stored
 * after that call sort behind those already there. Whether recognition has begun is told by the
 * mark file's presence alone.
 */
#include "services/scanning/scan_intake_store.h"

#include "foundation/files/atomic_file.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <system_error>

namespace tessavane {
namespace {

constexpr std::string_view beganMark = "begun";
constexpr std::string_view fallbackPhotoName = "photo.jpg";

// The last component of a name, never empty, never the mark, never "." or "..".
std::string scanIntakePhotoName(const std::filesystem::path& name)
{
    auto last = name.filename().string();
    // photo() passes over the mark and names with a leading dot, so a photo stored under such a
    // name could not be found again. "trip/IMG_1.png" keeps "IMG_1.png", while "trip/" and
    // ".hidden.jpg" both become "photo.jpg".
    if (last.empty() || last == "." || last == ".." || last == beganMark || last.starts_with(".")) {
        return std::string(fallbackPhotoName);
    }
    return last;
}

} // namespace

ScanIntakeStore::ScanIntakeStore(std::filesystem::path storageRoot)
    : m_root(std::move(storageRoot) / std::string(folder))
{
}

std::filesystem::path ScanIntakeStore::jobFolder(const UUID& jobID) const
{
    return m_root / jobID.lowercasedString();
}

std::filesystem::path ScanIntakeStore::storeFile(const UUID& jobID, const std::filesystem::path& source)
{
    const auto target = jobFolder(jobID) / scanIntakePhotoName(source);
    try {
        AtomicFile::replaceWithCopy(target, source);
        stampAfterTheLast(target);
    } catch (...) {
        // Takes the job's whole folder, including a copy that was written but could not be
        // stamped. remove() is noexcept, so the error rethrown below is still the one that stopped
        // the store.
        remove(jobID);
        throw;
    }
    return target;
}

std::filesystem::path ScanIntakeStore::storeBytes(const UUID& jobID, const std::string& name,
                                                  std::span<const std::uint8_t> bytes)
{
    const auto target = jobFolder(jobID) / scanIntakePhotoName(name);
    try {
        AtomicFile::replace(target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        stampAfterTheLast(target);
    } catch (...) {
        remove(jobID);
        throw;
    }
    return target;
}

void ScanIntakeStore::stampAfterTheLast(const std::filesystem::path& stored)
{
    std::lock_guard lock(m_stampMutex);
    auto stamp = std::filesystem::last_write_time(stored);
    // If three photos land on the same tick T, the first keeps T, the second gets T + 1 µs and the
    // third T + 2 µs. The lock covers reading, changing and remembering the stamp, so two threads
    // cannot hand out the same one.
    if (stamp <= m_lastStamp) {
        stamp = m_lastStamp + std::chrono::microseconds(1);
        std::filesystem::last_write_time(stored, stamp);
    }
    m_lastStamp = stamp;
}

void ScanIntakeStore::markBegun(const UUID& jobID, bool begun) noexcept
{
    std::error_code error;
    const auto folderPath = jobFolder(jobID);
    if (!std::filesystem::is_directory(folderPath, error)) {
        return;
    }
    const auto mark = folderPath / std::string(beganMark);
    if (!begun) {
        std::filesystem::remove(mark, error);
        return;
    }
    try {
        // The mark is an empty file: entries() asks only whether it exists.
        AtomicFile::replace(mark, {});
    } catch (...) {
    }
}

std::optional<std::filesystem::path> ScanIntakeStore::photo(const UUID& jobID) const
{
    std::error_code error;
    std::filesystem::directory_iterator files(jobFolder(jobID), error);
    if (error) {
        return std::nullopt;
    }
    for (const auto& file : files) {
        if (file.is_regular_file(error) && file.path().filename() != std::string(beganMark) &&
            !file.path().filename().string().starts_with(".")) {
            return file.path();
        }
    }
    return std::nullopt;
}

void ScanIntakeStore::remove(const UUID& jobID) noexcept
{
    std::error_code error;
    std::filesystem::remove_all(jobFolder(jobID), error);
}

void ScanIntakeStore::removeAll() noexcept
{
    std::error_code error;
    std::filesystem::remove_all(m_root, error);
}

std::vector<ScanIntakeStore::Entry> ScanIntakeStore::entries() const
{
    std::vector<Entry> found;
    std::error_code error;
    std::filesystem::directory_iterator folders(m_root, error);
    if (error) {
        return found;
    }
    for (const auto& folderEntry : folders) {
        if (found.size() >= entryLimit) {
            break;
        }
        // A link is no folder of ours: it could lead anywhere.
        if (folderEntry.is_symlink(error) || !folderEntry.is_directory(error)) {
            continue;
        }
        const auto id = UUID::fromString(folderEntry.path().filename().string());
        // The name must be exactly what jobFolder() builds. A folder with the identifier in upper
        // case parses but is skipped, since photo() would look under the lower-case path.
        if (!id || id->lowercasedString() != folderEntry.path().filename().string()) {
            continue;
        }
        const auto stored = photo(*id);
        if (!stored || std::filesystem::is_symlink(*stored, error)) {
            continue;
        }
        Entry entry{.jobID = *id, .photo = *stored};
        entry.begun = std::filesystem::exists(folderEntry.path() / std::string(beganMark), error);
        // When the time cannot be read, this overload yields the smallest file time, so the entry
        // sorts first instead of ending the listing.
        entry.storedAt = std::filesystem::last_write_time(*stored, error);
        found.push_back(std::move(entry));
    }
    std::ranges::sort(found, {}, &Entry::storedAt);
    if (!found.empty()) {
        std::lock_guard lock(m_stampMutex);
        m_lastStamp = std::max(m_lastStamp, found.back().storedAt);
    }
    return found;
}

} // namespace tessavane
