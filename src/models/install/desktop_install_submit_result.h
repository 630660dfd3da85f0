#pragma once

namespace tessavane {

// The outcome of one registration submission; never thrown, never logged.
enum class DesktopInstallSubmitResult {
    // The service accepted what was sent, or nothing was left to send.
    synced,
    // A non-blank address input that does not normalise; nothing was stored.
    invalidEmail,
    // Nothing was attempted: test host, no registration endpoint, record removed, or nothing to delete.
    skipped,
    // No secret could be found or made, or a request did not get the expected reply.
    failed,
};

} // namespace tessavane
