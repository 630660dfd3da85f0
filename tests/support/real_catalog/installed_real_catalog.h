#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tessavane {
class SQLiteDatabase;
}

namespace tessavane::testing {

// A fresh profile whose catalog came the way a user's first start brings it: the real catalog fixture turned into
// TCGdex API documents, a release channel built from them by the real catalog builder (from its warm document
// cache), and the channel installed into a new main database by the application's own channel road (download,
// validation, reference slot, projection). Made once for all the test programs of a build, in a folder of the build
// tree keyed by the fixture's checksum and by the libraries that make it, so a rebuilt builder or projection makes
// it again; tests read it only through private copies.
//
//     const auto* catalog = InstalledRealCatalog::shared();
//     if (catalog == nullptr) {
//         GTEST_SKIP() << InstalledRealCatalog::absentReason;
//     }
//     TemporaryDirectory folder;
//     const auto database = catalog->openDatabaseCopy(folder.path());
class InstalledRealCatalog {
public:
    static constexpr const char* absentReason = "the real catalog fixture is absent";

    // Null when the fixture is absent. The first call in a process may take a while (building and installing, or
    // waiting for another program that does); later calls return the same. Throws std::runtime_error, with what
    // failed, when the channel cannot be built or installed.
    static const InstalledRealCatalog* shared();

    // "stable.json", the package ZIP and "SHA256SUMS", as a web server would publish them.
    const std::filesystem::path& channelFolder() const { return m_channelFolder; }
    // The file URL of the channel's "stable.json".
    std::string channelURL() const;
    // The installed profile's storage root: the main database "catalog.sqlite" and the catalog folder with the
    // reference catalog in its current slot. Never written: copy it.
    const std::filesystem::path& storageRoot() const { return m_storageRoot; }
    std::filesystem::path databasePath() const;
    const std::string& release() const { return m_release; }
    std::int64_t setCount() const { return m_setCount; }
    std::int64_t cardCount() const { return m_cardCount; }

    // A private copy of the installed main database at `destination` (its folder made when missing).
    void copyDatabase(const std::filesystem::path& destination) const;
    // A private copy as "catalog.sqlite" in `folder`, opened read-write.
    std::unique_ptr<SQLiteDatabase> openDatabaseCopy(const std::filesystem::path& folder) const;
    // The whole profile (main database and reference catalog) copied into the storage root `destination`, for a
    // launch of the application over it.
    void copyProfile(const std::filesystem::path& destination) const;

    InstalledRealCatalog(std::filesystem::path folder, std::string release, std::int64_t setCount,
                         std::int64_t cardCount);

private:
    std::filesystem::path m_channelFolder;
    std::filesystem::path m_storageRoot;
    std::string m_release;
    std::int64_t m_setCount = 0;
    std::int64_t m_cardCount = 0;
};

} // namespace tessavane::testing
