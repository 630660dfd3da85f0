// Catalog transfer to the phone over the real English catalog (/work/shared/fixtures/catalog-full.json.xz, skipped
// when absent), each stage beside a same-run baseline of the work it cannot avoid:
// - Seal: CatalogSnapshotService::prepareSnapshot sealing anew, against one raw VACUUM INTO, one integrity_check and
//   one SHA-256 of the file (goal: within 2x);
// - VerifyAndInstall: validation and import of the sealed snapshot into a receiver holding 50,000 copies, against
//   the install's own checks run alone on the files it checks, plus one copy of the file (goal: within 1.5x). The
//   install checks three files: the received snapshot, the staged file (the snapshot once the receiver's personal
//   rows are copied in, with their 50,000 copies and 29 indexes on collection_items), and that same file once
//   installed. So the baseline prepares a staged copy outside the timed region and times one integrity_check of the
//   snapshot, one integrity_check and one foreign_key_check of the staged copy, and one integrity_check of it again
//   for the installed file. It used to run all three integrity checks and the foreign-key check on the snapshot
//   alone, which lacks the receiver's rows: about 0.9 s a check there against 1.2-1.6 s on the staged file;
// - TransferResource and TransferChunks: from the phone's begin to its verified incoming file, between two link
//   endpoints of this process over 127.0.0.1 (TLS), against a plain TCP copy of the same file in 256 KiB pieces, file
//   to file (goals: within 2.5x and 3x). Each iteration times that copy just before its transfer (tcp_ms; per_tcp, the
//   median of the iterations' ratios; worst_per_tcp); TransferBaseline times the copy alone. The phone already holds
//   that catalog, so it stops after verifying.
// Counters: snapshot_mb; cpu_ms for the transfers and their baseline, the CPU time of the whole process (both ends)
// over the timed span; and anon_rise_mb, how far the process's private anonymous memory (ProcessMemoryFootprint)
// rose over the iteration (goal: at most 64 MiB in all); the install also counts each of its steps' share
// (<step>_ms, from the import's step names).
// Seal and VerifyAndInstall time their baselines beside themselves in each iteration (seal_baseline_ms,
// install_baseline_ms; the medians of the iterations' ratios), the transfers their TCP copies; a case past a goal
// fails with its figures and the program exits non-zero.
#include "case_ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/concurrency/serial_executor.h"
#include "foundation/memory/process_memory_footprint.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/preferences/preference_store.h"
#include "generated_collection.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "real_catalog.h"
#include "sample_median.h"
#include "scratch_database.h"
#include "services/catalog_transfer/catalog_import_service.h"
#include "services/catalog_transfer/catalog_peer_session.h"
#include "services/catalog_transfer/catalog_snapshot_service.h"
#include "services/feedback/executor_timer_source.h"
#include "services/peer_link/peer_identity.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"
#include "services/peer_link/tls_peer_link_transport.h"

#include <algorithm>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tessavane::bench {
namespace {

namespace fs = std::filesystem;

constexpr double sealOverBaselineCeiling = 2.0;
constexpr double installOverBaselineCeiling = 1.5;
constexpr double resourceOverTCPCeiling = 2.5;
constexpr double chunksOverTCPCeiling = 3.0;
constexpr double anonymousRiseCeilingMegabytes = 64;

class NoTimers final : public TimerSource {
public:
    std::unique_ptr<Timer> schedule(std::chrono::milliseconds, std::function<void()>) override { return nullptr; }
};

std::int64_t anonymousBytes()
{
    const auto sample = ProcessMemoryFootprint::sample();
    return sample ? sample->physicalFootprintBytes : 0;
}

// CPU time of every thread of the process so far, those ended among them.
std::chrono::duration<double, std::milli> processCPU()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The desktop's catalog, stored once for the whole run; the receiver's template with its copies beside it.
struct Stores {
    std::unique_ptr<ScratchDatabase> sender;
    std::unique_ptr<ScratchDatabase> receiver;
    fs::path receiverTemplate;
};

Stores* stores()
{
    static std::optional<Stores> made = []() -> std::optional<Stores> {
        const auto catalog = readFullCatalog();
        if (!catalog) {
            return std::nullopt;
        }
        Stores result{std::make_unique<ScratchDatabase>("catalog-transfer-sender"),
                      std::make_unique<ScratchDatabase>("catalog-transfer-receiver"),
                      {}};
        storeCatalogCardByCard(*result.sender->database, *catalog);
        SyncOutboxStore(*result.sender->database).ensureInstallationIdentity();
        // The phone holds an older copy of the same catalog and 50,000 copies.
        const auto receiverCards = storeCatalogCardByCard(*result.receiver->database, *catalog);
        auto& receiver = *result.receiver->database;
        receiver.execute(numbersUpTo(50'000) +
                         ", numbered AS (SELECT id, ROW_NUMBER() OVER (ORDER BY rowid) - 1 AS k FROM cards) "
                         "INSERT INTO collection_items (id, card_id, quantity, is_for_trade, created_at, updated_at) "
                         "SELECT 'item-' || i, numbered.id, 1, 0, '2025-01-01T00:00:00.000Z', "
                         "'2025-01-01T00:00:00.000Z' FROM n JOIN numbered ON numbered.k = i % " +
                         std::to_string(receiverCards.size()) + ";");
        SyncOutboxStore(receiver).ensureInstallationIdentity();
        receiver.execute("UPDATE cards SET updated_at = '2000-01-01T00:00:00.000Z';");
        receiver.checkpointWAL();
        result.receiverTemplate = result.receiver->folder() / "receiver-template.sqlite";
        fs::copy_file(receiver.filePath(), result.receiverTemplate, fs::copy_options::overwrite_existing);
        return result;
    }();
    return made ? &*made : nullptr;
}

CatalogSnapshotService::Snapshot sealFresh(SQLiteDatabase& database, const fs::path& folder)
{
    NoTimers timers;
    CatalogSnapshotService service(timers, [](std::function<void()> job) { job(); });
    return service.prepareSnapshot(database, folder, "tcgdex");
}

// One raw VACUUM INTO, one integrity_check and one SHA-256 of the file.
void sealBaseline(SQLiteDatabase& database, const fs::path& target)
{
    CatalogSnapshotStore(database).vacuumInto(target);
    SQLiteDatabase copy(target);
    copy.open();
    benchmark::DoNotOptimize(copy.integrityCheck());
    copy.close();
    benchmark::DoNotOptimize(Checksum::sha256File(target));
}

// The iteration's time is the seal's, its baseline timed beside it.
// A step timed in turns with its baseline: its ratio to the baseline, and how far the process's anonymous memory
// rose while it ran, each against its ceiling.
void judgeAgainstBaseline(benchmark::State& state, const std::string& step, const bench::PairedTimes& times,
                          double ceiling, std::int64_t rise)
{
    state.counters["anon_rise_mb"] = static_cast<double>(rise) / (1 << 20);
    state.counters[step + "_baseline_ms"] = times.baselineMilliseconds();
    state.counters[step + "_over_baseline"] = times.ratio();
    bench::CaseCeilings ceilings;
    ceilings.atMost("the " + step + " over its baseline was", times.ratio(), ceiling, "x");
    ceilings.atMost("the " + step + "'s anonymous memory rose by", state.counters["anon_rise_mb"].value,
                    anonymousRiseCeilingMegabytes, " MiB");
    ceilings.judge(state);
}

void BM_Seal(benchmark::State& state)
{
    auto* made = stores();
    if (!made) {
        bench::skipCase(state, "the full catalog fixture is absent");
        return;
    }
    const auto folder = made->sender->folder() / "snapshots";
    const auto target = made->sender->folder() / "baseline.sqlite";
    std::int64_t rise = 0;
    double megabytes = 0;
    bench::PairedTimes times;
    for (auto _ : state) {
        const auto seal = [&] {
            const auto before = anonymousBytes();
            const auto snapshot = sealFresh(*made->sender->database, folder);
            rise = std::max(rise, anonymousBytes() - before);
            megabytes = static_cast<double>(snapshot.manifest.databaseSize) / (1 << 20);
        };
        state.SetIterationTime(times.time(seal, [&] { sealBaseline(*made->sender->database, target); }));
    }
    state.counters["snapshot_mb"] = megabytes;
    judgeAgainstBaseline(state, "seal", times, sealOverBaselineCeiling, rise);
}

void BM_SealBaseline(benchmark::State& state)
{
    auto* made = stores();
    if (!made) {
        bench::skipCase(state, "the full catalog fixture is absent");
        return;
    }
    const auto target = made->sender->folder() / "baseline.sqlite";
    for (auto _ : state) {
        sealBaseline(*made->sender->database, target);
    }
}

// The received file as staged: the snapshot holding the receiver's personal rows, as the staging copies them in.
fs::path stagedCopy(const fs::path& snapshot, const fs::path& receiverFile, const fs::path& target)
{
    fs::copy_file(snapshot, target, fs::copy_options::overwrite_existing);
    SQLiteDatabase staged(target);
    staged.open();
    CatalogSnapshotStore(staged).transplantPersonalTables(receiverFile);
    CatalogSnapshotStore(staged).checkpointFully();
    staged.close();
    fs::remove(target.string() + "-wal");
    fs::remove(target.string() + "-shm");
    return target;
}

// The install's own checks run alone on the files it checks, plus one copy of the file.
void installBaseline(const fs::path& snapshot, const fs::path& staged, const fs::path& copy)
{
    SQLiteDatabase received(snapshot);
    received.openReadOnly();
    benchmark::DoNotOptimize(received.integrityCheck());
    received.close();
    // The staged file is checked before the swap and, unchanged, again once installed.
    SQLiteDatabase stagedFile(staged);
    stagedFile.openReadOnly();
    benchmark::DoNotOptimize(stagedFile.integrityCheck());
    benchmark::DoNotOptimize(stagedFile.foreignKeyViolationCount());
    benchmark::DoNotOptimize(stagedFile.integrityCheck());
    stagedFile.close();
    fs::copy_file(snapshot, copy, fs::copy_options::overwrite_existing);
}

void BM_VerifyAndInstall(benchmark::State& state)
{
    auto* made = stores();
    if (!made) {
        bench::skipCase(state, "the full catalog fixture is absent");
        return;
    }
    const auto snapshot = sealFresh(*made->sender->database, made->sender->folder() / "snapshots");
    auto& receiver = *made->receiver->database;
    const auto incoming = made->receiver->folder() / CatalogFileNames::incoming;
    NotificationCenter notifications;
    // Each step's share of the install: the time from its start to the next step's, the validation's up to the first.
    std::map<std::string, double> stepMilliseconds;
    std::string currentStep = "validation";
    auto stepStart = std::chrono::steady_clock::now();
    const auto enterStep = [&](std::string_view step) {
        const auto now = std::chrono::steady_clock::now();
        stepMilliseconds[currentStep] += std::chrono::duration<double, std::milli>(now - stepStart).count();
        currentStep = std::string(step);
        stepStart = now;
    };
    CatalogImportService importer({.stepProbe = enterStep}, notifications);
    const auto staged =
        stagedCopy(snapshot.url, made->receiverTemplate, made->receiver->folder() / "baseline-staged.sqlite");
    const auto copy = made->receiver->folder() / "baseline-copy.sqlite";
    std::int64_t rise = 0;
    bench::PairedTimes times;
    for (auto _ : state) {
        receiver.close();
        fs::copy_file(made->receiverTemplate, receiver.filePath(), fs::copy_options::overwrite_existing);
        fs::remove(receiver.filePath().string() + "-wal");
        fs::remove(receiver.filePath().string() + "-shm");
        receiver.open();
        fs::copy_file(snapshot.url, incoming, fs::copy_options::overwrite_existing);
        const auto install = [&] {
            const auto before = anonymousBytes();
            currentStep = "validation";
            stepStart = std::chrono::steady_clock::now();
            importer.importSnapshot(incoming, snapshot.manifest, receiver, CatalogVersionDecision::remoteNewer);
            enterStep("");
            rise = std::max(rise, anonymousBytes() - before);
        };
        state.SetIterationTime(times.time(install, [&] { installBaseline(snapshot.url, staged, copy); }));
    }
    fs::remove(staged);
    fs::remove(copy);
    for (const auto& [step, milliseconds] : stepMilliseconds) {
        if (!step.empty()) {
            state.counters[step + "_ms"] = benchmark::Counter(milliseconds, benchmark::Counter::kAvgIterations);
        }
    }
    state.counters["snapshot_mb"] = static_cast<double>(snapshot.manifest.databaseSize) / (1 << 20);
    judgeAgainstBaseline(state, "install", times, installOverBaselineCeiling, rise);
}

void BM_VerifyAndInstallBaseline(benchmark::State& state)
{
    auto* made = stores();
    if (!made) {
        bench::skipCase(state, "the full catalog fixture is absent");
        return;
    }
    const auto snapshot = sealFresh(*made->sender->database, made->sender->folder() / "snapshots");
    const auto staged =
        stagedCopy(snapshot.url, made->receiverTemplate, made->receiver->folder() / "baseline-staged.sqlite");
    const auto copy = made->receiver->folder() / "baseline-copy.sqlite";
    for (auto _ : state) {
        installBaseline(snapshot.url, staged, copy);
    }
    fs::remove(staged);
    fs::remove(copy);
}

// One end of the link in this process: its executor thread and timers, identity, TLS transport, link session and
// catalog session, each touched only on that executor.
class LinkEnd {
public:
    LinkEnd(PeerLinkRole role, const std::string& name, const fs::path& storage, std::uint16_t browsePort,
            SQLiteDatabase& database)
        : m_storage(storage)
        , m_thread([this] { m_executor.runUntilStopped(); })
        , m_timers(m_executor)
        , m_defaults(storage / "defaults.json")
        , m_identity(PeerIdentity::loadOrCreate(storage / "PeerLink"))
    {
        call([&] {
            PeerLinkConfiguration configuration;
            configuration.bindAddress = "127.0.0.1";
            configuration.targetAddress = "127.0.0.1";
            configuration.browsePort = browsePort;
            configuration.advertisePort = 0;
            configuration.announceInterval = std::chrono::milliseconds(200);
            auto transport = std::make_unique<TLSPeerLinkTransport>(
                name,
                TLSPeerLinkTransport::Dependencies{m_executor, m_timers, m_identity,
                                                   PeerLinkFolders::prepareTemporaryFolder(m_storage), configuration});
            m_transport = transport.get();
            auto trusted = std::make_unique<PeerLinkTrustedPeersStore>(m_defaults);
            m_trusted = trusted.get();
            m_session = std::make_unique<PeerLinkSession>(role, std::move(transport), name, nullptr, std::move(trusted),
                                                          PeerLinkSession::Environment{m_executor, m_timers, nullptr});
            peer = std::make_shared<CatalogPeerSession>(
                *m_session, snapshots, m_importer, database, m_storage / "catalog", [] { return true; }, nullptr,
                CatalogPeerSession::Environment{m_executor, m_timers, [](std::function<void()> job) { job(); },
                                                m_storage / "tmp"});
            m_session->setCatalogHandler(peer);
        });
    }
    ~LinkEnd()
    {
        call([&] {
            m_session->setCatalogHandler(nullptr);
            peer.reset();
            m_session.reset();
        });
        m_executor.stop();
        m_thread.join();
    }
    LinkEnd(const LinkEnd&) = delete;
    LinkEnd& operator=(const LinkEnd&) = delete;

    template <typename Work> auto call(Work&& work) -> decltype(work())
    {
        std::packaged_task<decltype(work())()> task(std::forward<Work>(work));
        auto result = task.get_future();
        m_executor.post([&task] { task(); });
        return result.get();
    }

    PeerLinkSession& session() { return *m_session; }
    TLSPeerLinkTransport& transport() { return *m_transport; }
    PeerLinkTrustedPeersStore& trusted() { return *m_trusted; }
    const PeerIdentity& identity() const { return m_identity; }

    NoTimers snapshotTimers;
    CatalogSnapshotService snapshots{snapshotTimers, [](std::function<void()> job) { job(); }};
    std::shared_ptr<CatalogPeerSession> peer;

private:
    fs::path m_storage;
    SerialTaskQueue m_executor;
    std::thread m_thread;
    ExecutorTimerSource m_timers;
    PreferenceStore m_defaults;
    PeerIdentity m_identity;
    NotificationCenter m_notifications;
    CatalogImportService m_importer{{}, m_notifications};
    TLSPeerLinkTransport* m_transport = nullptr;
    PeerLinkTrustedPeersStore* m_trusted = nullptr;
    std::unique_ptr<PeerLinkSession> m_session;
};

// The phone's side of one transfer: it approves every offer and notes when the begin came and when the verified file
// was found to hold its own catalog.
struct TransferClock {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::chrono::steady_clock::time_point> begun;
    // The last byte of the file reached the phone.
    std::optional<std::chrono::steady_clock::time_point> arrived;
    std::optional<std::chrono::steady_clock::time_point> verified;
    // The process's CPU time at the begin and once verified.
    std::chrono::duration<double, std::milli> cpuAtBegin{};
    std::chrono::duration<double, std::milli> cpuAtVerified{};
    bool offered = false;
};

// Desktop and phone paired by trust on loopback, the phone holding the desktop's sealed catalog.
struct LinkedPair {
    std::unique_ptr<ScratchDatabase> phoneFolder = std::make_unique<ScratchDatabase>("catalog-transfer-phone");
    std::unique_ptr<SQLiteDatabase> phoneCatalog;
    std::unique_ptr<LinkEnd> desktop;
    std::unique_ptr<LinkEnd> phone;
    TransferClock clock;
    std::int64_t snapshotBytes = 0;
    // A copy of the sealed snapshot for the plain TCP copy each iteration times beside its transfer.
    fs::path baselineSource;
};

void watchThePhone(LinkedPair& pair)
{
    auto& phone = *pair.phone;
    auto& clock = pair.clock;
    phone.call([&] {
        phone.peer->addObserver([&] {
            const auto now = std::chrono::steady_clock::now();
            std::lock_guard lock(clock.mutex);
            if (phone.peer->pendingIncomingOffer() && !clock.offered) {
                clock.offered = true;
                CatalogSyncEnvelope accept;
                accept.kind = CatalogSyncMessageKind::catalogSnapshotAccept;
                accept.sentAt = std::chrono::system_clock::now();
                phone.transport().sendCatalog(accept);
            }
            if (phone.peer->isReceiving() && !clock.begun) {
                clock.begun = now;
                clock.cpuAtBegin = processCPU();
            }
            const auto& progress = phone.peer->transferProgress();
            if (clock.begun && !clock.arrived && progress.stage == "transfer" && progress.fraction >= 1.0) {
                clock.arrived = now;
            }
            if (clock.begun && !clock.verified && phone.peer->lastError() == CatalogSyncError::catalogUnchanged()) {
                clock.verified = now;
                clock.cpuAtVerified = processCPU();
                clock.changed.notify_all();
            }
        });
    });
}

LinkedPair* linkedPair()
{
    static std::unique_ptr<LinkedPair> made = []() -> std::unique_ptr<LinkedPair> {
        auto* sources = stores();
        if (!sources) {
            return nullptr;
        }
        auto pair = std::make_unique<LinkedPair>();
        const auto root = pair->phoneFolder->folder();
        pair->desktop =
            std::make_unique<LinkEnd>(PeerLinkRole::desktop, "Desk", root / "desktop", 0, *sources->sender->database);
        auto& desktop = *pair->desktop;
        const auto sealed = desktop.call([&] {
            return desktop.snapshots.prepareSnapshot(*sources->sender->database, root / "desktop" / "catalog",
                                                     "tcgdex");
        });
        pair->snapshotBytes = sealed.manifest.databaseSize;
        pair->baselineSource = root / "baseline-source.sqlite";
        fs::copy_file(sealed.url, pair->baselineSource, fs::copy_options::overwrite_existing);
        const auto phoneFile = root / "phone-catalog.sqlite";
        fs::copy_file(sealed.url, phoneFile, fs::copy_options::overwrite_existing);
        pair->phoneCatalog = std::make_unique<SQLiteDatabase>(phoneFile);
        pair->phoneCatalog->open();
        const auto browsePort = desktop.call([&] {
            desktop.session().start(false);
            return desktop.transport().discoveryPort();
        });
        pair->phone =
            std::make_unique<LinkEnd>(PeerLinkRole::phone, "Phone", root / "phone", browsePort, *pair->phoneCatalog);
        auto& phone = *pair->phone;
        desktop.call([&] { desktop.trusted().remember(phone.identity().fingerprint, "Phone"); });
        phone.call([&] {
            phone.trusted().remember(desktop.identity().fingerprint, "Desk");
            phone.session().start(false);
        });
        watchThePhone(*pair);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool connecting = false;
        while (std::chrono::steady_clock::now() < deadline) {
            const bool connected = desktop.call([&] {
                if (!connecting) {
                    for (const auto& peer : desktop.session().discoveredPeers()) {
                        if (peer.id.rawValue == phone.identity().fingerprint) {
                            desktop.session().connect(peer);
                            connecting = true;
                        }
                    }
                }
                return desktop.session().isConnected();
            });
            if (connected && phone.call([&] { return phone.session().isConnected(); })) {
                return pair;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return nullptr;
    }();
    return made.get();
}

// Receives one connection into `to` in 256 KiB pieces.
void receiveInto(int listener, const fs::path& to)
{
    const int connection = accept(listener, nullptr, nullptr);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    std::vector<char> piece(256 * 1024);
    while (true) {
        const auto received = read(connection, piece.data(), piece.size());
        if (received <= 0) {
            break;
        }
        out.write(piece.data(), received);
    }
    out.close();
    close(connection);
}

void copyOverLoopback(const fs::path& from, const fs::path& to)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(listener, 1);
    socklen_t length = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::thread receiver([&] { receiveInto(listener, to); });
    const int sender = socket(AF_INET, SOCK_STREAM, 0);
    connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    std::ifstream in(from, std::ios::binary);
    std::vector<char> piece(256 * 1024);
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
        std::size_t sent = 0;
        const auto count = static_cast<std::size_t>(in.gcount());
        while (sent < count) {
            const auto written = write(sender, piece.data() + sent, count - sent);
            if (written <= 0) {
                break;
            }
            sent += static_cast<std::size_t>(written);
        }
    }
    close(sender);
    receiver.join();
    close(listener);
}

void transfer(benchmark::State& state, bool preferResource)
{
    if (!stores()) {
        bench::skipCase(state, "the full catalog fixture is absent");
        return;
    }
    auto* pair = linkedPair();
    if (!pair) {
        bench::failWrongResult(state, "the link did not come up");
        return;
    }
    std::int64_t rise = 0;
    double checking = 0;
    double working = 0;
    std::vector<double> tcp;
    std::vector<double> ratio;
    for (auto _ : state) {
        const auto copyStarted = std::chrono::steady_clock::now();
        copyOverLoopback(pair->baselineSource, pair->phoneFolder->folder() / "baseline-received.sqlite");
        tcp.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - copyStarted).count());
        {
            std::lock_guard lock(pair->clock.mutex);
            pair->clock.begun.reset();
            pair->clock.arrived.reset();
            pair->clock.verified.reset();
            pair->clock.offered = false;
        }
        const auto before = anonymousBytes();
        pair->desktop->call([&] {
            pair->desktop->peer->setPreferResourceTransfer(preferResource);
            pair->desktop->peer->pushSnapshot();
        });
        std::unique_lock lock(pair->clock.mutex);
        if (!pair->clock.changed.wait_for(lock, std::chrono::minutes(5),
                                          [&] { return pair->clock.verified.has_value(); })) {
            bench::failWrongResult(state, "the transfer did not end");
            return;
        }
        rise = std::max(rise, anonymousBytes() - before);
        const auto& clock = pair->clock;
        const std::chrono::duration<double, std::milli> took = *clock.verified - *clock.begun;
        state.SetIterationTime(took.count() / 1000.0);
        ratio.push_back(took.count() / tcp.back());
        checking +=
            std::chrono::duration<double, std::milli>(*clock.verified - clock.arrived.value_or(*clock.begun)).count();
        working += (clock.cpuAtVerified - clock.cpuAtBegin).count();
    }
    // Of each iteration, the checks of the arrived file (size, SHA-256, counts and fingerprint). Only the chunk road
    // shows its last bytes apart: a resource lands and is checked in one turn of the phone's executor, so there it
    // is the whole iteration.
    state.counters["checks_ms"] = benchmark::Counter(checking, benchmark::Counter::kAvgIterations);
    // CPU time of both ends together over the same span: the work a transfer costs, whatever the load.
    state.counters["cpu_ms"] = benchmark::Counter(working, benchmark::Counter::kAvgIterations);
    state.counters["snapshot_mb"] = static_cast<double>(pair->snapshotBytes) / (1 << 20);
    state.counters["anon_rise_mb"] = static_cast<double>(rise) / (1 << 20);
    // Each iteration against the TCP copy timed just before it, so a slow spell of the machine weighs on both.
    state.counters["tcp_ms"] = bench::median(tcp);
    state.counters["per_tcp"] = bench::median(ratio);
    state.counters["worst_per_tcp"] = ratio.empty() ? 0 : *std::max_element(ratio.begin(), ratio.end());
    bench::CaseCeilings ceilings;
    ceilings.atMost("the transfer over the TCP copy was", bench::median(ratio),
                    preferResource ? resourceOverTCPCeiling : chunksOverTCPCeiling, "x");
    ceilings.atMost("the transfer's anonymous memory rose by", state.counters["anon_rise_mb"].value,
                    anonymousRiseCeilingMegabytes, " MiB");
    ceilings.judge(state);
}

void BM_TransferResource(benchmark::State& state)
{
    transfer(state, true);
}

void BM_TransferChunks(benchmark::State& state)
{
    transfer(state, false);
}

void BM_TransferBaseline(benchmark::State& state)
{
    auto* made = stores();
    if (!made) {
        bench::skipCase(state, "the full catalog fixture is absent");
        return;
    }
    const auto snapshot = sealFresh(*made->sender->database, made->sender->folder() / "snapshots");
    const auto copy = made->receiver->folder() / "baseline-received.sqlite";
    double working = 0;
    for (auto _ : state) {
        const auto before = processCPU();
        copyOverLoopback(snapshot.url, copy);
        working += (processCPU() - before).count();
    }
    state.counters["cpu_ms"] = benchmark::Counter(working, benchmark::Counter::kAvgIterations);
    state.counters["snapshot_mb"] = static_cast<double>(snapshot.manifest.databaseSize) / (1 << 20);
}

BENCHMARK(BM_Seal)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_SealBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VerifyAndInstall)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_VerifyAndInstallBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TransferResource)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_TransferChunks)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_TransferBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace tessavane::bench
