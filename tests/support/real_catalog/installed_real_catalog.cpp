/*
 * Builds a catalog channel from the fixture's documents, installs it into a fresh profile database
 * through the distribution service, and keeps the result on disk for later test processes.
 * shared() starts this at most once per process; prepare() picks the folder by fixture hash and
 * producer stamp and builds it only when its record is missing. File locks coordinate processes: a
 * shared one protects a folder in use, an exclusive one lets a single process build. Tests then
 * read the channel or work on copies of the database or profile.
 */
#include "support/real_catalog/installed_real_catalog.h"

#include "catalog_builder/catalog_builder.h"
#include "data/database/sqlite_database.h"
#include "foundation/checksum/checksum.h"
#include "foundation/files/file_uri.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/storage/product_brand.h"
#include "services/catalog_distribution/catalog_distribution_service.h"
#include "support/real_catalog/real_catalog_documents.h"
#include "support/real_catalog_fixture.h"
#include "tessavane/build_config.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessavane::testing {
namespace {

namespace fs = std::filesystem;

// Nothing listens there: a document the cache lacks fails the build instead of reaching out.
constexpr char closedAPIBase[] = "http://127.0.0.1:9/v2";
// Written last, so its presence marks a folder whose build ran to the end.
constexpr char readyFileName[] = "installed.json";
constexpr char channelFolderName[] = "channel";
constexpr char profileFolderName[] = "profile";

// One line per library that makes the installed catalog ("path size modified"), hashed: it changes with any rebuild
// of the builder, the stores, the projection or this support.
std::string producerStamp()
{
    std::string lines;
    std::string_view producers = TESSAVANE_REAL_CATALOG_PRODUCERS;
    while (!producers.empty()) {
        const auto end = producers.find('|');
        const std::string path(producers.substr(0, end));
        // The last path has no separator after it: find() gives npos, substr() takes the rest, and
        // the empty view ends the loop. "a|b" yields "a", then "b".
        producers = end == std::string_view::npos ? std::string_view() : producers.substr(end + 1);
        struct stat status {};
        // A path that cannot be read adds no line, so its appearing later changes the stamp as
        // well.
        if (stat(path.c_str(), &status) == 0) {
            lines += path + " " + std::to_string(status.st_size) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
                     std::to_string(status.st_mtim.tv_nsec) + "\n";
        }
    }
    return Checksum::sha256(lines).substr(0, 16);
}

// An advisory lock on a file beside the folder.
class FolderLock {
public:
    // An flock belongs to the open file, not to the process, so a child that inherited the
    // descriptor could keep the lock after this process ends. O_CLOEXEC prevents that for programs
    // it executes.
    explicit FolderLock(const fs::path& path)
        : m_descriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        if (m_descriptor < 0) {
            throw std::runtime_error("cannot open the lock " + path.string());
        }
    }
    // Closing the descriptor gives the lock up.
    ~FolderLock() { ::close(m_descriptor); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    void share() { take(LOCK_SH); }
    void own() { take(LOCK_EX); }
    // Returns at once instead of waiting; false means that another holder exists or the call
    // failed.
    bool ownIfFree() { return ::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0; }

private:
    void take(int operation)
    {
        // A signal can interrupt the wait for the lock, which is no failure, so the call is
        // repeated.
        while (::flock(m_descriptor, operation) != 0) {
            if (errno != EINTR) {
                throw std::runtime_error("cannot lock the real catalog folder");
            }
        }
    }

    int m_descriptor;
};

// Folders of earlier builds or fixtures that no process uses any more.
void removeUnusedFolders(const fs::path& root, const std::string& keep)
{
    std::error_code error;
    // Collected first, because the second loop deletes entries from the directory that this one
    // walks.
    std::vector<fs::path> locks;
    for (const auto& entry : fs::directory_iterator(root, error)) {
        if (entry.path().extension() == ".lock" && entry.path().stem() != keep) {
            locks.push_back(entry.path());
        }
    }
    for (const auto& path : locks) {
        FolderLock lock(path);
        // Each process using a folder holds its lock shared, so getting it exclusively shows that
        // nobody does. Folders in use are passed over.
        if (lock.ownIfFree()) {
            const auto stem = path.stem().string();
            fs::remove_all(root / stem, error);
            fs::remove(root / (stem + ".build"), error);
            // The lock file goes last: the search goes by .lock files, so a removal cut short is
            // found again next time.
            fs::remove(path, error);
        }
    }
}

std::optional<nlohmann::json> readyFacts(const fs::path& folder)
{
    std::ifstream file(folder / readyFileName);
    if (!file) {
        return std::nullopt;
    }
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object. A
    // damaged record therefore counts as missing and leads to a rebuild.
    auto facts = nlohmann::json::parse(file, nullptr, false);
    return facts.is_object() ? std::optional(std::move(facts)) : std::nullopt;
}

CatalogBuildResult buildChannel(const fs::path& channel)
{
    const auto documents = RealCatalogDocuments::read();
    if (!documents) {
        throw std::runtime_error("the real catalog fixture does not read as a catalog export");
    }
    // Has to use the same base address as the configuration below, so that the builder looks for
    // the documents under the addresses they were stored for.
    documents->writeCache(channel / CatalogBuilder::cacheFolderName, closedAPIBase);
    CatalogBuilderOptions options;
    options.outputFolder = channel;
    options.release = "r000001";
    options.maximumRequestsPerSecond = 1000;
    const TCGdexConfiguration configuration(closedAPIBase, 1, 1, CatalogDuration(0),
                                            TCGdexThrottlePolicy::unthrottled(), "Tessavane tests");
    auto result = CatalogBuilder(options, configuration).build(CancellationToken());
    // Zero requests show that the cache answered everything, and the equal card count shows that
    // no card was lost on the way.
    if (result.requests != 0 || static_cast<std::size_t>(result.cardCount) != documents->cardCount()) {
        throw std::runtime_error("the channel did not come wholly from the fixture's documents");
    }
    // The documents are the fixture again: only the channel stays.
    fs::remove_all(channel / CatalogBuilder::cacheFolderName);
    return result;
}

// A new profile's database, then the channel's release installed into it as the first start's channel refresh does.
void installChannel(const fs::path& channel, const fs::path& storageRoot, const std::string& release)
{
    fs::create_directories(storageRoot);
    SQLiteDatabase database(storageRoot / ProductBrand::sqliteFileName);
    database.open();
    database.ensureSchema(build::applicationVersion);
    CatalogDistributionService service(database, storageRoot,
                                       CatalogDistributionTransport::live(std::make_shared<CurlHTTPTransport>()),
                                       fileURI(channel / CatalogBuilder::channelFileName));
    service.refreshIfConfigured();
    const auto& outcome = service.lastOutcome();
    // A missing outcome, a failure and the installation of another release are all rejected here.
    if (!outcome || *outcome != CatalogRefreshOutcome::installed(release)) {
        const auto* error = outcome ? outcome->error() : nullptr;
        throw std::runtime_error(std::string("the channel did not install: ") +
                                 (error != nullptr ? error->what() : "no outcome"));
    }
    // copyDatabase() later copies just the main database file, so this connection has to be
    // finished with it before the folder is declared ready.
    database.close();
}

void build(const fs::path& folder)
{
    // Clears what an interrupted build left behind; such a folder has no readable record, which is
    // why it is built again.
    fs::remove_all(folder);
    const auto channel = folder / channelFolderName;
    const auto result = buildChannel(channel);
    installChannel(channel, folder / profileFolderName, result.release);
    // Reached only if both steps above succeeded. The temporary stream closes at the end of this
    // statement, so prepare() can read the record straight away.
    std::ofstream(folder / readyFileName)
        << nlohmann::json{{"release", result.release}, {"sets", result.setCount}, {"cards", result.cardCount}}.dump();
}

std::unique_ptr<InstalledRealCatalog> open(const fs::path& folder, const nlohmann::json& facts)
{
    // at() throws when a key is absent, and shared() turns that into its stored failure.
    return std::make_unique<InstalledRealCatalog>(folder, facts.at("release").get<std::string>(),
                                                  facts.at("sets").get<std::int64_t>(),
                                                  facts.at("cards").get<std::int64_t>());
}

// The folder of this fixture and build, made when missing. Its use lock stays shared for the rest of the process, so
// no other program removes the folder; its build lock is held only while one program builds it.
std::unique_ptr<InstalledRealCatalog> prepare(const std::string& fixtureSHA256)
{
    const fs::path root = TESSAVANE_REAL_CATALOG_ROOT;
    fs::create_directories(root);
    const auto key = fixtureSHA256.substr(0, 16) + "-" + producerStamp();
    const auto folder = root / key;
    // Static, so the lock lasts until the process ends. It is bound to the key of the first call,
    // which suffices because shared() calls this at most once.
    static FolderLock use(root / (key + ".lock"));
    // Taken before the record is read; otherwise another process could remove the folder between
    // the reading and the use.
    use.share();
    auto facts = readyFacts(folder);
    if (!facts) {
        FolderLock building(root / (key + ".build"));
        building.own();
        // Looks again under the build lock: another process may have finished the folder while
        // this one waited, and building again would delete it under its users.
        facts = readyFacts(folder);
        if (!facts) {
            removeUnusedFolders(root, key);
            build(folder);
            facts = readyFacts(folder);
        }
    }
    if (!facts) {
        throw std::runtime_error("the installed real catalog left no record of itself");
    }
    return open(folder, *facts);
}

} // namespace

InstalledRealCatalog::InstalledRealCatalog(std::filesystem::path folder, std::string release, std::int64_t setCount,
                                           std::int64_t cardCount)
    : m_channelFolder(folder / channelFolderName)
    , m_storageRoot(folder / profileFolderName)
    , m_release(std::move(release))
    , m_setCount(setCount)
    , m_cardCount(cardCount)
{
}

const InstalledRealCatalog* InstalledRealCatalog::shared()
{
    static std::mutex mutex;
    static std::unique_ptr<InstalledRealCatalog> catalog;
    static std::optional<std::string> failure;
    static bool prepared = false;
    std::lock_guard guard(mutex);
    if (!prepared) {
        // Set before the attempt, so a failed installation is not tried again; every later call
        // throws the same message.
        prepared = true;
        try {
            // Without a fixture hash nothing is prepared, and the caller gets a null pointer
            // instead of an exception.
            if (const auto sha256 = realCatalogFixtureSHA256()) {
                catalog = prepare(*sha256);
            }
        } catch (const std::exception& error) {
            failure = std::string("the real catalog could not be installed: ") + error.what();
        }
    }
    if (failure) {
        throw std::runtime_error(*failure);
    }
    return catalog.get();
}

std::string InstalledRealCatalog::channelURL() const
{
    return fileURI(m_channelFolder / CatalogBuilder::channelFileName);
}

std::filesystem::path InstalledRealCatalog::databasePath() const
{
    return m_storageRoot / ProductBrand::sqliteFileName;
}

void InstalledRealCatalog::copyDatabase(const std::filesystem::path& destination) const
{
    if (destination.has_parent_path()) {
        fs::create_directories(destination.parent_path());
    }
    fs::copy_file(databasePath(), destination, fs::copy_options::overwrite_existing);
}

// Gives the caller a database of its own, so what a test writes does not reach the shared profile.
// An earlier copy in the same folder is overwritten.
std::unique_ptr<SQLiteDatabase> InstalledRealCatalog::openDatabaseCopy(const std::filesystem::path& folder) const
{
    const auto path = folder / ProductBrand::sqliteFileName;
    copyDatabase(path);
    auto database = std::make_unique<SQLiteDatabase>(path);
    database->open();
    return database;
}

void InstalledRealCatalog::copyProfile(const std::filesystem::path& destination) const
{
    fs::create_directories(destination);
    // Merges into the destination: files of the same name are replaced, and others already there
    // stay.
    fs::copy(m_storageRoot, destination, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

} // namespace tessavane::testing
