/*
 * Runs the link between a desktop and a phone and checks how it copes with TLS records that arrive
 * among others, twice, out of order or not at all. The first test mixes key updates with control
 * messages. The second puts a relay thread between the two ends, lets them connect through it, and
 * only then arms it to tamper with one record. Test and relay talk through two atomics: armedAfter
 * starts the tampering, and tampered tells the test that it took place.
 */
#include "peer_link_transport_fixtures.h"

#include <algorithm>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tessavane {
namespace {

using testing::logged;
using testing::PeerLinkEndpoint;
using testing::TrustedPhoneFixture;
using namespace std::chrono_literals;

// The records OpenSSL makes on its own, answering new keys, leave with the link's own.
TEST_F(TrustedPhoneFixture, ReceiptsKeepArrivingWhileTheDesktopAsksForNewKeys)
{
    auto link = connectedDesktop();
    ASSERT_TRUE(link);
    for (std::uint32_t resource = 1; resource <= 3; ++resource) {
        SCOPED_TRACE(resource);
        // Asks for new keys right before opening and ending a resource, so the peer's answer to
        // the key request and its receipt fall due at about the same time.
        link->requestKeyUpdate();
        link->sendControl(PeerLinkControl::open(resource, "qvd-colimg-" + UUID::random().uuidString() + ".bin", 0),
                          PeerLinkChannel::resource);
        link->sendControl(PeerLinkControl::ofResource(PeerLinkControl::Type::end, resource), PeerLinkChannel::resource);
        const auto receipt = link->readControl(10s);
        ASSERT_TRUE(receipt);
        EXPECT_EQ(receipt->resource, resource);
        EXPECT_TRUE(receipt->ok);
    }
    EXPECT_TRUE(linkStillCarries(*link));
}

// Relays TCP bytes between a desktop and a phone, doing one thing to one TLS record of application data the
// desktop sends after the link is up.
class TLSRecordRelay {
public:
    // `cut` closes both connections at that record, without a close_notify, as a phone killed or out of reach does.
    enum class Tamper { repeat, swap, cut };

    // The listener is open before the thread starts, so port() can be announced as soon as the
    // constructor returns; an early connection waits in the listen queue until run accepts it.
    TLSRecordRelay(std::uint16_t phonePort, Tamper tamper)
        : m_listener(testing::listenOnLoopback())
        , m_phonePort(phonePort)
        , m_tamper(tamper)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~TLSRecordRelay()
    {
        // The thread uses the members, so it has to end before they are destroyed. Its polls for
        // traffic last 50 ms, so it notices the flag soon.
        m_stop = true;
        m_thread.join();
    }

    std::uint16_t port() const { return PeerSockets::localPort(m_listener.get()); }
    // Records of application data from the desktop let through untouched before the tampered one.
    std::atomic<int> armedAfter{-1};
    // Set once and never cleared, so one relay tampers with a single record.
    std::atomic_bool tampered{false};

private:
    void run()
    {
        pollfd waiting{m_listener.get(), POLLIN, 0};
        while (!m_stop && ::poll(&waiting, 1, 50) <= 0) {
        }
        auto accepted = PeerSockets::acceptStream(m_listener.get());
        if (!accepted) {
            return;
        }
        PeerSocketError error;
        auto phone = PeerSockets::connectStream({"127.0.0.1", m_phonePort}, &error);
        // A connect still in progress shows its end by making the socket writable, so this waits
        // for that, up to 5 seconds, before any bytes are passed on.
        pollfd connecting{phone.get(), POLLOUT, 0};
        ::poll(&connecting, 1, 5000);
        // Both sockets belong to locals of this method, so every return below closes the two
        // connections together. That is how a cut takes effect and how the end of one side reaches
        // the other.
        const int desktop = accepted->first.get();
        std::vector<std::uint8_t> fromDesktop;
        int applicationRecords = 0;
        while (!m_stop) {
            pollfd descriptors[2] = {{desktop, POLLIN, 0}, {phone.get(), POLLIN, 0}};
            if (::poll(descriptors, 2, 50) <= 0) {
                continue;
            }
            std::uint8_t buffer[65536];
            // Bytes from the phone go back just as they were read; only the desktop's are split
            // into records. Any event counts, not just POLLIN: after a hang-up or an error, read
            // gives 0 or less and the relay ends.
            if (descriptors[1].revents) {
                const auto count = ::read(phone.get(), buffer, sizeof(buffer));
                if (count <= 0) {
                    return;
                }
                writeAll(desktop, buffer, static_cast<std::size_t>(count));
            }
            if (descriptors[0].revents) {
                const auto count = ::read(desktop, buffer, sizeof(buffer));
                if (count <= 0) {
                    return;
                }
                // TCP keeps no record boundaries: one read may bring half a record or several, so
                // what is left over stays here for the next read.
                fromDesktop.insert(fromDesktop.end(), buffer, buffer + count);
                // Whole records only: a 5-byte header with its length, then the record.
                while (fromDesktop.size() >= 5) {
                    // The length is stored high byte first. Bytes 0x01 0x2C give 256 + 44 = 300,
                    // so that record takes 305 bytes with its header.
                    const std::size_t length = (std::size_t{fromDesktop[3]} << 8) | fromDesktop[4];
                    if (fromDesktop.size() < 5 + length) {
                        break;
                    }
                    std::vector<std::uint8_t> record(fromDesktop.begin(), fromDesktop.begin() + 5 + length);
                    fromDesktop.erase(fromDesktop.begin(), fromDesktop.begin() + 5 + length);
                    forward(phone.get(), std::move(record), applicationRecords);
                    // Returning here also drops whatever was buffered behind the cut record.
                    if (m_tamper == Tamper::cut && tampered) {
                        return;
                    }
                }
            }
        }
    }

    void forward(int phone, std::vector<std::uint8_t> record, int& applicationRecords)
    {
        // Type 23 marks application data, but TLS 1.3 also puts it on encrypted handshake records.
        // Arming the relay only after both ends are connected keeps the handshake out of the
        // count.
        const bool application = record[0] == 23;
        // The count goes up only while the relay is armed and has not yet tampered. With
        // armedAfter at 0 the next application record is taken; at 2, two pass and the third is
        // taken.
        if (application && armedAfter >= 0 && !tampered && applicationRecords++ >= armedAfter) {
            tampered = true;
            if (m_tamper == Tamper::cut) {
                return;
            }
            if (m_tamper == Tamper::repeat) {
                writeAll(phone, record.data(), record.size());
                // The second copy is intact, but TLS works an implicit record number into its
                // check. The phone expects the next number by then, so the copy fails.
                writeAll(phone, record.data(), record.size());
            } else {
                m_held = std::move(record);
            }
            return;
        }
        writeAll(phone, record.data(), record.size());
        // Reached with the record that follows the held one. That record has just gone out, so the
        // two arrive in the wrong order. The held record leaves only if another one follows, which
        // is why the test sends several messages.
        if (m_held) {
            writeAll(phone, m_held->data(), m_held->size());
            m_held.reset();
        }
    }

    static void writeAll(int socket, const std::uint8_t* data, std::size_t size)
    {
        // send may take only part of the data, so the pointer and size move on by what it took.
        // EAGAIN leads to another wait; any other failure drops the rest, and the run loop finds
        // out from its next read.
        while (size > 0) {
            pollfd writable{socket, POLLOUT, 0};
            ::poll(&writable, 1, 1000);
            // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would
            // end the whole test process.
            const auto written = ::send(socket, data, size, MSG_NOSIGNAL);
            if (written <= 0) {
                if (errno == EAGAIN) {
                    continue;
                }
                return;
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }

    PeerFileDescriptor m_listener;
    std::uint16_t m_phonePort;
    Tamper m_tamper;
    std::optional<std::vector<std::uint8_t>> m_held;
    std::atomic_bool m_stop{false};
    std::thread m_thread;
};

// A connection that merely ends, with no close_notify, is a lost link: only a record that fails its check is refused.
TEST(PeerLinkRecordTamperingTest, ARepeatedOrSwappedRecordClosesTheLinkAndNothingArrivesTwice)
{
    const struct {
        const char* name;
        TLSRecordRelay::Tamper tamper;
        bool refused;
    } cases[] = {{"repeat", TLSRecordRelay::Tamper::repeat, true},
                 {"swap", TLSRecordRelay::Tamper::swap, true},
                 {"cut", TLSRecordRelay::Tamper::cut, false}};
    for (const auto& [name, tamper, refused] : cases) {
        SCOPED_TRACE(name);
        PeerLinkEndpoint desktop({PeerLinkRole::desktop, "Desk", false, PeerLinkEndpoint::loopbackConfiguration()});
        desktop.call([&] { desktop.session().start(false); });
        auto configuration = PeerLinkEndpoint::loopbackConfiguration();
        // The phone announces nowhere: the desktop learns of it only through the relay.
        configuration.browsePort = 9;
        PeerLinkEndpoint phone({PeerLinkRole::phone, "Phone", false, configuration});
        phone.call([&] {
            phone.trusted().remember(desktop.identity().fingerprint, "Desk");
            phone.session().start(false);
        });
        // With each side holding the other's fingerprint, the connection needs nobody's approval.
        desktop.call([&] { desktop.trusted().remember(phone.identity().fingerprint, "Phone"); });
        TLSRecordRelay relay(phone.call([&] { return phone.transport().listenPort(); }), tamper);
        // The announcement joins the relay's port to the phone's own fingerprint. TLS runs from
        // end to end, so the relay handles records it cannot read.
        testing::announcePhone(desktop.call([&] { return desktop.transport().discoveryPort(); }), "Phone", relay.port(),
                               phone.identity().fingerprint);
        ASSERT_TRUE(desktop.waitUntil([&] { return !desktop.session().discoveredPeers().empty(); }, 10s));
        desktop.call([&] { desktop.session().connect(desktop.session().discoveredPeers().front()); });
        ASSERT_TRUE(desktop.waitUntil([&] { return desktop.session().isConnected(); }, 10s));
        ASSERT_TRUE(phone.waitUntil([&] { return phone.session().isConnected(); }, 10s));

        testing::CapturedLog log;
        relay.armedAfter = 0;
        const int sent = 4;
        for (int index = 0; index < sent; ++index) {
            desktop.call([&] {
                try {
                    auto envelope = LocalCollectionSyncEnvelope::statusRequest();
                    // The version field serves as a serial number from 0 to 3, read back below to
                    // tell the messages apart.
                    envelope.protocolVersion = index;
                    desktop.transport().sendCollection(envelope);
                } catch (const PeerLinkError&) {
                    // The link may already be gone.
                }
            });
            // The pause helps the messages travel as separate records, so that later ones follow
            // the tampered one.
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_TRUE(phone.waitUntil([&] { return !phone.session().isConnected(); }, 10s));
        EXPECT_TRUE(relay.tampered);
        // Once the phone has closed, the relay reads that end and returns, which closes the
        // desktop's connection as well.
        EXPECT_TRUE(desktop.waitUntil([&] { return !desktop.session().isConnected(); }, 10s));
        EXPECT_EQ(logged(log, "peer_link_record_refused"), refused);
        const auto messages = phone.collection().messages();
        std::vector<int> indexes;
        for (const auto& message : messages) {
            indexes.push_back(message.value("protocolVersion", -1));
        }
        auto unique = indexes;
        std::sort(unique.begin(), unique.end());
        // Sorting brings equal numbers side by side, so adjacent_find sees any message that
        // arrived twice. If message 0 is the tampered one, a repeat delivers it once, while a swap
        // or a cut delivers nothing: one or none of the four sent.
        EXPECT_EQ(std::adjacent_find(unique.begin(), unique.end()), unique.end());
        EXPECT_LT(indexes.size(), static_cast<std::size_t>(sent));
    }
}

} // namespace
} // namespace tessavane
