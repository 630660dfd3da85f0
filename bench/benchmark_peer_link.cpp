// The phone link on loopback: one large file, many small files and a control message sent during a large file,
// against a raw TLS 1.3 stream and a plain TCP copy of the same bytes measured in the same run.
//
//   build/bench/benchmark_peer_link --benchmark_counters_tabular=true

#include "bench_link_device.h"
#include "foundation/concurrency/serial_executor.h"
#include "foundation/preferences/preference_store.h"
#include "sample_median.h"
#include "services/feedback/executor_timer_source.h"
#include "services/peer_link/catalog_peer_event_handling.h"
#include "services/peer_link/local_collection_peer_event_handling.h"
#include "services/peer_link/peer_identity.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"
#include "services/peer_link/peer_sockets.h"
#include "services/peer_link/peer_tls.h"
#include "services/peer_link/tls_peer_link_transport.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <openssl/ssl.h>
#include <poll.h>
#include <random>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tessavane {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// 256 MiB, that is 268,435,456 bytes.
constexpr std::size_t largeFileBytes = 256 * 1024 * 1024;
// 100,000 bytes, so the thousand files make 100 MB per iteration.
constexpr std::size_t smallFileBytes = 100 * 1000;
constexpr int smallFileCount = 1000;

// mkdtemp() replaces the six X characters in place, which is why the pattern is a mutable string,
// and creates the folder under a unique name. Each device gets its own folder and removes it in
// its destructor.
std::filesystem::path scratchFolder()
{
    auto pattern = (std::filesystem::temp_directory_path() / "tessavane-bench-peer-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("scratch folder");
    }
    return pattern;
}

// The seed fixes the content, so the same call writes the same bytes in each run, and random words
// leave nothing for compression to gain.
void writeRandomFile(const std::filesystem::path& path, std::size_t bytes, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::ofstream file(path, std::ios::binary);
    std::vector<std::uint64_t> block(32768);
    for (std::size_t written = 0; written < bytes; written += block.size() * 8) {
        for (auto& word : block) {
            word = random();
        }
        // A block is 32768 * 8 = 262,144 bytes and the last write is cut to what remains: a small
        // file takes one pass and writes 100,000 bytes of it, the large file takes 1024 full
        // passes.
        file.write(reinterpret_cast<const char*>(block.data()),
                   static_cast<std::streamsize>(std::min(block.size() * 8, bytes - written)));
    }
}

// Arrivals on the desktop, with the moment each came.
class ArrivalLog final : public CatalogPeerEventHandling, public LocalCollectionPeerEventHandling {
public:
    void handlePeerConnected() override {}
    void handlePeerDisconnected() override {}
    void handleCatalogMessage(const CatalogSyncEnvelope&) override {}
    void handleCatalogChunk(const CatalogChunkView&) override {}
    void handleCatalogFile(const UUID&, const std::filesystem::path& file,
                           std::shared_ptr<Checksum::TrailingFileSHA256>) override
    {
        // Received files are deleted on arrival, so repeated iterations do not pile up on disk.
        // The error_code overload keeps a failed removal from throwing into the link's callback.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    void handleCatalogFileProgress(const UUID&, double, std::int64_t, std::int64_t) override {}
    void handleCatalogFileFailed(const UUID&) override {}
    void handleCollectionMessage(const LocalCollectionSyncEnvelope& envelope) override
    {
        // The probe's send time rides in its detail, on this process's steady clock.
        const auto sentTicks = envelope.error ? std::stoll(envelope.error->detail) : 0;
        // Rebuilds the time point from the raw tick count the sender wrote. This works because
        // both devices live in one process and share the clock; ticks from another machine would
        // mean nothing here.
        const auto sent = Clock::time_point(Clock::duration(sentTicks));
        std::lock_guard lock(mutex);
        latencies.push_back(Clock::now() - sent);
    }
    void handleCollectionFile(const UUID&, const std::filesystem::path& file) override
    {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    void handleCollectionFileFailed(const UUID&) override {}

    // Guards latencies, which the handler appends to while the benchmark's thread clears and
    // copies them. Both are public so that the case can take the lock itself.
    std::mutex mutex;
    std::vector<Clock::duration> latencies;
};

// One device of the link with its own executor thread, storage and identity.
class BenchDevice : public bench::BenchLinkDevice {
public:
    BenchDevice(PeerLinkRole role, std::uint16_t browsePort)
        : BenchLinkDevice(role, scratchFolder(), configurationFor(browsePort), 30s, "peer link bench")
    {
        // The handlers are set through call(), which runs the work on the device's executor, where
        // the session is used.
        call([&] {
            session->setCatalogHandler(arrivals);
            session->setCollectionHandler(arrivals);
        });
    }

    ~BenchDevice()
    {
        // The session is torn down on its executor and before the storage folder is removed, so it
        // is gone by the time its files disappear.
        call([this] { session.reset(); });
        std::error_code ignored;
        std::filesystem::remove_all(storage(), ignored);
    }

    // Sends the files one after the other, each once the receiver's receipt for the one before has come, from the
    // executor as a sync session chains them; returns when the last receipt is in.
    void sendFiles(const std::vector<std::filesystem::path>& files, bool collection)
    {
        // The promise and the lambdas below live on this stack frame and are captured by
        // reference. The blocking get() at the end keeps the frame alive until the last callback
        // has run.
        std::promise<void> done;
        std::function<void(std::size_t)> sendFrom = [&](std::size_t index) {
            // Also the exit for an empty list, which completes at once without sending anything.
            if (index == files.size()) {
                done.set_value();
                return;
            }
            // The index is captured by value because sendFrom() returns long before the receipt
            // arrives. An error ends the chain: the remaining files are not sent.
            auto next = [&, index](std::exception_ptr error) {
                if (error) {
                    done.set_exception(error);
                } else {
                    sendFrom(index + 1);
                }
            };
            if (collection) {
                link->sendCollectionFile(files[index], UUID::random(), next);
            } else {
                link->sendCatalogFile(files[index], UUID::random(), next);
            }
        };
        // The first send is posted because the link is driven from the executor's thread. The
        // caller must be on another thread, or the wait below would block the very thread that has
        // to do the sending.
        executor().post([&] { sendFrom(0); });
        // Rethrows the exception of a failed send in the calling thread.
        done.get_future().get();
    }

private:
    // Static because it is called in the base class's initialiser, before this object's own
    // members exist.
    static PeerLinkConfiguration configurationFor(std::uint16_t browsePort)
    {
        auto configuration = bench::loopbackLinkConfiguration(browsePort);
        configuration.advertisePort = 0;
        return configuration;
    }

public:
    // Initialised after the base class but ahead of the constructor's body, which hands it to the
    // session as both handlers.
    std::shared_ptr<ArrivalLog> arrivals = std::make_shared<ArrivalLog>();
};

// A desktop and a phone that trust each other, connected.
struct ConnectedPair {
    // The order matters: the desktop starts first because the phone needs its discovery port, and
    // each side remembers the other's fingerprint before the phone's session starts. Only then
    // does the desktop wait for the phone to show up and connect to it.
    ConnectedPair()
        : desktop(PeerLinkRole::desktop, 0)
    {
        desktop.call([&] { desktop.session->start(false); });
        phone = std::make_unique<BenchDevice>(PeerLinkRole::phone,
                                              desktop.call([&] { return desktop.link->discoveryPort(); }));
        desktop.call([&] { desktop.store->remember(phone->identity.fingerprint, "Bench Phone"); });
        phone->call([&] {
            phone->store->remember(desktop.identity.fingerprint, "Bench Desk");
            phone->session->start(false);
        });
        desktop.waitUntil([&] { return !desktop.session->discoveredPeers().empty(); });
        // front() is valid here because the wait above returned once the list had an entry.
        desktop.call([&] { desktop.session->connect(desktop.session->discoveredPeers().front()); });
        desktop.waitUntil([&] { return desktop.session->isConnected(); });
        // Each side reports its connection for itself, so both are awaited before a case begins to
        // send.
        phone->waitUntil([&] { return phone->session->isConnected(); });
    }

    BenchDevice desktop;
    // A pointer because the phone can be built only once the desktop's port is known. Declared
    // after the desktop, so the phone goes first on destruction.
    std::unique_ptr<BenchDevice> phone;
};

// The baselines: one connection on loopback carrying the files' bytes from file to file, over TLS or plain TCP.
class LoopbackCopy {
public:
    // The identities are made here, outside seconds(), so creating them does not count towards the
    // baseline's time.
    explicit LoopbackCopy(bool tls)
        : m_tls(tls)
        , m_server(PeerIdentity::make())
        , m_client(PeerIdentity::make())
    {
    }

    // The time covers connecting, the handshake if there is one, reading the sources and writing
    // the sink. The receiver is joined before the clock is read, so the figure ends with the last
    // byte received and not the last one sent.
    double seconds(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& sink)
    {
        PeerSocketError error;
        // Listening begins before either side runs, so the sender's connection finds an open port.
        // Port 0 lets the system choose one, which is then read back.
        auto listener = PeerSockets::listenStream("127.0.0.1", 0, &error);
        const auto port = PeerSockets::localPort(listener.get());
        const auto started = Clock::now();
        std::thread receiver([&] { receive(listener.get(), sink); });
        send(port, sources);
        receiver.join();
        return std::chrono::duration<double>(Clock::now() - started).count();
    }

private:
    // The copy loops take any result of zero or less as the end of the stream. On a non-blocking
    // socket a mere "try again" would look the same and cut the copy short.
    static void blocking(int socket) { ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) & ~O_NONBLOCK); }

    void receive(int listener, const std::filesystem::path& sink)
    {
        pollfd waiting{listener, POLLIN, 0};
        ::poll(&waiting, 1, 10000);
        auto accepted = PeerSockets::acceptStream(listener);
        blocking(accepted->first.get());
        SSL* ssl = nullptr;
        const auto context = PeerTLS::serverContext(m_server);
        if (m_tls) {
            ssl = SSL_new(context.get());
            SSL_set_fd(ssl, accepted->first.get());
            SSL_accept(ssl);
        }
        PeerFileDescriptor file(::open(sink.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
        std::vector<char> buffer(256 * 1024);
        while (true) {
            const long count = m_tls ? SSL_read(ssl, buffer.data(), static_cast<int>(buffer.size()))
                                     : ::read(accepted->first.get(), buffer.data(), buffer.size());
            // Zero is the regular end, caused by the sender's SSL_shutdown() or by its shutdown()
            // of the write side; a read error leaves the loop too.
            if (count <= 0) {
                break;
            }
            [[maybe_unused]] const auto written = ::write(file.get(), buffer.data(), static_cast<std::size_t>(count));
        }
        if (ssl) {
            SSL_free(ssl);
        }
    }

    void send(std::uint16_t port, const std::vector<std::filesystem::path>& sources)
    {
        PeerSocketError error;
        auto socket = PeerSockets::connectStream({"127.0.0.1", port}, &error);
        // The connection may still be in progress when connectStream() returns; the socket turns
        // writable once it is settled, and the wait is limited to 10 seconds.
        pollfd connecting{socket.get(), POLLOUT, 0};
        ::poll(&connecting, 1, 10000);
        blocking(socket.get());
        const auto context = PeerTLS::clientContext(m_client);
        SSL* ssl = nullptr;
        // Declared outside the TLS branch because its address is handed over for the handshake, so
        // the string has to outlive that block.
        const std::string anyFingerprint = m_server.fingerprint;
        if (m_tls) {
            ssl = SSL_new(context.get());
            SSL_set_fd(ssl, socket.get());
            PeerTLS::expectFingerprint(ssl, &anyFingerprint);
            SSL_connect(ssl);
        }
        std::vector<char> buffer(256 * 1024);
        for (const auto& source : sources) {
            PeerFileDescriptor file(::open(source.c_str(), O_RDONLY));
            while (true) {
                const auto count = ::read(file.get(), buffer.data(), buffer.size());
                if (count <= 0) {
                    break;
                }
                // A write may take less than offered. If 100,000 of 262,144 bytes go out, the next
                // call starts at offset 100,000 with 162,144 left.
                for (long offset = 0; offset < count;) {
                    const long written =
                        m_tls ? SSL_write(ssl, buffer.data() + offset, static_cast<int>(count - offset))
                              : ::write(socket.get(), buffer.data() + offset, static_cast<std::size_t>(count - offset));
                    if (written <= 0) {
                        return;
                    }
                    offset += written;
                }
            }
        }
        if (ssl) {
            // Sends the TLS closing alert, which ends the receiver's read loop; the plain copy
            // relies on the shutdown() of the socket below.
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::shutdown(socket.get(), SHUT_WR);
    }

    bool m_tls;
    PeerIdentity m_server;
    PeerIdentity m_client;
};

// The files over the link one after the other, each awaited, beside the two baselines over the same bytes. Each
// iteration's link time is divided by its own TLS baseline, so load that comes and goes weighs on both; the counters
// are the medians over the iterations. Returns the link's median seconds.
double measureAgainstBaselines(benchmark::State& state, ConnectedPair& pair,
                               const std::vector<std::filesystem::path>& files, bool collection)
{
    const auto sink = pair.desktop.storage() / "baseline.bin";
    std::vector<double> link;
    std::vector<double> tls;
    std::vector<double> tcp;
    std::vector<double> ratio;
    for (auto _ : state) {
        // Both baselines run inside the same iteration as the link, right before it, so the three
        // see similar load on the machine.
        tcp.push_back(LoopbackCopy(false).seconds(files, sink));
        tls.push_back(LoopbackCopy(true).seconds(files, sink));
        const auto started = Clock::now();
        pair.phone->sendFiles(files, collection);
        link.push_back(std::chrono::duration<double>(Clock::now() - started).count());
        // The reported ratio is the median of these per-iteration quotients, not the quotient of
        // the two medians. A link time of 1.2 s beside a TLS time of 0.8 s adds 1.5.
        ratio.push_back(link.back() / tls.back());
        // The link's time alone becomes the benchmark's figure; the baselines appear only in the
        // counters.
        state.SetIterationTime(link.back());
    }
    state.counters["link_s"] = bench::median(link);
    state.counters["tls_s"] = bench::median(tls);
    state.counters["tcp_s"] = bench::median(tcp);
    state.counters["link_per_tls"] = bench::median(ratio);
    // Dereferencing the maximum needs at least one iteration, which the fixed iteration counts of
    // the callers provide.
    state.counters["worst_link_per_tls"] = *std::max_element(ratio.begin(), ratio.end());
    return bench::median(link);
}

void BM_PeerLinkOneLargeFile(benchmark::State& state)
{
    ConnectedPair pair;
    const auto file = pair.phone->storage() / "snapshot.sqlite";
    writeRandomFile(file, largeFileBytes, 1);
    const double link = measureAgainstBaselines(state, pair, {file}, false);
    // Decimal megabytes: 268,435,456 bytes in 0.5 s give about 537.
    state.counters["link_MBps"] = largeFileBytes / link / 1e6;
}

void runManySmallFiles(benchmark::State& state, bool collection)
{
    ConnectedPair pair;
    std::vector<std::filesystem::path> files;
    for (int index = 0; index < smallFileCount; ++index) {
        files.push_back(pair.phone->storage() / ("image-" + std::to_string(index) + (collection ? ".png" : ".sqlite")));
        // The seeds run from 7 to 1006, so each file has its own content.
        writeRandomFile(files.back(), smallFileBytes, static_cast<std::uint64_t>(index) + 7);
    }
    measureAgainstBaselines(state, pair, files, collection);
}

// One after the other, each awaited, as a transfer hands them over: catalog-path files (no staging).
void BM_PeerLinkThousandSmallFiles(benchmark::State& state)
{
    runManySmallFiles(state, false);
}

// The same as collection images: each staged and checksummed on the way, as collection sync sends them.
void BM_PeerLinkThousandCollectionImages(benchmark::State& state)
{
    runManySmallFiles(state, true);
}

// A collection message sent every 10 ms while the large file is on its way; the slowest arrival of all iterations is
// the figure.
void BM_PeerLinkControlMessageDuringLargeFile(benchmark::State& state)
{
    ConnectedPair pair;
    const auto file = pair.phone->storage() / "snapshot.sqlite";
    writeRandomFile(file, largeFileBytes, 2);
    std::vector<Clock::duration> latencies;
    for (auto _ : state) {
        {
            // The lock covers just the clearing and is released before the ticker starts, since
            // the desktop's handler needs it for each arrival.
            std::lock_guard lock(pair.desktop.arrivals->mutex);
            pair.desktop.arrivals->latencies.clear();
        }
        std::atomic_bool sending{true};
        std::thread ticker([&] {
            while (sending) {
                pair.phone->call([&] {
                    // The send time is taken inside the call, on the phone's executor. Waiting for
                    // that executor to get to the probe is therefore not part of the latency; what
                    // follows up to the desktop's handler is.
                    pair.phone->link->sendCollection(LocalCollectionSyncEnvelope::errorMessage(
                        {.code = "probe", .detail = std::to_string(Clock::now().time_since_epoch().count())}));
                });
                // The pause comes on top of the time call() takes, so 10 ms is the shortest
                // spacing of the probes, not an exact period.
                std::this_thread::sleep_for(10ms);
            }
        });
        const auto started = Clock::now();
        pair.phone->sendFiles({file}, false);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        // Cleared once the file's receipt is in. The join then ensures that no further probe is
        // sent while the latencies are copied, and that the flag outlives the thread reading it.
        sending = false;
        ticker.join();
        pair.desktop.waitUntil([&] { return true; });
        std::lock_guard lock(pair.desktop.arrivals->mutex);
        latencies.insert(latencies.end(), pair.desktop.arrivals->latencies.begin(),
                         pair.desktop.arrivals->latencies.end());
    }
    // The lookups below pick by position, so the list has to be in ascending order.
    std::sort(latencies.begin(), latencies.end());
    const auto milliseconds = [&](double fraction) {
        if (latencies.empty()) {
            return 0.0;
        }
        // With 1000 samples the fraction 0.5 picks index 500 and 0.99 picks 990; 1.0 would give
        // 1000, one past the end, and is held at 999. The empty case has to return earlier,
        // because size() - 1 would wrap around there.
        const auto index = std::min(latencies.size() - 1, static_cast<std::size_t>(fraction * latencies.size()));
        return std::chrono::duration<double, std::milli>(latencies[index]).count();
    };
    state.counters["messages"] = static_cast<double>(latencies.size());
    state.counters["median_ms"] = milliseconds(0.5);
    state.counters["p99_ms"] = milliseconds(0.99);
    state.counters["slowest_ms"] = milliseconds(1.0);
}

// Manual time, here and below, because the loops do more than what is measured and report the
// relevant part through SetIterationTime().
BENCHMARK(BM_PeerLinkOneLargeFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PeerLinkThousandSmallFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PeerLinkThousandCollectionImages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PeerLinkControlMessageDuringLargeFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace tessavane
