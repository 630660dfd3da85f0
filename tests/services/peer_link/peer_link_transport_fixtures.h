/*
 * Sets up the two ends that the peer link tests talk through, and the small builders and checks
 * they share. Two fixtures pair a real phone endpoint with a raw desktop link that can send any
 * bytes, one on the running clock and one on a driven clock; a third setup connects two real
 * endpoints. In each of them trust is stored before the phone starts advertising, so an invitation
 * is accepted without anyone being asked. Endpoint state is reached through call and waitUntil,
 * not directly from the test.
 */
#pragma once

#include "foundation/json/json_coding.h"
#include "models/peer_link/peer_link_wire.h"
#include "models/phone_collection_sync/local_collection_sync_envelope.h"
#include "models/phone_collection_sync/local_collection_sync_protocol.h"
#include "peer_link_endpoint.h"
#include "raw_peer_link.h"
#include "support/captured_log.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

// Helpers and fixtures the peer link transport tests share: phones and desktops in this process, on loopback.
namespace tessavane::testing {

using LinkState = PeerLinkConnectionState::Case;
using namespace std::chrono_literals;

// Looks for the text anywhere in the messages captured up to this call and does not wait; for a
// line that may come later, call it inside a waitUntil.
inline bool logged(const testing::CapturedLog& log, const std::string& text)
{
    const auto messages = log.messages();
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& message) { return message.find(text) != std::string::npos; });
}

// A missing folder counts as empty. If the folder exists but cannot be read, is_empty returns
// false, so the check fails instead of passing unseen.
inline bool isEmptyOrMissing(const std::filesystem::path& folder)
{
    std::error_code error;
    return !std::filesystem::exists(folder, error) || std::filesystem::is_empty(folder, error);
}

inline PeerLinkBytes bytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

inline PeerLinkBytes collectionFrame(std::string_view json)
{
    return peerLinkFrame(LocalCollectionSyncProtocol::jsonMagic, bytesOf(json));
}

// A collection message the phone's collection session is handed.
inline PeerLinkBytes collectionStatusRequestFrame()
{
    return collectionFrame(JSONCoding::encodeToString(encode(LocalCollectionSyncEnvelope::statusRequest())));
}

// Builds a chunk whose header and length can be chosen freely, even against what was announced:
// chunkBody(1, 10, 10) claims ten bytes starting at offset 10 of resource 1.
inline PeerLinkBytes chunkBody(std::uint32_t resource, std::uint64_t offset, std::size_t bytes)
{
    PeerLinkBytes body;
    PeerLinkFraming::appendChunkHeader(body, {resource, offset});
    // The header is already in the body, so its size is added; the count given covers the filler
    // alone.
    body.resize(body.size() + bytes, 0x5A);
    return body;
}

// A phone in this process that trusts the raw desktop's key, advertising on loopback.
class TrustedPhoneFixture : public ::testing::Test {
protected:
    TrustedPhoneFixture()
        : phone({PeerLinkRole::phone, "Phone", false, PeerLinkEndpoint::loopbackConfiguration()})
    {
        phone.call([&] {
            // The desktop identity is declared before the phone and so exists here; its
            // fingerprint is what the phone will recognise.
            phone.trusted().remember(desktop.fingerprint, "Raw Desktop");
            phone.session().start(false);
        });
    }

    PeerAddress phoneAddress()
    {
        return {"127.0.0.1", phone.call([&] { return phone.transport().listenPort(); })};
    }

    // A raw desktop through pairing, the phone accepting by trust; the link is up when this returns.
    std::unique_ptr<RawPeerLink> connectedDesktop()
    {
        auto link = RawPeerLink::connect(phoneAddress(), desktop, phone.identity().fingerprint);
        EXPECT_TRUE(link && link->isUp());
        EXPECT_TRUE(link->inviteAndAccept("Raw Desktop", false, phone.identity().fingerprint, desktop.fingerprint));
        // The raw side can finish pairing before the phone's session has caught up, so the phone
        // is waited for as well.
        EXPECT_TRUE(phone.waitUntil([&] { return phone.session().isConnected(); }, 10s));
        return link;
    }

    // Shows that the link still works by sending a request and waiting for the phone's collection
    // session to receive one more message. The count is read before sending, so a fast arrival is
    // not missed.
    bool linkStillCarries(RawPeerLink& link)
    {
        const auto before = phone.collection().messages().size();
        link.sendFrame(PeerLinkChannel::message, collectionStatusRequestFrame());
        return phone.waitUntil([&] { return phone.collection().messages().size() > before; }, 10s);
    }

    PeerIdentity desktop = PeerIdentity::make();
    PeerLinkEndpoint phone;
};

// A phone on a hand-driven clock, and a raw desktop it trusts connected to it.
class DrivenPhoneFixture : public ::testing::Test {
protected:
    DrivenPhoneFixture()
        : phone({PeerLinkRole::phone, "Phone", true, PeerLinkEndpoint::loopbackConfiguration()})
    {
        phone.call([&] {
            phone.trusted().remember(desktop.fingerprint, "Raw Desktop");
            phone.session().start(false);
        });
    }

    // Connecting is done here and not in the constructor, because ASSERT macros cannot be used in
    // a constructor, and a fatal failure in SetUp keeps the test body from running without a link.
    void SetUp() override
    {
        link = RawPeerLink::connect({"127.0.0.1", phone.call([&] { return phone.transport().listenPort(); })}, desktop,
                                    phone.identity().fingerprint);
        ASSERT_TRUE(link->inviteAndAccept("Raw Desktop", false, phone.identity().fingerprint, desktop.fingerprint));
        ASSERT_TRUE(phone.waitUntil([&] { return phone.session().isConnected(); }, 10s));
    }

    PeerIdentity desktop = PeerIdentity::make();
    PeerLinkEndpoint phone;
    std::unique_ptr<RawPeerLink> link;
};

// A desktop and a phone in this process that trust each other, connected on loopback.
struct ConnectedEndpoints {
    // The order matters: the desktop's discovery port is known only once it browses, and the phone
    // needs that port in its configuration to announce itself there. Trust needs both
    // fingerprints, so it is stored after both endpoints exist and before the phone starts.
    ConnectedEndpoints()
    {
        desktop.call([&] { desktop.session().start(false); });
        auto configuration = PeerLinkEndpoint::loopbackConfiguration();
        configuration.browsePort = desktop.call([&] { return desktop.transport().discoveryPort(); });
        phone = std::make_unique<PeerLinkEndpoint>(
            PeerLinkEndpoint::Options{PeerLinkRole::phone, "Phone", false, configuration});
        desktop.call([&] { desktop.trusted().remember(phone->identity().fingerprint, "Phone"); });
        phone->call([&] {
            phone->trusted().remember(desktop.identity().fingerprint, "Desk");
            phone->session().start(false);
        });
        EXPECT_TRUE(desktop.waitUntil([&] { return !desktop.session().discoveredPeers().empty(); }, 10s));
        desktop.call([&] { desktop.session().connect(desktop.session().discoveredPeers().front()); });
        EXPECT_TRUE(desktop.waitUntil([&] { return desktop.session().isConnected(); }, 10s));
        EXPECT_TRUE(phone->waitUntil([&] { return phone->session().isConnected(); }, 10s));
    }

    PeerLinkEndpoint desktop{{PeerLinkRole::desktop, "Desk", false, PeerLinkEndpoint::loopbackConfiguration()}};
    // Held by pointer because it can be built only after the desktop has started.
    std::unique_ptr<PeerLinkEndpoint> phone;
};

} // namespace tessavane::testing
