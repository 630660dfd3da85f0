#include "foundation/files/volume_space.h"
#include "foundation/json/json_coding.h"
#include "models/catalog_sync/catalog_sync_protocol.h"
#include "models/peer_link/peer_link_wire.h"
#include "services/peer_link/peer_checksum_worker.h"
#include "services/peer_link/peer_connection_parts.h"
#include "services/peer_link/peer_incoming_resource_store.h"
#include "services/peer_link/peer_link_event_stream.h"
#include "services/peer_link/peer_link_traces.h"
#include "services/peer_link/remote_preview_wire.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessavane {
namespace {

namespace Events = PeerLinkTransportEvents;

constexpr std::size_t chunkBytes = 128 * 1024;
// Small frames waiting to be written are gathered up to this size into one write.
constexpr std::size_t gatherLimit = 256 * 1024;
// Bytes written before the reader gets a turn.
constexpr std::size_t writeTurnLimit = 4 * 1024 * 1024;
constexpr auto progressInterval = std::chrono::milliseconds(150);

bool hasMagic(const PeerLinkBytes& bytes, const std::array<std::uint8_t, 4>& magic)
{
    return bytes.size() >= 4 && std::equal(magic.begin(), magic.end(), bytes.begin());
}

std::string_view textOf(const PeerLinkBytes& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The bytes a chunk frame carries after its header.
std::string_view chunkData(const PeerLinkBytes& body)
{
    const auto text = textOf(body);
    return text.size() > PeerLinkFraming::chunkHeaderSize ? text.substr(PeerLinkFraming::chunkHeaderSize)
                                                          : std::string_view();
}

bool isCollection(PeerResourceKind kind)
{
    return kind == PeerResourceKind::collectionRecordBatch || kind == PeerResourceKind::collectionImage;
}

bool writeChunkBytes(int descriptor, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const auto written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool readFileBytes(int descriptor, std::uint8_t* data, std::size_t size, std::int64_t offset)
{
    while (size > 0) {
        const auto count = ::pread(descriptor, data, size, offset);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        data += count;
        size -= static_cast<std::size_t>(count);
        offset += count;
    }
    return true;
}

std::optional<PeerLinkBytes> readWhole(const std::filesystem::path& path, std::int64_t size)
{
    PeerFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen()) {
        return std::nullopt;
    }
    PeerLinkBytes bytes(static_cast<std::size_t>(size));
    if (size > 0 && !readFileBytes(file.get(), bytes.data(), bytes.size(), 0)) {
        return std::nullopt;
    }
    return bytes;
}

std::exception_ptr transferFailed()
{
    return std::make_exception_ptr(PeerLinkError(PeerLinkError::Kind::transferFailed));
}

template <typename Event> Event progressEvent(const UUID& transferID, std::int64_t transferred, std::int64_t total)
{
    Event event;
    event.transferID = transferID;
    event.bytesTransferred = transferred;
    event.bytesTotal = total;
    event.fraction = total >= 1 ? std::min(1.0, static_cast<double>(transferred) / static_cast<double>(total)) : 0.0;
    return event;
}

// The records of one turn leave in as few segments as the socket allows, so the reader is woken once for many of
// them rather than for each; they go out at the latest when the turn ends.
class SocketCork {
public:
    explicit SocketCork(int socket)
        : m_socket(socket)
    {
    }
    ~SocketCork()
    {
        if (m_held) {
            set(0);
        }
    }
    SocketCork(const SocketCork&) = delete;
    SocketCork& operator=(const SocketCork&) = delete;

    void hold()
    {
        if (!m_held) {
            m_held = true;
            set(1);
        }
    }

private:
    void set(int value) { ::setsockopt(m_socket, IPPROTO_TCP, TCP_CORK, &value, sizeof(value)); }

    int m_socket;
    bool m_held = false;
};

} // namespace

std::string PeerConnectionText::printable(std::string_view text)
{
    std::string result;
    for (const char character : text.substr(0, 96)) {
        const auto byte = static_cast<unsigned char>(character);
        result.push_back(byte < 0x20 || byte == 0x7F ? '?' : character);
    }
    return result;
}

bool PeerConnection::handleMessage(PeerLinkBytes& body)
{
    const bool preview = hasMagic(body, PeerLinkProtocol::previewMagic);
    if (preview) {
        PeerLinkTrace::once("firstPacketReceived");
    }
    try {
        auto payload = PeerLinkWirePayload::decode(std::move(body));
        switch (payload.kind) {
        case PeerLinkWirePayload::Kind::cameraJSON: {
            auto envelope = decodePeerLinkEnvelope(JSONCoding::parse(textOf(payload.bytes)));
            using Kind = PeerLinkMessageKind;
            if (envelope.kind == Kind::hello || envelope.kind == Kind::captureRequest ||
                envelope.kind == Kind::captureStarted || envelope.kind == Kind::photoReady ||
                envelope.kind == Kind::captureCompleted) {
                m_log.info("remote_camera_json_frame_received magic=QVDJ kind=" +
                           std::string(peerLinkMessageKindNames.toString(envelope.kind)));
            }
            m_setup.events->push(Events::Message{std::move(envelope)});
            break;
        }
        case PeerLinkWirePayload::Kind::previewBody:
            if (auto frame = RemotePreviewFrameCodec::decode(payload.bytes)) {
                m_setup.events->push(Events::PreviewFrame{std::move(*frame)});
            }
            break;
        case PeerLinkWirePayload::Kind::catalogJSON:
            m_setup.events->push(
                Events::CatalogMessage{decodeCatalogSyncEnvelope(JSONCoding::parse(textOf(payload.bytes)))});
            break;
        case PeerLinkWirePayload::Kind::catalogChunkFrame:
            m_setup.events->push(Events::CatalogChunk{std::move(payload.bytes)});
            break;
        case PeerLinkWirePayload::Kind::collectionJSON:
            m_setup.events->push(
                Events::CollectionMessage{decodeLocalCollectionSyncEnvelope(JSONCoding::parse(textOf(payload.bytes)))});
            break;
        }
    } catch (const std::exception& error) {
        // A frame the protocol refuses costs that frame only; the link and the session's state stay as they are.
        if (!preview) {
            m_log.info("peer_link_message_dropped connection=" + std::to_string(m_number) +
                       " reason=" + PeerConnectionText::printable(error.what()));
        }
    }
    return true;
}

bool PeerConnection::handleResourceControl(const PeerLinkControl& control)
{
    using Type = PeerLinkControl::Type;
    switch (control.type) {
    case Type::open:
        return openIncoming(control);
    case Type::end:
        return endIncoming(control.resource);
    case Type::cancel:
        if (!m_incoming.count(control.resource)) {
            return refuse("unannounced_resource");
        }
        dropIncoming(control.resource, true);
        return true;
    case Type::done:
        finishOutgoing(control.resource, control.ok);
        return true;
    default:
        return refuse("control_on_resource");
    }
}

bool PeerConnection::openIncoming(const PeerLinkControl& control)
{
    if (m_incoming.count(control.resource)) {
        return refuse("duplicate_resource");
    }
    if (m_incoming.size() >= openResourceLimit) {
        return refuse("too_many_resources");
    }
    if (control.size < 0) {
        return refuse("negative_size");
    }
    auto incoming = std::make_unique<Incoming>();
    incoming->resource = control.resource;
    incoming->name = control.resourceName;
    incoming->size = control.size;
    incoming->identity = PeerResourceName::identify(control.resourceName);

    std::optional<std::string> refusal;
    if (!incoming->identity) {
        refusal = "unknown_name";
    } else if (control.size > PeerResourceName::sizeLimit(incoming->identity->kind)) {
        refusal = "too_large";
    } else if (partialFolderSpace().value_or(0) < control.size) {
        refusal = "no_space";
    } else {
        incoming->partialPath = m_setup.folders.partial / ("incoming-" + UUID::random().lowercasedString() + ".part");
        incoming->file =
            PeerFileDescriptor(::open(incoming->partialPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!incoming->file.isOpen()) {
            refusal = "cannot_store";
        }
    }
    if (refusal) {
        m_log.info("peer_link_resource_refused connection=" + std::to_string(m_number) +
                   " name=" + PeerConnectionText::printable(control.resourceName) + " reason=" + *refusal);
        incoming->discarded = true;
        if (incoming->identity) {
            const auto error = *refusal == "too_large" && incoming->identity->kind == PeerResourceKind::photo
                                   ? PeerLinkError::Kind::oversizedImage
                                   : PeerLinkError::Kind::transferFailed;
            publishIncomingFailure(*incoming, error);
        }
        sendControl(PeerLinkControl::done(control.resource, false), PeerLinkChannel::resource);
    } else {
        if (isCollection(incoming->identity->kind)) {
            incoming->checksum = std::make_shared<Checksum::SHA256Stream>();
            incoming->checksumOnWorker = incoming->size > inlineChecksumLimit;
            if (incoming->checksumOnWorker && !m_checksums) {
                m_checksums = std::make_unique<PeerChecksumWorker>();
            }
        } else if (incoming->identity->kind == PeerResourceKind::catalogSnapshot) {
            // A large snapshot's blocks are taken at once rather than page by page as its chunks are written; for a
            // small file the extra call costs more than it saves.
            if (incoming->size >= Checksum::TrailingFileSHA256::threadThreshold) {
                VolumeSpace::reserve(incoming->file.get(), incoming->size);
            }
            incoming->catalogChecksum = std::make_shared<Checksum::TrailingFileSHA256>(incoming->partialPath);
        }
    }
    m_incoming.emplace(control.resource, std::move(incoming));
    return true;
}

std::optional<std::int64_t> PeerConnection::partialFolderSpace() const
{
    // The folder is made only when it is not there yet, rather than looked up again for every file.
    auto space = VolumeSpace::availableBytes(m_setup.folders.partial);
    if (!space) {
        std::error_code ignored;
        std::filesystem::create_directories(m_setup.folders.partial, ignored);
        space = VolumeSpace::availableBytes(m_setup.folders.partial);
    }
    return space;
}

bool PeerConnection::handleChunk(PeerLinkBytes& body)
{
    const auto header = PeerLinkFraming::chunkHeader(body);
    const auto found = header ? m_incoming.find(header->resource) : m_incoming.end();
    if (found == m_incoming.end()) {
        return refuse("unannounced_resource");
    }
    auto& incoming = *found->second;
    const auto data = std::span(body).subspan(PeerLinkFraming::chunkHeaderSize);
    if (header->offset != static_cast<std::uint64_t>(incoming.received)) {
        return refuse("out_of_order");
    }
    if (static_cast<std::uint64_t>(incoming.size - incoming.received) < data.size()) {
        return refuse("past_size");
    }
    if (!incoming.discarded && !incoming.failed) {
        if (!writeChunkBytes(incoming.file.get(), data.data(), data.size())) {
            m_log.error("peer_link_resource_store_failed connection=" + std::to_string(m_number));
            incoming.failed = true;
        } else if (incoming.checksum) {
            hashChunk(incoming, std::move(body), incoming.received + static_cast<std::int64_t>(data.size()));
        }
    }
    incoming.received += static_cast<std::int64_t>(data.size());
    if (incoming.catalogChecksum && !incoming.discarded && !incoming.failed) {
        incoming.catalogChecksum->written(incoming.received);
    }
    // The first sample comes with the first chunk; a file that has come whole has no sample left to take, and one
    // that came in a single chunk none at all.
    if (!incoming.discarded && incoming.received < incoming.size) {
        reportIncomingProgress(incoming, false);
    }
    return true;
}

void PeerConnection::hashChunk(Incoming& incoming, PeerLinkBytes body, std::int64_t receivedAfter)
{
    if (chunkData(body).empty()) {
        return;
    }
    if (incoming.checksumOnWorker) {
        m_checksums->update(incoming.checksum, std::move(body), PeerLinkFraming::chunkHeaderSize);
    } else if (receivedAfter == incoming.size) {
        // Hashed once the receipt is out, so the sender's next file is not held up by it.
        incoming.lastChunk = std::move(body);
    } else {
        incoming.checksum->update(chunkData(body));
    }
}

bool PeerConnection::endIncoming(std::uint32_t resource)
{
    const auto found = m_incoming.find(resource);
    if (found == m_incoming.end()) {
        return refuse("unannounced_resource");
    }
    auto incoming = std::move(found->second);
    m_incoming.erase(found);
    if (incoming->discarded) {
        return true;
    }
    const bool whole = incoming->received == incoming->size && !incoming->failed;
    if (!whole) {
        incoming->file.reset();
        std::error_code ignored;
        std::filesystem::remove(incoming->partialPath, ignored);
        publishIncomingFailure(*incoming, PeerLinkError::Kind::transferFailed);
        sendControl(PeerLinkControl::done(resource, false), PeerLinkChannel::resource);
        return true;
    }
    // The receipt goes out before the file is closed and handed on, so the sender's next file is not held up by this
    // one.
    sendControl(PeerLinkControl::done(resource, true), PeerLinkChannel::resource);
    const bool open = writePending();
    incoming->file.reset();
    publishIncoming(*incoming);
    return open;
}

void PeerConnection::dropIncoming(std::uint32_t resource, bool reportFailure)
{
    const auto found = m_incoming.find(resource);
    if (found == m_incoming.end()) {
        return;
    }
    auto incoming = std::move(found->second);
    m_incoming.erase(found);
    incoming->file.reset();
    if (!incoming->partialPath.empty()) {
        std::error_code ignored;
        std::filesystem::remove(incoming->partialPath, ignored);
    }
    // A photo cut off with its link is covered by the disconnect itself.
    if (reportFailure && !incoming->discarded && incoming->identity &&
        (incoming->identity->kind != PeerResourceKind::photo || isOpen())) {
        publishIncomingFailure(*incoming, PeerLinkError::Kind::transferFailed);
    }
}

void PeerConnection::publishIncomingFailure(const Incoming& incoming, PeerLinkError::Kind error)
{
    const auto& identity = *incoming.identity;
    switch (identity.kind) {
    case PeerResourceKind::catalogSnapshot:
        m_setup.events->push(Events::CatalogFileFailed{identity.id});
        break;
    case PeerResourceKind::collectionRecordBatch:
    case PeerResourceKind::collectionImage:
        m_log.error("collection_sync_resource_failed transfer=" + identity.id.uuidString());
        m_setup.events->push(Events::CollectionFileFailed{identity.id});
        break;
    case PeerResourceKind::photo:
        m_setup.events->push(Events::TransportFailed{error});
        break;
    }
}

void PeerConnection::publishIncoming(Incoming& incoming)
{
    const auto& identity = *incoming.identity;
    switch (identity.kind) {
    case PeerResourceKind::catalogSnapshot: {
        std::filesystem::path kept;
        try {
            kept = CatalogIncomingResourceStore::preserve(m_setup.folders.temporary, incoming.partialPath,
                                                          PeerResourceName::make(identity.kind, identity.id));
        } catch (const std::exception&) {
            m_setup.events->push(Events::CatalogFileFailed{identity.id});
            return;
        }
        m_log.info("catalog_sync_resource_received prefix=qvd-catalog-");
        m_setup.events->push(Events::CatalogFileReceived{identity.id, kept, incoming.catalogChecksum});
        return;
    }
    case PeerResourceKind::collectionRecordBatch:
    case PeerResourceKind::collectionImage: {
        std::filesystem::path kept;
        try {
            kept = LocalCollectionIncomingResourceStore::preserve(m_setup.folders.temporary, incoming.partialPath,
                                                                  incoming.name);
        } catch (const std::exception&) {
            m_log.error("collection_sync_resource_failed transfer=" + identity.id.uuidString());
            m_setup.events->push(Events::CollectionFileFailed{identity.id});
            return;
        }
        // The checksum is only logged: the file is handed on without waiting for it.
        auto logChecksum = [log = m_log,
                            line = "collection_sync_resource_received transfer=" + identity.id.uuidString() +
                                   " name=" + incoming.name + " bytes=" + std::to_string(incoming.size)](
                               const std::string& checksum) { log.info(line + " checksum=" + checksum.substr(0, 16)); };
        m_setup.events->push(Events::CollectionFileReceived{identity.id, kept});
        if (incoming.checksumOnWorker) {
            m_checksums->finish(incoming.checksum, std::move(logChecksum));
        } else {
            incoming.checksum->update(chunkData(incoming.lastChunk));
            logChecksum(incoming.checksum->hexDigest());
        }
        return;
    }
    case PeerResourceKind::photo: {
        auto bytes = readWhole(incoming.partialPath, incoming.size);
        std::error_code ignored;
        std::filesystem::remove(incoming.partialPath, ignored);
        if (!bytes) {
            m_setup.events->push(Events::TransportFailed{PeerLinkError::Kind::transferFailed});
            return;
        }
        m_log.info("remote_camera_resource_received prefix=qvd-capture-");
        m_setup.events->push(Events::PhotoReceived{identity.id, std::move(*bytes)});
        return;
    }
    }
}

void PeerConnection::reportIncomingProgress(Incoming& incoming, bool force)
{
    const auto kind = incoming.identity->kind;
    if (kind == PeerResourceKind::photo) {
        return;
    }
    const bool catalog = kind == PeerResourceKind::catalogSnapshot;
    if ((catalog ? m_silenceCatalogProgress : m_silenceCollectionProgress).load()) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - incoming.lastProgress < progressInterval) {
        return;
    }
    incoming.lastProgress = now;
    if (catalog) {
        m_setup.events->push(
            progressEvent<Events::CatalogFileProgress>(incoming.identity->id, incoming.received, incoming.size));
    } else {
        m_setup.events->push(
            progressEvent<Events::CollectionFileProgress>(incoming.identity->id, incoming.received, incoming.size));
    }
}

void PeerConnection::silenceIncomingProgress(bool catalog)
{
    (catalog ? m_silenceCatalogProgress : m_silenceCollectionProgress).store(true);
}

void PeerConnection::startResource(std::shared_ptr<PeerOutgoingSend> send)
{
    bool ended = false;
    {
        std::lock_guard lock(m_mutex);
        ended = m_sendsEnded || m_closeReason.has_value();
        if (!ended) {
            m_pendingSends.push_back(send);
        }
    }
    // A send handed to a connection already closing or done would wait for nothing.
    if (ended) {
        send->finish(transferFailed());
        return;
    }
    wake();
}

void PeerConnection::cancelResource(const std::shared_ptr<PeerOutgoingSend>& send)
{
    send->cancel();
    send->finish(transferFailed());
    // The writer sees it finished and tells the receiver.
    wake();
}

void PeerConnection::activatePendingResources()
{
    while (m_outgoing.size() < openResourceLimit) {
        std::shared_ptr<PeerOutgoingSend> send;
        {
            std::lock_guard lock(m_mutex);
            if (m_pendingSends.empty()) {
                return;
            }
            send = std::move(m_pendingSends.front());
            m_pendingSends.pop_front();
        }
        if (send->isFinished()) {
            continue;
        }
        auto outgoing = std::make_unique<Outgoing>();
        outgoing->file = send->openFile();
        if (!outgoing->file.isOpen()) {
            send->finish(transferFailed());
            continue;
        }
        outgoing->resource = m_nextResource++;
        outgoing->send = std::move(send);
        m_outgoing.emplace(outgoing->resource, std::move(outgoing));
    }
}

void PeerConnection::finishOutgoing(std::uint32_t resource, bool delivered)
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
        auto last = progressEvent<Events::CatalogFileProgress>(outgoing->send->transferID(), size, size);
        last.fraction = 1.0;
        m_setup.events->push(last);
    }
    outgoing->send->finish(delivered ? nullptr : transferFailed());
    // A collection send's outcome goes first and its last sample only once the thread is about to wait, so the
    // sender's next file need not wait for a turn of the executor that only delivers this sample.
    if (lastSample && outgoing->send->kind() != PeerResourceKind::catalogSnapshot) {
        auto last = progressEvent<Events::CollectionFileProgress>(outgoing->send->transferID(), size, size);
        last.fraction = 1.0;
        m_beforeWait.push_back([this, last] { m_setup.events->push(last); });
    }
    m_endedFiles.push_back(std::move(outgoing->file));
}

void PeerConnection::reportOutgoingProgress(Outgoing& outgoing, bool force)
{
    const auto& send = *outgoing.send;
    if (!send.reportsProgress() || send.isFinished()) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - outgoing.lastProgress < progressInterval) {
        return;
    }
    outgoing.lastProgress = now;
    outgoing.send->markStarted();
    m_setup.events->push(send.progress());
}

bool PeerConnection::appendChunk(Outgoing& outgoing)
{
    auto& send = *outgoing.send;
    const auto append = [this](const PeerLinkControl& control) {
        const auto text = control.encoded();
        PeerLinkFraming::appendHeader(m_output, PeerLinkChannel::resource, text.size());
        PeerConnection::append(m_output, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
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
        return true;
    }
    if (!outgoing.opened) {
        append(PeerLinkControl::open(outgoing.resource, send.name(), send.size()));
        outgoing.opened = true;
        // Its first sample was taken when it was handed off, or is taken just ahead of its next report.
        outgoing.lastProgress = std::chrono::steady_clock::now();
    }
    if (outgoing.offset < send.size()) {
        const auto take = static_cast<std::size_t>(std::min<std::int64_t>(chunkBytes, send.size() - outgoing.offset));
        PeerLinkFraming::appendHeader(m_output, PeerLinkChannel::chunk, PeerLinkFraming::chunkHeaderSize + take);
        PeerLinkFraming::appendChunkHeader(m_output, {outgoing.resource, static_cast<std::uint64_t>(outgoing.offset)});
        const auto start = m_output.size();
        m_output.resize(start + take);
        if (!readFileBytes(outgoing.file.get(), m_output.data() + start, take, outgoing.offset)) {
            // The file shrank or went away under us.
            m_output.resize(start - PeerLinkFraming::chunkHeaderSize - PeerLinkFraming::headerSize);
            send.finish(transferFailed());
            append(PeerLinkControl::ofResource(PeerLinkControl::Type::cancel, outgoing.resource));
            m_outgoing.erase(outgoing.resource);
            return true;
        }
        outgoing.offset += static_cast<std::int64_t>(take);
        const auto number = outgoing.resource;
        m_afterWrite.push_back([this, number, take](bool written) {
            const auto found = m_outgoing.find(number);
            if (written && found != m_outgoing.end()) {
                found->second->send->addSent(static_cast<std::int64_t>(take));
                reportOutgoingProgress(*found->second, false);
            }
        });
    }
    if (outgoing.offset >= send.size() && !outgoing.ended) {
        append(PeerLinkControl::ofResource(PeerLinkControl::Type::end, outgoing.resource));
        outgoing.ended = true;
    }
    return true;
}

bool PeerConnection::refillOutput()
{
    {
        std::lock_guard lock(m_mutex);
        while (!m_priority.empty() &&
               (m_output.empty() || m_output.size() + m_priority.front().size() <= gatherLimit)) {
            auto& frame = m_priority.front();
            m_priorityBytes -= frame.size();
            if (m_output.empty()) {
                // A large frame (a catalog chunk) is written from its own storage, not copied.
                m_output.swap(frame);
            } else {
                append(m_output, frame);
            }
            m_priority.pop_front();
        }
    }
    if (!m_output.empty() || !isConnected()) {
        return !m_output.empty();
    }
    if (m_setup.previewWire) {
        if (auto datagram = m_setup.previewWire->takeForSending()) {
            PeerLinkFraming::appendHeader(m_output, PeerLinkChannel::message, datagram->payload.size());
            append(m_output, datagram->payload);
            m_afterWrite.push_back([wire = m_setup.previewWire, sent = std::move(*datagram)](bool written) {
                wire->finishSending(sent, written, written ? 1 : 0);
            });
            return true;
        }
    }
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
    appendChunk(*m_outgoing.at(m_roundRobin));
    return !m_output.empty();
}

bool PeerConnection::writePending()
{
    std::size_t turn = 0;
    SocketCork cork(m_setup.socket.get());
    while (turn < writeTurnLimit) {
        if (m_output.empty() && !refillOutput()) {
            // Records OpenSSL wrote on its own, while reading, may still wait in the buffer.
            if (flushRecords() == Flush::lost) {
                close("connection_lost");
                return false;
            }
            return true;
        }
        cork.hold();
        if (m_outputOffset < m_output.size()) {
            ERR_clear_error();
            const int count =
                SSL_write(m_ssl, m_output.data() + m_outputOffset, static_cast<int>(m_output.size() - m_outputOffset));
            if (count <= 0) {
                const int error = SSL_get_error(m_ssl, count);
                if (error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ) {
                    return true;
                }
                close("connection_lost");
                return false;
            }
            m_outputOffset += static_cast<std::size_t>(count);
            turn += static_cast<std::size_t>(count);
            if (m_outputOffset < m_output.size()) {
                continue;
            }
        }
        // Every record of it is made: they leave together, and what waited on them is done once they have.
        const auto flushed = flushRecords();
        if (flushed == Flush::lost) {
            close("connection_lost");
            return false;
        }
        if (flushed == Flush::socketFull) {
            return true;
        }
        m_output.clear();
        m_outputOffset = 0;
        auto done = std::move(m_afterWrite);
        m_afterWrite.clear();
        for (auto& action : done) {
            action(true);
        }
    }
    return true;
}

PeerConnection::Flush PeerConnection::flushRecords()
{
    if (!hasBufferedRecords()) {
        return Flush::done;
    }
    ERR_clear_error();
    if (BIO_flush(m_recordBuffer) > 0) {
        return Flush::done;
    }
    return BIO_should_retry(m_recordBuffer) ? Flush::socketFull : Flush::lost;
}

bool PeerConnection::hasBufferedRecords() const
{
    return m_recordBuffer && BIO_wpending(m_recordBuffer) > 0;
}

} // namespace tessavane
