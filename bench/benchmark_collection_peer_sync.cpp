// Collection sync with the phone at collector scale: 50,000 copies (bench::fillGeneratedCollection) with 5,000 photos,
// each figure against a baseline measured in the same run.
// - Export: the batch read as a sync reads it (LocalCollectionBatchSnapshot), its records collected, and its
//   encoding, against one SELECT per table of the rows it reads with each row made a record and encoded with
//   SyncJSON (at most 3x).
// - Apply: the staged, verified and decoded batch applied to an empty collection, against one transaction inserting
//   the rows it writes (at most 3x).
// - Image verification: the send side's check of the 5,000 photo files, against raw SHA-256 of the same files, both
//   on warm files (at most 1.2x).
// - Memory: anonymous memory (ProcessMemoryFootprint) grown by verify, decode and apply (the batch read in pieces),
//   against that of the records decoded whole, each measured in a process started afresh (at most 1.5x); the
//   resident peaks and the batch's size beside them.
// - First sync: a whole sync over a TLS link on 127.0.0.1 into an empty phone-role peer, against the sum of the two
//   plain baselines above (one SELECT per table encoded with SyncJSON, one transaction inserting the rows) and a
//   plain TCP copy of the batch and image bytes (at most 4x).
// - Two-way sync memory: 100,000 copies on each device, each of its own, the phone in a process of its own; each
//   device's heap (malloc's bytes in use) at its peak during the sync and once it ended, over what it held linked and
//   idle before, against the larger of the two batches (at most 2x at the peak, given back after).
// A case past one of those ceilings fails with its figures and the program exits non-zero.
//
//   build/bench/benchmark_collection_peer_sync --benchmark_counters_tabular=true
//   TESSAVANE_BENCH_PEER_SYNC_COPIES lowers the number of copies (and photos, a tenth of them) for a quicker run.

#include "bench_link_device.h"
#include "case_ceilings.h"
#include "data/database/statement_values.h"
#include "data/stores/phone_collection_sync/local_collection_batch_snapshot.h"
#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/concurrency/background_job_thread.h"
#include "foundation/concurrency/serial_executor.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/file_contents.h"
#include "foundation/logging/app_logger.h"
#include "foundation/memory/process_memory_footprint.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "foundation/preferences/preference_store.h"
#include "generated_collection.h"
#include "heap_peak_watch.h"
#include "models/cloud_sync/sync_json.h"
#include "models/phone_collection_sync/local_collection_batch_reader.h"
#include "models/phone_collection_sync/local_collection_received_batch.h"
#include "resident_peak_watch.h"
#include "scratch_database.h"
#include "services/cloud_sync/sync_conflict_resolver.h"
#include "services/feedback/executor_timer_source.h"
#include "services/images/image_cache_manager.h"
#include "services/peer_link/peer_identity.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"
#include "services/peer_link/peer_sockets.h"
#include "services/peer_link/tls_peer_link_transport.h"
#include "services/phone_collection_sync/local_collection_batch_sender.h"
#include "services/phone_collection_sync/local_collection_payload_verifier.h"
#include "services/phone_collection_sync/local_collection_peer_session.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <future>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tessavane {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr double exportOverPlainCeiling = 3.0;
constexpr double applyOverPlainCeiling = 3.0;
constexpr double verificationOverRawCeiling = 1.2;
constexpr double memoryOverDecodedCeiling = 1.5;
constexpr double firstSyncOverBaselineCeiling = 4.0;
constexpr double twoWayPeakOverBatchCeiling = 2.0;

// One figure of a case against its ceiling, judged once the case's figures are in.
void judgeAtMost(benchmark::State& state, std::string_view figure, double measured, double ceiling)
{
    bench::CaseCeilings ceilings;
    ceilings.atMost(figure, measured, ceiling, "x");
    ceilings.judge(state);
}

int copies()
{
    if (const char* text = std::getenv("TESSAVANE_BENCH_PEER_SYNC_COPIES")) {
        if (const int value = std::atoi(text); value >= 100) {
            return value;
        }
    }
    return 50'000;
}

double secondsSince(Clock::time_point started)
{
    return std::chrono::duration<double>(Clock::now() - started).count();
}

// The CPU this thread has used: beside the wall time, it shows how much of a figure the machine's load took.
double threadCPUSeconds()
{
    timespec spent{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return double(spent.tv_sec) + double(spent.tv_nsec) / 1e9;
}

// A device's collection: the generated catalog and copies, and a photo file for every tenth copy under its root.
struct Collection {
    explicit Collection(const char* name, int items, const std::string& prefix = "item-")
        : scratch(name)
    {
        bench::fillGeneratedCollection(*scratch.database,
                                       {.cards = 25'000, .items = std::max(items, 1), .itemPrefix = prefix});
        fs::create_directories(root());
        const int photos = items / 10;
        auto& database = *scratch.database;
        database.transaction([&] {
            for (int index = 1; index <= photos; ++index) {
                const auto item = prefix +
                                  std::string(6 - std::min<std::size_t>(6, std::to_string(index).size()), '0') +
                                  std::to_string(index);
                const auto relative = "Images/Collection/" + item + "/front.jpg";
                std::string bytes(8'192, static_cast<char>('a' + index % 26));
                bytes.replace(0, std::to_string(index).size(), std::to_string(index));
                AtomicFile::replace(root() / relative, bytes);
                const auto image = prefix + "img-" + std::to_string(index);
                database.run("INSERT INTO card_images (id, card_id, kind, provider, local_relative_path, "
                             "checksum_sha256, created_at, updated_at) SELECT ?, card_id, 'collectionPhoto', "
                             "'local', ?, ?, '2025-06-01T00:00:00.000Z', '2025-06-01T00:00:00.000Z' FROM "
                             "collection_items WHERE id = ?;",
                             bindValues(image, relative, Checksum::sha256(bytes), item));
                database.run("UPDATE collection_items SET user_photo_image_id = ? WHERE id = ?;",
                             bindValues(image, item));
            }
        });
    }

    fs::path root() const { return scratch.folder() / "root"; }
    SQLiteDatabase& database() { return *scratch.database; }

    bench::ScratchDatabase scratch;
};

Collection& desktopCollection()
{
    static Collection collection("peer-sync-desktop", copies());
    return collection;
}

// ---- Export ----

double exportSeconds(LocalCollectionBatch* batch = nullptr, std::string* encoded = nullptr)
{
    // Filled before the clock starts: the first call makes the collection.
    auto& database = desktopCollection().database();
    const auto started = Clock::now();
    LocalCollectionBatchSnapshot snapshot(database, {});
    auto exported = snapshot.outline();
    snapshot.forEachRecord([&](PersonalSyncRecord&& record) { exported.records.push_back(std::move(record)); });
    auto text = encodeLocalCollectionBatch(exported);
    const auto seconds = secondsSince(started);
    if (batch) {
        *batch = std::move(exported);
    }
    if (encoded) {
        *encoded = std::move(text);
    }
    return seconds;
}

// The rows the export reads, one SELECT a table, each row a record encoded with SyncJSON.
double plainExportSeconds()
{
    auto& database = desktopCollection().database();
    const auto started = Clock::now();
    std::size_t bytes = 0;
    const auto encodeRow = [&](SQLiteStatement& row, SyncEntityType type, int columns) {
        PersonalSyncRecord record;
        record.recordType = type;
        record.recordName = row.text(0).value_or("");
        for (int column = 1; column < columns; ++column) {
            record.fields["c" + std::to_string(column)] = row.text(column).value_or("");
        }
        bytes += SyncJSON::encode(record).size();
        return 0;
    };
    database.query("SELECT i.id, i.card_id, i.quantity, i.location_id, i.notes, i.created_at, i.updated_at, c.name, "
                   "c.collector_number, s.name, s.provider_set_id FROM collection_items i JOIN cards c ON c.id = "
                   "i.card_id JOIN sets s ON s.id = c.set_id;",
                   {}, [&](SQLiteStatement& row) { return encodeRow(row, SyncEntityType::collectionItem, 11); });
    database.query("SELECT id, card_id, kind, local_relative_path, checksum_sha256, created_at, updated_at FROM "
                   "card_images WHERE kind = 'collectionPhoto';",
                   {}, [&](SQLiteStatement& row) { return encodeRow(row, SyncEntityType::personalImage, 7); });
    benchmark::DoNotOptimize(bytes);
    return secondsSince(started);
}

void BM_Export(benchmark::State& state)
{
    double exported = 0;
    double plain = 0;
    for (auto _ : state) {
        exported = exportSeconds();
        plain = plainExportSeconds();
    }
    state.counters["export_ms"] = exported * 1000;
    state.counters["plain_select_encode_ms"] = plain * 1000;
    state.counters["ratio"] = exported / plain;
    judgeAtMost(state, "the export over the plain SELECT and encoding was", exported / plain, exportOverPlainCeiling);
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- Apply ----

std::int64_t anonymousBytes()
{
    const auto sample = ProcessMemoryFootprint::sample();
    return sample ? sample->physicalFootprintBytes : 0;
}

// What the receiving side does with a staged batch: verify, read in pieces, apply. Returns the anonymous memory grown
// by the time the apply committed, the read batch still held.
std::int64_t applyStagedBatch(const LocalCollectionPayloadVerifier::StagedBatch& staged, SQLiteDatabase& database)
{
    const auto before = anonymousBytes();
    const auto batch =
        LocalCollectionPayloadVerifier::read(LocalCollectionPayloadVerifier::verify(staged.url, staged.receipt));
    const SyncConflictResolver resolver;
    PhoneSyncStateStore(database).applyLocalCollectionBatch(
        *batch, std::nullopt, [&](const auto& local, const auto& remote) { return resolver.resolve(local, remote); });
    return anonymousBytes() - before;
}

double applySeconds(double* cpuSeconds = nullptr)
{
    std::string encoded;
    exportSeconds(nullptr, &encoded);
    Collection phone("peer-sync-phone", 0);
    const auto id = UUID::random();
    const auto staged = LocalCollectionPayloadVerifier::stageJSON(encoded, id, phone.scratch.folder());
    encoded.clear();
    encoded.shrink_to_fit();
    const auto started = Clock::now();
    const auto cpuStarted = threadCPUSeconds();
    applyStagedBatch(staged, phone.database());
    if (cpuSeconds) {
        *cpuSeconds = threadCPUSeconds() - cpuStarted;
    }
    return secondsSince(started);
}

// The rows the apply writes, inserted in one transaction.
double plainInsertSeconds(double* cpuSeconds)
{
    LocalCollectionBatch batch;
    exportSeconds(&batch);
    Collection phone("peer-sync-plain", 0);
    auto& database = phone.database();
    const auto started = Clock::now();
    const auto cpuStarted = threadCPUSeconds();
    database.transaction([&] {
        for (const auto& record : batch.records) {
            const auto field = [&](const char* key) {
                const auto found = record.fields.find(key);
                return found == record.fields.end() ? std::string() : found->second;
            };
            if (record.recordType == SyncEntityType::collectionItem) {
                database.run("INSERT OR REPLACE INTO collection_items (id, card_id, quantity, notes, created_at, "
                             "updated_at) VALUES (?, ?, ?, ?, ?, ?);",
                             bindValues(record.recordName, record.catalog ? record.catalog->cardID.value_or("") : "",
                                        std::atoll(field("quantity").c_str()), field("notes"), record.updatedAt,
                                        record.updatedAt));
            } else if (record.recordType == SyncEntityType::personalImage) {
                const auto card = field("cardID");
                database.run("INSERT OR REPLACE INTO card_images (id, card_id, kind, provider, local_relative_path, "
                             "checksum_sha256, created_at, updated_at) VALUES (?, ?, 'collectionPhoto', 'local', ?, "
                             "?, ?, ?);",
                             bindValues(record.recordName, card.empty() ? std::optional<std::string>() : card,
                                        field("relativePath"), record.checksum.value_or(""), record.updatedAt,
                                        record.updatedAt));
            } else {
                continue;
            }
            // Each written entity keeps its books.
            database.run("INSERT OR REPLACE INTO sync_entity_metadata (entity_type, entity_id, sync_version, "
                         "origin_device_id, field_modified_json, payload_hash, updated_at) VALUES (?, ?, ?, ?, ?, ?, "
                         "?);",
                         bindValues(std::string(toString(record.recordType)), record.recordName, record.syncVersion,
                                    record.originDeviceID, SyncJSON::encode(record.fieldModifiedAt),
                                    Checksum::sha256(record.recordName), record.updatedAt));
        }
    });
    *cpuSeconds = threadCPUSeconds() - cpuStarted;
    return secondsSince(started);
}

void BM_Apply(benchmark::State& state)
{
    double applied = 0;
    double plain = 0;
    double appliedCPU = 0;
    double plainCPU = 0;
    for (auto _ : state) {
        applied = applySeconds(&appliedCPU);
        plain = plainInsertSeconds(&plainCPU);
    }
    state.counters["apply_ms"] = applied * 1000;
    state.counters["plain_insert_ms"] = plain * 1000;
    state.counters["ratio"] = applied / plain;
    state.counters["apply_cpu_ms"] = appliedCPU * 1000;
    state.counters["plain_insert_cpu_ms"] = plainCPU * 1000;
    state.counters["cpu_ratio"] = appliedCPU / plainCPU;
    judgeAtMost(state, "the apply over the plain insert was", applied / plain, applyOverPlainCeiling);
}
BENCHMARK(BM_Apply)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- Image verification ----

// The files are read once beforehand so both run on warm files, and each runs twice in alternating order, the faster
// run kept: neither gains from going second.
void BM_ImageVerification(benchmark::State& state)
{
    auto& collection = desktopCollection();
    const auto images = PhoneSyncStateStore(collection.database()).localCollectionPersonalImages();
    const auto rawSeconds = [&] {
        const auto started = Clock::now();
        std::size_t digests = 0;
        for (const auto& image : images) {
            digests += Checksum::sha256File(collection.root() / image.relativePath).size();
        }
        benchmark::DoNotOptimize(digests);
        return secondsSince(started);
    };
    const auto verifySeconds = [&] {
        const auto started = Clock::now();
        const auto kept = LocalCollectionBatchSender::verifiedImages(images, collection.root());
        benchmark::DoNotOptimize(kept);
        return secondsSince(started);
    };
    double verified = 0;
    double raw = 0;
    for (auto _ : state) {
        rawSeconds();
        verified = verifySeconds();
        raw = rawSeconds();
        raw = std::min(raw, rawSeconds());
        verified = std::min(verified, verifySeconds());
    }
    state.counters["images"] = double(images.size());
    state.counters["verify_ms"] = verified * 1000;
    state.counters["raw_sha256_ms"] = raw * 1000;
    state.counters["ratio"] = verified / raw;
    judgeAtMost(state, "the verification over raw SHA-256 was", verified / raw, verificationOverRawCeiling);
}
BENCHMARK(BM_ImageVerification)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- Memory ----

struct ChildMemory {
    // Anonymous memory grown by the work, read while what it made is still held.
    std::int64_t anonymousGrowth = 0;
    // How far the resident high-water mark rose during the work.
    double residentPeakRiseMegabytes = 0;
};

// A measuring process is this benchmark started again with this variable set: it takes one measurement of the
// staged batch the variable names, writes it to the descriptor the variable gives, and ends.
constexpr const char* memoryChildVariable = "TESSAVANE_BENCH_PEER_SYNC_MEMORY_CHILD";

struct MemoryChildOrder {
    std::string role;
    int descriptor = -1;
    LocalCollectionPayloadVerifier::StagedBatch staged;
};

std::string memoryChildText(const std::string& role, int descriptor,
                            const LocalCollectionPayloadVerifier::StagedBatch& staged)
{
    return role + "\n" + std::to_string(descriptor) + "\n" + staged.url.string() + "\n" +
           staged.receipt.transferID.uuidString() + "\n" + std::to_string(staged.receipt.byteCount) + "\n" +
           staged.receipt.checksum;
}

std::optional<MemoryChildOrder> memoryChildOrder()
{
    const char* text = std::getenv(memoryChildVariable);
    if (!text) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    std::string part;
    for (const char* cursor = text;; ++cursor) {
        if (*cursor == '\n' || *cursor == '\0') {
            parts.push_back(part);
            part.clear();
            if (*cursor == '\0') {
                break;
            }
        } else {
            part += *cursor;
        }
    }
    const auto transferID = parts.size() == 6 ? UUID::fromString(parts[3]) : std::nullopt;
    if (!transferID) {
        throw std::runtime_error("collection peer sync bench: a measuring process without its order");
    }
    return MemoryChildOrder{
        parts[0], std::atoi(parts[1].c_str()), {parts[2], {*transferID, std::atoll(parts[4].c_str()), parts[5]}}};
}

// The measurement itself, in the freshly started process: the whole receive (verify, decode, apply into an empty
// collection made first) or the decoding of the same batch text, read first, alone.
[[noreturn]] void runMemoryChild(const MemoryChildOrder& order)
{
    ChildMemory measured;
    try {
        if (order.role == "whole") {
            auto phone = std::make_unique<Collection>("peer-sync-memory-phone", 0);
            const bench::ResidentPeakWatch watch;
            measured.anonymousGrowth = applyStagedBatch(order.staged, phone->database());
            measured.residentPeakRiseMegabytes = watch.riseMegabytes();
        } else {
            const auto encoded = readFileContents(order.staged.url);
            if (!encoded) {
                throw std::runtime_error("collection peer sync bench: the staged batch is unreadable");
            }
            const bench::ResidentPeakWatch watch;
            const auto before = anonymousBytes();
            const auto records = LocalCollectionBatchReader::decode(*encoded);
            measured.anonymousGrowth = anonymousBytes() - before;
            measured.residentPeakRiseMegabytes = watch.riseMegabytes();
            benchmark::DoNotOptimize(records);
        }
    } catch (...) {
        measured.anonymousGrowth = -1;
    }
    [[maybe_unused]] const auto written = ::write(order.descriptor, &measured, sizeof measured);
    ::_exit(0);
}

// Measures in a process started afresh from this program's file, so neither figure depends on the heap or allocator
// state that this process or an earlier measurement left behind.
ChildMemory measureInFreshProcess(const std::string& role, const LocalCollectionPayloadVerifier::StagedBatch& staged)
{
    int channel[2];
    if (::pipe(channel) != 0) {
        throw std::runtime_error("collection peer sync bench: no pipe");
    }
    const auto order = memoryChildText(role, channel[1], staged);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::setenv(memoryChildVariable, order.c_str(), 1);
        const char* arguments[] = {"benchmark_collection_peer_sync", "--benchmark_filter=BM_Memory", nullptr};
        ::execv("/proc/self/exe", const_cast<char* const*>(arguments));
        ::_exit(127);
    }
    ::close(channel[1]);
    ChildMemory measured;
    const auto count = ::read(channel[0], &measured, sizeof measured);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (count != sizeof measured || measured.anonymousGrowth < 0) {
        throw std::runtime_error("collection peer sync bench: the measuring process failed");
    }
    return measured;
}

void BM_Memory(benchmark::State& state)
{
    if (const auto order = memoryChildOrder()) {
        runMemoryChild(*order);
    }
    ChildMemory whole;
    ChildMemory recordsAlone;
    std::size_t batchBytes = 0;
    for (auto _ : state) {
        std::string encoded;
        exportSeconds(nullptr, &encoded);
        batchBytes = encoded.size();
        const bench::ScratchDatabase staging("peer-sync-memory");
        const auto staged = LocalCollectionPayloadVerifier::stageJSON(encoded, UUID::random(), staging.folder());
        whole = measureInFreshProcess("whole", staged);
        recordsAlone = measureInFreshProcess("records", staged);
    }
    state.counters["batch_mib"] = double(batchBytes) / (1 << 20);
    state.counters["verify_decode_apply_mib"] = double(whole.anonymousGrowth) / (1 << 20);
    state.counters["decoded_records_mib"] = double(recordsAlone.anonymousGrowth) / (1 << 20);
    state.counters["ratio"] =
        recordsAlone.anonymousGrowth > 0 ? double(whole.anonymousGrowth) / double(recordsAlone.anonymousGrowth) : 0;
    state.counters["verify_decode_apply_peak_mib"] = whole.residentPeakRiseMegabytes;
    state.counters["decoded_records_peak_mib"] = recordsAlone.residentPeakRiseMegabytes;
    state.counters["peak_ratio"] = recordsAlone.residentPeakRiseMegabytes > 0
                                       ? whole.residentPeakRiseMegabytes / recordsAlone.residentPeakRiseMegabytes
                                       : 0;
    judgeAtMost(state, "the memory of verify, decode and apply over the decoded records was",
                state.counters["ratio"].value, memoryOverDecodedCeiling);
}
BENCHMARK(BM_Memory)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- First sync over the link ----

// One device on a TLS link bound to 127.0.0.1: its executor thread, timers, identity, collection session and the
// thread its database work runs on.
class LinkedDevice : public bench::BenchLinkDevice {
public:
    LinkedDevice(PeerLinkRole role, std::uint16_t browsePort, SQLiteDatabase& database, fs::path root)
        : BenchLinkDevice(role, root.parent_path() / (role == PeerLinkRole::desktop ? "desk-link" : "phone-link"),
                          bench::loopbackLinkConfiguration(browsePort), 600s, "collection peer sync bench")
    {
        call([&] {
            images =
                ImageCacheManager::create({.rootURL = root,
                                           .client = std::make_shared<HTTPClient>(std::make_shared<CurlHTTPTransport>(),
                                                                                  std::chrono::milliseconds(0))});
            peer = LocalCollectionPeerSession::create(*session, database, *images, root, [] { return "Bench"; },
                                                      {executor(), timers(), m_background.runner()});
        });
    }
    ~LinkedDevice()
    {
        call([this] {
            peer.reset();
            session.reset();
        });
        m_background.stop();
    }

private:
    // The session's database work, off the executor its link's keep-alive runs on, as the application's pool has it.
    BackgroundJobThread m_background;

public:
    std::shared_ptr<ImageCacheManager> images;
    std::shared_ptr<LocalCollectionPeerSession> peer;
};

// Waits until `holds` is true of the device's collection session, asked on its executor at once and again whenever
// the session publishes a change; past `guard` the benchmark gives up loudly.
void waitForSession(LinkedDevice& device, const std::function<bool(const LocalCollectionPeerSession&)>& holds,
                    std::chrono::minutes guard, const char* what)
{
    const auto reached = std::make_shared<std::promise<void>>();
    auto future = reached->get_future();
    const int token = device.call([&] {
        const auto check = [&peer = *device.peer, holds, reached, told = std::make_shared<bool>(false)] {
            if (!*told && holds(peer)) {
                *told = true;
                reached->set_value();
            }
        };
        check();
        return device.peer->addObserver(check);
    });
    const bool held = future.wait_for(guard) == std::future_status::ready;
    device.call([&] { device.peer->removeObserver(token); });
    if (!held) {
        throw std::runtime_error(std::string("collection peer sync bench: ") + what);
    }
}

// Every connection starts with each side sending its status and asking for the other's status and manifest.
void waitForConnectionExchange(LinkedDevice& device)
{
    waitForSession(
        device, [](const LocalCollectionPeerSession& peer) { return peer.remoteStatus() && peer.remoteManifest(); },
        5min, "the connection's status and manifest exchange did not end");
}

// Plain TCP on loopback carrying the files' bytes, read and written whole.
double plainCopySeconds(const std::vector<fs::path>& sources, const fs::path& sink)
{
    PeerSocketError error;
    auto listener = PeerSockets::listenStream("127.0.0.1", 0, &error);
    const auto port = PeerSockets::localPort(listener.get());
    const auto blocking = [](int socket) { ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) & ~O_NONBLOCK); };
    const auto started = Clock::now();
    std::thread receiver([&] {
        pollfd waiting{listener.get(), POLLIN, 0};
        ::poll(&waiting, 1, 10000);
        auto accepted = PeerSockets::acceptStream(listener.get());
        blocking(accepted->first.get());
        PeerFileDescriptor file(::open(sink.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
        std::vector<char> buffer(256 * 1024);
        while (true) {
            const auto count = ::read(accepted->first.get(), buffer.data(), buffer.size());
            if (count <= 0) {
                break;
            }
            [[maybe_unused]] const auto written = ::write(file.get(), buffer.data(), std::size_t(count));
        }
    });
    auto socket = PeerSockets::connectStream({"127.0.0.1", port}, &error);
    pollfd connecting{socket.get(), POLLOUT, 0};
    ::poll(&connecting, 1, 10000);
    blocking(socket.get());
    std::vector<char> buffer(256 * 1024);
    for (const auto& source : sources) {
        PeerFileDescriptor file(::open(source.c_str(), O_RDONLY));
        while (true) {
            const auto count = ::read(file.get(), buffer.data(), buffer.size());
            if (count <= 0) {
                break;
            }
            for (long offset = 0; offset < count;) {
                const auto written = ::write(socket.get(), buffer.data() + offset, std::size_t(count - offset));
                if (written <= 0) {
                    break;
                }
                offset += written;
            }
        }
    }
    ::shutdown(socket.get(), SHUT_WR);
    receiver.join();
    return secondsSince(started);
}

void BM_FirstSync(benchmark::State& state)
{
    auto& desktopSide = desktopCollection();
    double synced = 0;
    double plainExport = 0;
    double plainInsert = 0;
    double copied = 0;
    double baseline = 0;
    for (auto _ : state) {
        Collection phoneSide("peer-sync-empty-phone", 0);
        LinkedDevice desktop(PeerLinkRole::desktop, 0, desktopSide.database(), desktopSide.root());
        desktop.call([&] { desktop.session->start(false); });
        LinkedDevice phone(PeerLinkRole::phone, desktop.call([&] { return desktop.link->discoveryPort(); }),
                           phoneSide.database(), phoneSide.root());
        desktop.call([&] { desktop.store->remember(phone.identity.fingerprint, "Bench Phone"); });
        phone.call([&] {
            phone.store->remember(desktop.identity.fingerprint, "Bench Desk");
            phone.session->start(false);
        });
        desktop.waitUntil([&] { return !desktop.session->discoveredPeers().empty(); });
        desktop.call([&] { desktop.session->connect(desktop.session->discoveredPeers().front()); });
        desktop.waitUntil([&] { return desktop.session->isConnected(); });
        phone.waitUntil([&] { return phone.session->isConnected(); });
        waitForConnectionExchange(desktop);
        waitForConnectionExchange(phone);

        const auto started = Clock::now();
        desktop.call([&] { desktop.peer->syncNow(); });
        // Heard from the sessions' changes: asking every millisecond would load the executors the timed sync runs on.
        const auto ended = [](const LocalCollectionPeerSession& peer) {
            return peer.sessionPhase() == LocalCollectionSyncSessionPhase::completed ||
                   peer.sessionPhase() == LocalCollectionSyncSessionPhase::failed;
        };
        waitForSession(desktop, ended, 5min, "the first sync did not end on the desktop");
        if (desktop.call([&] { return desktop.peer->sessionPhase(); }) != LocalCollectionSyncSessionPhase::completed) {
            bench::failWrongResult(state, "the sync failed");
            return;
        }
        waitForSession(phone, ended, 5min, "the first sync did not end on the phone");
        synced = secondsSince(started);

        std::string encoded;
        exportSeconds(nullptr, &encoded);
        const auto staged =
            LocalCollectionPayloadVerifier::stageJSON(encoded, UUID::random(), phoneSide.scratch.folder() / "plain");
        std::vector<fs::path> files{staged.url};
        for (const auto& image : PhoneSyncStateStore(desktopSide.database()).localCollectionPersonalImages()) {
            files.push_back(desktopSide.root() / image.relativePath);
        }
        copied = plainCopySeconds(files, phoneSide.scratch.folder() / "plain-sink");
        plainExport = plainExportSeconds();
        double plainInsertCPU = 0;
        plainInsert = plainInsertSeconds(&plainInsertCPU);
        baseline = plainExport + plainInsert + copied;
    }
    state.counters["first_sync_ms"] = synced * 1000;
    state.counters["plain_select_encode_ms"] = plainExport * 1000;
    state.counters["plain_insert_ms"] = plainInsert * 1000;
    state.counters["plain_tcp_copy_ms"] = copied * 1000;
    state.counters["baseline_sum_ms"] = baseline * 1000;
    state.counters["ratio"] = synced / baseline;
    judgeAtMost(state, "the first sync over the plain baselines was", synced / baseline, firstSyncOverBaselineCeiling);
}
BENCHMARK(BM_FirstSync)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- Two-way sync memory ----

int twoWayCopies()
{
    if (const char* text = std::getenv("TESSAVANE_BENCH_PEER_SYNC_COPIES")) {
        if (const int value = std::atoi(text); value >= 100) {
            return value;
        }
    }
    return 100'000;
}

// One device's heap over a two-way sync: what it held linked and idle, its peak while the sync ran and what it held
// once the sync had ended, beside the size of the batch it sent (the initiator's holds both devices' copies).
struct TwoWayHeap {
    std::int64_t batchBytes = -1;
    std::int64_t idle = 0;
    std::int64_t peak = 0;
    std::int64_t after = 0;
};

// Where the application keeps a copy without a place: so each device's own copies come back from the other as it
// holds them, and only the other's are new to it.
void placeInMainCollection(SQLiteDatabase& database)
{
    database.execute("UPDATE collection_items SET location_id = 'loc-main' WHERE location_id IS NULL;");
}

bool hasEnded(const LocalCollectionPeerSession& peer)
{
    return peer.sessionStartCount() > 0 && (peer.sessionPhase() == LocalCollectionSyncSessionPhase::completed ||
                                            peer.sessionPhase() == LocalCollectionSyncSessionPhase::failed ||
                                            peer.sessionPhase() == LocalCollectionSyncSessionPhase::disconnected);
}

// Heap of the device, sampled from linked and idle to the end of its side of the sync, and the size of the batch it
// sent as its log line gives it.
TwoWayHeap followSync(LinkedDevice& device, const std::function<void()>& start)
{
    std::atomic<std::int64_t> sent = -1;
    const auto token = AppLogger::addObserver([&](const AppLogRecord& record) {
        constexpr std::string_view line = "[collection.sync.metadata] direction=send ";
        if (const auto bytes = record.message.find(" bytes="); record.message.starts_with(line) && bytes != 0) {
            sent = std::atoll(record.message.c_str() + bytes + 7);
        }
    });
    TwoWayHeap heap;
    heap.idle = bench::heapInUseBytes();
    bench::HeapPeakWatch watch;
    device.call(start);
    // A sync of this size takes minutes.
    waitForSession(device, hasEnded, 30min, "the two-way sync did not end");
    heap.peak = watch.stop();
    heap.after = bench::heapInUseBytes();
    AppLogger::removeObserver(token);
    heap.batchBytes = sent;
    return heap;
}

// The phone of the two-way case is a process of its own, so each device's heap is its own, as on two devices: this
// benchmark started again with this variable set to the desktop's browse port and fingerprint and a descriptor.
constexpr const char* twoWayPhoneVariable = "TESSAVANE_BENCH_PEER_SYNC_TWO_WAY_PHONE";

[[noreturn]] void runTwoWayPhone(const std::string& order)
{
    std::istringstream words(order);
    int browsePort = 0;
    int descriptor = -1;
    std::string desktopFingerprint;
    words >> browsePort >> descriptor >> desktopFingerprint;
    TwoWayHeap heap;
    try {
        Collection phoneSide("peer-sync-two-way-phone", twoWayCopies(), "phone-");
        placeInMainCollection(phoneSide.database());
        LinkedDevice phone(PeerLinkRole::phone, std::uint16_t(browsePort), phoneSide.database(), phoneSide.root());
        phone.call([&] {
            phone.store->remember(desktopFingerprint, "Bench Desk");
            phone.session->start(false);
        });
        [[maybe_unused]] const auto told =
            ::write(descriptor, phone.identity.fingerprint.data(), phone.identity.fingerprint.size());
        phone.waitUntil([&] { return phone.session->isConnected(); });
        // The desktop starts the sync.
        waitForConnectionExchange(phone);
        heap = followSync(phone, [] {});
    } catch (...) {
        heap.batchBytes = -1;
    }
    [[maybe_unused]] const auto written = ::write(descriptor, &heap, sizeof heap);
    ::_exit(0);
}

// Both devices hold copies of their own; the desktop starts. Each side's heap over idle, at its peak and after, in
// MiB, against the larger of the two batches (at most 2x at the peak, about 0 after).
void BM_TwoWaySyncMemory(benchmark::State& state)
{
    if (const char* order = std::getenv(twoWayPhoneVariable)) {
        runTwoWayPhone(order);
    }
    TwoWayHeap desktopHeap;
    TwoWayHeap phoneHeap;
    for (auto _ : state) {
        Collection desktopSide("peer-sync-two-way-desktop", twoWayCopies());
        placeInMainCollection(desktopSide.database());
        LinkedDevice desktop(PeerLinkRole::desktop, 0, desktopSide.database(), desktopSide.root());
        desktop.call([&] { desktop.session->start(false); });
        int channel[2];
        if (::pipe(channel) != 0) {
            throw std::runtime_error("collection peer sync bench: no pipe");
        }
        const auto order = std::to_string(desktop.call([&] { return desktop.link->discoveryPort(); })) + " " +
                           std::to_string(channel[1]) + " " + desktop.identity.fingerprint;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            ::setenv(twoWayPhoneVariable, order.c_str(), 1);
            const char* arguments[] = {"benchmark_collection_peer_sync", "--benchmark_filter=BM_TwoWaySyncMemory",
                                       nullptr};
            ::execv("/proc/self/exe", const_cast<char* const*>(arguments));
            ::_exit(127);
        }
        ::close(channel[1]);
        const auto readAll = [&](void* into, std::size_t size) {
            for (std::size_t done = 0; done < size;) {
                const auto count = ::read(channel[0], static_cast<char*>(into) + done, size - done);
                if (count <= 0) {
                    return false;
                }
                done += std::size_t(count);
            }
            return true;
        };
        std::string phoneFingerprint(64, ' ');
        const bool linked = readAll(phoneFingerprint.data(), phoneFingerprint.size());
        if (linked) {
            desktop.call([&] { desktop.store->remember(phoneFingerprint, "Bench Phone"); });
            desktop.waitUntil([&] { return !desktop.session->discoveredPeers().empty(); });
            desktop.call([&] { desktop.session->connect(desktop.session->discoveredPeers().front()); });
            desktop.waitUntil([&] { return desktop.session->isConnected(); });
            waitForConnectionExchange(desktop);
            desktopHeap = followSync(desktop, [&] { desktop.peer->syncNow(); });
        }
        const bool reported = linked && readAll(&phoneHeap, sizeof phoneHeap);
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!reported || phoneHeap.batchBytes < 0 || desktopHeap.batchBytes < 0 ||
            desktop.call([&] { return desktop.peer->sessionPhase(); }) != LocalCollectionSyncSessionPhase::completed) {
            bench::failWrongResult(state, "the two-way sync failed");
            return;
        }
    }
    const double mib = 1 << 20;
    const auto larger = double(std::max(desktopHeap.batchBytes, phoneHeap.batchBytes));
    bench::CaseCeilings ceilings;
    state.counters["copies_each"] = twoWayCopies();
    state.counters["desktop_batch_mib"] = double(desktopHeap.batchBytes) / mib;
    state.counters["phone_batch_mib"] = double(phoneHeap.batchBytes) / mib;
    for (const auto& [side, heap] : {std::pair("desktop", desktopHeap), std::pair("phone", phoneHeap)}) {
        const std::string name(side);
        state.counters[name + "_idle_heap_mib"] = double(heap.idle) / mib;
        state.counters[name + "_peak_over_idle_mib"] = double(heap.peak - heap.idle) / mib;
        state.counters[name + "_after_over_idle_mib"] = double(heap.after - heap.idle) / mib;
        state.counters[name + "_peak_ratio"] = double(heap.peak - heap.idle) / larger;
        ceilings.atMost("the " + name + "'s heap peak over the larger batch was",
                        double(heap.peak - heap.idle) / larger, twoWayPeakOverBatchCeiling, "x");
    }
    ceilings.judge(state);
}
BENCHMARK(BM_TwoWaySyncMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace tessavane
