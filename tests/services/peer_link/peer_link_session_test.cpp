/*
 * Drives a PeerLinkSession by hand, without a network. A test puts events on the stream of a
 * recording transport, the serial queue carries them to the session, and the test then looks at
 * the session's state, the calls and envelopes the transport recorded, the trusted peers and the
 * log. makeSession has to come first, because it sets the pointers that deliver and connectPhone
 * use. For the phone's role, stub cameras supply photos or failures, or hold the shutter open.
 * Preview decoding is the one step that runs off the queue, so its test waits for the result.
 */
#include "foundation/concurrency/serial_executor.h"
#include "foundation/preferences/preference_store.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/peer_link/peer_link_capture_provider.h"
#include "services/peer_link/peer_link_event_stream.h"
#include "services/peer_link/peer_link_image_codec.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"
#include "support/captured_log.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Events = PeerLinkTransportEvents;
using LinkState = PeerLinkConnectionState::Case;

// A transport that records what the session asks of it.
class RecordingPeerLinkTransport final : public PeerLinkTransport {
public:
    explicit RecordingPeerLinkTransport(SerialExecutor& executor)
        : stream(executor)
    {
    }

    PeerLinkEventStream& events() override { return stream; }
    bool hasActivePeer() const override { return activePeer; }
    void startBrowsing() override { calls.push_back("startBrowsing"); }
    void stopAdvertising() override { calls.push_back("stopAdvertising"); }
    void stopBrowsing() override { calls.push_back("stopBrowsing"); }
    void startAdvertising(const std::string&) override { calls.push_back("startAdvertising"); }
    bool invite(const PeerLinkPeerID& peer, bool requiresApproval) override
    {
        // Each call is kept as one string, such as "invite", the key and "approval" with spaces
        // between, and tests compare it whole. An invitation never fails here.
        calls.push_back("invite " + peer.rawValue + (requiresApproval ? " approval" : " plain"));
        return true;
    }
    void acceptInvitation(const PeerLinkPeerID& peer, bool approvedByUser) override
    {
        calls.push_back("accept " + peer.rawValue + (approvedByUser ? " user" : " automatic"));
    }
    void rejectInvitation(const PeerLinkPeerID& peer) override { calls.push_back("reject " + peer.rawValue); }
    void send(const PeerLinkEnvelope& envelope) override
    {
        // Sending needs an active peer, as on a real link. A test has to set activePeer before the
        // session can send, and disconnect takes that away again.
        if (!activePeer) {
            throw PeerLinkError(PeerLinkError::Kind::notConnected);
        }
        sent.push_back(envelope);
    }
    void sendPreview(const RemotePreviewFrame&) override {}
    void sendPhoto(PeerLinkBytes photo, const UUID& captureID, SendCompletion completion) override
    {
        // The completion is kept and not run, so the photo stays on its way until the test
        // finishes it. Unlike send, this does not look at activePeer.
        photos.push_back({std::move(photo), captureID, std::move(completion)});
    }
    void sendCatalog(const CatalogSyncEnvelope&) override {}
    void sendCatalogChunk(const PeerLinkBytes&) override {}
    void sendCatalogFile(const std::filesystem::path&, const UUID&, SendCompletion) override {}
    void sendCollection(const LocalCollectionSyncEnvelope&) override {}
    void sendCollectionFile(const std::filesystem::path&, const UUID&, SendCompletion) override {}
    void cancelCatalogFileTransfer() override {}
    void cancelCollectionFileTransfer() override {}
    void disconnect() override
    {
        // Takes effect at once but puts no Disconnected event on the stream; a test that needs one
        // delivers it itself.
        calls.push_back("disconnect");
        activePeer = false;
    }
    void resetTransientConnection() override { calls.push_back("reset"); }

    bool called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    struct SentPhoto {
        PeerLinkBytes bytes;
        UUID captureID;
        SendCompletion completion;
    };

    PeerLinkEventStream stream;
    std::vector<SentPhoto> photos;
    bool activePeer = false;
    std::vector<std::string> calls;
    std::vector<PeerLinkEnvelope> sent;
};

// An authorised phone camera with a fixed preview; the kinds below differ only in how they take a photo.
class AuthorizedCaptureProvider : public PeerLinkCaptureProvider {
public:
    PeerLinkPermissionState permission() const override { return PeerLinkPermissionState::authorized; }
    PeerLinkCapabilities capabilities() const override
    {
        return {true, false, true, PeerLinkPermissionState::authorized, 1.0, 4.0, 1.0};
    }
    // Neither callback is ever run, so these cameras produce no preview frames.
    void streamPreviewFrames(std::function<void(RemotePreviewFrame)>, std::function<void()>) override {}
    std::optional<std::pair<double, double>> previewSize() const override { return std::pair(640.0, 480.0); }
    // Reports the start before returning, so no test has to wait for the camera.
    void start(std::function<void()> started) override { started(); }
    void setFlashMode(PeerLinkFlashMode) override {}
    void setZoomFactor(double) override {}
};

// A phone camera that takes whatever photo the test gives it.
class HandedPhotoCaptureProvider final : public AuthorizedCaptureProvider {
public:
    void setCaptureInProgress(bool inProgress) override { capturing = inProgress; }
    // Completes inside the call, which lets a single deliver carry a capture request all the way
    // to its photo or its failure. A test sets one of the two fields beforehand.
    void capturePhoto(PhotoCompletion completion) override { completion(photo, failure); }

    std::optional<PeerLinkBytes> photo;
    std::exception_ptr failure;
    bool capturing = false;
};

// A phone camera that keeps each shutter open until the test finishes it.
class HeldPhotoCaptureProvider final : public AuthorizedCaptureProvider {
public:
    void setCaptureInProgress(bool) override {}
    // Completions pile up in order of request, so several captures can be open at the same time.
    void capturePhoto(PhotoCompletion completion) override { held.push_back(std::move(completion)); }

    std::vector<PhotoCompletion> held;
};

PeerLinkBytes jpegPicture(int width, int height)
{
    // A uniform picture with four bytes to a pixel: 400 by 560 needs 896,000 bytes before
    // encoding. The encoder's result is used without a check, so callers must pass a size it can
    // encode.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 0x80);
    return *PlatformImageCodec::jpegData(ImageBitmap(width, height, BitmapAlpha::opaque, std::move(pixels)), 0.9);
}

// The two keys have the same length, and tests pair both with the name "Phone", so the key alone
// tells the peers apart.
const std::string phoneKey(64, 'a');
const std::string impostorKey(64, 'b');

class PeerLinkSessionTest : public ::testing::Test {
protected:
    // The session takes ownership of the transport and the store, so plain pointers to them are
    // saved before the move. They stay valid only as long as that session: a second call in the
    // same test replaces the session and sets both anew, while the queue, the timers and the
    // preferences carry over.
    void makeSession(PeerLinkRole role, PeerLinkCaptureProvider* provider = nullptr)
    {
        auto transport = std::make_unique<RecordingPeerLinkTransport>(executor);
        link = transport.get();
        auto store = std::make_unique<PeerLinkTrustedPeersStore>(defaults);
        trusted = store.get();
        session = std::make_unique<PeerLinkSession>(role, std::move(transport), "Desk", provider, std::move(store),
                                                    PeerLinkSession::Environment{executor, timers, nullptr});
        session->start(false);
        // Runs what start queued, so that a test begins with a settled session.
        executor.runPending();
    }

    void deliver(PeerLinkTransportEvent event)
    {
        // The stream passes events on through the queue, so the session sees nothing until it is
        // drained. Draining here lets a test check the outcome on its next line.
        link->stream.yield(std::move(event));
        executor.runPending();
    }

    void connectPhone()
    {
        // The flag goes up before the event because the session sends messages of its own as it
        // connects, and send throws without an active peer. The peer is phoneKey even in tests
        // where the session itself plays the phone.
        link->activePeer = true;
        deliver(Events::Connected{{{phoneKey}, "Phone"}});
    }

    // Members are destroyed from the last to the first, so the session goes before the timers,
    // queue, preferences and folder it relies on.
    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    SerialTaskQueue executor;
    testing::ManualTimerSource timers;
    RecordingPeerLinkTransport* link = nullptr;
    PeerLinkTrustedPeersStore* trusted = nullptr;
    std::unique_ptr<PeerLinkSession> session;
};

TEST_F(PeerLinkSessionTest, AcceptsAtOnceOnlyAnInvitationFromATrustedKey)
{
    makeSession(PeerLinkRole::phone);
    trusted->remember(phoneKey, "Phone");

    // The invitation carries the trusted phone's name but another key. Trust goes by the key, so
    // the session waits for the user and shows the pairing code.
    deliver(Events::InvitationReceived{{{impostorKey}, "Phone"}, false, std::string("123456")});
    EXPECT_EQ(session->state(), PeerLinkConnectionState::awaitingApproval("Phone"));
    EXPECT_EQ(session->pairingCode(), "123456");
    EXPECT_FALSE(link->called("accept " + impostorKey + " automatic"));

    // This one arrives while the first still waits for approval. The trusted key is accepted
    // without the user, and the pending pairing code disappears.
    deliver(Events::InvitationReceived{{{phoneKey}, "Phone"}, false, std::string("654321")});
    EXPECT_TRUE(link->called("accept " + phoneKey + " automatic"));
    EXPECT_TRUE(session->state().is(LinkState::connecting));
    EXPECT_FALSE(session->pairingCode());
}

TEST_F(PeerLinkSessionTest, InvitesAKeyItDoesNotTrustWithApproval)
{
    makeSession(PeerLinkRole::desktop);
    trusted->remember(phoneKey, "Phone");
    // The name matches a trusted phone but the key does not, so the invitation must ask for
    // approval.
    session->connect({{impostorKey}, "Phone"});
    EXPECT_TRUE(link->called("invite " + impostorKey + " approval"));
}

TEST_F(PeerLinkSessionTest, AHelloRenamesThePeerAndLeavesTrustAlone)
{
    makeSession(PeerLinkRole::desktop);
    connectPhone();
    // Connecting was enough to store the key, under the name the peer had at that moment.
    ASSERT_EQ(trusted->trusted(), (std::vector<PeerLinkTrustedPeersStore::Entry>{{phoneKey, "Phone"}}));

    // The new name applies to the connected peer only; its key and the stored entry stay as they
    // were.
    deliver(Events::Message{PeerLinkEnvelope::makeHello({3, PeerLinkRole::phone, "Renamed", UUID::random()})});
    EXPECT_EQ(session->connectedPeer()->displayName, "Renamed");
    EXPECT_EQ(session->connectedPeer()->id.rawValue, phoneKey);
    EXPECT_EQ(trusted->trusted(), (std::vector<PeerLinkTrustedPeersStore::Entry>{{phoneKey, "Phone"}}));

    // A name past the link's 63 bytes is cut there, between two characters, as an announced one is.
    const std::string longName = " " + std::string(62, 'a') + "\u00e9tage ";
    // The surrounding space does not survive. The 62 letters fill 62 bytes, and the accented
    // letter takes two in UTF-8, so it would end at byte 64, past the limit of 63. Half a
    // character cannot be kept, so the name ends with the letters.
    deliver(Events::Message{PeerLinkEnvelope::makeHello({3, PeerLinkRole::phone, longName, UUID::random()})});
    EXPECT_EQ(session->connectedPeer()->displayName, std::string(62, 'a'));
}

TEST_F(PeerLinkSessionTest, RefusesAnotherProtocolVersion)
{
    makeSession(PeerLinkRole::desktop);
    connectPhone();
    testing::CapturedLog log;
    auto envelope = PeerLinkEnvelope::makeCapabilities({});
    // The version is read from the envelope, whatever the message holds: 2 here against the local
    // 3.
    envelope.protocolVersion = 2;
    deliver(Events::Message{envelope});

    EXPECT_TRUE(session->state().is(LinkState::incompatible));
    EXPECT_EQ(session->lastError(), PeerLinkError(PeerLinkError::Kind::incompatibleProtocol));
    const auto messages = log.messages();
    EXPECT_NE(
        std::find(messages.begin(), messages.end(),
                  "[PeerLinkSession] incompatible protocolVersion peer=2 local=3 build=" + PeerLinkBuild::version()),
        messages.end());
    // The error has to go out before the disconnect. This transport throws from send once
    // disconnect has cleared activePeer, so a later answer would not be recorded.
    ASSERT_FALSE(link->sent.empty());
    const auto& reply = link->sent.back();
    ASSERT_TRUE(reply.error);
    EXPECT_EQ(reply.error->code, PeerLinkErrorCode::incompatibleProtocol);
    EXPECT_EQ(reply.error->detail, "version");
    EXPECT_TRUE(link->called("disconnect"));

    // What the phone sent before the close takes effect is not answered: it is told once per connection.
    link->activePeer = true;
    // With the flag set again, send would work, so a count that stays at 1 shows that the session
    // kept silent by itself.
    const auto errorsSent = [&] {
        return std::count_if(link->sent.begin(), link->sent.end(), [](const auto& sent) { return sent.error; });
    };
    // Neither the same message again nor a hello with the newer version 4 brings a second error.
    deliver(Events::Message{envelope});
    auto hello = PeerLinkEnvelope::makeHello({4, PeerLinkRole::phone, "Phone", UUID::random()});
    hello.protocolVersion = 4;
    deliver(Events::Message{hello});
    EXPECT_EQ(errorsSent(), 1);
    // A new connection may be told again, so the same old envelope now brings the count to 2.
    connectPhone();
    deliver(Events::Message{envelope});
    EXPECT_EQ(errorsSent(), 2);
}

TEST_F(PeerLinkSessionTest, MapsPermissionsAndErrorCodesOntoTheState)
{
    const struct {
        const char* name;
        PeerLinkEnvelope envelope;
        LinkState state;
    } cases[] = {
        {"authorized", PeerLinkEnvelope::makePermission(PeerLinkPermissionState::authorized), LinkState::ready},
        {"denied", PeerLinkEnvelope::makePermission(PeerLinkPermissionState::denied),
         LinkState::cameraPermissionRequired},
        {"unavailable", PeerLinkEnvelope::makePermission(PeerLinkPermissionState::unavailable),
         LinkState::cameraUnavailable},
        {"permission error", PeerLinkEnvelope::makeError({PeerLinkErrorCode::permissionDenied, "capture"}),
         LinkState::cameraPermissionRequired},
        {"queue full", PeerLinkEnvelope::makeError({PeerLinkErrorCode::queueFull, "capture"}), LinkState::error},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case gets its own session, since the state one envelope leaves behind would
        // otherwise colour the next. A permission error must end in the same state as a denied
        // permission, while a full queue is a plain error.
        makeSession(PeerLinkRole::desktop);
        connectPhone();
        deliver(Events::Message{testCase.envelope});
        EXPECT_TRUE(session->state().is(testCase.state)) << toString(session->state().value);
    }
}

TEST_F(PeerLinkSessionTest, MergesThePhoneGeometryKeepingTheDesktopMarquee)
{
    makeSession(PeerLinkRole::desktop);
    connectPhone();
    // The last check reads the zoom through capabilities(), so a set of capabilities has to arrive
    // before the geometry does.
    deliver(
        Events::Message{PeerLinkEnvelope::makeCapabilities({true, false, true, PeerLinkPermissionState::authorized})});
    // Taken before the phone's geometry arrives, to compare with the marquee after the merge.
    const auto marquee = session->camera().scannerGeometry().marquee;
    RemoteScannerGeometry phone;
    phone.revision = 5;
    phone.previewPixelWidth = 1280;
    phone.previewPixelHeight = 720;
    phone.marquee = {0.1, 0.1, 0.5, 0.5};
    phone.zoomFactor = 2;
    phone.mirrored = true;
    deliver(Events::Message{PeerLinkEnvelope::makeGeometry(phone)});
    const auto& merged = session->camera().scannerGeometry();
    EXPECT_EQ(merged.revision, 5u);
    EXPECT_EQ(merged.previewPixelWidth, 1280);
    EXPECT_EQ(merged.marquee, marquee);
    EXPECT_EQ(merged.zoomFactor, 2);
    EXPECT_TRUE(merged.mirrored);
    // The zoom is kept in two places, and the geometry message must bring both to 2.
    EXPECT_EQ(session->capabilities()->zoomFactor, 2);
}

TEST_F(PeerLinkSessionTest, AnExplicitDisconnectForgetsThePeerOnBothSides)
{
    makeSession(PeerLinkRole::desktop);
    connectPhone();
    testing::CapturedLog log;
    session->disconnectPeer();
    executor.runPending();
    // Ending the link by hand withdraws trust as well: the key is gone, the list of paired peers
    // is empty, and the next invitation needs approval.
    EXPECT_FALSE(trusted->isTrusted(phoneKey));
    EXPECT_TRUE(trusted->paired().empty());
    EXPECT_TRUE(trusted->requiresApprovalOnNextInvite());
    const auto messages = log.messages();
    EXPECT_NE(
        std::find(messages.begin(), messages.end(), "remote_camera_trust_revoked reason=explicit_disconnect count=1"),
        messages.end());

    // The other side hears the disconnect message and does the same.
    makeSession(PeerLinkRole::phone);
    connectPhone();
    ASSERT_TRUE(trusted->isTrusted(phoneKey));
    deliver(Events::Message{PeerLinkEnvelope::makeDisconnect()});
    EXPECT_FALSE(trusted->isTrusted(phoneKey));
    // Having dropped the key, the phone goes back to advertising, where it can be found and paired
    // again.
    EXPECT_TRUE(session->state().is(LinkState::advertising));
}

TEST_F(PeerLinkSessionTest, TheInvitedPhonesEndAnswersTheInvitationAtOnceAndAnotherEndIsIgnored)
{
    makeSession(PeerLinkRole::desktop);
    session->connect({{phoneKey}, "Phone"});
    testing::CapturedLog log;
    // The end of some other connection says nothing about this invitation.
    deliver(Events::Disconnected{{std::string(64, 'e')}});
    EXPECT_TRUE(session->state().is(LinkState::connecting));
    EXPECT_TRUE(session->hasOutgoingInvitation());

    // A refused connect or a failed handshake is a definite answer: the invitation ends without waiting for expiry.
    deliver(Events::Disconnected{{phoneKey}});
    const auto messages = log.messages();
    // The log must show both outcomes: one end ignored while the invitation was pending, and one
    // taken as a refusal.
    EXPECT_NE(std::find(messages.begin(), messages.end(), "remote_camera_disconnect_ignored_while_invite_pending"),
              messages.end());
    EXPECT_NE(std::find(messages.begin(), messages.end(), "remote_camera_invite_refused"), messages.end());
    // No test code has moved the manual timers, so the invitation ended because of the phone's
    // event and not by expiry.
    EXPECT_FALSE(session->hasOutgoingInvitation());
    EXPECT_TRUE(session->state().is(LinkState::browsing));
    // The next announcement may be invited at once.
    session->connect({{phoneKey}, "Phone"});
    EXPECT_TRUE(session->hasOutgoingInvitation());
}

TEST_F(PeerLinkSessionTest, ThePhoneTakesCropsAndSendsAStillBetweenItsControlMessages)
{
    HandedPhotoCaptureProvider camera;
    camera.photo = jpegPicture(1200, 1600);
    makeSession(PeerLinkRole::phone, &camera);
    connectPhone();
    // Clears what the session sent while connecting; the exact list of kinds below would otherwise
    // include it.
    link->sent.clear();
    PeerLinkCaptureRequest request{UUID::random(), 7, std::chrono::system_clock::now(), std::nullopt,
                                   NormalizedCropRegion{0.1, 0.1, 0.6, 0.6}};
    // Read before the request is delivered, because taking over its crop region raises the
    // revision by one.
    const auto revision = session->camera().scannerGeometry().revision;
    deliver(Events::Message{PeerLinkEnvelope::makeCaptureRequest(request)});

    ASSERT_EQ(link->photos.size(), 1u);
    EXPECT_EQ(link->photos[0].captureID, request.captureID);
    EXPECT_TRUE(PeerLinkImageCodec::isJPEG(link->photos[0].bytes));
    // The label is built from the request's number, 7, and not from its UUID.
    EXPECT_EQ(session->camera().lastCaptureLabel(), "capture-7");
    // Ends the send without an error. The queue is then drained so that whatever the completion
    // set off is done before the messages are listed.
    link->photos[0].completion(nullptr);
    executor.runPending();

    std::vector<PeerLinkMessageKind> kinds;
    for (const auto& envelope : link->sent) {
        kinds.push_back(envelope.kind);
    }
    // Comparing whole vectors checks the order and also that no other message slipped in.
    EXPECT_EQ(kinds, (std::vector{PeerLinkMessageKind::captureStarted, PeerLinkMessageKind::photoReady,
                                  PeerLinkMessageKind::captureCompleted}));
    const auto& completed = *link->sent.back().captureCompleted;
    EXPECT_EQ(completed.marqueeCropped, true);
    // The request's marquee was adopted as a new revision of the phone's geometry.
    EXPECT_EQ(completed.geometryRevision, revision + 1);
    // Both marks of a running capture, the camera's and the session's, must be down again once it
    // has ended.
    EXPECT_FALSE(camera.capturing);
    EXPECT_FALSE(session->camera().captureInFlight());
}

TEST_F(PeerLinkSessionTest, AFailedCaptureIsReportedAsAnErrorMessage)
{
    HandedPhotoCaptureProvider camera;
    camera.failure = std::make_exception_ptr(std::runtime_error("shutter"));
    makeSession(PeerLinkRole::phone, &camera);
    connectPhone();
    link->sent.clear();
    // The request names no crop region; the camera fails it within this one delivery.
    deliver(
        Events::Message{PeerLinkEnvelope::makeCaptureRequest({UUID::random(), 1, std::chrono::system_clock::now()})});
    ASSERT_FALSE(link->sent.empty());
    const auto& reply = link->sent.back();
    ASSERT_TRUE(reply.error);
    EXPECT_EQ(reply.error->code, PeerLinkErrorCode::captureFailed);
    // The phone sends a fixed word as the detail; the exception's own text, "shutter", stays on
    // its side.
    EXPECT_EQ(reply.error->detail, "capture");
    EXPECT_TRUE(link->photos.empty());
}

TEST_F(PeerLinkSessionTest, AStillIsLoggedUnderTheLabelOfItsOwnCaptureUntilThatCaptureEnds)
{
    HeldPhotoCaptureProvider camera;
    makeSession(PeerLinkRole::phone, &camera);
    connectPhone();
    const PeerLinkCaptureRequest first{UUID::random(), 41, std::chrono::system_clock::now()};
    const PeerLinkCaptureRequest second{UUID::random(), 42, std::chrono::system_clock::now()};
    deliver(Events::Message{PeerLinkEnvelope::makeCaptureRequest(first)});
    deliver(Events::Message{PeerLinkEnvelope::makeCaptureRequest(second)});
    // Both shutters are still open, so the session has two captures to keep apart from here on.
    ASSERT_EQ(camera.held.size(), 2u);
    // Delivers a still under the given ID with a fresh log and returns the matching line up to its
    // size, since the size depends on the JPEG. A line ending in "id=capture-41 bytes=900" would
    // come back ending in "id=capture-41". If no line matches, the result is empty and the
    // comparison fails.
    const auto stillLoggedAs = [&](const UUID& captureID) {
        testing::CapturedLog log;
        deliver(Events::PhotoReceived{captureID, jpegPicture(40, 56)});
        for (const auto& line : log.messages()) {
            if (line.starts_with("remote_camera_still_received id=")) {
                return line.substr(0, line.find(" bytes="));
            }
        }
        return std::string();
    };

    EXPECT_EQ(stillLoggedAs(first.captureID), "remote_camera_still_received id=capture-41");
    EXPECT_EQ(stillLoggedAs(second.captureID), "remote_camera_still_received id=capture-42");
    // A received still consumes its capture's label; the newest capture's stands in for any other.
    EXPECT_EQ(stillLoggedAs(first.captureID), "remote_camera_still_received id=capture-42");
}

TEST_F(PeerLinkSessionTest, TheDesktopShowsAReceivedStillAndRefusesAnOversizedOne)
{
    makeSession(PeerLinkRole::desktop);
    connectPhone();
    testing::CapturedLog log;
    deliver(Events::PhotoReceived{UUID::random(), jpegPicture(400, 560)});
    ASSERT_TRUE(session->camera().latestPreviewImage());
    EXPECT_EQ(session->camera().latestPreviewImage()->width(), 400);
    EXPECT_EQ(session->diagnostics().lastStillWidth, 400);
    const auto messages = log.messages();
    // The still belongs to no capture this session asked for, so only the start of the line is
    // compared.
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [](const auto& line) { return line.starts_with("remote_camera_still_received id="); }));

    // One byte more than 20 MiB, as 20 × 1,048,576 is 20,971,520. The bytes are no JPEG either, so
    // getting the size error shows that the size is what decided.
    deliver(Events::PhotoReceived{UUID::random(), PeerLinkBytes(20'971'521, 0xFF)});
    EXPECT_EQ(session->lastError(), PeerLinkError(PeerLinkError::Kind::oversizedImage));
    // The refused still leaves the figures of the last accepted one in place.
    EXPECT_EQ(session->diagnostics().lastStillWidth, 400);
}

TEST_F(PeerLinkSessionTest, TheDesktopDecodesPreviewFramesOffTheExecutorAndShowsTheNewest)
{
    makeSession(PeerLinkRole::desktop);
    connectPhone();
    deliver(Events::PreviewFrame{{1, jpegPicture(320, 240)}});
    // The JPEG itself is there as soon as the event has been handled; only the decoded picture
    // takes longer.
    ASSERT_TRUE(session->camera().latestPreviewJPEG());
    // The decoded picture comes back from outside the queue, so one drain may be too early.
    // runUntil waits for it, for ten seconds at most.
    EXPECT_TRUE(
        executor.runUntil([&] { return session->camera().latestPreviewImage() != nullptr; }, std::chrono::seconds(10)));
    EXPECT_EQ(session->camera().latestPreviewImage()->width(), 320);
    EXPECT_EQ(session->diagnostics().previewFramesReceived, 1);
    EXPECT_EQ(session->diagnostics().previewFramesDecoded, 1);

    // Three bytes that are no JPEG: the decode fails, and the wait ends when the error counter
    // reaches 1.
    deliver(Events::PreviewFrame{{2, PeerLinkBytes{0x01, 0x02, 0x03}}});
    EXPECT_TRUE(
        executor.runUntil([&] { return session->diagnostics().previewDecodeErrors == 1; }, std::chrono::seconds(10)));
    // The last picture stays while the broken frame is counted.
    EXPECT_EQ(session->camera().latestPreviewImage()->width(), 320);
}

TEST_F(PeerLinkSessionTest, ObserversAreToldOnceForAMessageThatChangedWhatItPublishesAndNotOtherwise)
{
    makeSession(PeerLinkRole::desktop);
    connectPhone();
    int told = 0;
    const int token = session->addObserver([&] { ++told; });
    // Resets the counter, delivers one message and returns how many times the observer was told
    // because of it.
    const auto toldFor = [&](PeerLinkEnvelope envelope) {
        told = 0;
        deliver(Events::Message{std::move(envelope)});
        return told;
    };
    const auto flash = [](PeerLinkFlashMode mode) {
        PeerLinkEnvelope envelope;
        envelope.kind = PeerLinkMessageKind::flash;
        envelope.flash = PeerLinkFlashCommand{mode};
        return envelope;
    };

    EXPECT_EQ(toldFor(flash(PeerLinkFlashMode::on)), 1);
    // The same mode again changes nothing that is published, so nobody is told. An envelope with
    // no content, next, has the same result.
    EXPECT_EQ(toldFor(flash(PeerLinkFlashMode::on)), 0);
    EXPECT_EQ(toldFor(PeerLinkEnvelope()), 0);
    // From here on the observer hears nothing, but the session keeps working: the last check shows
    // that it took the new mode.
    session->removeObserver(token);
    EXPECT_EQ(toldFor(flash(PeerLinkFlashMode::off)), 0);
    EXPECT_EQ(session->flashMode(), PeerLinkFlashMode::off);
}

} // namespace
} // namespace tessavane
