// CatalogPackageValidator::validatePackage refusing hostile packages, beside the validation of a real catalog package
// built from /work/shared/fixtures/catalog-full.json.xz (skipped when that file is absent). A refusal should take at
// most 2 s and 64 MB beyond the package file's own size.
// Counters, each the largest of the iterations:
// - package_mb: the package file's size;
// - rss_extra_mb: how far the resident high-water mark rose during one call, less the package's size (the reader
//   holds the package in memory); the mark is reset before each call through /proc/self/clear_refs;
// - heap_peak_mb: the most bytes held through operator new at once during one call, above what was held before
//   (allocations SQLite and zlib make with malloc are not in it, but reach rss_extra_mb when they are touched);
// - for the real catalog, largest_operation_steps: the most virtual-machine steps one statement of its validation
//   took, and budget_over_largest, SQLiteStepBudget::operationSteps over it (the margin a hostile file runs to).
// New hostile cases go into hostileCases(): each builds the bytes of one package and the catalog hash its release
// announces. The catalog cases alter the real catalog and are skipped with it.
#include "case_ceilings.h"
#include "data/catalog_distribution/catalog_package_validator.h"
#include "data/catalog_distribution/zip_package_writer.h"
#include "data/database/sqlite_database.h"
#include "data/database/sqlite_step_budget.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_distribution/catalog_package_build_store.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/support/disguised_schema_object.h"
#include "foundation/checksum/checksum.h"
#include "models/catalog_distribution/catalog_distribution_error.h"
#include "real_catalog.h"
#include "resident_peak_watch.h"
#include "scratch_database.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <malloc.h>
#include <new>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

// ---- Heap accounting: every operator new and delete of the program passes here ----

namespace {

std::atomic<std::int64_t> heapInUse{0};
std::atomic<std::int64_t> heapPeak{0};

void* allocate(std::size_t size)
{
    void* pointer = std::malloc(size == 0 ? 1 : size);
    if (!pointer) {
        throw std::bad_alloc();
    }
    const auto now = heapInUse.fetch_add(static_cast<std::int64_t>(malloc_usable_size(pointer))) +
                     static_cast<std::int64_t>(malloc_usable_size(pointer));
    auto peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return pointer;
}

void release(void* pointer) noexcept
{
    if (pointer) {
        heapInUse.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(pointer)));
        std::free(pointer);
    }
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* pointer) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer) noexcept
{
    release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept
{
    release(pointer);
}

namespace {

using namespace tessavane;

constexpr double megabyte = 1024.0 * 1024.0;
constexpr double refusalSecondsCeiling = 2;
constexpr double refusalExtraMegabytesCeiling = 64;

// ---- Peak memory of one call ----

// The resident rise and the heap peak of one call.
class MemoryWatch {
public:
    MemoryWatch()
    {
        m_heapBefore = heapInUse.load();
        heapPeak.store(m_heapBefore);
    }

    double residentRiseMegabytes() const { return m_resident.riseMegabytes(); }
    double heapRiseMegabytes() const { return static_cast<double>(heapPeak.load() - m_heapBefore) / megabyte; }

private:
    bench::ResidentPeakWatch m_resident;
    std::int64_t m_heapBefore = 0;
};

// ---- Packages ----

void putLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int index = 0; index < bytes; ++index) {
        out += static_cast<char>((value >> (8 * index)) & 0xFF);
    }
}

std::string localEntry(const std::string& name, const std::string& data, std::uint16_t method, std::uint32_t crc,
                       std::uint32_t statedSize)
{
    std::string out;
    putLittleEndian(out, 0x04034b50, 4);
    putLittleEndian(out, 20, 2);
    putLittleEndian(out, 0, 2);
    putLittleEndian(out, method, 2);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, crc, 4);
    putLittleEndian(out, static_cast<std::uint32_t>(data.size()), 4);
    putLittleEndian(out, statedSize, 4);
    putLittleEndian(out, static_cast<std::uint32_t>(name.size()), 2);
    putLittleEndian(out, 0, 2);
    return out + name + data;
}

std::uint32_t crcOf(std::string_view bytes, std::uint32_t running = 0)
{
    return static_cast<std::uint32_t>(crc32_z(running, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

std::string rawDeflate(const std::string& content)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

const std::string manifestJSON = R"({"schemaVersion":1,"release":"r000001"})";

// One hostile package: its bytes and the catalog hash its release announces (the hash of the catalog inside, for a
// case whose refusal should come from the database checks rather than from the hash).
struct HostilePackage {
    std::string bytes;
    std::string catalogSHA256 = std::string(64, '0');
};

// A manifest, then "catalog.sqlite" as 1 GiB of zeros in about 1 MB: one fully flushed deflate block of 1 MiB (it
// refers to nothing before it) repeated 1,024 times, then an empty final block.
HostilePackage zeroBomb(std::uint32_t statedSize)
{
    const std::string zeros(1 << 20, '\0');
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string block(deflateBound(&stream, static_cast<uLong>(zeros.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(block.data());
    stream.avail_out = static_cast<uInt>(block.size());
    deflate(&stream, Z_FULL_FLUSH);
    block.resize(stream.total_out);
    deflateEnd(&stream);
    std::string data;
    std::uint32_t crc = 0;
    for (int index = 0; index < 1024; ++index) {
        data += block;
        crc = crcOf(zeros, crc);
    }
    data += std::string("\x03\x00", 2);
    return {localEntry("manifest.json", manifestJSON, 0, crcOf(manifestJSON),
                       static_cast<std::uint32_t>(manifestJSON.size())) +
            localEntry("catalog.sqlite", data, 8, crc, statedSize)};
}

// The whole package is one 47-byte entry: a 3-byte deflate stream of "a" whose header states 4 GiB.
HostilePackage tinyEntryStating4GiB()
{
    return {localEntry("catalog.sqlite", rawDeflate("a"), 8, crcOf("a"), 0xFFFFFFFF)};
}

struct HostileCase {
    const char* name;
    std::function<HostilePackage()> build;
};

// ---- Catalogs ----

// The real English catalog as a release catalog, the way the catalog builder makes one: ingested through the store,
// indexed, stripped of personal tables, stamped and compacted into `catalogFile`. False when the fixture is absent.
bool writeRealCatalog(const std::filesystem::path& catalogFile)
{
    const auto catalog = bench::readFullCatalog();
    if (!catalog) {
        return false;
    }
    bench::ScratchDatabase scratch("refusal-real-catalog");
    auto& database = *scratch.database;
    bench::storeCatalogCardByCard(database, *catalog);
    CatalogStore store(database);
    database.transaction([&] {
        store.completeCardNameFolds();
        store.rebuildCardsSearchIndex();
    });
    CatalogSnapshotStore(database).stripPersonalTablesForCatalogSnapshot();
    CatalogPackageBuildStore(database).stampPackageIdentity("r000001");
    CatalogSnapshotStore(database).vacuumInto(catalogFile);
    return true;
}

// The real catalog, built once per run in a folder removed at exit; none when the fixture is absent.
std::optional<std::filesystem::path> sharedRealCatalog()
{
    struct Shared {
        std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("tessavane-bench-refusal-catalog-" + std::to_string(getpid()));
        std::optional<std::filesystem::path> catalog;
        Shared()
        {
            std::filesystem::create_directories(folder);
            if (writeRealCatalog(folder / "catalog.sqlite")) {
                catalog = folder / "catalog.sqlite";
            }
        }
        ~Shared()
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    };
    static const Shared shared;
    return shared.catalog;
}

std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The real catalog changed by `sql` on a plain connection (writable_schema is refused in defensive mode), packaged
// with its manifest; the release announces the changed catalog's own hash, so only the database checks can refuse
// it. Empty bytes when the fixture is absent.
HostilePackage realCatalogAlteredBy(const std::string& sql)
{
    const auto source = sharedRealCatalog();
    if (!source) {
        return {};
    }
    const auto folder = source->parent_path() / "altered";
    std::filesystem::create_directories(folder);
    const auto catalog = folder / "catalog.sqlite";
    std::filesystem::copy_file(*source, catalog, std::filesystem::copy_options::overwrite_existing);
    sqlite3* handle = nullptr;
    sqlite3_open(catalog.c_str(), &handle);
    const int result = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    if (result != SQLITE_OK) {
        throw std::runtime_error("could not alter the catalog");
    }
    const auto package = folder / "package.zip";
    {
        ZipPackageWriter writer(package);
        writer.addFile("catalog.sqlite", catalog);
        writer.addBytes("manifest.json", manifestJSON);
        writer.finish();
    }
    HostilePackage hostile{readBytes(package), Checksum::sha256File(catalog)};
    std::filesystem::remove_all(folder);
    return hostile;
}

HostilePackage catalogWithDisguisedTrigger()
{
    return realCatalogAlteredBy(testing::disguisedSchemaObject(
        "CREATE TRIGGER trap AFTER INSERT ON cards BEGIN DELETE FROM cards; END;", "trap", "Trigger"));
}

// cards_fts replaced by a view whose rows never end, typed "View": counting it would never return.
HostilePackage catalogWithEndlessFullTextView()
{
    return realCatalogAlteredBy("DROP TABLE cards_fts; " +
                                testing::disguisedSchemaObject(testing::endlessView("cards_fts"), "cards_fts", "View"));
}

// Every shape check passes, and the integrity check evaluates an extra index's expression of 60,000 cases on each
// card: some 1.4 billion steps, more than one statement could take before its budget was measured. The index is made
// over a cheap expression of the same values and then given the costly one, so that making it costs nothing and the
// index stays sound.
HostilePackage catalogWithCostlyIndex()
{
    return realCatalogAlteredBy("CREATE INDEX idx_costly ON cards ((name IS NULL)); PRAGMA writable_schema = ON; "
                                "UPDATE sqlite_master SET sql = 'CREATE INDEX idx_costly ON cards ((" +
                                testing::costlyExpression(60'000) +
                                "))' WHERE name = 'idx_costly'; PRAGMA writable_schema = OFF;");
}

const std::vector<HostileCase>& hostileCases()
{
    static const std::vector<HostileCase> cases = {
        {"BombStating1000Bytes", [] { return zeroBomb(1000); }},
        {"BombStatingSizeZero", [] { return zeroBomb(0); }},
        {"Entry47BytesStating4GiB", tinyEntryStating4GiB},
        {"CatalogWithDisguisedTrigger", catalogWithDisguisedTrigger},
        {"CatalogWithEndlessFullTextView", catalogWithEndlessFullTextView},
        {"CatalogWithCostlyIndex", catalogWithCostlyIndex},
    };
    return cases;
}

// ---- Running one validation ----

// A folder of its own for one benchmark: the package and the extraction parent (the staging folder in the app).
class Workspace {
public:
    Workspace()
        : m_folder(std::filesystem::temp_directory_path() / ("tessavane-bench-refusal-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(extractionParent());
    }
    ~Workspace()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    const std::filesystem::path& folder() const { return m_folder; }
    std::filesystem::path extractionParent() const { return m_folder / "staging"; }

private:
    std::filesystem::path m_folder;
};

CatalogSelectableRelease releaseFor(const std::filesystem::path& package, std::string catalogSHA256)
{
    CatalogSelectableRelease release;
    release.release = "r000001";
    release.artifactName = package.filename().string();
    release.packageSHA256 = Checksum::sha256File(package);
    release.catalogSHA256 = std::move(catalogSHA256);
    release.downloadURL = "https://catalog.example/" + release.artifactName;
    return release;
}

struct Peaks {
    double resident = 0;
    double heap = 0;
    double seconds = 0;
};

// Runs validatePackage once, timing only the call; returns its refusal's text, or none when the package passed.
std::optional<std::string> validateOnce(benchmark::State& state, const std::filesystem::path& package,
                                        const CatalogSelectableRelease& release,
                                        const std::filesystem::path& extractionParent, Peaks& peaks)
{
    state.PauseTiming();
    std::optional<std::string> refusal;
    const MemoryWatch watch;
    state.ResumeTiming();
    const double seconds = bench::secondsTaken([&] {
        try {
            benchmark::DoNotOptimize(CatalogPackageValidator::validatePackage(package, release, extractionParent));
        } catch (const std::exception& error) {
            refusal = error.what();
        }
    });
    state.PauseTiming();
    peaks.resident = std::max(peaks.resident, watch.residentRiseMegabytes());
    peaks.heap = std::max(peaks.heap, watch.heapRiseMegabytes());
    peaks.seconds = std::max(peaks.seconds, seconds);
    state.ResumeTiming();
    return refusal;
}

void reportPeaks(benchmark::State& state, const std::filesystem::path& package, const Peaks& peaks)
{
    const double packageMegabytes = static_cast<double>(std::filesystem::file_size(package)) / megabyte;
    state.counters["package_mb"] = packageMegabytes;
    state.counters["rss_extra_mb"] = peaks.resident - packageMegabytes;
    state.counters["heap_peak_mb"] = peaks.heap;
}

void hostileRefusal(benchmark::State& state, const HostileCase& hostile)
{
    Workspace workspace;
    const auto built = hostile.build();
    if (built.bytes.empty()) {
        bench::skipCase(state, "the real catalog fixture is absent");
        return;
    }
    const auto package = workspace.folder() / "package.zip";
    std::ofstream(package, std::ios::binary)
        .write(built.bytes.data(), static_cast<std::streamsize>(built.bytes.size()));
    const auto release = releaseFor(package, built.catalogSHA256);
    Peaks peaks;
    std::string refusal;
    for (auto _ : state) {
        const auto result = validateOnce(state, package, release, workspace.extractionParent(), peaks);
        if (!result) {
            bench::failWrongResult(state, "the hostile package was accepted");
            return;
        }
        refusal = *result;
    }
    if (!std::filesystem::is_empty(workspace.extractionParent())) {
        bench::failWrongResult(state, "the refusal left files behind");
        return;
    }
    state.SetLabel(refusal);
    reportPeaks(state, package, peaks);
    bench::CeilingVerdict verdict(state);
    verdict.atMost("the longest refusal", peaks.seconds, refusalSecondsCeiling, " s");
    verdict.atMost("the refusal's resident rise beyond the package", state.counters["rss_extra_mb"],
                   refusalExtraMegabytesCeiling, " MB");
}

// The real English catalog as a release package: the catalog zipped with its manifest.
std::optional<CatalogSelectableRelease> buildRealPackage(const std::filesystem::path& package)
{
    const auto catalog = sharedRealCatalog();
    if (!catalog) {
        return std::nullopt;
    }
    ZipPackageWriter writer(package);
    writer.addFile("catalog.sqlite", *catalog);
    writer.addBytes("manifest.json", manifestJSON);
    writer.finish();
    return releaseFor(package, Checksum::sha256File(*catalog));
}

void realPackageValidation(benchmark::State& state)
{
    Workspace workspace;
    const auto package = workspace.folder() / "tessavane-catalog-r000001.zip";
    const auto release = buildRealPackage(package);
    if (!release) {
        bench::skipCase(state, "the real catalog fixture is absent");
        return;
    }
    Peaks peaks;
    SQLiteStepBudget::resetLargestOperationSteps();
    for (auto _ : state) {
        const auto refusal = validateOnce(state, package, *release, workspace.extractionParent(), peaks);
        state.PauseTiming();
        if (refusal) {
            bench::failWrongResult(state, "the real package was refused: " + *refusal);
            return;
        }
        std::filesystem::remove_all(workspace.extractionParent());
        std::filesystem::create_directories(workspace.extractionParent());
        state.ResumeTiming();
    }
    reportPeaks(state, package, peaks);
    // What sizes the step budget of a catalog we did not make: the largest statement of the whole validation.
    const auto largest = static_cast<double>(SQLiteStepBudget::largestOperationSteps());
    state.counters["largest_operation_steps"] = largest;
    state.counters["budget_over_largest"] = static_cast<double>(SQLiteStepBudget::operationSteps) / largest;
}

[[maybe_unused]] const bool registered = [] {
    for (const auto& hostile : hostileCases()) {
        benchmark::RegisterBenchmark((std::string("BM_PackageRefusal/") + hostile.name).c_str(),
                                     [&hostile](benchmark::State& state) { hostileRefusal(state, hostile); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    }
    benchmark::RegisterBenchmark("BM_PackageValidation/RealCatalog", realPackageValidation)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    return true;
}();

} // namespace
