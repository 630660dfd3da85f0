/*
 * Translates personal sync records to and from CouchDB documents and pushes them in bulk. A push
 * may be encoded ahead by preparePush; pushRecords then cuts the records into batches, and
 * pushBatch posts each one, sorts the answer by record and reads the server's copy of whatever
 * conflicted. Revisions learned on the way are shared through m_revisions and m_unstoredRevisions,
 * both guarded by m_mutex, and carry the generation of the zone they belong to. Revisions from a
 * push that stores later reach the database only when storePushedState is called after it.
 */
#include "data/providers/cloud_sync/cloud_sync_failure_mapping.h"
#include "data/providers/cloud_sync/couch_personal_sync_provider.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/storage/storage_path.h"
#include "foundation/text/base64.h"
#include "models/cloud_sync/cloud_configuration.h"
#include "models/cloud_sync/personal_sync_allowlist.h"
#include "models/cloud_sync/sync_json.h"
#include "models/decks/battle_deck_sync_codec.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

namespace tessavane {
namespace {

namespace Code = CloudSyncErrorCode;

constexpr std::string_view duplicateRecordDiagnostic =
    "CKErrorDomain 12 invalidArguments: You can't save the same record twice";
// Where the user's own pictures live below the storage root; no other file is ever attached.
constexpr std::string_view attachableImageFolder = "Images/Collection/";

// An empty file yields an empty string, while a file that cannot be opened or breaks off during
// reading yields nullopt, so callers must test the optional and not the length.
std::optional<std::string> readAssetFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return std::nullopt;
    }
    return bytes;
}

// Stored revisions are tied to the generation of the zone they came from, so a zone made anew ignores them.
std::string generationTag(const std::string& generation, const std::string& revision)
{
    return generation + "|" + revision;
}

// Undoes generationTag for one generation: with generation "g1", the tag "g1|3-abc" gives "3-abc"
// and "g2|3-abc" gives nullopt. The separator is part of the compared prefix, so "g1" does not
// match a tag that starts with "g10|".
std::optional<std::string> revisionOfGeneration(const std::optional<std::string>& tag, const std::string& generation)
{
    if (!tag || !tag->starts_with(generation + "|")) {
        return std::nullopt;
    }
    return tag->substr(generation.size() + 1);
}

std::string couchDocumentType(SyncEntityType type)
{
    return std::string(CloudConfiguration::recordType(type));
}

} // namespace

// Ends in one of three ways: a record, a problem text saying why the document cannot be used, or
// ignored for documents that are not records at all. Fields beside the payload are merged in last,
// once the payload itself has been read.
CouchPersonalSyncProvider::DocumentReading CouchPersonalSyncProvider::readDocument(const nlohmann::json& document)
{
    if (!document.is_object()) {
        return {.problem = "document_not_object"};
    }
    const auto id = document.find("_id");
    if (id == document.end() || !id->is_string()) {
        return {.problem = "document_without_id"};
    }
    // Tested before the payload, because these documents need not have one and would otherwise be
    // reported as payload_not_text.
    if (id->get<std::string>() == metadataDocumentID || id->get<std::string>().starts_with("_design/")) {
        return {.ignored = true};
    }
    const auto payload = document.find("payload");
    if (payload == document.end() || !payload->is_string()) {
        return {.problem = "payload_not_text"};
    }
    auto reading = SyncJSON::readRecord(payload->get<std::string>());
    if (!reading.record) {
        return {.problem = std::move(reading.problem)};
    }
    auto& record = reading.record;
    // Applied, such a deck would lose every card this computer holds for it: it waits for a version that reads it.
    if (record->recordType == SyncEntityType::battleDeck && !record->deleted) {
        if (const auto unreadable = BattleDeckSyncCodec::unreadableCardsReason(*record)) {
            return {.problem = "cards_unreadable: " + *unreadable};
        }
    }
    // The payload's own value wins and the document's member only fills a gap. It is kept as text,
    // so the integer 1 becomes "1".
    const auto schema = document.find("cloudSchemaVersion");
    if (!record->unknownFields.contains("cloudSchemaVersion") && schema != document.end() &&
        schema->is_number_integer()) {
        record->unknownFields["cloudSchemaVersion"] = schema->dump();
    }
    // Unlike the fields around it, this replaces whatever tag the payload brought along, since
    // CouchDB accepts an update only with the revision the document has now. knownRevisions falls
    // back on this entry when it finds nothing better.
    const auto revision = document.find("_rev");
    if (revision != document.end() && revision->is_string() && !revision->get<std::string>().empty()) {
        record->unknownFields["serverChangeTag"] = revision->get<std::string>();
    }
    // The parser holds large positive integers as unsigned. One above INT64_MAX, such as
    // 9223372036854775808, would change its value in the conversion to int64, so the version is
    // left unset instead.
    const auto payloadVersion = document.find("payloadVersion");
    if (!record->payloadVersion && payloadVersion != document.end() && payloadVersion->is_number_integer() &&
        !(payloadVersion->is_number_unsigned() && payloadVersion->get<std::uint64_t>() > INT64_MAX)) {
        record->payloadVersion = payloadVersion->get<std::int64_t>();
    }
    return {.record = std::move(record)};
}

// Ignored documents and unreadable ones both come back as nullopt; a caller that must tell them
// apart needs readDocument.
std::optional<PersonalSyncRecord> CouchPersonalSyncProvider::decode(const nlohmann::json& document)
{
    return readDocument(document).record;
}

// Finds the revision to send for each record, at the same index as the record. Memory is asked
// first; the gaps are filled either from readAhead alone or from the database and then from the
// tag the record carries. A nullopt left at the end means the document is sent as new.
std::vector<std::optional<std::string>>
CouchPersonalSyncProvider::knownRevisions(const std::vector<const PersonalSyncRecord*>& records,
                                          const std::string& generation,
                                          const std::vector<std::optional<std::string>>* readAhead) const
{
    std::vector<std::optional<std::string>> revisions(records.size());
    std::vector<std::size_t> unseen;
    {
        std::lock_guard lock(m_mutex);
        for (std::size_t index = 0; index < records.size(); ++index) {
            const auto found = m_revisions.find(records[index]->recordName);
            // An entry from another generation counts as not found, so the record still goes on to
            // the other sources.
            if (found != m_revisions.end()) {
                revisions[index] = revisionOfGeneration(found->second, generation);
            }
            if (!revisions[index]) {
                unseen.push_back(index);
            }
        }
    }
    // The list made by preparePush stands in for a second database read. Memory has already been
    // consulted, so a revision learned since then wins and makes the result differ from the list,
    // which is how pushBatch notices that the prepared body is out of date.
    if (readAhead && readAhead->size() == records.size()) {
        for (const auto index : unseen) {
            revisions[index] = (*readAhead)[index];
        }
        return revisions;
    }
    if (m_options.database && !unseen.empty()) {
        std::vector<SyncEntityReference> entities;
        entities.reserve(unseen.size());
        for (const auto index : unseen) {
            entities.push_back({records[index]->recordType, records[index]->recordName});
        }
        const auto stored = SyncOutboxStore(*m_options.database).serverChangeTags(entities);
        // Answers are matched by position: stored[position] belongs to the entity asked for at
        // that position, and unseen leads back to the record's index.
        for (std::size_t position = 0; position < unseen.size(); ++position) {
            revisions[unseen[position]] = revisionOfGeneration(stored[position], generation);
        }
    }
    // The carried tag is a bare revision without a generation prefix, so there is nothing to check
    // it against; it is used only where both other sources came up empty.
    for (std::size_t index = 0; index < records.size(); ++index) {
        const auto& carried = records[index]->unknownFields;
        const auto tag = carried.find("serverChangeTag");
        if (!revisions[index] && tag != carried.end() && !tag->second.empty()) {
            revisions[index] = tag->second;
        }
    }
    return revisions;
}

// Puts new revisions into memory first, so the next knownRevisions call sees them at once, then
// either queues them for storePushedState or writes them to the database straight away. Without a
// database, memory is the only place they live.
void CouchPersonalSyncProvider::rememberRevisions(const std::vector<SeenRevision>& seen, const std::string& generation,
                                                  bool storeLater)
{
    if (seen.empty()) {
        return;
    }
    std::vector<SyncServerChangeTag> tags;
    tags.reserve(seen.size());
    {
        std::lock_guard lock(m_mutex);
        for (const auto& revision : seen) {
            auto tag = generationTag(generation, revision.revision);
            // Copied here before the branches below move the tag away; swapping the order would
            // store an emptied string.
            m_revisions[revision.name] = tag;
            if (storeLater && m_options.database) {
                m_unstoredRevisions.push_back({revision.type, revision.name, std::move(tag)});
            } else {
                tags.push_back({{revision.type, revision.name}, std::move(tag)});
            }
        }
    }
    // Runs after the lock is released, because forgetStored takes m_mutex itself and the database
    // write should not hold up other users of the map.
    if (m_options.database && !tags.empty()) {
        forgetStored(tags, SyncOutboxStore(*m_options.database).setServerChangeTags(tags));
    }
}

void CouchPersonalSyncProvider::forgetStored(const std::vector<SyncServerChangeTag>& tags,
                                             const std::set<std::string>& stored)
{
    // What is stored is read from the database from here on, so memory holds only what it could not keep: a
    // revision waiting to be stored, or one of an entity without metadata.
    std::lock_guard lock(m_mutex);
    for (const auto& tag : tags) {
        const auto current = m_revisions.find(tag.entity.id);
        // The tag is compared as well as the name: between the write and this point another thread
        // may have remembered a newer revision, and erasing that one would lose it.
        if (stored.contains(tag.entity.id) && current != m_revisions.end() && current->second == tag.tag) {
            m_revisions.erase(current);
        }
    }
}

// Writes the revisions queued by rememberRevisions. The whole queue is taken under the lock, so
// revisions queued while the database is busy wait for the next call.
void CouchPersonalSyncProvider::storePushedState()
{
    std::vector<SeenRevision> unstored;
    std::vector<SyncServerChangeTag> tags;
    {
        std::lock_guard lock(m_mutex);
        unstored.swap(m_unstoredRevisions);
        // A revision seen since, and stored then, is not overwritten by an older one.
        for (const auto& revision : unstored) {
            // If "g|2-a" was queued but memory now holds "g|3-b", the older one is dropped. It is
            // dropped too when memory has no entry, since a later revision may have been stored
            // and forgotten in the meantime.
            const auto current = m_revisions.find(revision.name);
            if (current != m_revisions.end() && current->second == revision.revision) {
                tags.push_back({{revision.type, revision.name}, revision.revision});
            }
        }
    }
    // Also guards the dereference of the database below, as rememberRevisions queues revisions
    // only when there is one.
    if (tags.empty()) {
        return;
    }
    std::set<std::string> stored;
    try {
        stored = SyncOutboxStore(*m_options.database).setServerChangeTags(tags);
    } catch (...) {
        std::lock_guard lock(m_mutex);
        // Everything taken is put back, ahead of what was queued meanwhile, so the order stays
        // oldest first. Entries outdated by then are sorted out by the comparison above on the
        // next call.
        m_unstoredRevisions.insert(m_unstoredRevisions.begin(), unstored.begin(), unstored.end());
        throw;
    }
    forgetStored(tags, stored);
}

// Gives a path only for an existing regular file in the attachable folder, of at most
// maximumAssetBytes, the limit itself included. In every other case the record is pushed without a
// picture and without an error.
std::optional<std::filesystem::path> CouchPersonalSyncProvider::attachableAsset(const PersonalSyncRecord& record) const
{
    if (!record.asset || !m_options.storageRoot || !record.asset->relativePath.starts_with(attachableImageFolder)) {
        return std::nullopt;
    }
    const auto path = StoragePath::resolve(*m_options.storageRoot, record.asset->relativePath);
    // With an error_code the filesystem calls report trouble through their results instead of
    // throwing, so a file that vanishes between the two checks merely means no attachment.
    std::error_code error;
    if (!path || !std::filesystem::is_regular_file(*path, error)) {
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(*path, error);
    if (error || size > maximumAssetBytes) {
        return std::nullopt;
    }
    return path;
}

// Builds the complete document, with the whole record as JSON text in payload and a few fields
// repeated beside it. This is called once per record for each body, and it reads the picture from
// disk each time.
nlohmann::json CouchPersonalSyncProvider::encode(const PersonalSyncRecord& record,
                                                 const std::optional<std::string>& revision) const
{
    // Works on a copy so that the version inside the payload agrees with the payloadVersion
    // written beside it, whatever the record held before.
    auto written = record;
    written.payloadVersion = 1;
    nlohmann::json document{
        {"_id", record.recordName},
        {"type", couchDocumentType(record.recordType)},
        {"payload", SyncJSON::encode(written)},
        {"syncVersion", record.syncVersion},
        {"deleted", record.deleted ? 1 : 0},
        {"cloudSchemaVersion", 1},
        {"payloadVersion", 1},
    };
    // CouchDB takes a document without _rev as a new one and answers with a conflict if a live one
    // already has that id.
    if (revision) {
        document["_rev"] = *revision;
    }
    // The record's own checksum goes first and the asset's is only a substitute; with neither, the
    // member is left out rather than written as null.
    const auto checksum =
        record.checksum ? record.checksum : (record.asset ? std::optional(record.asset->checksum) : std::nullopt);
    if (checksum) {
        document["checksum"] = *checksum;
    }
    if (const auto path = attachableAsset(record)) {
        // A picture that cannot be read is left out and the document is still sent. Base64 makes
        // the data a third larger, so 3 MB on disk take up 4 MB in the body.
        if (const auto bytes = readAssetFile(*path)) {
            document["_attachments"][std::string(imageAttachmentName)] = {{"content_type", "image/jpeg"},
                                                                          {"data", Base64::encoded(*bytes)}};
        }
    }
    return document;
}

// The bodies of a push encoded ahead for one generation of the zone, a batch of pushBatchSize records each.
class CouchPersonalSyncProvider::EncodedPush : public PreparedPersonalSyncPush {
public:
    using PreparedPersonalSyncPush::PreparedPersonalSyncPush;
    // Stays empty when no zone was known at encoding time; batches is then empty as well.
    std::string generation;
    // The entry at index i covers the kept records from i * pushBatchSize on, so preparePush and
    // pushRecords must filter and cut the records in the same way.
    std::vector<EncodedBatch> batches;
};

// Keeps the order and returns pointers into the given vector, which must therefore outlive the
// result and must not be resized while it is in use.
std::vector<const PersonalSyncRecord*>
CouchPersonalSyncProvider::cloudRecords(const std::vector<PersonalSyncRecord>& records, bool logRefused)
{
    std::vector<const PersonalSyncRecord*> kept;
    kept.reserve(records.size());
    const auto& allowed = PersonalSyncAllowlist::cloudRecordTypeSet();
    for (const auto& record : records) {
        if (allowed.contains(record.recordType)) {
            kept.push_back(&record);
        } else if (logRefused) {
            AppLogger(AppLogCategory::sync)
                .error("Rejected cloud sync push for " + std::string(toString(record.recordType)));
        }
    }
    return kept;
}

// Both vectors must have the same length; a nullopt revision leaves _rev out of that document.
std::string CouchPersonalSyncProvider::bulkBody(const std::vector<const PersonalSyncRecord*>& records,
                                                const std::vector<std::optional<std::string>>& revisions) const
{
    nlohmann::json docs = nlohmann::json::array();
    for (std::size_t index = 0; index < records.size(); ++index) {
        docs.push_back(encode(*records[index], revisions[index]));
    }
    return nlohmann::json{{"docs", std::move(docs)}}.dump();
}

std::unique_ptr<PreparedPersonalSyncPush>
CouchPersonalSyncProvider::preparePush(std::vector<PersonalSyncRecord> records) const
{
    // The records move into the prepared push first, so that the pointers taken from it below stay
    // valid for as long as it is being filled.
    auto prepared = std::make_unique<EncodedPush>(std::move(records));
    {
        // No login is read here: a body is sent only when the revisions it carries are those known at the push.
        std::lock_guard lock(m_mutex);
        if (!m_zone) {
            return prepared;
        }
        prepared->generation = m_zone->generation;
    }
    try {
        const auto kept = cloudRecords(prepared->records, false);
        for (std::size_t start = 0; start < kept.size(); start += pushBatchSize) {
            const std::vector<const PersonalSyncRecord*> batch(
                kept.begin() + static_cast<std::ptrdiff_t>(start),
                kept.begin() + static_cast<std::ptrdiff_t>(std::min(kept.size(), start + pushBatchSize)));
            // Kept next to the body as the record of what it was built from; pushBatch compares
            // them with the revisions known at sending time.
            auto revisions = knownRevisions(batch, prepared->generation);
            auto body = bulkBody(batch, revisions);
            prepared->batches.push_back({std::move(revisions), std::move(body)});
        }
    } catch (const std::exception&) {
        // Nothing encoded ahead: the push meets the failure itself.
        prepared->batches.clear();
    }
    return prepared;
}

PersonalSyncPushResult CouchPersonalSyncProvider::push(const std::vector<PersonalSyncRecord>& records,
                                                       const CancellationToken& cancellation)
{
    return pushRecords(records, nullptr, false, cancellation);
}

// If the prepared push is of another type, the cast gives null and all bodies are encoded during
// the push. With storedWithAnswer set, the revisions of saved records wait for storePushedState.
PersonalSyncPushResult CouchPersonalSyncProvider::pushPrepared(const PreparedPersonalSyncPush& prepared,
                                                               const CancellationToken& cancellation)
{
    return pushRecords(prepared.records, dynamic_cast<const EncodedPush*>(&prepared), prepared.storedWithAnswer,
                       cancellation);
}

PersonalSyncPushResult CouchPersonalSyncProvider::pushRecords(const std::vector<PersonalSyncRecord>& records,
                                                              const EncodedPush* encoded, bool storeLater,
                                                              const CancellationToken& cancellation)
{
    const auto login = requireLogin();
    auto generation = zoneGeneration(login, cancellation);
    // Refusals are logged at the push, never when a push is only made ready.
    const auto kept = cloudRecords(records, true);
    // A body encoded ahead is sent only for the generation it was made for.
    const auto encodedBatch = [&](std::size_t index) -> const EncodedBatch* {
        // The generation is captured by reference: once the zone has been made again below, its
        // new value no longer matches and bodies for the old zone are passed over.
        return encoded && encoded->generation == generation && index < encoded->batches.size()
                   ? &encoded->batches[index]
                   : nullptr;
    };
    PersonalSyncPushResult totals;
    bool zoneMadeAgain = false;
    // Were pushBatchSize 200, then 450 kept records would go out as batches of 200, 200 and 50.
    for (std::size_t start = 0; start < kept.size(); start += pushBatchSize) {
        const auto end = std::min(kept.size(), start + pushBatchSize);
        const std::vector<const PersonalSyncRecord*> batch(kept.begin() + static_cast<std::ptrdiff_t>(start),
                                                           kept.begin() + static_cast<std::ptrdiff_t>(end));
        PersonalSyncPushResult result;
        try {
            result = pushBatch(login, generation, batch, encodedBatch(start / pushBatchSize), storeLater, cancellation);
        } catch (const PersonalSyncError& error) {
            // The zone is made again at most once per push; a second zoneNotFound, like any other
            // error class, goes to the caller and the totals gathered so far are not returned.
            if (error.failureClass() != CloudSyncFailureClass::zoneNotFound || zoneMadeAgain) {
                throw;
            }
            // The database went away since the zone was last ensured: made again, as for a first push.
            zoneMadeAgain = true;
            generation = ensureZoneGeneration(login, cancellation);
            result = pushBatch(login, generation, batch, encodedBatch(start / pushBatchSize), storeLater, cancellation);
        }
        // Further batches are pointless only when every failure is a permanent configuration
        // problem; one of another kind among them lets the push go on. The emptiness test is
        // needed because all_of is true for an empty list.
        const bool stop =
            !result.failures.empty() && std::all_of(result.failures.begin(), result.failures.end(),
                                                    [](const auto& failure) { return failure.permanentConfiguration; });
        totals.savedRecordNames.insert(totals.savedRecordNames.end(), result.savedRecordNames.begin(),
                                       result.savedRecordNames.end());
        totals.conflicts.insert(totals.conflicts.end(), result.conflicts.begin(), result.conflicts.end());
        totals.failures.insert(totals.failures.end(), result.failures.begin(), result.failures.end());
        if (stop) {
            break;
        }
    }
    return totals;
}

// Pushes one batch in up to two rounds. Say A, B and C are sent, A is accepted, B has changed on
// the server and C is gone there: A lands in savedRecordNames, B in conflicts with the server's
// copy, and C alone is sent again in the second round without a revision.
PersonalSyncPushResult CouchPersonalSyncProvider::pushBatch(const CouchSyncLogin& login, const std::string& generation,
                                                            const std::vector<const PersonalSyncRecord*>& batch,
                                                            const EncodedBatch* encoded, bool storeLater,
                                                            const CancellationToken& cancellation)
{
    std::map<std::string, const PersonalSyncRecord*> byName;
    for (const auto* record : batch) {
        // CouchDB's rows are matched to records by name, so names must be unique within a batch.
        // The throw comes before anything of this batch is sent.
        if (!byName.emplace(record->recordName, record).second) {
            throw PersonalSyncError::classified(CloudSyncFailureClass::unknown, std::nullopt,
                                                std::string(duplicateRecordDiagnostic));
        }
    }

    PersonalSyncPushResult result;
    std::vector<const PersonalSyncRecord*> sending = batch;
    // A revision from before the document vanished on the server makes a conflict with nothing; such documents are
    // sent once more as new.
    for (int round = 0; round < 2 && !sending.empty(); ++round) {
        const auto revisions = round == 0 ? knownRevisions(sending, generation, encoded ? &encoded->revisions : nullptr)
                                          : std::vector<std::optional<std::string>>(sending.size());
        // What was encoded ahead holds while every revision it carries is still the one known.
        auto body =
            round == 0 && encoded && encoded->revisions == revisions ? encoded->body : bulkBody(sending, revisions);
        std::vector<std::string> conflicting;
        std::set<std::string> answered;
        std::vector<SeenRevision> seen;
        // Called for each row of the answer. Rows are matched by id and not by position, and rows
        // with an unknown id or a second row for the same id are passed over, so no record is
        // counted twice.
        const auto readRow = [&](nlohmann::json&& row, std::size_t) {
            const auto id = row.is_object() ? row.find("id") : row.end();
            if (!row.is_object() || id == row.end() || !id->is_string()) {
                return;
            }
            const std::string name = id->get<std::string>();
            const auto named = byName.find(name);
            if (named == byName.end() || !answered.insert(name).second) {
                return;
            }
            const auto& record = *named->second;
            const auto revision = row.find("rev");
            const auto error = row.find("error");
            // A row counts as saved only with a revision and without an error member.
            if (revision != row.end() && revision->is_string() && error == row.end()) {
                seen.push_back({record.recordType, name, revision->get<std::string>()});
                result.savedRecordNames.push_back(name);
                return;
            }
            const std::string errorText =
                error != row.end() && error->is_string() ? error->get<std::string>() : std::string("unknown");
            // Not a failure yet: whether it is a true conflict or a vanished document shows only
            // when the server's copy is read below.
            if (errorText == "conflict") {
                conflicting.push_back(name);
                return;
            }
            const auto reason = row.find("reason");
            const std::string reasonText =
                reason != row.end() && reason->is_string() ? reason->get<std::string>() : std::string();
            result.failures.push_back(CloudSyncFailureMapping::recordDiagnostic(
                name, couchDocumentType(record.recordType), CouchFailure::fromDocumentError(errorText, reasonText)));
        };
        JSONCoding::JSONArrayStream::Options options;
        options.members = JSONCoding::MemberSelection({{"id"}, {"rev"}, {"error"}, {"reason"}});
        options.elementBytes = maximumRowBytes;
        options.inputBytes = maximumAnswerBytes;
        StreamedAnswer answer;
        try {
            answer = streamArray(
                login, {.method = "POST", .path = databasePath(login) + "/_bulk_docs", .body = std::move(body)},
                options, readRow, [](JSONCoding::JSONArrayStream::Refusal&&) {}, cancellation);
        } catch (const AnswerTooLarge&) {
            throw PersonalSyncError::classified(CloudSyncFailureClass::serviceUnavailable, std::nullopt,
                                                "server_answer_too_large");
        } catch (const UnreadableAnswer&) {
            throw CloudSyncFailureMapping::makeError(
                CloudProviderError(Code::serverResponseLost, "unreadable _bulk_docs answer"));
        }
        // A good status covers the request as a whole; CouchDB reports refused documents in their
        // own rows, which readRow has already sorted.
        if (answer.response.status != 201 && answer.response.status != 200) {
            throw CloudSyncFailureMapping::makeError(CouchFailure::fromResponse(answer.response, false));
        }
        rememberRevisions(seen, generation, storeLater);
        awaitSaves(seen, generation);
        // The list is used again for the revisions of conflicting documents, so the saved ones
        // must be gone or they would be remembered twice.
        seen.clear();
        // From here on it collects only the documents to send once more; if it stays empty, the
        // loop ends.
        sending.clear();
        if (conflicting.empty()) {
            break;
        }
        std::set<std::string> fetched;
        allDocuments(
            login, conflicting,
            [&](const std::string& name, const nlohmann::json& document) {
                const auto named = byName.find(name);
                // Each name is handled once. The discarded check stands before the insert, so an
                // unparsable copy does not use up the name.
                if (named == byName.end() || document.is_discarded() || !fetched.insert(name).second) {
                    return;
                }
                // Anything but an object here means the server has no live document under that
                // name, so there is nothing to conflict with.
                if (!document.is_object()) {
                    sending.push_back(named->second);
                    return;
                }
                // Remembering the server's revision lets a later push of this record name it and
                // replace the document, once the conflict has been dealt with.
                const auto revision = document.find("_rev");
                if (revision != document.end() && revision->is_string()) {
                    seen.push_back({named->second->recordType, name, revision->get<std::string>()});
                }
                if (auto server = decode(document)) {
                    result.conflicts.push_back({name, std::move(*server)});
                }
            },
            cancellation);
        rememberRevisions(seen, generation);
    }
    return result;
}

} // namespace tessavane
