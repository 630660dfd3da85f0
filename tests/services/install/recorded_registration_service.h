#pragma once

#include "services/install/desktop_install_telemetry_client.h"

#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace tessavane::testing {

// Stands for the registration service: records every request and answers with scripted statuses (200 when the
// script is empty); a status of 0 throws as a connection failure would.
struct RecordedRegistrationService {
    std::vector<HTTPRequest> requests;
    std::deque<int> statuses;

    DesktopInstallTelemetryClient client()
    {
        return DesktopInstallTelemetryClient([this](const HTTPRequest& request) {
            requests.push_back(request);
            const int status = statuses.empty() ? 200 : statuses.front();
            if (!statuses.empty()) {
                statuses.pop_front();
            }
            if (status == 0) {
                throw URLError(URLErrorCode::cannotConnectToHost, "Could not connect");
            }
            HTTPResponse response;
            response.status = status;
            response.finalURL = request.url;
            return response;
        });
    }

    nlohmann::json body(std::size_t index) const { return nlohmann::json::parse(requests.at(index).body); }

    std::vector<std::string> methods() const
    {
        std::vector<std::string> names;
        for (const auto& request : requests) {
            names.push_back(request.method);
        }
        return names;
    }
};

} // namespace tessavane::testing
