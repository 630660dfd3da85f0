#include "services/peer_link/peer_outgoing_resources.h"

#include "services/peer_link/peer_link_event_stream.h"
#include "services/peer_link/peer_transfer_io.h"

#include <algorithm>

namespace tessavane {
namespace {

namespace Events = PeerLinkTransportEvents;

constexpr std::size_t resourceChunkBytes = 128 * 1024;
constexpr auto outgoingProgressInterval = std::chrono::milliseconds(150);

} // namespace

// A resource being sent: its file, how far the chunks have gone, whether its end went out.
struct PeerOutgoingResources::Outgoing {
    std::uint32_t resource = 0;
    std::shared_ptr<PeerOutgoingSend> send;
    PeerFileDescriptor file;
    std::int64_t offset = 0;
    bool opened = false;
    bool ended = false;
    std::chrono::steady_clock::time_point lastProgress{};
};

PeerOutgoingResources::PeerOutgoingResources(PeerLinkEventStream* events)
    : m_events(events)
{
}

PeerOutgoingResources::~PeerOutgoingResources() = default;

void PeerOutgoingResources::add(std::shared_ptr<PeerOutgoingSend> send)
{
    if (send->isFinished()) {
        return;
    }
    auto outgoing = std::make_unique<Outgoing>();
    outgoing->file = send->openFile();
    if (!outgoing->file.isOpen()) {
        send->finish(PeerTransferIO::transferFailed());
        return;
    }
    outgoing->resource = m_nextResource++;
    outgoing->send = std::move(send);
    m_outgoing.emplace(outgoing->resource, std::move(outgoing));
}

void PeerOutgoingResources::finish(std::uint32_t resource, bool delivered)
{
    const auto found = m_outgoing.find(resource);
    if (found == m_outgoing.end()) {
        return;
    }
    auto outgoing = std::move(found->second);
    m_outgoing.erase(found);
    const bool lastSample = delivered && outgoing->send->reportsProgress() && !outgoing->send->isFinished();
    const auto size = outgoing->send->size();
    // The first sample goes just ahead of the outcome, so the executor is woken once for both rather than once more
    // while the file is on its way.
    outgoing->send->markStarted();
    if (lastSample && outgoing->send->kind() == PeerResourceKind::catalogSnapshot) {
        auto last =
            PeerTransferIO::progressEvent<Events::CatalogFileProgress>(outgoing->send->transferID(), size, size);
        last.fraction = 1.0;
        m_events->push(last);
    }
    outgoing->send->finish(delivered ? nullptr : PeerTransferIO::transferFailed());
    // A collection send's outcome goes first and its last sample only once the thread is about to wait, so the
    // sender's next file need not wait for a turn of the executor that only delivers this sample.
    if (lastSample && outgoing->send->kind() != PeerResourceKind::catalogSnapshot) {
        auto last =
            PeerTransferIO::progressEvent<Events::CollectionFileProgress>(outgoing->send->transferID(), size, size);
        last.fraction = 1.0;
        m_beforeWait.push_back([this, last] { m_events->push(last); });
    }
    m_endedFiles.push_back(std::move(outgoing->file));
}

void PeerOutgoingResources::reportProgress(Outgoing& outgoing, bool force)
{
    const auto& send = *outgoing.send;
    if (!send.reportsProgress() || send.isFinished()) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - outgoing.lastProgress < outgoingProgressInterval) {
        return;
    }
    outgoing.lastProgress = now;
    outgoing.send->markStarted();
    m_events->push(send.progress());
}

bool PeerOutgoingResources::appendNext(PeerOutputBytes& output, AfterWrite& afterWrite)
{
    // Round robin over the resources still sending chunks, or finished and needing their cancel sent.
    std::vector<std::uint32_t> ready;
    for (const auto& [number, outgoing] : m_outgoing) {
        if (!outgoing->ended || outgoing->send->isFinished()) {
            ready.push_back(number);
        }
    }
    if (ready.empty()) {
        return false;
    }
    const auto next = std::upper_bound(ready.begin(), ready.end(), m_roundRobin);
    m_roundRobin = next == ready.end() ? ready.front() : *next;
    appendFrames(*m_outgoing.at(m_roundRobin), output, afterWrite);
    return true;
}

void PeerOutgoingResources::appendFrames(Outgoing& outgoing, PeerOutputBytes& output, AfterWrite& afterWrite)
{
    auto& send = *outgoing.send;
    const auto append = [&output](const PeerLinkControl& control) {
        PeerOutputFrames::appendControl(output, control, PeerLinkChannel::resource);
    };
    // Cancelled, or given up on while waiting for its receipt: the receiver drops what it has. Once its end is out the
    // receiver has it whole and forgets its number, so a cancel then would name a resource it no longer knows; its
    // receipt is passed over instead.
    if (send.isFinished()) {
        if (outgoing.opened && !outgoing.ended) {
            send.markStarted();
            append(PeerLinkControl::ofResource(PeerLinkControl::Type::cancel, outgoing.resource));
        }
        m_outgoing.erase(outgoing.resource);
        return;
    }
    if (!outgoing.opened) {
        append(PeerLinkControl::open(outgoing.resource, send.name(), send.size()));
        outgoing.opened = true;
        // Its first sample was taken when it was handed off, or is taken just ahead of its next report.
        outgoing.lastProgress = std::chrono::steady_clock::now();
    }
    if (outgoing.offset < send.size()) {
        const auto take =
            static_cast<std::size_t>(std::min<std::int64_t>(resourceChunkBytes, send.size() - outgoing.offset));
        PeerLinkFraming::appendHeader(output, PeerLinkChannel::chunk, PeerLinkFraming::chunkHeaderSize + take);
        PeerLinkFraming::appendChunkHeader(output, {outgoing.resource, static_cast<std::uint64_t>(outgoing.offset)});
        const auto start = output.size();
        output.resize(start + take);
        if (!PeerTransferIO::readAt(outgoing.file.get(), output.data() + start, take, outgoing.offset)) {
            // The file shrank or went away under us.
            output.resize(start - PeerLinkFraming::chunkHeaderSize - PeerLinkFraming::headerSize);
            send.finish(PeerTransferIO::transferFailed());
            append(PeerLinkControl::ofResource(PeerLinkControl::Type::cancel, outgoing.resource));
            m_outgoing.erase(outgoing.resource);
            return;
        }
        outgoing.offset += static_cast<std::int64_t>(take);
        const auto number = outgoing.resource;
        afterWrite.push_back([this, number, take](bool written) {
            const auto found = m_outgoing.find(number);
            if (written && found != m_outgoing.end()) {
                found->second->send->addSent(static_cast<std::int64_t>(take));
                reportProgress(*found->second, false);
            }
        });
    }
    if (outgoing.offset >= send.size() && !outgoing.ended) {
        append(PeerLinkControl::ofResource(PeerLinkControl::Type::end, outgoing.resource));
        outgoing.ended = true;
    }
}

void PeerOutgoingResources::failAll()
{
    for (auto& [number, outgoing] : m_outgoing) {
        outgoing->send->markStarted();
        outgoing->send->finish(PeerTransferIO::transferFailed());
    }
    m_outgoing.clear();
}

void PeerOutgoingResources::reportBeforeWait()
{
    for (const auto& report : std::exchange(m_beforeWait, {})) {
        report();
    }
}

bool PeerOutgoingResources::awaitsReceipt() const
{
    return std::any_of(m_outgoing.begin(), m_outgoing.end(), [](const auto& entry) { return entry.second->ended; });
}

void PeerOutgoingResources::discardWaiting()
{
    m_endedFiles.clear();
    m_beforeWait.clear();
}

} // namespace tessavane
