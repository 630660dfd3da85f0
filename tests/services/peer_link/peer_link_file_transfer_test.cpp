/*
 * Sends files over a real loopback link and checks what both ends make of them: outcome, received
 * file, checksum, log lines, progress and leftover copies. Some tests join two full endpoints;
 * others let the test play the desktop by hand, so it can cut a file short or hold back a receipt.
 * Sends start on the sending endpoint's executor and report through a callback, which the tests
 * then await with `waitUntil`. Because the two ends run on separate threads, whatever the far side
 * records or logs is mostly waited for too, not read straight after the sender's outcome.
 */
#include "foundation/checksum/checksum.h"
#include "foundation/checksum/trailing_file_sha256.h"
#include "models/catalog_transfer/catalog_sync_protocol.h"
#include "peer_link_transport_fixtures.h"
#include "services/peer_link/catalog_peer_event_handling.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <time.h>

namespace tessavane {
namespace {

using testing::ConnectedEndpoints;
using testing::isEmptyOrMissing;
using testing::logged;
using testing::TrustedPhoneFixture;
using namespace std::chrono_literals;

// The receiver hashes a collection file from its chunks as they are stored, small ones itself and bigger ones beside
// the connection: a whole file is logged with the checksum of every byte; one that ends short is refused, kept
// nowhere and logged with no checksum.

TEST_F(TrustedPhoneFixture, ACollectionFileIsHashedAsItArrivesAndOneCutShortIsRefused)
{
    // `bytes` is the size announced, `sent` what really goes out, `chunk` the most one frame
    // carries. 300'000 bytes in steps of 131'072 make three chunks, the last of 37'856; 1'300'000
    // make ten. The last two cases stop at 200'000 and 1'000'000 bytes, so they end short at both
    // a smaller and a bigger size.
    const struct {
        std::size_t bytes;
        std::size_t sent;
        std::size_t chunk;
    } cases[] = {{0, 0, 1},
                 {100'000, 100'000, 100'000},
                 {300'000, 300'000, 131'072},
                 {1'300'000, 1'300'000, 131'072},
                 {300'000, 200'000, 131'072},
                 {1'300'000, 1'000'000, 131'072}};
    auto link = connectedDesktop();
    ASSERT_TRUE(link);
    std::uint32_t resource = 0;
    for (const auto& [bytes, sent, chunk] : cases) {
        SCOPED_TRACE(std::to_string(bytes) + " bytes, " + std::to_string(sent) + " sent");
        testing::CapturedLog log;
        std::string contents(sent, '\0');
        for (std::size_t index = 0; index < sent; ++index) {
            // Varied bytes instead of one repeated value. Only the low eight bits survive the
            // cast: index 1 gives 7919 >> 5 = 247, and index 2 gives 494, kept as 238.
            contents[index] = static_cast<char>((index * 7919) >> 5);
        }
        const auto transfer = UUID::random();
        // Announces `bytes`, not `sent`; that difference is what lets the receiver tell a short
        // file. Each case takes a fresh resource number, 1 to 6, on the same link.
        link->sendControl(PeerLinkControl::open(++resource, "qvd-colimg-" + transfer.uuidString() + ".bin",
                                                static_cast<std::int64_t>(bytes)),
                          PeerLinkChannel::resource);
        // With nothing to send the loop does not run, so the empty file is just an open followed
        // by an end.
        for (std::size_t offset = 0; offset < sent; offset += chunk) {
            PeerLinkBytes body;
            // The header names the resource and the chunk's offset in the file, so the third chunk
            // of 300'000 bytes goes out with offset 262'144.
            PeerLinkFraming::appendChunkHeader(body, {resource, offset});
            const auto part = std::string_view(contents).substr(offset, chunk);
            body.insert(body.end(), part.begin(), part.end());
            link->sendFrame(PeerLinkChannel::chunk, body);
        }
        // Sent for short files as well: the receiver is told the file is over and has to find the
        // missing bytes itself.
        link->sendControl(PeerLinkControl::ofResource(PeerLinkControl::Type::end, resource), PeerLinkChannel::resource);
        const auto receipt = link->readControl(10s);
        ASSERT_TRUE(receipt);
        EXPECT_EQ(receipt->resource, resource);
        const bool whole = sent == bytes;
        EXPECT_EQ(receipt->ok, whole);
        const auto received = "collection_sync_resource_received transfer=" + transfer.uuidString();
        if (whole) {
            const auto checksum = Checksum::sha256(contents);
            // The receipt comes to this thread over the link while the handler records on the
            // phone's side, so the record may not be there yet when the receipt is read.
            EXPECT_TRUE(phone.waitUntil(
                [&] {
                    const auto files = phone.collection().files();
                    return std::any_of(files.begin(), files.end(), [&](const auto& file) {
                        return file.transferID == transfer && file.sha256 == checksum;
                    });
                },
                10s));
            EXPECT_TRUE(phone.waitUntil(
                [&] {
                    // The log carries only the first 16 hex digits of the checksum, while the
                    // handler's record above is compared in full.
                    return logged(log, received + " name=qvd-colimg-" + transfer.uuidString() + ".bin bytes=" +
                                           std::to_string(bytes) + " checksum=" + checksum.substr(0, 16));
                },
                10s));
        } else {
            EXPECT_TRUE(phone.waitUntil(
                [&] {
                    const auto failures = phone.collection().failures();
                    return std::find(failures.begin(), failures.end(), transfer) != failures.end();
                },
                10s));
            // Looks for the start of the line alone, so a line for this transfer would count
            // whatever name, size or checksum followed.
            EXPECT_FALSE(logged(log, received));
        }
        // Holds after a whole file as well as a refused one, so neither case can leave something
        // behind for the next.
        EXPECT_TRUE(isEmptyOrMissing(phone.temporaryFolder() / "PeerLinkIncoming"));
    }
    // All six cases shared this link; a refused file must not cost the connection.
    EXPECT_TRUE(linkStillCarries(*link));
}

// The sender takes the checksum while it stages the copy, the receiver while the chunks come in; both log the checksum
// of the whole file, whether it came in one chunk or several.
TEST(PeerLinkCollectionFileTest, FilesArriveWholeAndBothSidesLogTheWholeFilesChecksum)
{
    ConnectedEndpoints link;
    struct Case {
        std::size_t bytes;
        std::string extension;
        std::string prefix;
    };
    // The name sent depends on the extension: images go out under one prefix, JSON under the
    // other, and `.JSON` must be matched without regard to case. The sizes take in an empty file
    // and ones up to 1'500'000 bytes.
    for (const auto& [bytes, extension, prefix] :
         {Case{0, ".png", "qvd-colimg-"}, Case{100'000, ".png", "qvd-colimg-"}, Case{400'000, ".png", "qvd-colimg-"},
          Case{1'500'000, ".png", "qvd-colimg-"}, Case{0, ".json", "qvd-colrec-"},
          Case{100'000, ".JSON", "qvd-colrec-"}, Case{1'500'000, ".json", "qvd-colrec-"}}) {
        SCOPED_TRACE(std::to_string(bytes) + extension);
        std::string contents(bytes, '\0');
        for (std::size_t index = 0; index < bytes; ++index) {
            contents[index] = static_cast<char>((index * 7919) >> 5);
        }
        const auto file = link.phone->storage() / ("file-" + std::to_string(bytes) + extension);
        testing::writeFile(file, contents);
        const auto checksum = Checksum::sha256(contents);
        testing::CapturedLog log;
        // Three states in one: no value while the send is running, a null pointer once it has
        // succeeded, and an exception once it has failed. That is why the wait asks `has_value()`
        // and the check after it looks at the pointer inside.
        std::optional<std::exception_ptr> outcome;
        const auto transfer = UUID::random();
        // The transport belongs to the phone's executor, so the send is started there. `call`
        // returns once it has been started, not once it is done.
        link.phone->call([&] {
            link.phone->transport().sendCollectionFile(file, transfer,
                                                       [&](std::exception_ptr error) { outcome = error; });
        });
        ASSERT_TRUE(link.phone->waitUntil([&] { return outcome.has_value(); }, 10s));
        EXPECT_FALSE(*outcome);
        ASSERT_TRUE(link.desktop.waitUntil(
            [&] {
                const auto files = link.desktop.collection().files();
                return std::any_of(files.begin(), files.end(), [&](const auto& received) {
                    return received.transferID == transfer && received.sha256 == checksum;
                });
            },
            10s));
        // Matches the start and the end of a line and leaves the middle open, so the same check
        // serves both sides. For the 400'000-byte image a line has to end in ` bytes=400000
        // checksum=` and the 16 digits.
        const auto logs = [&](const std::string& start) {
            const auto messages = log.messages();
            return std::any_of(messages.begin(), messages.end(), [&](const std::string& message) {
                return message.starts_with(start) &&
                       message.ends_with(" bytes=" + std::to_string(bytes) + " checksum=" + checksum.substr(0, 16));
            });
        };
        // The sender's line must be there by the time its outcome is, so it is checked without
        // waiting; the receiver's line comes in its own time.
        EXPECT_TRUE(logs("collection_sync_resource_send name=" + prefix + transfer.uuidString()));
        EXPECT_TRUE(link.desktop.waitUntil(
            [&] { return logs("collection_sync_resource_received transfer=" + transfer.uuidString()); }, 10s));
        // The staged copy has to be gone by the time the outcome has been seen.
        EXPECT_TRUE(isEmptyOrMissing(link.phone->temporaryFolder() / "CollectionSyncOutgoing"));
    }
}

// A file that cannot be copied for sending fails its send with the copy's error; nothing goes out and no copy stays.
TEST(PeerLinkCollectionFileTest, AFileThatCannotBeCopiedFailsItsSendAndLeavesNoCopy)
{
    ConnectedEndpoints link;
    std::optional<std::exception_ptr> outcome;
    link.phone->call([&] {
        // Nothing ever writes `missing.png`. The failure is still expected through the callback
        // and not as an exception thrown out of the call.
        link.phone->transport().sendCollectionFile(link.phone->storage() / "missing.png", UUID::random(),
                                                   [&](std::exception_ptr error) { outcome = error; });
    });
    ASSERT_TRUE(link.phone->waitUntil([&] { return outcome.has_value(); }, 10s));
    ASSERT_TRUE(*outcome);
    EXPECT_THROW(std::rethrow_exception(*outcome), std::filesystem::filesystem_error);
    EXPECT_TRUE(isEmptyOrMissing(link.phone->temporaryFolder() / "CollectionSyncOutgoing"));
    EXPECT_TRUE(link.desktop.call([&] { return link.desktop.collection().files().empty(); }));
    // The failed copy concerns that one send; the peer stays connected.
    EXPECT_TRUE(link.phone->call([&] { return link.phone->transport().hasActivePeer(); }));
}

// Images sent one after the other, each from the outcome of the one before, as a sync sends them: one whose file is
// gone fails alone with the copy's error, and every other still gets its own receipt, file and checksum lines.
TEST(PeerLinkCollectionFileTest, EachImageOfAChainHasItsOwnOutcomeWhenOneCannotBeCopied)
{
    ConnectedEndpoints link;
    testing::CapturedLog log;
    struct Sent {
        std::filesystem::path file;
        std::string checksum;
        UUID transfer = UUID::random();
        std::optional<std::exception_ptr> outcome;
    };
    std::vector<Sent> chain(5);
    for (std::size_t index = 0; index < chain.size(); ++index) {
        chain[index].file = link.phone->storage() / ("chained-" + std::to_string(index) + ".png");
        // Files 1 and 4 are never written. The first shows that the chain goes on past a failure,
        // the second that it can end on one. Their checksum stays empty, which later marks them as
        // the sends that must fail.
        if (index == 1 || index == 4) {
            continue;
        }
        // Size and letter both follow the index, so no two files share a checksum: file 0 is
        // 150'000 times `a`, file 2 is 170'000 times `c`, file 3 is 180'000 times `d`.
        std::string contents(150'000 + index * 10'000, static_cast<char>('a' + index));
        testing::writeFile(chain[index].file, contents);
        chain[index].checksum = Checksum::sha256(contents);
    }
    // A named `std::function`, because the callback has to call it again for the next file. It
    // lives in the test's scope since those callbacks run long after the first call has returned.
    std::function<void(std::size_t)> sendFrom = [&](std::size_t index) {
        if (index == chain.size()) {
            return;
        }
        // `index` is captured by value: it is a parameter of this call and is gone by the time the
        // outcome arrives. The rest is captured by reference and outlives the chain.
        link.phone->transport().sendCollectionFile(chain[index].file, chain[index].transfer,
                                                   [&, index](std::exception_ptr error) {
                                                       chain[index].outcome = error;
                                                       sendFrom(index + 1);
                                                   });
    };
    link.phone->call([&] { sendFrom(0); });
    // Waiting for the last outcome covers them all, since each send starts only from the outcome
    // before it.
    ASSERT_TRUE(link.phone->waitUntil([&] { return chain.back().outcome.has_value(); }, 10s));
    for (const auto& sent : chain) {
        SCOPED_TRACE(sent.file.filename().string());
        ASSERT_TRUE(sent.outcome.has_value());
        const auto sendLine = "collection_sync_resource_send name=qvd-colimg-" + sent.transfer.uuidString();
        if (sent.checksum.empty()) {
            EXPECT_THROW(std::rethrow_exception(*sent.outcome), std::filesystem::filesystem_error);
            // No send line either: the copy failed before there was anything to announce.
            EXPECT_FALSE(logged(log, sendLine));
            continue;
        }
        EXPECT_FALSE(*sent.outcome);
        EXPECT_TRUE(logged(log, sendLine));
        EXPECT_TRUE(link.desktop.waitUntil(
            [&] {
                const auto files = link.desktop.collection().files();
                // Exactly one, so a file delivered twice fails here just as a missing one does.
                return std::count_if(files.begin(), files.end(), [&](const auto& received) {
                           return received.transferID == sent.transfer && received.sha256 == sent.checksum;
                       }) == 1;
            },
            10s));
        EXPECT_TRUE(link.desktop.waitUntil(
            [&] {
                // The received name ends in `.bin` although the file on disk is a `.png`; the
                // original extension does not travel with the name.
                return logged(log, "collection_sync_resource_received transfer=" + sent.transfer.uuidString() +
                                       " name=qvd-colimg-" + sent.transfer.uuidString() +
                                       ".bin bytes=" + std::to_string(std::filesystem::file_size(sent.file)) +
                                       " checksum=" + sent.checksum.substr(0, 16));
            },
            10s));
    }
    // Five in the chain less the two that were never written. The total also catches a file that
    // belongs to none of the transfers.
    EXPECT_EQ(link.desktop.call([&] { return link.desktop.collection().files().size(); }), 3U);
    EXPECT_TRUE(isEmptyOrMissing(link.phone->temporaryFolder() / "CollectionSyncOutgoing"));
}

// Each collection file sent in a chain reports its progress from none of its bytes to all of them, the last sample
// after its outcome and before the next file's first. (Events reach the executor one per turn, so a first sample may
// still be on its way when a small file's outcome runs.)
TEST(PeerLinkCollectionFileTest, EachFileOfAChainReportsItsProgressFromNothingToWholeAroundItsOutcome)
{
    struct Step {
        UUID transfer;
        std::optional<double> fraction; // None for the outcome.
        std::int64_t bytes = 0;
        std::int64_t total = 0;
    };
    // Samples and outcomes go into this one vector, both on the phone's executor, so an entry's
    // index tells when it ran compared with the others.
    std::vector<Step> steps;
    // After `steps`, so the link is gone before what its events are recorded in.
    ConnectedEndpoints link;
    link.phone->call([&] {
        link.phone->transport().events().consume([&](PeerLinkTransportEvent& event) {
            // Other transport events are passed over; only progress samples matter here.
            if (const auto* sample = std::get_if<PeerLinkTransportEvents::CollectionFileProgress>(&event)) {
                steps.push_back({sample->transferID, sample->fraction, sample->bytesTransferred, sample->bytesTotal});
            }
        });
    });
    struct Sent {
        std::filesystem::path file;
        std::int64_t bytes;
        UUID transfer = UUID::random();
        bool ended = false;
    };
    std::vector<Sent> chain;
    // The empty file is among them because it has no bytes to measure progress by, yet must still
    // report 0.0 and then 1.0.
    for (const auto& [name, bytes] : std::initializer_list<std::pair<const char*, std::int64_t>>{
             {"batch.json", 150'000}, {"small.png", 100'000}, {"empty.png", 0}, {"chunks.png", 400'000}}) {
        chain.push_back({link.phone->storage() / name, bytes});
        testing::writeFile(chain.back().file, std::string(static_cast<std::size_t>(bytes), 'p'));
    }
    std::function<void(std::size_t)> sendFrom = [&](std::size_t index) {
        if (index == chain.size()) {
            return;
        }
        link.phone->transport().sendCollectionFile(chain[index].file, chain[index].transfer,
                                                   [&, index](std::exception_ptr error) {
                                                       EXPECT_FALSE(error);
                                                       chain[index].ended = true;
                                                       // Recorded before the next send starts, so this
                                                       // outcome comes ahead of anything the next file
                                                       // reports.
                                                       steps.push_back({chain[index].transfer, std::nullopt});
                                                       sendFrom(index + 1);
                                                   });
    };
    link.phone->call([&] { sendFrom(0); });
    // The outcome alone is not enough to wait for, because the last sample is expected after it;
    // stopping at `ended` could miss that sample.
    ASSERT_TRUE(link.phone->waitUntil(
        [&] {
            return chain.back().ended && std::any_of(steps.begin(), steps.end(), [&](const Step& step) {
                       return step.transfer == chain.back().transfer && step.fraction == 1.0;
                   });
        },
        10s));
    // Copied on the executor, so events that come later cannot change the vector while it is
    // examined here.
    const auto recorded = link.phone->call([&] { return steps; });
    std::size_t previousLast = 0;
    for (const auto& sent : chain) {
        SCOPED_TRACE(sent.file.filename().string());
        // Indexes into `recorded` for this transfer, outcome included; `samples` below leaves the
        // outcome out. If a file is recorded as 0.0, outcome, 1.0 at places 0, 1 and 2, `mine` is
        // 0, 1, 2 and `samples` is 0, 2.
        std::vector<std::size_t> mine;
        for (std::size_t index = 0; index < recorded.size(); ++index) {
            if (recorded[index].transfer == sent.transfer) {
                mine.push_back(index);
            }
        }
        std::vector<std::size_t> samples;
        std::copy_if(mine.begin(), mine.end(), std::back_inserter(samples),
                     [&](std::size_t index) { return recorded[index].fraction.has_value(); });
        // One sample for the start and one for the end at the least, even for a file without
        // bytes. This also makes `front()` and `back()` below valid.
        ASSERT_GE(samples.size(), 2U);
        ASSERT_EQ(mine.size(), samples.size() + 1) << "one outcome";
        const auto& first = recorded[samples.front()];
        const auto& last = recorded[samples.back()];
        EXPECT_EQ(first.fraction, 0.0);
        EXPECT_EQ(first.bytes, 0);
        EXPECT_EQ(first.total, sent.bytes);
        EXPECT_EQ(last.fraction, 1.0);
        EXPECT_EQ(last.bytes, sent.bytes);
        EXPECT_EQ(last.total, sent.bytes);
        // The last entry of all being a sample means the outcome lies before it. In the example
        // above both sides are 2.
        EXPECT_EQ(samples.back(), mine.back()) << "the last sample comes after the outcome";
        // The first file has nothing before it, and its first sample may well sit at index 0,
        // which is not greater than the initial `previousLast`.
        if (&sent != &chain.front()) {
            EXPECT_GT(samples.front(), previousLast);
        }
        previousLast = mine.back();
    }
}

// CPU time of all threads in the process together, so a busy wait at either end of the link shows
// up. Only the difference between two readings is of use.
std::chrono::nanoseconds processCPUTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Right after a file's receipt both connections expect the next file within microseconds and poll for it: the link's
// end in that moment still ends the next send, and a link left idle after the chain takes no CPU.
TEST(PeerLinkCollectionFileTest, TheWaitAfterAFileStillEndsForTheLinksEndAndAnIdleLinkTakesNoCPU)
{
    enum class Ending { disconnect, idle };
    for (const auto ending : {Ending::disconnect, Ending::idle}) {
        SCOPED_TRACE(static_cast<int>(ending));
        ConnectedEndpoints link;
        const auto file = link.phone->storage() / "image.png";
        testing::writeFile(file, std::string(100'000, 'i'));
        std::optional<std::exception_ptr> first;
        std::optional<std::exception_ptr> second;
        // The second send and the disconnect both happen inside the first file's outcome, in one
        // turn of the executor. Doing them from the test's thread would let the moment right after
        // the receipt pass.
        link.phone->call([&] {
            link.phone->transport().sendCollectionFile(file, UUID::random(), [&](std::exception_ptr error) {
                first = error;
                if (ending == Ending::idle) {
                    return;
                }
                link.phone->transport().sendCollectionFile(file, UUID::random(),
                                                           [&](std::exception_ptr error) { second = error; });
                link.phone->transport().disconnect();
            });
        });
        ASSERT_TRUE(link.phone->waitUntil([&] { return first.has_value(); }, 10s));
        EXPECT_FALSE(*first);
        if (ending == Ending::idle) {
            // A spinning wait would take a whole core; the window is long enough that the last file's own
            // bookkeeping on a loaded machine stays well under the bound.
            const auto before = processCPUTime();
            std::this_thread::sleep_for(500ms);
            // One thread polling through the whole window would add about 500 ms, well over the
            // bound.
            EXPECT_LT(processCPUTime() - before, 200ms);
            continue;
        }
        // A closing link still writes what it was handed, so a small file may go whole before the close.
        ASSERT_TRUE(link.phone->waitUntil([&] { return second.has_value(); }, 10s));
        // The desktop has to notice the end as well, not just the side that asked for it.
        EXPECT_TRUE(link.desktop.waitUntil([&] { return !link.desktop.session().isConnected(); }, 10s));
    }
}

// The same moment for a cancel: the desktop here is the test's, which answers the first file at once and the next one
// never, so that send is still on its way when the cancel lands however the threads are scheduled.
TEST_F(TrustedPhoneFixture, ACancelRightAfterAFilesReceiptEndsTheNextSendAndKeepsTheLink)
{
    auto link = connectedDesktop();
    ASSERT_TRUE(link);
    const auto file = phone.storage() / "image.png";
    testing::writeFile(file, std::string(100'000, 'i'));
    std::optional<std::exception_ptr> first;
    std::optional<std::exception_ptr> second;
    phone.call([&] {
        // The next send and the cancel follow within the first file's outcome, so the cancel
        // arrives while the link is still in its wait for another file.
        phone.transport().sendCollectionFile(file, UUID::random(), [&](std::exception_ptr error) {
            first = error;
            phone.transport().sendCollectionFile(file, UUID::random(),
                                                 [&](std::exception_ptr error) { second = error; });
            phone.transport().cancelCollectionFileTransfer();
        });
    });
    // Skips whatever control messages come before the first file's end. A read that gives nothing
    // also stops the loop, and the assertion after it then fails the test.
    std::optional<PeerLinkControl> ended;
    do {
        ended = link->readControl(10s);
    } while (ended && ended->type != PeerLinkControl::Type::end);
    ASSERT_TRUE(ended);
    // The only receipt this desktop gives. It carries the resource number from the end message and
    // completes the first send, whose callback starts the second.
    link->sendControl(PeerLinkControl::done(ended->resource, true), PeerLinkChannel::resource);

    ASSERT_TRUE(phone.waitUntil([&] { return second.has_value(); }, 10s));
    // A null pointer for the file that got its receipt, an exception for the one that was
    // cancelled.
    EXPECT_FALSE(*first);
    EXPECT_TRUE(*second);
    // Unlike the disconnect in the test before, a cancel ends the transfer alone and leaves the
    // session up.
    EXPECT_TRUE(phone.call([&] { return phone.session().isConnected(); }));
    EXPECT_TRUE(linkStillCarries(*link));
}

// Four files open at once interleave their chunks on the way; each still arrives once, whole, and is logged with its
// own checksum on both sides.
TEST(PeerLinkCollectionFileTest, FilesSentTogetherArriveOnceEachWithTheirOwnChecksum)
{
    ConnectedEndpoints link;
    testing::CapturedLog log;
    struct Sent {
        UUID transfer = UUID::random();
        std::string checksum;
        std::optional<std::exception_ptr> outcome;
    };
    std::vector<Sent> sent(4);
    for (std::size_t index = 0; index < sent.size(); ++index) {
        // Length and pattern both depend on the index, so the checksums differ: at position 3 the
        // first file holds 9 >> 3 = 1 and the fourth 18 >> 3 = 2. A file credited to the wrong
        // transfer would not match.
        std::string contents(300'000 + index * 1'000, '\0');
        for (std::size_t at = 0; at < contents.size(); ++at) {
            contents[at] = static_cast<char>((at * (index + 3)) >> 3);
        }
        sent[index].checksum = Checksum::sha256(contents);
        const auto file = link.phone->storage() / ("together-" + std::to_string(index) + ".png");
        testing::writeFile(file, contents);
        // The loop goes on as soon as a send has been started and does not wait for its outcome,
        // which is what lets the four overlap.
        link.phone->call([&, index, file] {
            link.phone->transport().sendCollectionFile(
                file, sent[index].transfer, [&, index](std::exception_ptr error) { sent[index].outcome = error; });
        });
    }
    ASSERT_TRUE(link.phone->waitUntil(
        [&] { return std::all_of(sent.begin(), sent.end(), [](const Sent& one) { return one.outcome.has_value(); }); },
        10s));
    // Counts matching lines, where the helper of the same name used in other tests only tells
    // whether there is one. A line logged twice is an error here.
    const auto logged = [&](const std::string& start, const std::string& checksum) {
        const auto messages = log.messages();
        return std::count_if(messages.begin(), messages.end(), [&](const std::string& message) {
            return message.starts_with(start) && message.ends_with(" checksum=" + checksum.substr(0, 16));
        });
    };
    for (const auto& one : sent) {
        EXPECT_FALSE(*one.outcome);
        EXPECT_EQ(logged("collection_sync_resource_send name=qvd-colimg-" + one.transfer.uuidString(), one.checksum),
                  1);
        EXPECT_TRUE(link.desktop.waitUntil(
            [&] {
                return logged("collection_sync_resource_received transfer=" + one.transfer.uuidString(),
                              one.checksum) == 1;
            },
            10s));
    }
    const auto files = link.desktop.collection().files();
    for (const auto& one : sent) {
        EXPECT_EQ(std::count_if(files.begin(), files.end(),
                                [&](const auto& received) {
                                    return received.transferID == one.transfer && received.sha256 == one.checksum;
                                }),
                  1);
    }
    // With one match for each transfer above, an equal total means nothing else was delivered.
    EXPECT_EQ(files.size(), sent.size());
}

// What the link hands a catalog receiver: each file with the SHA-256 taken while it arrived.
class RecordingCatalogHandler final : public CatalogPeerEventHandling {
public:
    struct ReceivedFile {
        std::filesystem::path path;
        std::string streamedChecksum;
    };

    void handlePeerConnected() override {}
    void handlePeerDisconnected() override {}
    void handleCatalogMessage(const CatalogSyncEnvelope&) override {}
    void handleCatalogChunk(const CatalogChunkView&) override {}
    void handleCatalogFile(const UUID&, const std::filesystem::path& fileURL,
                           std::shared_ptr<Checksum::TrailingFileSHA256> checksum) override
    {
        // The digest is asked for at the size the file has on disk. An empty string is recorded
        // when no checksum came along or it has no digest for that size, and the comparison with
        // the real one then fails.
        const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(fileURL));
        files.push_back({fileURL, checksum ? checksum->hexDigest(bytes).value_or("") : std::string()});
    }
    void handleCatalogFileProgress(const UUID&, double, std::int64_t, std::int64_t) override {}
    void handleCatalogFileFailed(const UUID&) override {}

    // Touched only on the receiving endpoint's executor.
    std::vector<ReceivedFile> files;
};

// Goes the other way from the collection tests: the desktop sends and the phone receives. The
// checksum handed over with the file is held against one computed from the original contents, and
// the stored bytes are compared separately, so a correct digest cannot hide a badly written file.
TEST(PeerLinkCatalogFileTest, ACatalogFileArrivesWithTheChecksumOfEveryByteTakenAsItCame)
{
    ConnectedEndpoints link;
    auto handler = std::make_shared<RecordingCatalogHandler>();
    // Set on the phone's executor, as the session may only be touched there, and before the send
    // so the file finds a receiver.
    link.phone->call([&] { link.phone->session().setCatalogHandler(handler); });
    // Several link chunks and several blocks of the hash, the last one short.
    std::string contents(2'500'000, '\0');
    for (std::size_t index = 0; index < contents.size(); ++index) {
        contents[index] = static_cast<char>((index * 7919) >> 5);
    }
    const auto file = link.desktop.storage() / "catalog-snapshot.sqlite";
    testing::writeFile(file, contents);
    std::optional<std::exception_ptr> outcome;
    link.desktop.call([&] {
        link.desktop.transport().sendCatalogFile(file, UUID::random(),
                                                 [&](std::exception_ptr error) { outcome = error; });
    });
    ASSERT_TRUE(link.desktop.waitUntil([&] { return outcome.has_value(); }, 10s));
    EXPECT_FALSE(*outcome);
    ASSERT_TRUE(link.phone->waitUntil([&] { return !handler->files.empty(); }, 10s));
    // This handler has no lock, so its record is copied out on the executor that writes it.
    const auto received = link.phone->call([&] { return handler->files.front(); });
    EXPECT_EQ(received.streamedChecksum, Checksum::sha256(contents));
    EXPECT_EQ(testing::readFile(received.path), contents);
    // Detached on the same executor before the test lets go of its own reference.
    link.phone->call([&] { link.phone->session().setCatalogHandler(nullptr); });
}

} // namespace
} // namespace tessavane
