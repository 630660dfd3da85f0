/*
 * Reads personal sync data from CouchDB: pages of the change feed, a full collection snapshot
 * built from those pages, lookups by record name, and a record's image. A feed token joins the
 * zone's generation to a feed position, so a token from a zone that was since made again leads to
 * a restart instead of a wrong continuation. Rows are streamed, and one bad row is set aside or
 * counted as missing without failing the rest. An answer that is too large is asked for again in
 * smaller parts, down to a single row. Other HTTP failures are turned into sync errors by
 * CloudKitFailureMapping.
 */
#include "data/providers/sync/cloud_kit_failure_mapping.h"
#include "data/providers/sync/couch_personal_sync_provider.h"
#include "foundation/text/percent_encoding.h"

#include <nlohmann/json.hpp>
#include <set>

namespace tessavane {
namespace {

namespace Code = CloudKitErrorCode;

// The most fetches one snapshot makes, restarts included.
constexpr int snapshotPageLimit = 500;
// Names per lookup request to begin with; allDocuments lowers it when an answer is too large.
constexpr std::size_t lookupChunk = 200;

// Carries no records and no token, only the sign that the caller has to drop its token and begin
// again.
PersonalSyncFetch restartPage()
{
    PersonalSyncFetch page;
    page.tokenExpired = true;
    return page;
}

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The feed position of a token ("generation|last_seq"); none for a token of another generation, "0" without one.
std::optional<std::string> sinceOf(const std::optional<std::vector<std::uint8_t>>& token, const std::string& generation)
{
    if (!token || token->empty()) {
        return "0";
    }
    const std::string text(token->begin(), token->end());
    // The first bar splits the token, so a generation must not contain one. With generation "g1",
    // "g1|17" gives "17", "g2|17" gives none, and "g1|" reads from the start like a missing token.
    const auto bar = text.find('|');
    if (bar == std::string::npos || bar + 1 == text.size()) {
        return "0";
    }
    if (text.substr(0, bar) != generation) {
        return std::nullopt;
    }
    return text.substr(bar + 1);
}

// The row's own members and what readDocument reads of its document; every other member is read past unbuilt.
JSONCoding::MemberSelection couchRowMembers(std::vector<std::vector<std::string>> rowMembers)
{
    // A member that readDocument comes to need has to be added here too, or it will be absent from
    // the streamed rows.
    for (const char* member : {"_id", "_rev", "payload", "cloudSchemaVersion", "payloadVersion"}) {
        rowMembers.push_back({"doc", member});
    }
    return JSONCoding::MemberSelection(rowMembers);
}

const JSONCoding::MemberSelection& couchChangeRowMembers()
{
    static const auto members = couchRowMembers({{"id"}, {"deleted"}});
    return members;
}

// Lookup rows are matched by "key", the name asked for, which CouchDB also sends for a name it
// does not have.
const JSONCoding::MemberSelection& couchLookupRowMembers()
{
    static const auto members = couchRowMembers({{"key"}});
    return members;
}

// A feed position as text; none for anything but a string or a number (CouchDB 1 counted, later ones name them).
std::optional<std::string> couchSequenceText(const nlohmann::json& sequence)
{
    if (sequence.is_string()) {
        return sequence.get<std::string>();
    }
    // 17 becomes "17", while a fraction such as 17.5 is refused.
    if (sequence.is_number_integer()) {
        return sequence.dump();
    }
    return std::nullopt;
}

// The next, smaller page or chunk to ask for once an answer was too large; none below one.
std::optional<int> couchSmallerPart(int size)
{
    if (size <= 1) {
        return std::nullopt;
    }
    // Starting from 200 the sizes are 200, 20, 2, 1 and then none. The max keeps 2 / 10 from
    // giving 0.
    return std::max(1, size / 10);
}

[[noreturn]] void throwCouchAnswerTooLarge()
{
    throw PersonalSyncError::classified(CloudKitFailureClass::serviceUnavailable, std::nullopt,
                                        "server_answer_too_large");
}

// One row of the change feed, read into the page: a record, a deletion, or a row set aside.
void readCouchChangeRow(const nlohmann::json& row, PersonalSyncFetch& page)
{
    const auto setAside = [&](std::string name, std::string reason) {
        page.setAside.push_back({std::move(name), std::move(reason)});
    };
    if (!row.is_object()) {
        setAside({}, "change_row_not_object");
        return;
    }
    const auto id = row.find("id");
    if (id == row.end() || !id->is_string() || id->get<std::string>().empty()) {
        setAside({}, "change_row_without_id");
        return;
    }
    const std::string name = id->get<std::string>();
    // The provider's own metadata document and CouchDB's design documents are not records. They
    // are passed over without being set aside, though changesPage still counts their rows.
    if (name == CouchPersonalSyncProvider::metadataDocumentID || name.starts_with("_design/")) {
        return;
    }
    const auto deleted = row.find("deleted");
    // Checked first because get<bool> throws on a value of another type, which would end the whole
    // page instead of this row.
    if (deleted != row.end() && !deleted->is_boolean()) {
        setAside(name, "change_row_deleted_not_boolean");
        return;
    }
    // Decided before the document is looked at, since the document of a deleted row is normally a
    // bare tombstone without a payload.
    if (deleted != row.end() && deleted->get<bool>()) {
        page.deletedRecordNames.push_back(name);
        return;
    }
    const auto document = row.find("doc");
    if (document == row.end() || !document->is_object()) {
        setAside(name, "change_row_without_document");
        return;
    }
    auto reading = CouchPersonalSyncProvider::readDocument(*document);
    // Has to come before the test for a record, or an ignored document would be listed as a
    // problem.
    if (reading.ignored) {
        return;
    }
    if (!reading.record) {
        setAside(name, std::move(reading.problem));
        return;
    }
    page.records.push_back(std::move(*reading.record));
}

} // namespace

// Returns a page, or a restart page when the token cannot be continued. The caller passes the
// page's token to the next call, or none after a restart.
PersonalSyncFetch CouchPersonalSyncProvider::fetchChanges(const std::optional<std::vector<std::uint8_t>>& token,
                                                          const CancellationToken& cancellation)
{
    const auto login = requireLogin();
    std::string generation;
    try {
        generation = zoneGeneration(login, cancellation);
    } catch (const PersonalSyncError& error) {
        // A missing zone is created and the caller told to restart, because a token it holds
        // cannot belong to the new zone. Other failures go on to the caller.
        if (error.failureClass() != CloudKitFailureClass::zoneNotFound) {
            throw;
        }
        saveZoneWithRetry(login, cancellation);
        return restartPage();
    }
    const auto since = sinceOf(token, generation);
    if (!since) {
        // A token of a zone deleted and made again since.
        return restartPage();
    }
    // Each try asks from the same position, so a smaller page skips nothing. The lower limit holds
    // for this call only; the next one starts from changesPageSize again.
    for (std::optional<int> limit = m_options.changesPageSize; limit; limit = couchSmallerPart(*limit)) {
        if (auto page = changesPage(login, generation, *since, *limit, cancellation)) {
            return std::move(*page);
        }
        m_log.info("change_feed_page_too_large limit=" + std::to_string(*limit));
    }
    throwCouchAnswerTooLarge();
}

// None means just that the answer was too large. The rows read until then are dropped with the
// local page, so the smaller try does not deliver them twice.
std::optional<PersonalSyncFetch> CouchPersonalSyncProvider::changesPage(const CouchSyncLogin& login,
                                                                        const std::string& generation,
                                                                        const std::string& since, int limit,
                                                                        const CancellationToken& cancellation)
{
    const std::string path = databasePath(login) +
                             "/_changes?include_docs=true&since=" + PercentEncoding::encodedQueryValue(since) +
                             "&limit=" + std::to_string(limit);
    JSONCoding::JSONArrayStream::Options options;
    options.arrayPath = {"results"};
    options.members = couchChangeRowMembers();
    options.elementBytes = maximumRowBytes;
    options.inputBytes = maximumAnswerBytes;
    PersonalSyncFetch page;
    // Counts rows read, passed over and refused alike, because it is compared below with the limit
    // the server applied to rows.
    std::size_t rows = 0;
    StreamedAnswer answer;
    try {
        answer = streamArray(
            login, {.path = path}, options,
            [&](nlohmann::json&& row, std::size_t) {
                ++rows;
                readCouchChangeRow(row, page);
            },
            [&](JSONCoding::JSONArrayStream::Refusal&& refusal) {
                ++rows;
                // A refused row keeps its name if the id was among the parts read, so the entry
                // can be traced to a record; otherwise the name is empty.
                const auto id = refusal.partial.is_object() ? refusal.partial.find("id") : refusal.partial.end();
                const bool named = refusal.partial.is_object() && id != refusal.partial.end() && id->is_string();
                page.setAside.push_back(
                    {named ? id->get<std::string>() : std::string(), "change_row_unreadable: " + refusal.reason});
            },
            cancellation);
    } catch (const AnswerTooLarge&) {
        return std::nullopt;
    } catch (const UnreadableAnswer& unreadable) {
        m_log.error("change_feed_unreadable reason=" + unreadable.reason);
        throw PersonalSyncError::classified(CloudKitFailureClass::partialFailure, std::nullopt,
                                            "change_feed_unreadable");
    }
    // The database is gone. After the restart, the caller's next fetchChanges can create the zone
    // again.
    if (answer.response.status == 404) {
        forgetZone();
        return restartPage();
    }
    // At "0" there is no earlier position to go back to. A restart would send the same request
    // again, so a 400 there falls through to the error below.
    if (answer.response.status == 400 && since != "0") {
        // The server no longer reads this position.
        return restartPage();
    }
    if (answer.response.status != 200) {
        throw CloudKitFailureMapping::makeError(CouchFailure::fromResponse(answer.response, false));
    }
    // Only records that carry a server revision are noted, and only from a 200 answer.
    std::vector<SeenRevision> seen;
    for (const auto& record : page.records) {
        const auto revision = record.unknownFields.find("serverChangeTag");
        if (revision != record.unknownFields.end()) {
            seen.push_back({record.recordType, record.recordName, revision->second});
        }
    }
    rememberRevisions(seen, generation);
    if (!page.setAside.empty()) {
        m_log.notice("change_feed_rows_set_aside count=" + std::to_string(page.setAside.size()));
    }
    const auto& envelope = answer.envelope;
    const auto pending = envelope.find("pending");
    // Without a "pending" count a full page is taken to mean more: with limit 100, 100 rows ask
    // for another page and 99 end the feed. A last page that happens to be full costs one more,
    // empty fetch.
    if (pending != envelope.end() && pending->is_number()) {
        page.moreComing = pending->get<double>() > 0;
    } else {
        page.moreComing = rows >= static_cast<std::size_t>(limit);
    }
    // Without "last_seq" the position stays where it was. One that is present but unreadable fails
    // the page, as no token could be made from it.
    std::optional<std::string> lastSequence = since;
    if (const auto last = envelope.find("last_seq"); last != envelope.end()) {
        lastSequence = couchSequenceText(*last);
    }
    if (!lastSequence) {
        throw PersonalSyncError::classified(CloudKitFailureClass::partialFailure, std::nullopt,
                                            "change_feed_unreadable");
    }
    // The form sinceOf takes apart, for example "g1|17".
    page.token = bytesOf(generation + "|" + *lastSequence);
    return page;
}

// Walks the feed from the start without a stored token and keeps only collection items, until a
// page says that nothing more is coming.
PersonalSyncCollectionSnapshot CouchPersonalSyncProvider::fetchCollectionSnapshot(const CancellationToken& cancellation)
{
    PersonalSyncCollectionSnapshot snapshot;
    std::optional<std::vector<std::uint8_t>> token;
    for (int pageNumber = 1;; ++pageNumber) {
        cancellation.throwIfCancelled();
        auto page = fetchChanges(token, cancellation);
        if (page.tokenExpired) {
            // What was gathered came from before the restart and must not be mixed with the feed
            // read anew.
            snapshot = {};
            token.reset();
        } else {
            for (auto& record : page.records) {
                if (record.recordType != SyncEntityType::collectionItem) {
                    continue;
                }
                // A record can be marked deleted in its own data while its document still exists;
                // it joins the names of the documents removed from the database.
                if (record.deleted) {
                    snapshot.deletedRecordNames.push_back(std::move(record.recordName));
                } else {
                    snapshot.live.push_back(std::move(record));
                }
            }
            // A removed document arrives as a name without a type, so these can include records
            // that were not collection items.
            for (auto& name : page.deletedRecordNames) {
                snapshot.deletedRecordNames.push_back(std::move(name));
            }
            if (!page.moreComing) {
                return snapshot;
            }
            // The loops above move from the elements, not the vectors, so empty() still tells
            // whether the page held anything. Without this check, pages that bring nothing would
            // be fetched up to the page limit.
            if (page.records.empty() && page.deletedRecordNames.empty() && page.setAside.empty()) {
                throw PersonalSyncError::classified(CloudKitFailureClass::partialFailure, std::nullopt,
                                                    "collection_snapshot_stalled");
            }
            token = page.token;
        }
        // Tested after the page is used, so a snapshot that completes on page 500 is still
        // returned.
        if (pageNumber == snapshotPageLimit) {
            throw PersonalSyncError::classified(CloudKitFailureClass::limitExceeded, std::nullopt,
                                                "collection_snapshot_page_limit");
        }
    }
}

// Each distinct, non-empty name ends as one record or one missing name, unless the lookup throws.
PersonalSyncRecordLookup CouchPersonalSyncProvider::fetchRecords(const std::vector<std::string>& recordNames,
                                                                 const CancellationToken& cancellation)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    // Keeps the first of each name in the order given: "a", "", "b", "a" becomes "a", "b". The set
    // is used again below to recognise the names asked for.
    for (const auto& name : recordNames) {
        if (!name.empty() && seen.insert(name).second) {
            names.push_back(name);
        }
    }
    // Returned before the login is required, so an empty request works without one.
    if (names.empty()) {
        return PersonalSyncRecordLookup::empty();
    }
    const auto login = requireLogin();
    // Called for its check, not its value: a missing zone throws here, and unlike in fetchChanges
    // it is not created.
    zoneGeneration(login, cancellation);
    PersonalSyncRecordLookup lookup;
    std::set<std::string> answered;
    allDocuments(
        login, names,
        [&](const std::string& name, const nlohmann::json& document) {
            // Rows can come a second time when a part is repeated in smaller pieces; only the
            // first answer for a name counts.
            if (!seen.contains(name) || !answered.insert(name).second) {
                return;
            }
            // A null document, a refused row and a document that does not decode all end as
            // missing.
            auto record = document.is_object() ? decode(document) : std::nullopt;
            if (record) {
                lookup.records.push_back(std::move(*record));
            } else {
                lookup.missingRecordNames.push_back(name);
            }
        },
        cancellation);
    // Covers names for which no usable row came back.
    for (const auto& name : names) {
        if (!answered.contains(name)) {
            lookup.missingRecordNames.push_back(name);
        }
    }
    return lookup;
}

// Hands each row with a string key to the handler: its document, null when the row has none, or a
// discarded value when the row was refused. The handler must bear being called more than once for
// a name.
void CouchPersonalSyncProvider::allDocuments(const CouchSyncLogin& login, const std::vector<std::string>& names,
                                             const DocumentHandler& onDocument,
                                             const CancellationToken& cancellation) const
{
    JSONCoding::JSONArrayStream::Options options;
    options.arrayPath = {"rows"};
    options.members = couchLookupRowMembers();
    options.elementBytes = maximumRowBytes;
    options.inputBytes = maximumAnswerBytes;
    const auto handleRow = [&](nlohmann::json&& row, std::size_t) {
        const auto key = row.is_object() ? row.find("key") : row.end();
        if (!row.is_object() || key == row.end() || !key->is_string()) {
            return;
        }
        const auto document = row.find("doc");
        onDocument(key->get<std::string>(), document != row.end() ? *document : nlohmann::json());
    };
    const auto refusedRow = [&](JSONCoding::JSONArrayStream::Refusal&& refusal) {
        const auto key = refusal.partial.is_object() ? refusal.partial.find("key") : refusal.partial.end();
        if (refusal.partial.is_object() && key != refusal.partial.end() && key->is_string()) {
            // A discarded value is not an object, so fetchRecords takes the name as answered but
            // missing.
            onDocument(key->get<std::string>(), nlohmann::json(nlohmann::json::value_t::discarded));
        }
    };
    std::size_t start = 0;
    int chunk = static_cast<int>(lookupChunk);
    while (start < names.size()) {
        // 450 names are asked for as 0 to 200, 200 to 400 and 400 to 450, each end excluded.
        const auto end = std::min(names.size(), start + static_cast<std::size_t>(chunk));
        const std::vector<std::string> part(names.begin() + static_cast<std::ptrdiff_t>(start),
                                            names.begin() + static_cast<std::ptrdiff_t>(end));
        // The rows of a part that turned out too large that did arrive come again with the smaller parts.
        StreamedAnswer answer;
        try {
            // The names travel in the body, so the length of the address does not grow with them.
            answer = streamArray(login,
                                 {.method = "POST",
                                  .path = databasePath(login) + "/_all_docs?include_docs=true",
                                  .body = nlohmann::json{{"keys", part}}.dump()},
                                 options, handleRow, refusedRow, cancellation);
        } catch (const AnswerTooLarge&) {
            const auto smaller = couchSmallerPart(chunk);
            if (!smaller) {
                throwCouchAnswerTooLarge();
            }
            // The start stays, so the same names are asked for again in a smaller part. The lower
            // size is kept for the remaining names as well.
            chunk = *smaller;
            continue;
        } catch (const UnreadableAnswer&) {
            throw CloudKitFailureMapping::makeError(
                CloudProviderError(Code::serverResponseLost, "unreadable _all_docs answer"));
        }
        if (answer.response.status != 200) {
            throw CloudKitFailureMapping::makeError(CouchFailure::fromResponse(answer.response, false));
        }
        // Moves on only after a 200, so no part is skipped.
        start = end;
    }
}

// Reads the document first to learn whether it has an image, then fetches the image itself. None
// means no image was found in the document; a missing document is an error.
std::optional<std::vector<std::uint8_t>> CouchPersonalSyncProvider::fetchAsset(const std::string& recordName,
                                                                               const CancellationToken& cancellation)
{
    const auto login = requireLogin();
    const auto document = send(login, {.path = documentPath(login, recordName)}, cancellation);
    if (document.status != 200) {
        throw CloudKitFailureMapping::makeError(CouchFailure::fromResponse(document, true));
    }
    // A body that is not valid JSON becomes null and is then handled like a document without an
    // image.
    const auto body = JSONCoding::parseIfValid(document.body).value_or(nlohmann::json());
    const auto attachments = body.is_object() ? body.find("_attachments") : body.end();
    const bool hasImage = body.is_object() && attachments != body.end() && attachments->is_object() &&
                          attachments->contains(std::string(imageAttachmentName));
    if (!hasImage) {
        return std::nullopt;
    }
    // The image gets its own time and size limits, as it can be far larger than the document.
    const auto image = send(login,
                            {.path = documentPath(login, recordName) + "/" + std::string(imageAttachmentName),
                             .totalTimeout = std::chrono::seconds(300),
                             .maximumBodyBytes = maximumAssetBytes},
                            cancellation);
    // An image removed between the two requests ends here as an error, not as none.
    if (image.status != 200) {
        throw CloudKitFailureMapping::makeError(CouchFailure::fromResponse(image, true));
    }
    return std::vector<std::uint8_t>(image.body.begin(), image.body.end());
}

} // namespace tessavane
