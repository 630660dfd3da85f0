/*
 * Drives the peer link's byte-level and text-level formats with fixed inputs and checks both what
 * they accept and what they refuse. Frames built by PeerLinkFraming go into a PeerLinkFrameReader,
 * which either takes bytes through feed() or lends its body storage through bodyRoom() and
 * bodyFilled(), and may get finished bodies back through recycle(). The other tests pass values
 * through an encoder and its decoder, then spoil one property at a time. Tests share no state:
 * each builds its own reader and data, so they can run in any order.
 */
#include "models/catalog_transfer/catalog_sync_error.h"
#include "models/catalog_transfer/catalog_sync_protocol.h"
#include "models/peer_link/peer_discovery_datagram.h"
#include "models/peer_link/peer_link_control.h"
#include "models/peer_link/peer_link_frame.h"
#include "models/peer_link/peer_link_names.h"
#include "models/peer_link/peer_link_pairing.h"
#include "models/peer_link/peer_link_records.h"
#include "models/peer_link/peer_resource_name.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Writes a bare frame header by hand: the length in four bytes, highest first, then the channel
// byte. No body follows, so a test can claim a length it never delivers; header(524'301, 2) gives
// 00 08 00 0D 02.
PeerLinkBytes header(std::uint32_t length, std::uint8_t channel)
{
    return {static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), channel};
}

TEST(PeerLinkFrameReaderTest, RefusesBeforeAllocatingTheClaimedLength)
{
    using Refusal = PeerLinkFrameReader::Refusal;
    // Each case feeds a header and nothing else, so the verdict has to come from length and
    // channel alone. A length can be wrong at either end: 12 is too short on channel 4, while
    // 0x7FFFFFFF is over the limit there.
    const struct {
        const char* name;
        PeerLinkBytes bytes;
        Refusal refusal;
    } cases[] = {
        {"length zero", header(0, 2), Refusal::bodyTooShort},
        {"over its channel's limit", header(524'301, 2), Refusal::overLimit},
        {"two gigabytes claimed", header(0x7FFFFFFF, 4), Refusal::overLimit},
        {"unknown channel", header(10, 0x7F), Refusal::unknownChannel},
        {"chunk without data", header(12, 4), Refusal::bodyTooShort},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        PeerLinkFrameReader reader;
        const auto step = reader.feed(testCase.bytes);
        ASSERT_TRUE(step.refusal);
        EXPECT_EQ(*step.refusal, testCase.refusal);
        EXPECT_FALSE(step.frame);
        // After a refusal the reader may hold the header bytes at most. Storage reserved for the
        // claimed length, two gigabytes in one case, would be the very cost the early refusal
        // avoids.
        EXPECT_LE(reader.heldBytes(), PeerLinkFraming::headerSize);
    }
}

TEST(PeerLinkFrameReaderTest, ReadsFramesSplitAnywhere)
{
    // The two frames lie back to back with nothing between them, so the reader has to find the
    // second header purely from the first frame's length.
    auto stream = PeerLinkFraming::frame(PeerLinkChannel::message, std::string_view("QVCL{}"));
    const auto second = PeerLinkFraming::frame(PeerLinkChannel::control, std::string_view(R"({"type":"ping"})"));
    stream.insert(stream.end(), second.begin(), second.end());
    PeerLinkFrameReader reader;
    std::vector<PeerLinkFrame> frames;
    // One byte per call puts a split at every position, inside the length, after the channel and
    // within the body. Each call must consume its byte and may finish a frame, which is moved out
    // of the step before the next call.
    for (const auto byte : stream) {
        const PeerLinkBytes one{byte};
        auto step = reader.feed(one);
        EXPECT_EQ(step.consumed, 1u);
        if (step.frame) {
            frames.push_back(std::move(*step.frame));
        }
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].channel, PeerLinkChannel::message);
    EXPECT_EQ(std::string(frames[0].body.begin(), frames[0].body.end()), "QVCL{}");
    EXPECT_EQ(frames[1].channel, PeerLinkChannel::control);
    // A finished stream must leave the reader between frames; a true here would mean that it still
    // waits for bytes of a frame already handed out.
    EXPECT_FALSE(reader.isInsideFrame());
}

TEST(PeerLinkFrameReaderTest, ABodyFilledInPlaceComesOutAsIfFed)
{
    // The pattern repeats every 251 bytes. As 16'384 is no multiple of 251, a piece copied one
    // round too early or too late would differ from the expected bytes, which a constant fill
    // would hide.
    PeerLinkBytes large(70'000);
    for (std::size_t index = 0; index < large.size(); ++index) {
        large[index] = static_cast<std::uint8_t>(index * 131 % 251);
    }
    auto stream = PeerLinkFraming::frame(PeerLinkChannel::message, large);
    const auto small = PeerLinkFraming::frame(PeerLinkChannel::control, std::string_view(R"({"type":"ping"})"));
    stream.insert(stream.end(), small.begin(), small.end());

    PeerLinkFrameReader reader;
    // Before a header has been read there is no body to fill, so no room is offered.
    EXPECT_TRUE(reader.bodyRoom().empty());
    // The header and a little of the body come through the reader; most of the body is copied into its room.
    auto step = reader.feed(std::span(stream).first(PeerLinkFraming::headerSize + 1000));
    EXPECT_EQ(step.consumed, PeerLinkFraming::headerSize + 1000);
    EXPECT_FALSE(step.frame);
    std::size_t offset = step.consumed;
    std::optional<PeerLinkFrame> first;
    // Room is asked for anew in each round, since bodyFilled() moves the point where the next
    // bytes belong. If the whole remainder is offered, the 69'000 bytes still due take four rounds
    // of 16'384 and a last one of 3'464.
    while (!first) {
        const auto room = reader.bodyRoom();
        ASSERT_FALSE(room.empty());
        const auto take = std::min<std::size_t>(room.size(), 16'384);
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(offset), take, room.begin());
        offset += take;
        // Reporting zero bytes must neither finish the frame nor disturb the count; the real
        // amount is reported straight after it for the same room.
        EXPECT_FALSE(reader.bodyFilled(0));
        first = reader.bodyFilled(take);
    }
    EXPECT_EQ(first->channel, PeerLinkChannel::message);
    EXPECT_EQ(first->body, large);
    // Once the frame is out, the reader offers no room and ignores a claim of ten more bytes, so a
    // late report cannot start or corrupt a frame.
    EXPECT_TRUE(reader.bodyRoom().empty());
    EXPECT_FALSE(reader.bodyFilled(10));
    EXPECT_FALSE(reader.isInsideFrame());

    // What follows is read as before.
    step = reader.feed(std::span(stream).subspan(offset));
    ASSERT_TRUE(step.frame);
    EXPECT_EQ(step.frame->channel, PeerLinkChannel::control);
    // offset stops at the end of the first frame, so the second feed has to consume exactly the
    // rest of the stream.
    EXPECT_EQ(offset + step.consumed, stream.size());
}

TEST(PeerLinkFrameReaderTest, AHandedBackBodyIsReusedWithNothingOfItsOldBytesShowing)
{
    // Different seeds below 251 give different bytes at every index: with seeds 1 and 2, index 0
    // holds 1 and 2. A byte left over from the first body would therefore show in the second.
    const auto patterned = [](std::size_t size, std::uint8_t seed) {
        PeerLinkBytes body(size);
        for (std::size_t index = 0; index < size; ++index) {
            body[index] = static_cast<std::uint8_t>((index * 7 + seed) % 251);
        }
        return body;
    };
    const auto readOne = [](PeerLinkFrameReader& reader, const PeerLinkBytes& body) {
        const auto stream = PeerLinkFraming::frame(PeerLinkChannel::chunk, body);
        auto step = reader.feed(stream);
        EXPECT_EQ(step.consumed, stream.size());
        return std::move(step.frame);
    };
    const auto spare = patterned(131'084, 1);
    const struct {
        const char* name;
        std::size_t size;
        bool reused;
    } cases[] = {
        {"the same size", spare.size(), true},
        {"smaller", 40'000, true},
        {"larger than the spare holds", 200'000, false},
        {"under the least worth keeping", 1'000, false},
    };
    // Every case starts with a fresh reader and the same spare, so no case inherits storage from
    // the one before it.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        PeerLinkFrameReader reader;
        auto first = readOne(reader, spare);
        ASSERT_TRUE(first);
        // The address is noted before the body is moved away. Moving a vector hands over its
        // storage, so a later body at this address proves reuse. The pointer is only compared,
        // never read through.
        const auto* storage = first->body.data();
        reader.recycle(std::move(first->body));

        const auto body = patterned(testCase.size, 2);
        const auto second = readOne(reader, body);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->body, body);
        // Storage is reused only if the new body fits and is large enough to be worth it: 40'000
        // bytes go into the 131'084-byte spare, 200'000 do not fit, and 1'000 are too few to tie
        // it up.
        EXPECT_EQ(second->body.data() == storage, testCase.reused);
        // heldBytes() speaks of the frame being read, so it is zero between frames, even in the
        // case where the small frame passes the spare by.
        EXPECT_EQ(reader.heldBytes(), 0u);
    }
}

TEST(PeerLinkFrameReaderTest, ASpareBodyNeitherOutlivesItsUseNorLetsAHostileLengthThrough)
{
    PeerLinkFrameReader reader;
    reader.recycle(PeerLinkBytes(100));
    reader.recycle(PeerLinkBytes(300'000));
    // Only the larger of two is kept, and a small frame leaves it for the next large one.
    const auto ping = PeerLinkFraming::frame(PeerLinkChannel::control, std::string_view(R"({"type":"ping"})"));
    auto step = reader.feed(ping);
    ASSERT_TRUE(step.frame);
    // A capacity below reuseMinimum shows that the small frame got storage of its own and did not
    // carry off the 300'000-byte spare.
    EXPECT_LT(step.frame->body.capacity(), PeerLinkFrameReader::reuseMinimum);

    const auto big = PeerLinkFraming::frame(PeerLinkChannel::chunk, PeerLinkBytes(262'156, 9));
    step = reader.feed(big);
    ASSERT_TRUE(step.frame);
    EXPECT_GE(step.frame->body.capacity(), 300'000u);
    // The spare was longer and full of zeros, so equality also requires that the body's size is
    // cut down to 262'156 and that every byte is overwritten.
    EXPECT_EQ(step.frame->body, PeerLinkBytes(262'156, 9));
    reader.recycle(std::move(step.frame->body));

    // The claimed length is still judged before any storage is taken.
    step = reader.feed(header(0x7FFFFFFF, 4));
    ASSERT_TRUE(step.refusal);
    EXPECT_EQ(*step.refusal, PeerLinkFrameReader::Refusal::overLimit);
    EXPECT_LE(reader.heldBytes(), PeerLinkFraming::headerSize);
}

TEST(PeerLinkPairingTest, BothSidesDeriveOneCodeAndAnotherKeyChangesIt)
{
    // The inputs are fixed rather than random. A code of six characters can coincide for two
    // different inputs, and random ones would let the inequality checks below fail now and then.
    const std::string desktop(64, 'a');
    const std::string phone(64, 'b');
    const std::string relay(64, 'c');
    const PeerLinkBytes desktopNonce(32, 1);
    const PeerLinkBytes phoneNonce(32, 2);
    const auto code = PeerLinkPairing::code(desktop, phone, desktopNonce, phoneNonce);
    EXPECT_EQ(code.size(), 6u);
    EXPECT_EQ(PeerLinkPairing::code(desktop, phone, desktopNonce, phoneNonce), code);
    // With relay in place of phone the code changes, which is what lets two people comparing codes
    // notice a key put between them. A changed nonce alone has to alter it too.
    EXPECT_NE(PeerLinkPairing::code(desktop, relay, desktopNonce, phoneNonce), code);
    EXPECT_NE(PeerLinkPairing::code(desktop, phone, desktopNonce, PeerLinkBytes(32, 3)), code);
}

TEST(PeerLinkPairingTest, CommitmentHoldsOnlyForItsNonce)
{
    const PeerLinkBytes nonce(32, 7);
    const auto commitment = PeerLinkPairing::commitment(nonce);
    EXPECT_TRUE(PeerLinkPairing::matchesCommitment(nonce, commitment));
    EXPECT_FALSE(PeerLinkPairing::matchesCommitment(PeerLinkBytes(32, 8), commitment));
    // These 31 bytes are a prefix of the committed nonce, so the length must count as well as the
    // content.
    EXPECT_FALSE(PeerLinkPairing::matchesCommitment(PeerLinkBytes(31, 7), commitment));
    EXPECT_EQ(PeerLinkPairing::fromHex(PeerLinkPairing::hex(nonce)), nonce);
    EXPECT_FALSE(PeerLinkPairing::fromHex("zz"));
}

TEST(PeerDiscoveryDatagramTest, DecodesAnnouncementsAndDropsTheRest)
{
    const std::string fingerprint(64, 'e');
    // The sample passes through the program's own encoder, so both directions have to agree on the
    // member names and on the form of the fingerprint.
    const auto announced = PeerDiscoveryDatagram::announce("Phone", 4000, fingerprint).encoded();
    const auto decoded =
        PeerDiscoveryDatagram::decode({reinterpret_cast<const std::uint8_t*>(announced.data()), announced.size()});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->name, "Phone");
    EXPECT_EQ(decoded->port, 4000);
    EXPECT_EQ(decoded->fingerprint, fingerprint);

    // The last two texts come from encoded(), which lets an upper-case fingerprint and port 0
    // pass. Refusing them is thus the decoder's task, and it answers with no value instead of
    // throwing, as other senders' datagrams can arrive on the same port.
    const std::string refused[] = {
        std::string(1025, ' '),
        "not json",
        R"({"service":"other","kind":"announce","role":"iPhoneAdvertiser","protocolVersion":3})",
        PeerDiscoveryDatagram::announce("Phone", 4000, std::string(64, 'E')).encoded(),
        PeerDiscoveryDatagram::announce("Phone", 0, fingerprint).encoded(),
    };
    for (const auto& text : refused) {
        EXPECT_FALSE(PeerDiscoveryDatagram::decode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
    }
}

TEST(PeerResourceNameTest, IdentifiesTheFourFormsOnly)
{
    const auto id = UUID::random();
    // Prefix and extension must belong together, as the image prefix with .json shows. The id may
    // be written in either letter case, but not in braces, and nothing may stand before the
    // prefix, so a name cannot lead into another folder.
    const struct {
        std::string name;
        std::optional<PeerResourceKind> kind;
    } cases[] = {
        {"qvd-catalog-" + id.uuidString() + ".sqlite", PeerResourceKind::catalogSnapshot},
        {"qvd-colrec-" + id.lowercasedString() + ".json", PeerResourceKind::collectionRecordBatch},
        {"qvd-colimg-" + id.uuidString() + ".bin", PeerResourceKind::collectionImage},
        {"qvd-capture-" + id.uuidString() + ".jpg", PeerResourceKind::photo},
        {"qvd-colimg-" + id.uuidString() + ".json", std::nullopt},
        {"../qvd-capture-" + id.uuidString() + ".jpg", std::nullopt},
        {"qvd-capture-{" + id.uuidString() + "}.jpg", std::nullopt},
        {"notes.txt", std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto identity = PeerResourceName::identify(testCase.name);
        ASSERT_EQ(identity.has_value(), testCase.kind.has_value());
        if (identity) {
            EXPECT_EQ(identity->kind, *testCase.kind);
            EXPECT_EQ(identity->id, id);
        }
    }
    // The two smaller limits are 20 and 12 times 1024 * 1024 bytes.
    EXPECT_EQ(PeerResourceName::sizeLimit(PeerResourceKind::photo), 20'971'520);
    EXPECT_EQ(PeerResourceName::sizeLimit(PeerResourceKind::collectionImage), 12'582'912);
    EXPECT_EQ(PeerResourceName::sizeLimit(PeerResourceKind::collectionRecordBatch), 512ll * 1024 * 1024);
    // The ll suffix matters here: the product is 8'589'934'592, which does not fit a 32-bit int.
    EXPECT_EQ(PeerResourceName::sizeLimit(PeerResourceKind::catalogSnapshot), 8ll * 1024 * 1024 * 1024);
}

TEST(PeerLinkControlTest, CarriesTheInvitationContextOnlyWhenApprovalIsAsked)
{
    const auto asked = PeerLinkControl::invite("Desk", true).encoded();
    const auto plain = PeerLinkControl::invite("Desk", false).encoded();
    EXPECT_NE(asked.find(R"("context":{"requiresApproval":true})"), std::string::npos);
    EXPECT_EQ(plain.find("context"), std::string::npos);
    EXPECT_TRUE(PeerLinkControl::decode(asked).context.requiresApproval);
    // A context of the wrong type counts as no context, so the invitation still decodes and merely
    // asks for no approval.
    EXPECT_FALSE(PeerLinkControl::decode(R"({"type":"invite","name":"x","context":"junk"})").context.requiresApproval);
    EXPECT_EQ(PeerLinkControl::decode(R"({"type":"teleport"})").type, PeerLinkControl::Type::unknown);
    // An unknown type is tolerated and reported as unknown, while a known type with a member of
    // the wrong type throws. Callers need to handle both outcomes.
    EXPECT_THROW(PeerLinkControl::decode(R"({"type":"open","resource":1})"), JSONCoding::DecodingError);
}

TEST(PeerLinkNamesTest, CutsAtSixtyThreeBytesBetweenCharacters)
{
    // Surrounding white space goes, line breaks included.
    EXPECT_EQ(PeerLinkNames::peerName("  Desk \n"), "Desk");
    EXPECT_EQ(PeerLinkNames::peerName(std::string(70, 'a')).size(), 63u);
    // "é" takes two bytes: 31 of them fill 62 bytes, a 32nd would not fit.
    std::string accents;
    for (int index = 0; index < 40; ++index) {
        accents += "\xC3\xA9";
    }
    EXPECT_EQ(PeerLinkNames::peerName(accents).size(), 62u);
}

TEST(CatalogChunkFrameTest, DecodesOnlyWholeFramesWithinTheLimit)
{
    // An empty payload leaves just the 12-byte header, and it is a valid frame. The largest one
    // below is therefore 12 + 524'288 = 524'300 bytes.
    const auto empty = CatalogChunkFrame{7, {}}.encoded();
    EXPECT_EQ(empty.size(), 12u);
    EXPECT_EQ(CatalogChunkFrame::decode(empty).index, 7u);

    auto largest = CatalogChunkFrame{1, PeerLinkBytes(524'288, 1)}.encoded();
    EXPECT_EQ(largest.size(), 524'300u);
    EXPECT_EQ(CatalogChunkFrame::decode(largest).payload.size(), 524'288u);

    // The encoder does not enforce the limit, so this frame of one byte too many can be built and
    // has to be refused on reading.
    auto tooLong = CatalogChunkFrame{1, PeerLinkBytes(524'289, 1)}.encoded();
    auto cut = CatalogChunkFrame{1, PeerLinkBytes(10, 1)}.encoded();
    // The header still announces ten payload bytes and nine are left. That is reported as
    // truncated, apart from the malformed cases.
    cut.pop_back();
    auto otherMagic = empty;
    otherMagic[3] = 'C';
    const struct {
        const char* name;
        PeerLinkBytes frame;
        CatalogSyncError::Kind kind;
    } cases[] = {
        {"eleven bytes", PeerLinkBytes(11, 0), CatalogSyncError::Kind::malformedMessage},
        {"catalog JSON magic", otherMagic, CatalogSyncError::Kind::malformedMessage},
        {"payload over the limit", tooLong, CatalogSyncError::Kind::malformedMessage},
        {"cut short", cut, CatalogSyncError::Kind::truncated},
    };
    // decode() and view() must refuse alike, each with the same kind. FAIL() leaves the whole test
    // when nothing is thrown, and an exception of another type is not caught here and fails the
    // test too.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        try {
            CatalogChunkFrame::decode(testCase.frame);
            FAIL();
        } catch (const CatalogSyncError& error) {
            EXPECT_EQ(error.kind(), testCase.kind);
        }
        try {
            CatalogChunkFrame::view(testCase.frame);
            FAIL();
        } catch (const CatalogSyncError& error) {
            EXPECT_EQ(error.kind(), testCase.kind);
        }
    }
}

TEST(CatalogChunkFrameTest, AViewReadsThePayloadWhereItLies)
{
    PeerLinkBytes payload(524'288);
    for (std::size_t index = 0; index < payload.size(); ++index) {
        payload[index] = static_cast<std::uint8_t>(index % 253);
    }
    // The two frames cover both ends: an index that needs more than one byte with a full payload,
    // and a frame with no payload at all.
    for (const auto& chunk : {CatalogChunkFrame{258, payload}, CatalogChunkFrame{3, {}}}) {
        const auto frame = chunk.encoded();
        const auto view = CatalogChunkFrame::view(frame);
        EXPECT_EQ(view.index, chunk.index);
        // The view points into the frame just behind its header, so nothing is copied and the
        // frame must outlive the view. This holds for the empty payload as well, whose pointer is
        // the end of the frame.
        EXPECT_EQ(view.payload.data(), frame.data() + CatalogChunkFrame::headerSize);
        EXPECT_TRUE(std::ranges::equal(view.payload, chunk.payload));
        EXPECT_EQ(CatalogChunkFrame::decode(frame), chunk);
    }
}

TEST(PeerLinkErrorTest, TravelsByItsWireCode)
{
    using Kind = PeerLinkError::Kind;
    // Several kinds share one code: notConnected, timedOut and captureInFlight all travel as
    // captureFailed. The receiver cannot tell them apart, so a kind does not always survive the
    // trip.
    const struct {
        Kind kind;
        PeerLinkErrorCode code;
    } cases[] = {
        {Kind::localNetworkDenied, PeerLinkErrorCode::permissionDenied},
        {Kind::notConnected, PeerLinkErrorCode::captureFailed},
        {Kind::timedOut, PeerLinkErrorCode::captureFailed},
        {Kind::captureInFlight, PeerLinkErrorCode::captureFailed},
        {Kind::oversizedImage, PeerLinkErrorCode::oversizedImage},
        {Kind::disconnected, PeerLinkErrorCode::disconnected},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(PeerLinkError(testCase.kind).wireCode(), testCase.code);
    }
    // localNetworkDenied is sent as permissionDenied and comes back as permissionDenied, not as
    // the kind it began as.
    EXPECT_EQ(PeerLinkError::fromWireCode(PeerLinkErrorCode::permissionDenied).kind(), Kind::permissionDenied);
    EXPECT_EQ(PeerLinkError::fromWireCode(PeerLinkErrorCode::queueFull).kind(), Kind::queueFull);
    // The state compares its text as well as its case, so a request from another peer counts as a
    // change.
    EXPECT_EQ(PeerLinkConnectionState::awaitingApproval("a"), PeerLinkConnectionState::awaitingApproval("a"));
    EXPECT_NE(PeerLinkConnectionState::awaitingApproval("a"), PeerLinkConnectionState::awaitingApproval("b"));
}

} // namespace
} // namespace tessavane
