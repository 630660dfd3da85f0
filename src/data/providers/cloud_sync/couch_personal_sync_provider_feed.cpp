/*
 * Reads the cloud side of sync from a CouchDB server: change-feed pages, collection snapshots,
 * lookups by name and images. Sync passes and snapshots both go through changesAfter, which fixes
 * the zone's generation and the feed position and shrinks the request until changesPage gets an
 * answer that fits. A page comes with its documents or bare; after a bare one, the documents of
 * others' changes are fetched through allDocuments, which also serves lookups by name. The awaited
 * saves, shared under m_mutex, help choose between the two: awaitSaves notes them and their change
 * rows take them out again. A token ties a position to a generation, so a recreated database sends
 * the caller back to the start through tokenExpired.
 */
#include "data/providers/cloud_sync/cloud_sync_failure_mapping.h"
#include "data/providers/cloud_sync/couch_personal_sync_provider.h"
#include "foundation/text/percent_encoding.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace tessavane {
namespace {

namespace Code = CloudSyncErrorCode;

// Counts passes of the snapshot loop, restarts included. At the default page size of 500 that is
// at most 500 x 500 = 250,000 change rows.
constexpr int snapshotPageLimit = 500;
// Names per lookup request to begin with; allDocuments lowers it when an answer is too large.
constexpr std::size_t lookupChunk = 200;
constexpr int bareChangesPageFactor = 10;

// Carries no records and no new token. The caller has to drop the token it holds and read again
// without one, as readCollectionSnapshot does.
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
    const auto bar = text.find('|');
    // A token that is not in this form reads the feed from its beginning, which repeats rows but
    // skips none.
    if (bar == std::string::npos || bar + 1 == text.size()) {
        return "0";
    }
    // The split is at the first bar, so a position may hold bars itself but a generation may not.
    // With generation "g1" the token "g1|42" gives "42"; with "g2" it gives none, and the caller
    // restarts.
    if (text.substr(0, bar) != generation) {
        return std::nullopt;
    }
    return text.substr(bar + 1);
}

// The row's own members and what readDocument reads of its document; every other member is read past unbuilt.
JSONCoding::MemberSelection couchRowMembers(std::vector<std::vector<std::string>> rowMembers)
{
    // A member that readDocument comes to need has to be added here too, or it will be missing
    // from each document read through the feed or a lookup.
    for (const char* member : {"_id", "_rev", "payload", "cloudSchemaVersion", "payloadVersion"}) {
        rowMembers.push_back({"doc", member});
    }
    return JSONCoding::MemberSelection(rowMembers);
}

const JSONCoding::MemberSelection& couchChangeRowMembers()
{
    // Built on the first call and shared afterwards; the language makes the initialization of a
    // local static thread-safe.
    static const auto members = couchRowMembers({{"id"}, {"deleted"}});
    return members;
}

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
    // The number 42 becomes "42". A fractional number falls through to none, and changesPage then
    // fails the page rather than build a token from it.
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
    // Integer division would turn 5 into 0, so the result is raised to 1. A page of 5000 rows goes
    // 5000, 500, 50, 5, 1 and then none.
    return std::max(1, size / 10);
}

// Thrown when even the smallest request does not fit. Being noreturn, it lets changesAfter end
// without a return value.
[[noreturn]] void throwCouchAnswerTooLarge()
{
    throw PersonalSyncError::classified(CloudSyncFailureClass::serviceUnavailable, std::nullopt,
                                        "server_answer_too_large");
}

// The members of a change row read without its document.
const JSONCoding::MemberSelection& couchBareChangeRowMembers()
{
    // The revision is needed to tell this process's own saves from others' changes, see
    // couchChangeRowRevision.
    static const JSONCoding::MemberSelection members({{"id"}, {"deleted"}, {"changes", "rev"}});
    return members;
}

// The name of a change row that holds a record, after noting a deletion or a fault in the page; none for those and
// for the metadata and design documents.
std::optional<std::string> couchLiveChangeRowName(const nlohmann::json& row, PersonalSyncFetch& page)
{
    // Faults found before the id proves usable are noted under an empty name, later ones under the
    // document's name.
    const auto setAside = [&](std::string name, std::string reason) {
        page.setAside.push_back({std::move(name), std::move(reason)});
    };
    if (!row.is_object()) {
        setAside({}, "change_row_not_object");
        return std::nullopt;
    }
    const auto id = row.find("id");
    if (id == row.end() || !id->is_string() || id->get<std::string>().empty()) {
        setAside({}, "change_row_without_id");
        return std::nullopt;
    }
    std::string name = id->get<std::string>();
    // Read back cut at its NUL, such a name would be another record's: the row is set aside, its name unkept.
    if (name.find('\0') != std::string::npos) {
        setAside({}, "change_row_id_holds_nul");
        return std::nullopt;
    }
    // Tested before the deletion flag, so a deleted design document is not reported as a deleted
    // record.
    if (name == CouchPersonalSyncProvider::metadataDocumentID || name.starts_with("_design/")) {
        return std::nullopt;
    }
    const auto deleted = row.find("deleted");
    // A row without the member is a live document; a value of another type is not guessed at,
    // because taking it either way could lose or revive a record.
    if (deleted != row.end() && !deleted->is_boolean()) {
        setAside(name, "change_row_deleted_not_boolean");
        return std::nullopt;
    }
    if (deleted != row.end() && deleted->get<bool>()) {
        page.deletedRecordNames.push_back(name);
        return std::nullopt;
    }
    return name;
}

// A document of the feed read into the page: its record, or the document set aside by name.
void readCouchFeedDocument(const std::string& name, const nlohmann::json& document, PersonalSyncFetch& page)
{
    auto reading = CouchPersonalSyncProvider::readDocument(document);
    if (reading.ignored) {
        return;
    }
    // The name comes from the change row, since a document that gave no record may not tell its
    // own.
    if (!reading.record) {
        page.setAside.push_back({name, std::move(reading.problem)});
        return;
    }
    page.records.push_back(std::move(*reading.record));
}

// One row of the change feed with its document, read into the page: a record, a deletion, or a row set aside.
void readCouchChangeRow(const nlohmann::json& row, PersonalSyncFetch& page)
{
    const auto name = couchLiveChangeRowName(row, page);
    if (!name) {
        return;
    }
    const auto document = row.find("doc");
    // A live row whose "doc" is null or absent is reported by name, so the page does not pass over
    // it silently.
    if (document == row.end() || !document->is_object()) {
        page.setAside.push_back({*name, "change_row_without_document"});
        return;
    }
    readCouchFeedDocument(*name, *document, page);
}

// The revision a change row without its document names; empty when it names none.
std::string couchChangeRowRevision(const nlohmann::json& row)
{
    // Takes the first entry: CouchDB lists just the winning revision unless the request asks for
    // all of them. An empty result matches no awaited save, so such a row's document is read.
    const auto changes = row.find("changes");
    if (changes == row.end() || !changes->is_array() || changes->empty() || !changes->front().is_object()) {
        return {};
    }
    const auto revision = changes->front().find("rev");
    return revision != changes->front().end() && revision->is_string() ? revision->get<std::string>() : std::string();
}

} // namespace

PersonalSyncFetch CouchPersonalSyncProvider::fetchChanges(const std::optional<std::vector<std::uint8_t>>& token,
                                                          const CancellationToken& cancellation)
{
    // Passing own saves suits a sync pass, whose caller already holds what it pushed. The snapshot
    // passes false because it has to bring every collection item.
    return changesAfter(token, true, cancellation);
}

PersonalSyncFetch CouchPersonalSyncProvider::changesAfter(const std::optional<std::vector<std::uint8_t>>& token,
                                                          bool passOwnSaves, const CancellationToken& cancellation)
{
    const auto login = requireLogin();
    std::string generation;
    try {
        generation = zoneGeneration(login, cancellation);
    } catch (const PersonalSyncError& error) {
        // Other failures go to the caller. Here the database is gone, so it is created and any
        // position in the old one is given up.
        if (error.failureClass() != CloudSyncFailureClass::zoneNotFound) {
            throw;
        }
        saveZoneWithRetry(login, cancellation);
        return restartPage();
    }
    // None means the token belongs to another generation; a missing token gives "0" and reads on
    // normally.
    const auto since = sinceOf(token, generation);
    if (!since) {
        // A token of a zone deleted and made again since.
        return restartPage();
    }
    // Rows without their documents are small, so pages passing this device's own saves hold more of them.
    const bool passing = passOwnSaves && awaitsSaves(generation);
    // The default 500 becomes 5000. Capping the size at INT_MAX / 10 = 214748364 first keeps the
    // product within int, at most 2147483640.
    const int pageSize =
        passing ? std::min(m_options.changesPageSize, INT_MAX / bareChangesPageFactor) * bareChangesPageFactor
                : m_options.changesPageSize;
    // A page too large with its documents is read without them, and its documents after it, each as far as it fits:
    // one too large alone is set aside, and the feed moves past it.
    bool withDocuments = !passing;
    // With 500 rows asked for, the tries are 500 with documents, 500 bare, then 50, 5 and 1 bare.
    // Each try starts from the same position, so a failed one leaves no gap.
    for (std::optional<int> limit = pageSize; limit;) {
        if (auto page = changesPage(login, generation, *since, *limit, passOwnSaves, withDocuments, cancellation)) {
            return std::move(*page);
        }
        m_log.info("change_feed_page_too_large limit=" + std::to_string(*limit));
        // The first step down keeps the row count and drops the documents, as those make up most
        // of the size; the limit shrinks from the next failure on.
        if (withDocuments) {
            withDocuments = false;
        } else {
            limit = couchSmallerPart(*limit);
        }
    }
    throwCouchAnswerTooLarge();
}

// The token is built last, after the documents are read and the revisions remembered. A failure at
// any earlier step throws without one, so the caller keeps its old position and the same rows come
// again.
std::optional<PersonalSyncFetch> CouchPersonalSyncProvider::changesPage(const CouchSyncLogin& login,
                                                                        const std::string& generation,
                                                                        const std::string& since, int limit,
                                                                        bool passOwnSaves, bool withDocuments,
                                                                        const CancellationToken& cancellation)
{
    const bool bare = !withDocuments;
    // The position is encoded because CouchDB's sequences are opaque strings that may hold
    // characters with a meaning in a query.
    const std::string path = databasePath(login) + (bare ? "/_changes?since=" : "/_changes?include_docs=true&since=") +
                             PercentEncoding::encodedQueryValue(since) + "&limit=" + std::to_string(limit);
    JSONCoding::JSONArrayStream::Options options;
    options.arrayPath = {"results"};
    options.members = bare ? couchBareChangeRowMembers() : couchChangeRowMembers();
    // Two separate bounds: a row over elementBytes is refused and set aside while the page goes
    // on, whereas an answer over inputBytes ends the whole page with AnswerTooLarge.
    options.elementBytes = maximumRowBytes;
    options.inputBytes = maximumAnswerBytes;
    PersonalSyncFetch page;
    std::size_t rows = 0;
    // The rows of others' changes, whose documents are read once the page is in.
    std::vector<std::string> changed;
    const auto readBareRow = [&](const nlohmann::json& row) {
        const auto name = couchLiveChangeRowName(row, page);
        if (!name) {
            return;
        }
        // The awaited revision must match the row's. If another device has written the document
        // since, the revision differs and the document is read like any other change.
        if (passOwnSaves && takeAwaitedSave(*name, couchChangeRowRevision(row), generation)) {
            ++page.ownSavesPassed;
        } else {
            changed.push_back(*name);
        }
    };
    StreamedAnswer answer;
    try {
        answer = streamArray(
            login, {.path = path}, options,
            [&](nlohmann::json&& row, std::size_t) {
                // Refused rows are counted as well, below, because the total is compared with the
                // limit when the server does not say how much is pending.
                ++rows;
                if (bare) {
                    readBareRow(row);
                } else {
                    readCouchChangeRow(row, page);
                }
            },
            [&](JSONCoding::JSONArrayStream::Refusal&& refusal) {
                ++rows;
                // A refused row may have been read far enough to hold its id; if so it is set
                // aside under that name, otherwise under an empty one.
                const auto id = refusal.partial.is_object() ? refusal.partial.find("id") : refusal.partial.end();
                const bool named = refusal.partial.is_object() && id != refusal.partial.end() && id->is_string();
                page.setAside.push_back(
                    {named ? id->get<std::string>() : std::string(), "change_row_unreadable: " + refusal.reason});
            },
            cancellation);
    } catch (const AnswerTooLarge&) {
        // Rows read so far are dropped with the local page, and changesAfter asks again from the
        // same position.
        return std::nullopt;
    } catch (const UnreadableAnswer& unreadable) {
        m_log.error("change_feed_unreadable reason=" + unreadable.reason);
        throw PersonalSyncError::classified(CloudSyncFailureClass::partialFailure, std::nullopt,
                                            "change_feed_unreadable");
    }
    // The database itself is missing. Forgetting the kept zone makes the next call ensure it anew
    // instead of trusting the remembered generation.
    if (answer.response.status == 404) {
        forgetZone();
        return restartPage();
    }
    // At "0" there is no earlier position to fall back to, and a restart would send the same
    // request again without end, so that case goes on to the error below.
    if (answer.response.status == 400 && since != "0") {
        // The server no longer reads this position.
        return restartPage();
    }
    if (answer.response.status != 200) {
        throw CloudSyncFailureMapping::makeError(CouchFailure::fromResponse(answer.response, false));
    }
    // Does nothing for a page read with documents, as changed is then empty. It has to run before
    // the loop below so that the revisions of these records are remembered too.
    readChangedDocuments(login, changed, page, cancellation);
    std::vector<SeenRevision> seen;
    // A record without a change tag is skipped; there is no revision to keep for it.
    for (const auto& record : page.records) {
        const auto revision = record.unknownFields.find("serverChangeTag");
        if (revision != record.unknownFields.end()) {
            seen.push_back({record.recordType, record.recordName, revision->second});
        }
    }
    // Stored once the caller applied the page: a record first met here has no metadata to hold its revision yet.
    rememberRevisions(seen, generation, true);
    if (!page.setAside.empty()) {
        m_log.notice("change_feed_rows_set_aside count=" + std::to_string(page.setAside.size()));
    }
    const auto& envelope = answer.envelope;
    const auto pending = envelope.find("pending");
    // "pending" is the number of changes after this page. Without it a full page counts as having
    // more: at a limit of 500, 500 rows ask for another page and 499 end the feed.
    if (pending != envelope.end() && pending->is_number()) {
        page.moreComing = pending->get<double>() > 0;
    } else {
        page.moreComing = rows >= static_cast<std::size_t>(limit);
    }
    // An answer without "last_seq" keeps the old position. One that is present but unreadable
    // fails the page, since a guessed position could skip changes.
    std::optional<std::string> lastSequence = since;
    if (const auto last = envelope.find("last_seq"); last != envelope.end()) {
        lastSequence = couchSequenceText(*last);
    }
    if (!lastSequence) {
        throw PersonalSyncError::classified(CloudSyncFailureClass::partialFailure, std::nullopt,
                                            "change_feed_unreadable");
    }
    // The form sinceOf takes apart: generation "g1" at position 42 is stored as "g1|42".
    page.token = bytesOf(generation + "|" + *lastSequence);
    return page;
}

// Holds the whole collection in memory. A restart empties what was gathered, because the feed is
// then read from its beginning and would bring the same records twice.
PersonalSyncCollectionSnapshot CouchPersonalSyncProvider::fetchCollectionSnapshot(const CancellationToken& cancellation)
{
    PersonalSyncCollectionSnapshot snapshot;
    readCollectionSnapshot(
        [&](PersonalSyncCollectionSnapshot&& page) {
            std::move(page.live.begin(), page.live.end(), std::back_inserter(snapshot.live));
            std::move(page.deletedRecordNames.begin(), page.deletedRecordNames.end(),
                      std::back_inserter(snapshot.deletedRecordNames));
        },
        [&] { snapshot = {}; }, cancellation);
    return snapshot;
}

// Hands over one page at a time, starting without a token. The caller has to discard all earlier
// pages when restarted is called.
void CouchPersonalSyncProvider::readCollectionSnapshot(const SnapshotPageHandler& handle,
                                                       const std::function<void()>& restarted,
                                                       const CancellationToken& cancellation)
{
    std::optional<std::vector<std::uint8_t>> token;
    for (int pageNumber = 1;; ++pageNumber) {
        cancellation.throwIfCancelled();
        auto page = changesAfter(token, false, cancellation);
        if (page.tokenExpired) {
            token.reset();
            restarted();
        } else {
            // A page that promises more but brought no record, deletion or set-aside row fails the
            // read below instead of asking on.
            const bool progressed = !page.records.empty() || !page.deletedRecordNames.empty() || !page.setAside.empty();
            PersonalSyncCollectionSnapshot part;
            for (auto& record : page.records) {
                if (record.recordType != SyncEntityType::collectionItem) {
                    continue;
                }
                // Two kinds of deletion meet in one list: documents that still exist but are
                // marked deleted, and documents removed from the database, added after the loop.
                if (record.deleted) {
                    part.deletedRecordNames.push_back(std::move(record.recordName));
                } else {
                    part.live.push_back(std::move(record));
                }
            }
            // A removed document's row gives just a name, not a type, so names of other record
            // types can be among these, unlike the records filtered above.
            std::move(page.deletedRecordNames.begin(), page.deletedRecordNames.end(),
                      std::back_inserter(part.deletedRecordNames));
            handle(std::move(part));
            // Checked after the page is handed over, so the last page is delivered too, and before
            // the page limit, so a feed that ends on pass 500 still succeeds.
            if (!page.moreComing) {
                return;
            }
            if (!progressed) {
                throw PersonalSyncError::classified(CloudSyncFailureClass::partialFailure, std::nullopt,
                                                    "collection_snapshot_stalled");
            }
            token = page.token;
        }
        if (pageNumber == snapshotPageLimit) {
            throw PersonalSyncError::classified(CloudSyncFailureClass::limitExceeded, std::nullopt,
                                                "collection_snapshot_page_limit");
        }
    }
}

// Collects the answers by name first and then walks the names, which keeps the feed's order and
// settles each name once, even when its row came twice.
void CouchPersonalSyncProvider::readChangedDocuments(const CouchSyncLogin& login, const std::vector<std::string>& names,
                                                     PersonalSyncFetch& page,
                                                     const CancellationToken& cancellation) const
{
    if (names.empty()) {
        return;
    }
    std::map<std::string, nlohmann::json> documents;
    std::set<std::string> tooLarge;
    allDocuments(
        login, names,
        [&](const std::string& name, const nlohmann::json& document) { documents.try_emplace(name, document); },
        cancellation, [&](const std::string& name) { tooLarge.insert(name); });
    for (const auto& name : names) {
        // Looked at before the documents: a name can stand there as discarded too, if its row was
        // refused before the answer ran over.
        if (tooLarge.contains(name)) {
            // Costs one more request per oversized document, for the size in the log and in the
            // reason.
            const auto bytes = documentBytes(login, name, cancellation);
            m_log.notice("change_feed_document_too_large bytes=" + (bytes ? std::to_string(*bytes) : "unknown"));
            page.setAside.push_back({name, tooLargeReason(bytes)});
            continue;
        }
        const auto found = documents.find(name);
        // A document gone since its row was written comes again as a deletion further on in the feed.
        if (found == documents.end() || found->second.is_null()) {
            continue;
        }
        // Discarded marks a row that arrived but could not be read, unlike null above, which means
        // there is no document.
        if (found->second.is_discarded()) {
            page.setAside.push_back({name, "document_unreadable"});
            continue;
        }
        readCouchFeedDocument(name, found->second, page);
    }
}

namespace {

// std::hash promises equal results only within one run of the program, so these values must stay
// in memory and not be stored.
std::uint64_t awaitedHash(std::string_view text)
{
    return std::hash<std::string_view>{}(text);
}

} // namespace

void CouchPersonalSyncProvider::awaitSaves(const std::vector<SeenRevision>& saved, const std::string& generation)
{
    std::lock_guard lock(m_mutex);
    // Saves of another generation belong to a database that is gone; their rows cannot come any
    // more.
    if (m_awaitedGeneration != generation) {
        m_awaitedSaves.clear();
        m_awaitedGeneration = generation;
    }
    for (const auto& save : saved) {
        const auto name = awaitedHash(save.name);
        // At 100,000 entries the first new name ends the loop. Saves left out are not lost: their
        // rows match nothing and are read with their documents.
        if (m_awaitedSaves.size() >= maximumAwaitedSaves && !m_awaitedSaves.contains(name)) {
            return;
        }
        // A later save of the same record replaces the earlier one, as the feed lists a document
        // once, at its latest change.
        m_awaitedSaves[name] = awaitedHash(save.revision);
    }
}

bool CouchPersonalSyncProvider::awaitsSaves(const std::string& generation) const
{
    std::lock_guard lock(m_mutex);
    return m_awaitedGeneration == generation && !m_awaitedSaves.empty();
}

bool CouchPersonalSyncProvider::takeAwaitedSave(const std::string& name, const std::string& revision,
                                                const std::string& generation)
{
    std::lock_guard lock(m_mutex);
    if (m_awaitedGeneration != generation) {
        return false;
    }
    const auto found = m_awaitedSaves.find(awaitedHash(name));
    if (found == m_awaitedSaves.end()) {
        return false;
    }
    // Saved as "2-a" and listed as "2-a" is an own save; listed as "3-b" it is someone else's
    // later change.
    const bool own = !revision.empty() && found->second == awaitedHash(revision);
    // Removed whether or not the revision matched: the feed has moved past the awaited one, and a
    // leftover entry would keep awaitsSaves true.
    m_awaitedSaves.erase(found);
    return own;
}

PersonalSyncRecordLookup CouchPersonalSyncProvider::fetchRecords(const std::vector<std::string>& recordNames,
                                                                 const CancellationToken& cancellation)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& name : recordNames) {
        // Empty and repeated names are dropped while the first order is kept. If none remain, the
        // answer is empty without a login or a request.
        if (!name.empty() && seen.insert(name).second) {
            names.push_back(name);
        }
    }
    if (names.empty()) {
        return PersonalSyncRecordLookup::empty();
    }
    const auto login = requireLogin();
    // Called for its effect, not its result: the zone has to exist before the lookup, or a missing
    // database would look like a failure.
    zoneGeneration(login, cancellation);
    PersonalSyncRecordLookup lookup;
    std::set<std::string> answered;
    // No handler for oversized documents is passed, so a document too large alone fails the whole
    // lookup instead of being reported missing.
    allDocuments(
        login, names,
        [&](const std::string& name, const nlohmann::json& document) {
            // A row can arrive twice when an answer is asked again, and the first one counts; a
            // key that was not asked for is passed over.
            if (!seen.contains(name) || !answered.insert(name).second) {
                return;
            }
            auto record = document.is_object() ? decode(document) : std::nullopt;
            if (record) {
                lookup.records.push_back(std::move(*record));
            } else {
                lookup.missingRecordNames.push_back(name);
            }
        },
        cancellation);
    // Names the server sent no usable row for count as missing, so each distinct name ends in one
    // of the two lists.
    for (const auto& name : names) {
        if (!answered.contains(name)) {
            lookup.missingRecordNames.push_back(name);
        }
    }
    return lookup;
}

// Walks the names in parts. Each round moves start forward, halves the part or throws, so the loop
// ends. The smaller chunk is kept for later parts.
void CouchPersonalSyncProvider::allDocuments(const CouchSyncLogin& login, const std::vector<std::string>& names,
                                             const DocumentHandler& onDocument, const CancellationToken& cancellation,
                                             const TooLargeHandler& onTooLarge) const
{
    JSONCoding::JSONArrayStream::Options options;
    options.arrayPath = {"rows"};
    options.members = couchLookupRowMembers();
    options.elementBytes = maximumRowBytes;
    options.inputBytes = maximumAnswerBytes;
    // The names of the part whose rows were read whole.
    std::set<std::string> readWhole;
    const auto handleRow = [&](nlohmann::json&& row, std::size_t) {
        const auto key = row.is_object() ? row.find("key") : row.end();
        if (!row.is_object() || key == row.end() || !key->is_string()) {
            return;
        }
        const auto document = row.find("doc");
        onDocument(key->get<std::string>(), document != row.end() ? *document : nlohmann::json());
        // Noted after the handler has run, and not for refused rows, so a retry starts at or
        // before the first row that was not fully delivered.
        readWhole.insert(key->get<std::string>());
    };
    const auto refusedRow = [&](JSONCoding::JSONArrayStream::Refusal&& refusal) {
        const auto key = refusal.partial.is_object() ? refusal.partial.find("key") : refusal.partial.end();
        if (refusal.partial.is_object() && key != refusal.partial.end() && key->is_string()) {
            onDocument(key->get<std::string>(), nlohmann::json(nlohmann::json::value_t::discarded));
        }
    };
    std::size_t start = 0;
    int chunk = static_cast<int>(lookupChunk);
    while (start < names.size()) {
        const auto end = std::min(names.size(), start + static_cast<std::size_t>(chunk));
        const std::vector<std::string> part(names.begin() + static_cast<std::ptrdiff_t>(start),
                                            names.begin() + static_cast<std::ptrdiff_t>(end));
        readWhole.clear();
        StreamedAnswer answer;
        try {
            // The names travel in the body of a POST, which keeps 200 of them out of the URL.
            answer = streamArray(login,
                                 {.method = "POST",
                                  .path = databasePath(login) + "/_all_docs?include_docs=true",
                                  .body = nlohmann::json{{"keys", part}}.dump()},
                                 options, handleRow, refusedRow, cancellation);
        } catch (const AnswerTooLarge&) {
            // Rows come in the order of the names: the next part starts with the first one not read whole, and an
            // answer refused before any row (its announced size too large) is asked again for half as many.
            std::size_t read = 0;
            while (read < part.size() && readWhole.contains(part[read])) {
                ++read;
            }
            // If 120 of 200 rows were read whole, the next part starts 120 names further on. If
            // none were, the part goes from 200 to 100, 50, 25 and so on down to one name.
            if (read > 0) {
                start += read;
            } else if (part.size() > 1) {
                chunk = static_cast<int>(part.size() / 2);
            } else if (onTooLarge) {
                onTooLarge(part.front());
                start = end;
            } else {
                throwCouchAnswerTooLarge();
            }
            continue;
        } catch (const UnreadableAnswer&) {
            throw CloudSyncFailureMapping::makeError(
                CloudProviderError(Code::serverResponseLost, "unreadable _all_docs answer"));
        }
        // A name without a document is a row inside a 200 answer, so a 404 here concerns the
        // database, hence documentLevel false.
        if (answer.response.status != 200) {
            throw CloudSyncFailureMapping::makeError(CouchFailure::fromResponse(answer.response, false));
        }
        start = end;
    }
}

// Asks with HEAD, so the size arrives in Content-Length without the document. Any doubt about the
// answer gives none, which tooLargeReason turns into a lower bound.
std::optional<std::uint64_t> CouchPersonalSyncProvider::documentBytes(const CouchSyncLogin& login,
                                                                      const std::string& name,
                                                                      const CancellationToken& cancellation) const
{
    const auto head =
        send(login, {.method = "HEAD", .path = documentPath(login, name), .maximumBodyBytes = 0}, cancellation);
    const auto length = head.header("content-length");
    if (head.status != 200 || !length) {
        return std::nullopt;
    }
    std::uint64_t bytes = 0;
    const char* end = length->data() + length->size();
    const auto [stop, error] = std::from_chars(length->data(), end, bytes);
    // The whole header value has to be digits that fit 64 bits; an empty value, trailing text or
    // an overflow counts as unknown.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return bytes;
}

std::string CouchPersonalSyncProvider::tooLargeReason(std::optional<std::uint64_t> bytes)
{
    // Without a size the reason reads "document_too_large bytes>16777216", the 16 MiB an answer
    // may have.
    return bytes ? "document_too_large bytes=" + std::to_string(*bytes)
                 : "document_too_large bytes>" + std::to_string(maximumAnswerBytes);
}

// Reads the document first and asks for the image only if it is listed among the attachments. None
// therefore means a document without an image, while a missing document throws.
std::optional<std::vector<std::uint8_t>> CouchPersonalSyncProvider::fetchAsset(const std::string& recordName,
                                                                               const CancellationToken& cancellation)
{
    const auto login = requireLogin();
    const auto document = send(login, {.path = documentPath(login, recordName)}, cancellation);
    if (document.status != 200) {
        throw CloudSyncFailureMapping::makeError(CouchFailure::fromResponse(document, true));
    }
    const auto body = JSONCoding::parseIfValid(document.body).value_or(nlohmann::json());
    const auto attachments = body.is_object() ? body.find("_attachments") : body.end();
    const bool hasImage = body.is_object() && attachments != body.end() && attachments->is_object() &&
                          attachments->contains(std::string(imageAttachmentName));
    if (!hasImage) {
        return std::nullopt;
    }
    // The image gets 300 seconds and 32 MiB in place of the usual request timeout and the 16 MiB
    // of other answers.
    const auto image = send(login,
                            {.path = documentPath(login, recordName) + "/" + std::string(imageAttachmentName),
                             .totalTimeout = std::chrono::seconds(300),
                             .maximumBodyBytes = maximumAssetBytes},
                            cancellation);
    // The image can vanish between the two requests; that is an error here, not none.
    if (image.status != 200) {
        throw CloudSyncFailureMapping::makeError(CouchFailure::fromResponse(image, true));
    }
    return std::vector<std::uint8_t>(image.body.begin(), image.body.end());
}

} // namespace tessavane
