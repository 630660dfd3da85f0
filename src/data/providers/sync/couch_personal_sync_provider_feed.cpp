#include "data/providers/sync/cloud_kit_failure_mapping.h"
#include "data/providers/sync/couch_personal_sync_provider.h"
#include "foundation/text/percent_encoding.h"

#include <nlohmann/json.hpp>
#include <set>

namespace tessavane {
namespace {

namespace Code = CloudKitErrorCode;

constexpr int snapshotPageLimit = 500;
constexpr std::size_t lookupChunk = 200;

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
    if (bar == std::string::npos || bar + 1 == text.size()) {
        return "0";
    }
    if (text.substr(0, bar) != generation) {
        return std::nullopt;
    }
    return text.substr(bar + 1);
}

std::string sequenceText(const nlohmann::json& sequence)
{
    return sequence.is_string() ? sequence.get<std::string>() : sequence.dump();
}

} // namespace

PersonalSyncFetch CouchPersonalSyncProvider::fetchChanges(const std::optional<std::vector<std::uint8_t>>& token)
{
    const auto login = requireLogin();
    std::string generation;
    try {
        generation = zoneGeneration(login);
    } catch (const PersonalSyncError& error) {
        if (error.failureClass() != CloudKitFailureClass::zoneNotFound) {
            throw;
        }
        saveZoneWithRetry(login);
        return restartPage();
    }
    const auto since = sinceOf(token, generation);
    if (!since) {
        // A token of a zone deleted and made again since.
        return restartPage();
    }
    const std::string path = databasePath(login) +
                             "/_changes?include_docs=true&since=" + PercentEncoding::encodedQueryValue(*since) +
                             "&limit=" + std::to_string(m_options.changesPageSize);
    const auto answer = send(login, "GET", path);
    if (answer.status == 404) {
        forgetZone();
        return restartPage();
    }
    if (answer.status == 400 && *since != "0") {
        // The server no longer reads this position.
        return restartPage();
    }
    if (answer.status != 200) {
        throw CloudKitFailureMapping::makeError(CouchFailure::fromResponse(answer, false));
    }
    const auto body = nlohmann::json::parse(answer.body, nullptr, false);
    if (!body.is_object() || !body.contains("results") || !body["results"].is_array()) {
        throw PersonalSyncError::classified(CloudKitFailureClass::partialFailure, std::nullopt,
                                            "change_feed_decode_failure 1");
    }
    PersonalSyncFetch page;
    int unreadable = 0;
    std::vector<SeenRevision> seen;
    const auto& results = body["results"];
    for (const auto& change : results) {
        const std::string id =
            change.contains("id") && change["id"].is_string() ? change["id"].get<std::string>() : std::string();
        if (id.empty() || id == metadataDocumentID || id.starts_with("_design/")) {
            continue;
        }
        if (change.value("deleted", false)) {
            page.deletedRecordNames.push_back(id);
            continue;
        }
        auto record = change.contains("doc") ? decode(change["doc"]) : std::nullopt;
        if (!record) {
            ++unreadable;
            continue;
        }
        const auto revision = record->unknownFields.find("serverChangeTag");
        if (revision != record->unknownFields.end()) {
            seen.push_back({record->recordType, record->recordName, revision->second});
        }
        page.records.push_back(std::move(*record));
    }
    rememberRevisions(seen, generation);
    if (unreadable > 0) {
        throw PersonalSyncError::classified(CloudKitFailureClass::partialFailure, std::nullopt,
                                            "change_feed_decode_failure " + std::to_string(unreadable));
    }
    const auto pending = body.find("pending");
    if (pending != body.end() && pending->is_number()) {
        page.moreComing = pending->get<double>() > 0;
    } else {
        page.moreComing = static_cast<int>(results.size()) >= m_options.changesPageSize;
    }
    const std::string lastSequence = body.contains("last_seq") ? sequenceText(body["last_seq"]) : *since;
    page.token = bytesOf(generation + "|" + lastSequence);
    return page;
}

std::vector<PersonalSyncRecord> CouchPersonalSyncProvider::fetchCollectionSnapshot()
{
    std::vector<PersonalSyncRecord> live;
    std::optional<std::vector<std::uint8_t>> token;
    for (int pageNumber = 1;; ++pageNumber) {
        auto page = fetchChanges(token);
        if (page.tokenExpired) {
            live.clear();
            token.reset();
        } else {
            for (auto& record : page.records) {
                if (record.recordType == SyncEntityType::collectionItem && !record.deleted) {
                    live.push_back(std::move(record));
                }
            }
            if (!page.moreComing) {
                return live;
            }
            if (page.records.empty() && page.deletedRecordNames.empty()) {
                throw PersonalSyncError::classified(CloudKitFailureClass::partialFailure, std::nullopt,
                                                    "collection_snapshot_stalled");
            }
            token = page.token;
        }
        if (pageNumber == snapshotPageLimit) {
            throw PersonalSyncError::classified(CloudKitFailureClass::limitExceeded, std::nullopt,
                                                "collection_snapshot_page_limit");
        }
    }
}

PersonalSyncRecordLookup CouchPersonalSyncProvider::fetchRecords(const std::vector<std::string>& recordNames)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& name : recordNames) {
        if (!name.empty() && seen.insert(name).second) {
            names.push_back(name);
        }
    }
    if (names.empty()) {
        return PersonalSyncRecordLookup::empty();
    }
    const auto login = requireLogin();
    zoneGeneration(login);
    PersonalSyncRecordLookup lookup;
    for (std::size_t start = 0; start < names.size(); start += lookupChunk) {
        const std::vector<std::string> chunk(
            names.begin() + static_cast<std::ptrdiff_t>(start),
            names.begin() + static_cast<std::ptrdiff_t>(std::min(names.size(), start + lookupChunk)));
        const auto found = allDocuments(login, chunk);
        std::set<std::string> answered;
        for (const auto& row : found.contains("rows") ? found["rows"] : nlohmann::json::array()) {
            const std::string name =
                row.contains("key") && row["key"].is_string() ? row["key"].get<std::string>() : std::string();
            if (!seen.contains(name) || !answered.insert(name).second) {
                continue;
            }
            auto record = row.contains("doc") ? decode(row["doc"]) : std::nullopt;
            if (record) {
                lookup.records.push_back(std::move(*record));
            } else {
                lookup.missingRecordNames.push_back(name);
            }
        }
        for (const auto& name : chunk) {
            if (!answered.contains(name)) {
                lookup.missingRecordNames.push_back(name);
            }
        }
    }
    return lookup;
}

std::optional<std::vector<std::uint8_t>> CouchPersonalSyncProvider::fetchAsset(const std::string& recordName)
{
    const auto login = requireLogin();
    const auto document = send(login, "GET", documentPath(login, recordName));
    if (document.status != 200) {
        throw CloudKitFailureMapping::makeError(CouchFailure::fromResponse(document, true));
    }
    const auto body = nlohmann::json::parse(document.body, nullptr, false);
    const bool hasImage = body.is_object() && body.contains("_attachments") && body["_attachments"].is_object() &&
                          body["_attachments"].contains(std::string(imageAttachmentName));
    if (!hasImage) {
        return std::nullopt;
    }
    const auto image = send(login, "GET", documentPath(login, recordName) + "/" + std::string(imageAttachmentName), {},
                            std::chrono::seconds(300), maximumAssetBytes);
    if (image.status != 200) {
        throw CloudKitFailureMapping::makeError(CouchFailure::fromResponse(image, true));
    }
    return std::vector<std::uint8_t>(image.body.begin(), image.body.end());
}

} // namespace tessavane
