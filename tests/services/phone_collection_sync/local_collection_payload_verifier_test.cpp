/*
 * Stages a payload as a file, then verifies and decodes it through LocalCollectionPayloadVerifier,
 * checking both the accepted path and the refused ones. stageJSON returns a url and a receipt,
 * verify holds a file against such a receipt and yields its bytes, and decode turns a verified
 * file into a batch. The fixture keeps files "received" from a peer and files staged locally in
 * separate subfolders of one temporary directory. Refusals are read from the kind of the thrown
 * error and from the captured log.
 */
#include "foundation/checksum/checksum.h"
#include "foundation/files/atomic_file.h"
#include "models/phone_collection_sync/local_collection_sync_error.h"
#include "services/phone_collection_sync/local_collection_payload_verifier.h"
#include "support/captured_log.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Verifier = LocalCollectionPayloadVerifier;
using Kind = LocalCollectionSyncError::Kind;

bool logHolds(const testing::CapturedLog& log, std::string_view text)
{
    // Kept in a variable so that both iterators passed to any_of belong to the same sequence.
    const auto messages = log.messages();
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& message) { return message.find(text) != std::string::npos; });
}

class LocalCollectionPayloadVerifierTest : public ::testing::Test {
protected:
    std::filesystem::path received(const std::string& name, std::string_view bytes)
    {
        // Writing the same name again replaces the earlier file, which lets the refusal cases
        // reuse one file name with different bytes.
        const auto path = m_folder.path() / "incoming" / name;
        AtomicFile::replace(path, bytes);
        return path;
    }

    // Turns a throwing call into a value to compare. A call that throws nothing is recorded as a
    // failure and yields unknown; an exception of another type is not caught here and fails the
    // test through the framework.
    static Kind failureOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const LocalCollectionSyncError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "no collection sync error";
        return Kind::unknown;
    }

    std::filesystem::path staging() const { return m_folder.path() / "root"; }

    const UUID transfer = *UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");

private:
    testing::TemporaryDirectory m_folder;
};

TEST_F(LocalCollectionPayloadVerifierTest, StagingReturnsTheFilesSizeAndLowerCaseDigest)
{
    const std::string data = R"({"records":[]})";
    const auto staged = Verifier::stageJSON(data, transfer, staging());
    // The identifier was parsed from lower-case text, yet the file name carries it in upper case.
    EXPECT_EQ(staged.url, staging() / "qvd-colrec-E621E1F8-C36C-495A-93FC-0C247A3E6E5F.json");
    EXPECT_EQ(staged.receipt.byteCount, static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(staged.receipt.checksum, Checksum::sha256(data));
    EXPECT_EQ(staged.receipt.transferID, transfer);
    EXPECT_EQ(Verifier::verify(staged.url, staged.receipt).bytes(), data);

    // An empty payload is valid: it stages with a byte count of 0 and the digest of no bytes, and
    // verifies back to an empty string.
    const auto empty = Verifier::stageJSON("", UUID::random(), staging());
    EXPECT_EQ(empty.receipt.byteCount, 0);
    EXPECT_EQ(empty.receipt.checksum, Checksum::sha256(""));
    EXPECT_EQ(Verifier::verify(empty.url, empty.receipt).bytes(), "");
}

TEST_F(LocalCollectionPayloadVerifierTest, AReceivedFileMustBeTheAnnouncedOne)
{
    const std::string data = R"({"a":1})";
    const Verifier::Receipt receipt{transfer, static_cast<std::int64_t>(data.size()), Checksum::sha256(data)};
    const auto upper = "qvd-colrec-" + transfer.uuidString() + ".json";
    const auto lower = "qvd-colrec-" + transfer.lowercasedString() + ".json";
    EXPECT_EQ(Verifier::verify(received(lower, data), receipt).bytes(), data);

    // Each row departs from the accepted file in its name, bytes or receipt. Size and checksum are
    // judged separately: announcing 3 bytes for the 7 of {"a":1} is refused although the log says
    // checksum-match=true. In the "another transfer" row the bytes are wrong too, but the name is
    // what gets logged.
    const struct {
        const char* name;
        std::string file;
        std::string bytes;
        Verifier::Receipt receipt;
        const char* detail;
    } refused[] = {
        {"one byte longer", upper, data + " ", receipt, "checksum-match=false"},
        {"other content of the same size", upper, R"({"a":2})", receipt, "checksum-match=false"},
        {"announced size differs", upper, data, {transfer, 3, receipt.checksum}, "checksum-match=true"},
        {"image name", "qvd-colimg-" + transfer.uuidString() + ".bin", data, receipt, "file=nil"},
        {"another transfer", "qvd-colrec-" + UUID::random().uuidString() + ".json", data + "x", receipt,
         "transfer-id expected="},
        {"checksum not hex", upper, data, {transfer, receipt.byteCount, "zz"}, "checksum-match=false"},
    };
    for (const auto& entry : refused) {
        SCOPED_TRACE(entry.name);
        testing::CapturedLog log;
        const auto path = received(entry.file, entry.bytes);
        EXPECT_EQ(failureOf([&] { Verifier::verify(path, entry.receipt); }), Kind::checksumMismatch);
        EXPECT_TRUE(logHolds(log, "[collection.sync.failure] code=checksumMismatch")) << entry.name;
        EXPECT_TRUE(logHolds(log, entry.detail));
        // verify leaves a refused file where it is, so removing it is up to the caller.
        EXPECT_TRUE(std::filesystem::exists(path));
    }
}

TEST_F(LocalCollectionPayloadVerifierTest, AnOversizedFileIsRefusedBeforeItIsRead)
{
    const auto path = received("qvd-colrec-" + transfer.uuidString() + ".json", "");
    // Grows the empty file without writing its content. The receipt announces this same size, so
    // no size mismatch can explain the refusal; malformedMessage rather than checksumMismatch
    // shows that the limit decided.
    std::filesystem::resize_file(path, Verifier::maximumBatchBytes + 1);
    const Verifier::Receipt receipt{transfer, Verifier::maximumBatchBytes + 1, std::string(64, '0')};
    EXPECT_EQ(failureOf([&] { Verifier::verify(path, receipt); }), Kind::malformedMessage);
}

TEST_F(LocalCollectionPayloadVerifierTest, AVerifiedFileThatIsNoBatchFailsAsMalformed)
{
    // Size and digest match the receipt, so verify accepts the file; the absent batch keys come to
    // light only in decode, which also leaves the file in place.
    const std::string data = R"({"protocolVersion":1})";
    const auto staged = Verifier::stageJSON(data, transfer, staging());
    const auto file = Verifier::verify(staged.url, staged.receipt);
    testing::CapturedLog log;
    EXPECT_EQ(failureOf([&] { Verifier::decode(file); }), Kind::malformedMessage);
    EXPECT_TRUE(logHolds(log, "[collection.sync.failure] code=malformedMessage detail=Missing key"));
    EXPECT_TRUE(std::filesystem::exists(staged.url));
}

} // namespace
} // namespace tessavane
