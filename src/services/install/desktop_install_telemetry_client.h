#pragma once

#include "foundation/ids/uuid.h"
#include "foundation/network/http_transport.h"
#include "models/install/desktop_install_server_reply.h"
#include "services/install/desktop_install_version_snapshot.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

// The wire side of the installation registration: three JSON requests to the registration URL named by the trust
// manifest, each answer mapped to a reply. Never throws and logs nothing; the bodies carry the secret.
class DesktopInstallTelemetryClient {
public:
    // Sends a prepared request; throws on any failure without an HTTP answer. Safe to call from any thread.
    using Send = std::function<HTTPResponse(const HTTPRequest&)>;

    static constexpr std::chrono::seconds idleTimeout{20};
    static constexpr std::chrono::seconds totalTimeout{30};

    explicit DesktopInstallTelemetryClient(Send send);

    // The client of the application, over `transport`.
    static DesktopInstallTelemetryClient live(std::shared_ptr<HTTPTransport> transport);

    // "POST"; the body leaves "email" out when there is no address.
    DesktopInstallServerReply registerInstallation(const std::string& endpoint, const UUID& installationID,
                                                   const DesktopInstallVersionSnapshot& versions,
                                                   const std::string& secret,
                                                   const std::optional<std::string>& email) const;
    // "PATCH"; "email" is null when the address was removed.
    DesktopInstallServerReply updateEmail(const std::string& endpoint, const UUID& installationID,
                                          const std::string& secret, const std::optional<std::string>& email) const;
    // "DELETE".
    DesktopInstallServerReply deleteInstallation(const std::string& endpoint, const UUID& installationID,
                                                 const std::string& secret) const;

private:
    DesktopInstallServerReply perform(const std::string& url, const std::string& method,
                                      const std::optional<std::string>& body) const;

    Send m_send;
};

} // namespace tessavane
