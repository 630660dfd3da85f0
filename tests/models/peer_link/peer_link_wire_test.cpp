/*
 * Checks how a received message is sorted by its four leading magic bytes and its size, and how a
 * preview body is split into frame id and image. One table drives both ways of calling
 * PeerLinkWirePayload::decode, with a message that is kept and with one that is given away, and
 * both must agree. Sizes sit exactly on each limit and one byte above it, so a shifted comparison
 * shows at once.
 */
#include "models/peer_link/peer_link_wire.h"

#include <gtest/gtest.h>
#include <string>

namespace tessavane {
namespace {

using PayloadKind = PeerLinkWirePayload::Kind;

// Builds a message of the magic followed by bodyBytes filler bytes. Limits in the table count the
// body without the magic, so a camera message at its limit is 65'540 bytes long.
PeerLinkBytes wireMessage(std::string_view magic, std::size_t bodyBytes)
{
    PeerLinkBytes message(magic.begin(), magic.end());
    message.resize(magic.size() + bodyBytes, 'x');
    return message;
}

// A case without a kind has to throw, and its carried count is then never looked at. Otherwise
// carried is the number of bytes in the payload after decoding.
struct ClassificationCase {
    const char* name;
    PeerLinkBytes message;
    std::optional<PayloadKind> kind;
    std::size_t carried = 0;
};

TEST(PeerLinkWirePayloadTest, ClassifiesByMagicAndLimit)
{
    // The magic is stripped from every kind but the chunk frame, which keeps it: 524'296 filler
    // bytes plus 4 carry 524'300, the size of the largest frame CatalogChunkFrame writes. Only
    // magic and size are judged here, so a chunk magic alone passes although it lacks the rest of
    // its header.
    const ClassificationCase cases[] = {
        {"three bytes", PeerLinkBytes{'Q', 'V', 'D'}, std::nullopt},
        {"camera magic alone", wireMessage("QVDJ", 0), PayloadKind::cameraJSON, 0},
        {"camera at limit", wireMessage("QVDJ", 65'536), PayloadKind::cameraJSON, 65'536},
        {"camera over limit", wireMessage("QVDJ", 65'537), std::nullopt},
        {"catalog at limit", wireMessage("QVDC", 65'536), PayloadKind::catalogJSON, 65'536},
        {"catalog over limit", wireMessage("QVDC", 65'537), std::nullopt},
        {"collection at limit", wireMessage("QVCL", 65'536), PayloadKind::collectionJSON, 65'536},
        {"collection over limit", wireMessage("QVCL", 65'537), std::nullopt},
        {"preview at limit", wireMessage("QVDP", 204'800), PayloadKind::previewBody, 204'800},
        {"preview over limit", wireMessage("QVDP", 204'801), std::nullopt},
        {"chunk at limit", wireMessage("QVDK", 524'296), PayloadKind::catalogChunkFrame, 524'300},
        {"chunk over limit", wireMessage("QVDK", 524'297), std::nullopt},
        {"chunk magic alone", wireMessage("QVDK", 0), PayloadKind::catalogChunkFrame, 4},
        {"case-changed magic", wireMessage("qVDJ", 10), std::nullopt},
        {"unknown magic", wireMessage("ABCD", 10), std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        if (!testCase.kind) {
            EXPECT_THROW(PeerLinkWirePayload::decode(testCase.message), PeerLinkError);
            continue;
        }
        const auto payload = PeerLinkWirePayload::decode(testCase.message);
        EXPECT_EQ(payload.kind, *testCase.kind);
        EXPECT_EQ(payload.bytes.size(), testCase.carried);
        // Handed over whole, the message decodes alike; a chunk frame keeps its storage.
        auto owned = testCase.message;
        // The address has to be taken before the move, as owned no longer holds the storage
        // afterwards.
        const auto* storage = owned.data();
        const auto taken = PeerLinkWirePayload::decode(std::move(owned));
        EXPECT_EQ(taken.kind, payload.kind);
        EXPECT_EQ(taken.bytes, payload.bytes);
        // Both sides are truth values: a chunk frame must keep its storage, which spares a copy of
        // up to half a megabyte, and every other kind must not start at the old address, where its
        // magic stood.
        EXPECT_EQ(taken.bytes.data() == storage, payload.kind == PayloadKind::catalogChunkFrame);
    }
    // The loop above leaves a refused case early, so the moving call is tried on those cases here.
    for (const auto& testCase : cases) {
        if (!testCase.kind) {
            SCOPED_TRACE(testCase.name);
            auto owned = testCase.message;
            EXPECT_THROW(PeerLinkWirePayload::decode(std::move(owned)), PeerLinkError);
        }
    }
}

TEST(PeerLinkWirePayloadTest, FailsWithMalformedMessage)
{
    try {
        PeerLinkWirePayload::decode(PeerLinkBytes{'Q', 'V'});
        FAIL();
    } catch (const PeerLinkError& error) {
        EXPECT_EQ(error.kind(), PeerLinkError::Kind::malformedMessage);
    }
}

TEST(RemotePreviewFrameCodecTest, DecodesAndEncodesTheFrameId)
{
    // The id fills the first eight bytes, highest first: 1 * 256 + 2 = 258. Whatever follows is
    // the image, here a single byte.
    const PeerLinkBytes body{0, 0, 0, 0, 0, 0, 1, 2, 0xFF};
    const auto frame = RemotePreviewFrameCodec::decode(body);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->id, 258u);
    EXPECT_EQ(frame->jpeg, PeerLinkBytes{0xFF});
    EXPECT_EQ(RemotePreviewFrameCodec::encode(258, PeerLinkBytes{0xFF}), body);
}

TEST(RemotePreviewFrameCodecTest, RefusesShortBodiesAndFrameZero)
{
    // Eight bytes of 1 form a nonzero id, so only the absent image can be the reason for refusal.
    // The next body has an image but the id zero.
    EXPECT_FALSE(RemotePreviewFrameCodec::decode(PeerLinkBytes(8, 1)));
    EXPECT_FALSE(RemotePreviewFrameCodec::decode(PeerLinkBytes{0, 0, 0, 0, 0, 0, 0, 0, 0xFF}));
}

} // namespace
} // namespace tessavane
