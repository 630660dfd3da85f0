#pragma once

namespace tessavane {

// How the registration service answered one request.
enum class DesktopInstallServerReply {
    // A 2xx to a registration.
    registered,
    // A 2xx to an address update.
    emailUpdated,
    // A 2xx to a deletion.
    deleted,
    // 404 to any request.
    notFound,
    // Any other 4xx.
    rejected,
    // Everything else: other statuses, redirects, a URL that is not https, no answer at all.
    unavailable,
};

} // namespace tessavane
