#include "services/peer_link/peer_incoming_resources.h"

#include "foundation/files/volume_space.h"
#include "services/peer_link/peer_checksum_worker.h"
#include "services/peer_link/peer_connection_text.h"
#include "services/peer_link/peer_incoming_resource_store.h"
#include "services/peer_link/peer_link_event_stream.h"
#include "services/peer_link/peer_transfer_io.h"

#include <algorithm>
#include <fcntl.h>

namespace tessavane {
namespace {

namespace Events = PeerLinkTransportEvents;

constexpr auto incomingProgressInterval = std::chrono::milliseconds(150);

bool isCollectionKind(PeerResourceKind kind)
{
    return kind == PeerResourceKind::collectionRecordBatch || kind == PeerResourceKind::collectionImage;
}

} // namespace

// A resource arriving: where its bytes go and how far it has come.
struct PeerIncomingResources::Incoming {
    std::uint32_t resource = 0;
    std::string name;
    std::optional<PeerResourceIdentity> identity;
    std::int64_t size = 0;
    std::int64_t received = 0;
    // Storing failed on our side; the sender learns it at the end.
    bool failed = false;
    PeerFileDescriptor file;
    std::filesystem::path partialPath;
    // A collection file's SHA-256, taken from the chunks as they are stored: a small file's by the connection itself,
    // its last chunk once the receipt is out; a bigger one's by the connection's checksum worker.
    std::shared_ptr<Checksum::SHA256Stream> checksum;
    bool checksumOnWorker = false;
    PeerLinkBytes lastChunk;
    // A catalog snapshot's SHA-256, read back on its own thread just behind the bytes as they are stored, so the
    // receiver need not read the whole file again.
    std::shared_ptr<Checksum::TrailingFileSHA256> catalogChecksum;
    std::chrono::steady_clock::time_point lastProgress{};
};

PeerIncomingResources::PeerIncomingResources(Connection& connection, PeerLinkEventStream* events,
                                             PeerIncomingFolders folders, std::uint64_t connectionNumber)
    : m_connection(connection)
    , m_events(events)
    , m_folders(std::move(folders))
    , m_connectionNumber(connectionNumber)
{
}

PeerIncomingResources::~PeerIncomingResources() = default;

bool PeerIncomingResources::open(const PeerLinkControl& control)
{
    if (m_incoming.count(control.resource) || m_refused.count(control.resource)) {
        return m_connection.refuse("duplicate_resource");
    }
    if (m_incoming.size() >= openLimit) {
        return m_connection.refuse("too_many_resources");
    }
    if (control.size < 0) {
        return m_connection.refuse("negative_size");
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
        incoming->partialPath = m_folders.partial / ("incoming-" + UUID::random().lowercasedString() + ".part");
        incoming->file =
            PeerFileDescriptor(::open(incoming->partialPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!incoming->file.isOpen()) {
            refusal = "cannot_store";
        }
    }
    if (refusal) {
        m_log.info("peer_link_resource_refused connection=" + std::to_string(m_connectionNumber) +
                   " name=" + PeerConnectionText::printable(control.resourceName) + " reason=" + *refusal);
        if (incoming->identity) {
            const auto error = *refusal == "too_large" && incoming->identity->kind == PeerResourceKind::photo
                                   ? PeerLinkError::Kind::oversizedImage
                                   : PeerLinkError::Kind::transferFailed;
            publishFailure(*incoming, error);
        }
        m_connection.sendReceipt(control.resource, false);
        // The refusal frees its slot at once: the sender stops on the receipt, and what it sent before is ignored.
        rememberRefused(control.resource);
        return true;
    }
    if (isCollectionKind(incoming->identity->kind)) {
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
    m_incoming.emplace(control.resource, std::move(incoming));
    return true;
}

std::optional<std::int64_t> PeerIncomingResources::partialFolderSpace() const
{
    // The folder is made only when it is not there yet, rather than looked up again for every file.
    auto space = VolumeSpace::availableBytes(m_folders.partial);
    if (!space) {
        std::error_code ignored;
        std::filesystem::create_directories(m_folders.partial, ignored);
        space = VolumeSpace::availableBytes(m_folders.partial);
    }
    return space;
}

bool PeerIncomingResources::handleChunk(PeerLinkBytes& body)
{
    const auto header = PeerLinkFraming::chunkHeader(body);
    const auto found = header ? m_incoming.find(header->resource) : m_incoming.end();
    if (found == m_incoming.end()) {
        return header && m_refused.count(header->resource) ? true : m_connection.refuse("unannounced_resource");
    }
    auto& incoming = *found->second;
    const auto data = std::span(body).subspan(PeerLinkFraming::chunkHeaderSize);
    if (header->offset != static_cast<std::uint64_t>(incoming.received)) {
        return m_connection.refuse("out_of_order");
    }
    if (static_cast<std::uint64_t>(incoming.size - incoming.received) < data.size()) {
        return m_connection.refuse("past_size");
    }
    if (!incoming.failed) {
        if (!PeerTransferIO::writeAll(incoming.file.get(), data.data(), data.size())) {
            m_log.error("peer_link_resource_store_failed connection=" + std::to_string(m_connectionNumber));
            incoming.failed = true;
        } else if (incoming.checksum) {
            hashChunk(incoming, std::move(body), incoming.received + static_cast<std::int64_t>(data.size()));
        }
    }
    incoming.received += static_cast<std::int64_t>(data.size());
    if (incoming.catalogChecksum && !incoming.failed) {
        incoming.catalogChecksum->written(incoming.received);
    }
    // The first sample comes with the first chunk; a file that has come whole has no sample left to take, and one
    // that came in a single chunk none at all.
    if (incoming.received < incoming.size) {
        reportProgress(incoming, false);
    }
    return true;
}

void PeerIncomingResources::hashChunk(Incoming& incoming, PeerLinkBytes body, std::int64_t receivedAfter)
{
    if (PeerTransferIO::chunkData(body).empty()) {
        return;
    }
    if (incoming.checksumOnWorker) {
        m_checksums->update(incoming.checksum, std::move(body), PeerLinkFraming::chunkHeaderSize);
    } else if (receivedAfter == incoming.size) {
        // Hashed once the receipt is out, so the sender's next file is not held up by it.
        incoming.lastChunk = std::move(body);
    } else {
        incoming.checksum->update(PeerTransferIO::chunkData(body));
    }
}

bool PeerIncomingResources::end(std::uint32_t resource)
{
    const auto found = m_incoming.find(resource);
    if (found == m_incoming.end()) {
        return forgetRefused(resource) || m_connection.refuse("unannounced_resource");
    }
    auto incoming = std::move(found->second);
    m_incoming.erase(found);
    const bool whole = incoming->received == incoming->size && !incoming->failed;
    if (!whole) {
        incoming->file.reset();
        std::error_code ignored;
        std::filesystem::remove(incoming->partialPath, ignored);
        publishFailure(*incoming, PeerLinkError::Kind::transferFailed);
        m_connection.sendReceipt(resource, false);
        return true;
    }
    // The receipt goes out before the file is closed and handed on, so the sender's next file is not held up by this
    // one.
    m_connection.sendReceipt(resource, true);
    const bool open = m_connection.writePending();
    incoming->file.reset();
    publish(*incoming);
    return open;
}

bool PeerIncomingResources::cancel(std::uint32_t resource)
{
    if (!m_incoming.count(resource)) {
        return forgetRefused(resource) || m_connection.refuse("unannounced_resource");
    }
    drop(resource, true);
    return true;
}

void PeerIncomingResources::dropAll(bool linkOpen)
{
    std::vector<std::uint32_t> open;
    for (const auto& [number, incoming] : m_incoming) {
        open.push_back(number);
    }
    for (const auto number : open) {
        drop(number, linkOpen);
    }
}

void PeerIncomingResources::drop(std::uint32_t resource, bool linkOpen)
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
    if (incoming->identity && (incoming->identity->kind != PeerResourceKind::photo || linkOpen)) {
        publishFailure(*incoming, PeerLinkError::Kind::transferFailed);
    }
}

void PeerIncomingResources::rememberRefused(std::uint32_t resource)
{
    if (m_refusedOrder.size() >= refusedMemory) {
        m_refused.erase(m_refusedOrder.front());
        m_refusedOrder.pop_front();
    }
    m_refused.insert(resource);
    m_refusedOrder.push_back(resource);
}

bool PeerIncomingResources::forgetRefused(std::uint32_t resource)
{
    if (!m_refused.erase(resource)) {
        return false;
    }
    m_refusedOrder.erase(std::find(m_refusedOrder.begin(), m_refusedOrder.end(), resource));
    return true;
}

void PeerIncomingResources::publishFailure(const Incoming& incoming, PeerLinkError::Kind error)
{
    const auto& identity = *incoming.identity;
    switch (identity.kind) {
    case PeerResourceKind::catalogSnapshot:
        m_events->push(Events::CatalogFileFailed{identity.id});
        break;
    case PeerResourceKind::collectionRecordBatch:
    case PeerResourceKind::collectionImage:
        m_log.error("collection_sync_resource_failed transfer=" + identity.id.uuidString());
        m_events->push(Events::CollectionFileFailed{identity.id});
        break;
    case PeerResourceKind::photo:
        m_events->push(Events::TransportFailed{error});
        break;
    }
}

void PeerIncomingResources::publish(Incoming& incoming)
{
    const auto& identity = *incoming.identity;
    switch (identity.kind) {
    case PeerResourceKind::catalogSnapshot: {
        std::filesystem::path kept;
        try {
            kept = CatalogIncomingResourceStore::preserve(m_folders.temporary, incoming.partialPath,
                                                          PeerResourceName::make(identity.kind, identity.id));
        } catch (const std::exception&) {
            m_events->push(Events::CatalogFileFailed{identity.id});
            return;
        }
        m_log.info("catalog_sync_resource_received prefix=qvd-catalog-");
        m_events->push(Events::CatalogFileReceived{identity.id, kept, incoming.catalogChecksum});
        return;
    }
    case PeerResourceKind::collectionRecordBatch:
    case PeerResourceKind::collectionImage: {
        std::filesystem::path kept;
        try {
            kept = LocalCollectionIncomingResourceStore::preserve(m_folders.temporary, incoming.partialPath,
                                                                  incoming.name);
        } catch (const std::exception&) {
            m_log.error("collection_sync_resource_failed transfer=" + identity.id.uuidString());
            m_events->push(Events::CollectionFileFailed{identity.id});
            return;
        }
        // The checksum is only logged: the file is handed on without waiting for it.
        auto logChecksum = [log = m_log,
                            line = "collection_sync_resource_received transfer=" + identity.id.uuidString() +
                                   " name=" + incoming.name + " bytes=" + std::to_string(incoming.size)](
                               const std::string& checksum) { log.info(line + " checksum=" + checksum.substr(0, 16)); };
        m_events->push(Events::CollectionFileReceived{identity.id, kept});
        if (incoming.checksumOnWorker) {
            m_checksums->finish(incoming.checksum, std::move(logChecksum));
        } else {
            incoming.checksum->update(PeerTransferIO::chunkData(incoming.lastChunk));
            logChecksum(incoming.checksum->hexDigest());
        }
        return;
    }
    case PeerResourceKind::photo: {
        auto bytes = PeerTransferIO::readWhole(incoming.partialPath, incoming.size);
        std::error_code ignored;
        std::filesystem::remove(incoming.partialPath, ignored);
        if (!bytes) {
            m_events->push(Events::TransportFailed{PeerLinkError::Kind::transferFailed});
            return;
        }
        m_log.info("remote_camera_resource_received prefix=qvd-capture-");
        m_events->push(Events::PhotoReceived{identity.id, std::move(*bytes)});
        return;
    }
    }
}

void PeerIncomingResources::reportProgress(Incoming& incoming, bool force)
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
    if (!force && now - incoming.lastProgress < incomingProgressInterval) {
        return;
    }
    incoming.lastProgress = now;
    if (catalog) {
        m_events->push(PeerTransferIO::progressEvent<Events::CatalogFileProgress>(incoming.identity->id,
                                                                                  incoming.received, incoming.size));
    } else {
        m_events->push(PeerTransferIO::progressEvent<Events::CollectionFileProgress>(incoming.identity->id,
                                                                                     incoming.received, incoming.size));
    }
}

void PeerIncomingResources::silenceProgress(bool catalog)
{
    (catalog ? m_silenceCatalogProgress : m_silenceCollectionProgress).store(true);
}

} // namespace tessavane
