#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// A new version of a file, written under a unique private name in the target's folder and put in place by one
// rename: a reader sees the old file or the new one, never part of either, and once commit() returns a power cut
// keeps the new one. Every failure throws std::filesystem::filesystem_error; the target stays as it was until
// commit() succeeds, and the temporary file is removed unless it was committed.
class AtomicFile {
public:
    // Creates the target's folder when missing and the temporary file, readable and writable by the owner only.
    explicit AtomicFile(std::filesystem::path target);
    // Same, with the temporary file's name in the target's folder chosen by the caller; it must not exist yet.
    AtomicFile(std::filesystem::path target, const std::string& temporaryName);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Where the bytes are until commit(), so a caller can check them in place before they replace the target.
    const std::filesystem::path& temporaryPath() const { return m_temporary; }
    void write(std::string_view bytes);
    // Appends the whole of `source`.
    void copyFrom(const std::filesystem::path& source);
    void commit();
    // Puts the file in place by the same rename without flushing it or its folder, for a scratch copy that nothing
    // needs after a power cut.
    void commitWithoutFlush();

    static void replace(const std::filesystem::path& target, std::string_view contents);
    static void replaceWithCopy(const std::filesystem::path& target, const std::filesystem::path& source);
    // Puts a finished file of the target's folder (one SQLite wrote, say) in place durably: flushes it, renames
    // it over the target and flushes the folder. When this throws, `finished` is where it was.
    static void moveIntoPlace(const std::filesystem::path& finished, const std::filesystem::path& target);
    struct Move {
        std::filesystem::path finished;
        std::filesystem::path target;
    };
    // Puts finished files in place as moveIntoPlace does, each by its own rename, with one flush of all their data
    // before the first rename and of each target folder after the last: a power cut leaves every target with its old
    // file or its whole new one. When this throws before a rename, every file is where it was.
    static void moveAllIntoPlace(const std::vector<Move>& moves);

private:
    // The bytes written after which the disk is asked to start writing them out.
    static constexpr std::uint64_t writebackBytes = 4 << 20;

    void closeDescriptor();
    void startWriteback();

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_descriptor = -1;
    bool m_committed = false;
    std::uint64_t m_written = 0;
    std::uint64_t m_writebackFrom = 0;
};

} // namespace tessavane
