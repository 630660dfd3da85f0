#include "services/install/desktop_install_telemetry_client.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

std::optional<std::string> serialized(const nlohmann::json& body)
{
    try {
        return body.dump();
    } catch (...) {
        return std::nullopt;
    }
}

nlohmann::json baseBody(const UUID& installationID, const std::string& secret)
{
    return {
        {"installationId", installationID.lowercasedString()},
        {"schemaVersion", 1},
        {"registrationSecret", secret},
    };
}

bool desktopInstallTelemetryClientIsHTTPS(const std::string& url)
{
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon != 5) {
        return false;
    }
    std::string scheme = url.substr(0, colon);
    for (char& character : scheme) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return scheme == "https";
}

} // namespace

DesktopInstallTelemetryClient::DesktopInstallTelemetryClient(Send send)
    : m_send(std::move(send))
{
}

DesktopInstallTelemetryClient DesktopInstallTelemetryClient::live(std::shared_ptr<HTTPTransport> transport)
{
    return DesktopInstallTelemetryClient(
        [transport = std::move(transport)](const HTTPRequest& request) { return transport->send(request); });
}

DesktopInstallServerReply DesktopInstallTelemetryClient::registerInstallation(
    const std::string& endpoint, const UUID& installationID, const DesktopInstallVersionSnapshot& versions,
    const std::string& secret, const std::optional<std::string>& email) const
{
    nlohmann::json body = baseBody(installationID, secret);
    body["appVersion"] = versions.appVersion;
    body["buildNumber"] = versions.buildNumber;
    body["macosVersion"] = versions.systemVersion;
    if (email) {
        body["email"] = *email;
    }
    return perform(endpoint, "POST", serialized(body));
}

DesktopInstallServerReply DesktopInstallTelemetryClient::updateEmail(const std::string& endpoint,
                                                                     const UUID& installationID,
                                                                     const std::string& secret,
                                                                     const std::optional<std::string>& email) const
{
    nlohmann::json body = baseBody(installationID, secret);
    body["email"] = email ? nlohmann::json(*email) : nlohmann::json(nullptr);
    return perform(endpoint, "PATCH", serialized(body));
}

DesktopInstallServerReply DesktopInstallTelemetryClient::deleteInstallation(const std::string& endpoint,
                                                                            const UUID& installationID,
                                                                            const std::string& secret) const
{
    return perform(endpoint, "DELETE", serialized(baseBody(installationID, secret)));
}

DesktopInstallServerReply DesktopInstallTelemetryClient::perform(const std::string& url, const std::string& method,
                                                                 const std::optional<std::string>& body) const
{
    if (!body || !desktopInstallTelemetryClientIsHTTPS(url)) {
        return DesktopInstallServerReply::unavailable;
    }
    HTTPRequest request;
    request.method = method;
    request.url = url;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = *body;
    // The bodies carry the secret and the address: they must never reach another address.
    request.redirects = HTTPRedirectPolicy::none;
    request.maximumRedirects = 0;
    request.idleTimeout = idleTimeout;
    request.totalTimeout = totalTimeout;
    int status = 0;
    try {
        status = m_send(request).status;
    } catch (...) {
        return DesktopInstallServerReply::unavailable;
    }
    if (status >= 200 && status <= 299) {
        if (method == "PATCH") {
            return DesktopInstallServerReply::emailUpdated;
        }
        if (method == "DELETE") {
            return DesktopInstallServerReply::deleted;
        }
        return DesktopInstallServerReply::registered;
    }
    if (status == 404) {
        return DesktopInstallServerReply::notFound;
    }
    if (status >= 400 && status <= 499) {
        return DesktopInstallServerReply::rejected;
    }
    return DesktopInstallServerReply::unavailable;
}

} // namespace tessavane
