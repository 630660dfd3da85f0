#include "data/providers/cloud_sync/couch_personal_sync_provider.h"

#include "data/providers/cloud_sync/cloud_sync_failure_mapping.h"
#include "foundation/ids/uuid.h"
#include "foundation/network/provider_retry_policy.h"
#include "foundation/text/base64.h"
#include "foundation/text/percent_encoding.h"
#include "foundation/text/text_folding.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

namespace Code = CloudSyncErrorCode;

bool isLoopbackHost(std::string_view host)
{
    if (host == "localhost" || host == "[::1]") {
        return true;
    }
    if (!host.starts_with("127.")) {
        return false;
    }
    return std::all_of(host.begin(), host.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

std::string couchText(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

nlohmann::json couchBody(const HTTPResponse& response)
{
    return JSONCoding::parseIfValid(response.body).value_or(nlohmann::json());
}

bool namesMissingDatabase(std::string_view reason)
{
    return reason == "no_db_file" || reason == "Database does not exist.";
}

} // namespace

std::string CouchPersonalSyncProvider::basicAuthorization(const CouchSyncLogin& login)
{
    return "Basic " + Base64::encoded(login.username + ":" + login.password);
}

bool CouchSyncLogin::isUsable() const
{
    if (username.empty() || database.empty()) {
        return false;
    }
    const bool nameIsSafe = std::islower(static_cast<unsigned char>(database.front())) &&
                            std::all_of(database.begin(), database.end(), [](char c) {
                                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
                            });
    if (!nameIsSafe) {
        return false;
    }
    const std::string url = Text::asciiLowercased(serverURL);
    std::string_view rest;
    bool plain = false;
    if (url.starts_with("https://")) {
        rest = std::string_view(url).substr(8);
    } else if (url.starts_with("http://")) {
        rest = std::string_view(url).substr(7);
        plain = true;
    } else {
        return false;
    }
    const auto end = rest.find('/');
    const std::string_view authority = rest.substr(0, end);
    if (authority.empty() || authority.find('@') != std::string_view::npos ||
        url.find_first_of("?#") != std::string::npos) {
        return false;
    }
    if (!plain) {
        return true;
    }
    std::string_view host = authority;
    if (host.starts_with("[")) {
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return isLoopbackHost(host);
}

namespace CouchFailure {

CloudProviderError fromResponse(const HTTPResponse& response, bool documentLevel)
{
    const auto body = couchBody(response);
    const std::string error = body.is_object() ? couchText(body, "error") : std::string();
    const std::string reason = body.is_object() ? couchText(body, "reason") : std::string();
    const std::string description = "HTTP " + std::to_string(response.status) + (error.empty() ? "" : " " + error);
    const auto make = [&](std::int64_t code) { return CloudProviderError(code, description); };
    const int status = response.status;
    if (status == 401) {
        return make(Code::notAuthenticated);
    }
    if (status == 403) {
        auto failure = make(Code::permissionFailure);
        failure.serverErrorDescription = reason;
        return failure;
    }
    if (status == 404) {
        return make((namesMissingDatabase(reason) || !documentLevel) ? Code::zoneNotFound : Code::unknownItem);
    }
    if (status == 409) {
        return make(Code::serverRecordChanged);
    }
    if (status == 413) {
        return make(Code::limitExceeded);
    }
    if (status == 429 || status == 503) {
        auto failure = make(Code::zoneBusy);
        if (const auto after = response.header("retry-after")) {
            try {
                failure.retryAfter = std::max(0.0, std::stod(*after));
            } catch (const std::exception&) {
            }
        }
        return failure;
    }
    if (status == 507) {
        return make(Code::quotaExceeded);
    }
    if (status >= 500) {
        return make(Code::serviceUnavailable);
    }
    auto failure = make(status == 400 ? Code::serverRejectedRequest : Code::internalError);
    failure.serverErrorDescription = reason;
    return failure;
}

CloudProviderError fromDocumentError(std::string_view error, std::string_view reason)
{
    const std::string description = "document " + std::string(error);
    std::int64_t code = Code::serverRejectedRequest;
    if (error == "conflict") {
        code = Code::serverRecordChanged;
    } else if (error == "unauthorized") {
        code = Code::notAuthenticated;
    }
    CloudProviderError failure(code, description);
    failure.serverErrorDescription = std::string(reason);
    return failure;
}

} // namespace CouchFailure

CouchPersonalSyncProvider::CouchPersonalSyncProvider(Options options)
    : m_options(std::move(options))
{
    if (!m_options.wait) {
        m_options.wait = CancellableWait::system();
    }
    m_options.changesPageSize = std::max(1, m_options.changesPageSize);
}

PersonalSyncServer CouchPersonalSyncProvider::server() const
{
    try {
        const auto login = requireLogin();
        return {login.serverURL, login.database};
    } catch (const PersonalSyncError&) {
        return {};
    }
}

CouchSyncLogin CouchPersonalSyncProvider::requireLogin() const
{
    auto login = m_options.login ? m_options.login() : std::nullopt;
    if (!login || !login->isUsable()) {
        throw PersonalSyncError::accountUnavailable();
    }
    while (login->serverURL.ends_with('/')) {
        login->serverURL.pop_back();
    }
    return *login;
}

std::string CouchPersonalSyncProvider::databasePath(const CouchSyncLogin& login) const
{
    return "/" + login.database;
}

std::string CouchPersonalSyncProvider::documentPath(const CouchSyncLogin& login, std::string_view id) const
{
    return databasePath(login) + "/" + PercentEncoding::encoded(id, "-._~");
}

HTTPRequest CouchPersonalSyncProvider::request(const CouchSyncLogin& login, Exchange exchange) const
{
    HTTPRequest request;
    request.method = std::move(exchange.method);
    request.url = login.serverURL + exchange.path;
    request.headers = {{"Authorization", basicAuthorization(login)}, {"Accept", "application/json"}};
    if (!exchange.body.empty()) {
        request.headers.push_back({"Content-Type", "application/json"});
    }
    request.body = std::move(exchange.body);
    request.redirects = HTTPRedirectPolicy::none;
    const auto total = exchange.totalTimeout.value_or(m_options.requestTimeout);
    request.connectTimeout = std::min<std::chrono::milliseconds>(std::chrono::seconds(15), total);
    request.idleTimeout = std::min(request.idleTimeout, total);
    request.totalTimeout = total;
    request.maximumBodyBytes = exchange.maximumBodyBytes;
    return request;
}

namespace {

// A request without an answer is a network failure of the sync, whatever step made it; a cancelled one is the
// caller's cancellation.
[[noreturn]] void throwCouchTransportFailure(const URLError& error)
{
    if (error.code() == URLErrorCode::cancelled) {
        throw CancellationError();
    }
    if (error.code() == URLErrorCode::timedOut) {
        throw PersonalSyncError::classified(CloudSyncFailureClass::network, std::nullopt,
                                            std::string(PersonalSyncError::serverNotAnswering));
    }
    throw CloudSyncFailureMapping::makeError(
        CloudProviderError(error.code(), error.what(), std::string(CloudProviderError::urlLoadingDomain)));
}

} // namespace

HTTPResponse CouchPersonalSyncProvider::send(const CouchSyncLogin& login, Exchange exchange,
                                             const CancellationToken& cancellation) const
{
    cancellation.throwIfCancelled();
    try {
        auto response = m_options.transport->send(request(login, std::move(exchange)), cancellation);
        if (response.status == 404) {
            const auto body = couchBody(response);
            if (body.is_object() && namesMissingDatabase(couchText(body, "reason"))) {
                forgetZone();
            }
        }
        return response;
    } catch (const URLError& error) {
        throwCouchTransportFailure(error);
    }
}

CouchPersonalSyncProvider::StreamedAnswer CouchPersonalSyncProvider::streamArray(
    const CouchSyncLogin& login, Exchange exchange, const JSONCoding::JSONArrayStream::Options& options,
    const JSONCoding::JSONArrayStream::ElementHandler& onElement,
    const JSONCoding::JSONArrayStream::RefusalHandler& onRefusal, const CancellationToken& cancellation) const
{
    cancellation.throwIfCancelled();
    JSONCoding::JSONArrayStream stream(options, onElement, onRefusal);
    StreamedAnswer answer;
    try {
        answer.response = m_options.transport->stream(
            request(login, std::move(exchange)), [&](std::string_view piece) { stream.feed(piece); }, cancellation);
        if (answer.response.status < 200 || answer.response.status > 299) {
            return answer;
        }
        stream.finish();
    } catch (const URLError& error) {
        if (error.code() == URLErrorCode::dataLengthExceedsMaximum) {
            throw AnswerTooLarge{};
        }
        throwCouchTransportFailure(error);
    } catch (const JSONCoding::DecodingError& error) {
        throw UnreadableAnswer{error.what()};
    }
    if (!stream.readArray()) {
        throw UnreadableAnswer{"no array in the answer"};
    }
    answer.envelope = stream.envelope();
    return answer;
}

CloudAccountState CouchPersonalSyncProvider::accountState(const CancellationToken& cancellation)
{
    return checkAccount(std::nullopt, cancellation);
}

CloudAccountState CouchPersonalSyncProvider::accountStateWithin(std::chrono::milliseconds longest,
                                                                const CancellationToken& cancellation)
{
    return checkAccount(longest, cancellation);
}

CloudAccountState CouchPersonalSyncProvider::checkAccount(std::optional<std::chrono::milliseconds> longest,
                                                          const CancellationToken& cancellation)
{
    cancellation.throwIfCancelled();
    const auto login = m_options.login ? m_options.login() : std::nullopt;
    if (!login || login->serverURL.empty() || login->username.empty()) {
        return CloudAccountState::noAccount;
    }
    if (!login->isUsable()) {
        m_log.error("cloud_sync_login_refused reason=url_or_database");
        return CloudAccountState::noAccount;
    }
    HTTPResponse session;
    try {
        session = m_options.transport->send(request(requireLogin(), {.path = "/_session", .totalTimeout = longest}),
                                            cancellation);
    } catch (const URLError& error) {
        if (error.code() == URLErrorCode::cancelled) {
            throw CancellationError();
        }
        // A server that cannot be reached says nothing of the account: the pass goes on and meets the network
        // failure itself, so it shows as offline. One that takes the request and stays silent is not answering.
        const CloudProviderError failure(error.code(), error.what(), std::string(CloudProviderError::urlLoadingDomain));
        if (CloudSyncFailureMapping::isUnreachableServer(failure)) {
            return CloudAccountState::available;
        }
        throwCouchTransportFailure(error);
    }
    if (session.status == 200) {
        const auto body = couchBody(session);
        const bool signedIn = body.is_object() && body.contains("userCtx") && body["userCtx"].is_object() &&
                              couchText(body["userCtx"], "name") == login->username;
        return signedIn ? CloudAccountState::available : CloudAccountState::noAccount;
    }
    if (session.status == 401) {
        return CloudAccountState::noAccount;
    }
    if (session.status == 403) {
        return CloudAccountState::restricted;
    }
    // A busy or failing server answers the account check as it answers every request, its Retry-After with it.
    if (session.status == 429 || session.status >= 500) {
        throw CloudSyncFailureMapping::makeError(CouchFailure::fromResponse(session, false));
    }
    return CloudAccountState::temporarilyUnavailable;
}

std::optional<std::string> CouchPersonalSyncProvider::currentAccountID(const CancellationToken& cancellation)
{
    try {
        const auto login = requireLogin();
        const auto welcome = send(login, {.path = "/"}, cancellation);
        const auto body = couchBody(welcome);
        const std::string uuid = welcome.status == 200 && body.is_object() ? couchText(body, "uuid") : std::string();
        if (uuid.empty()) {
            return std::nullopt;
        }
        return uuid + ":" + login.username;
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void CouchPersonalSyncProvider::ensureZone(const CancellationToken& cancellation)
{
    ensureZoneGeneration(requireLogin(), cancellation);
}

std::string CouchPersonalSyncProvider::ensureZoneGeneration(const CouchSyncLogin& login,
                                                            const CancellationToken& cancellation)
{
    cancellation.throwIfCancelled();
    switch (accountState(cancellation)) {
    case CloudAccountState::available:
        break;
    case CloudAccountState::noAccount:
        throw PersonalSyncError::accountUnavailable();
    case CloudAccountState::restricted:
        throw PersonalSyncError::restricted();
    case CloudAccountState::temporarilyUnavailable:
    case CloudAccountState::accountChanged:
        throw PersonalSyncError::classified(CloudSyncFailureClass::serviceUnavailable, 1.0, "account_status_timeout");
    }
    saveZoneWithRetry(login, cancellation);
    auto generation = ensureMetadataRecord(login, cancellation);
    keepZone(login, generation);
    return generation;
}

std::string CouchPersonalSyncProvider::zoneGeneration(const CouchSyncLogin& login,
                                                      const CancellationToken& cancellation)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_zone && m_zone->serverURL == login.serverURL && m_zone->username == login.username &&
            m_zone->database == login.database) {
            return m_zone->generation;
        }
    }
    return ensureZoneGeneration(login, cancellation);
}

void CouchPersonalSyncProvider::keepZone(const CouchSyncLogin& login, const std::string& generation)
{
    std::lock_guard lock(m_mutex);
    m_zone = KeptZone{login.serverURL, login.username, login.database, generation};
}

void CouchPersonalSyncProvider::forgetZone() const
{
    std::lock_guard lock(m_mutex);
    m_zone.reset();
}

void CouchPersonalSyncProvider::saveZoneWithRetry(const CouchSyncLogin& login, const CancellationToken& cancellation)
{
    const auto save = [&] { return send(login, {.method = "PUT", .path = databasePath(login)}, cancellation); };
    auto answer = save();
    if (answer.status == 412) {
        m_log.info("sync_zone_exists");
        return;
    }
    if (answer.status == 201 || answer.status == 202) {
        return;
    }
    auto failure = CouchFailure::fromResponse(answer, false);
    if (failure.code() == Code::zoneBusy) {
        if (failure.retryAfter && *failure.retryAfter > 0) {
            m_options.wait->waitOrThrow(ProviderRetryPolicy::retryAfterDelay(*failure.retryAfter), cancellation);
        }
        answer = save();
        if (answer.status == 412 || answer.status == 201 || answer.status == 202) {
            return;
        }
        failure = CouchFailure::fromResponse(answer, false);
    }
    // A server that takes no creation (a member's login, a server refusing writes) may still hold the database:
    // then the zone is there, and what it holds can be read.
    if (databaseExists(login, cancellation)) {
        m_log.info("sync_zone_exists creation_refused=" + std::to_string(answer.status));
        return;
    }
    throw CloudSyncFailureMapping::makeError(failure);
}

bool CouchPersonalSyncProvider::databaseExists(const CouchSyncLogin& login, const CancellationToken& cancellation)
{
    return send(login, {.path = databasePath(login)}, cancellation).status == 200;
}

std::string CouchPersonalSyncProvider::ensureMetadataRecord(const CouchSyncLogin& login,
                                                            const CancellationToken& cancellation)
{
    const auto path = documentPath(login, metadataDocumentID);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto existing = send(login, {.path = path}, cancellation);
        if (existing.status == 200) {
            const auto body = couchBody(existing);
            const std::string generation = body.is_object() ? couchText(body, "zoneGeneration") : std::string();
            // A metadata document without a generation (made by hand) still names one zone: its revision's start.
            return generation.empty() ? "unnamed" : generation;
        }
        if (existing.status != 404) {
            throw CouchFailure::fromResponse(existing, true);
        }
        nlohmann::json metadata{{"_id", std::string(metadataDocumentID)},
                                {"cloudSchemaVersion", 1},
                                {"zoneGeneration", UUID::random().lowercasedString()}};
        const auto saved = send(login, {.method = "PUT", .path = path, .body = metadata.dump()}, cancellation);
        if (saved.status == 201 || saved.status == 202) {
            return metadata["zoneGeneration"].get<std::string>();
        }
        if (saved.status != 409) {
            throw CouchFailure::fromResponse(saved, true);
        }
        // Another device made it at the same moment: read theirs.
    }
    throw CloudSyncFailureMapping::makeError(CloudProviderError(Code::serverRecordChanged, "metadata record"));
}

void CouchPersonalSyncProvider::deleteAllPersonalData(const CancellationToken& cancellation)
{
    const auto login = requireLogin();
    ensureZoneGeneration(login, cancellation);
    const auto deleted = send(login, {.method = "DELETE", .path = databasePath(login)}, cancellation);
    if (deleted.status != 200 && deleted.status != 202) {
        throw CouchFailure::fromResponse(deleted, false);
    }
    {
        std::lock_guard lock(m_mutex);
        m_revisions.clear();
        m_awaitedSaves.clear();
        m_zone.reset();
    }
    saveZoneWithRetry(login, cancellation);
    keepZone(login, ensureMetadataRecord(login, cancellation));
}

} // namespace tessavane
