/*
 * Builds each log line of catalog sharing as one string and passes it to a shared logger, failures
 * at error level and the rest at info.
 */
#include "models/catalog_transfer/catalog_sync_log.h"

namespace tessavane {

const AppLogger& CatalogSyncLog::logger()
{
    // Built on the first call, and C++ makes that initialisation thread-safe; later calls return
    // the same object.
    static const AppLogger log(AppLogCategory::sync);
    return log;
}

void CatalogSyncLog::failure(CatalogSyncFailureCode code, std::string_view stage, std::string_view role)
{
    logger().error("[catalog.sync.failure] role=" + std::string(role) + " stage=" + std::string(stage) +
                   " code=" + std::string(toString(code)));
}

void CatalogSyncLog::discovery(std::string_view role, const std::optional<std::string>& peer, bool connected)
{
    // A missing peer is written as "-", so the key still has a value.
    logger().info("[catalog.sync.discovery] role=" + std::string(role) + " peer=" + peer.value_or("-") +
                  " connected=" + (connected ? "true" : "false"));
}

void CatalogSyncLog::validation(std::string_view version, std::string_view fingerprint, double durationSeconds)
{
    logger().info("[catalog.sync.validation] version=" + std::string(version) + " fingerprint=" +
                  std::string(fingerprintPrefix(fingerprint)) + " durationMs=" + wholeMilliseconds(durationSeconds));
}

void CatalogSyncLog::install(std::string_view version, std::int64_t cards, double durationSeconds)
{
    logger().info("[catalog.sync.install] version=" + std::string(version) + " cards=" + std::to_string(cards) +
                  " durationMs=" + wholeMilliseconds(durationSeconds));
}

std::string_view CatalogSyncLog::fingerprintPrefix(std::string_view fingerprint)
{
    // substr clamps the length, so a shorter or empty fingerprint comes back whole. The result
    // points into the caller's characters and must not outlive them.
    return fingerprint.substr(0, 8);
}

std::string CatalogSyncLog::wholeMilliseconds(double durationSeconds)
{
    // For example, 0.0129 seconds becomes 12.9 and is logged as 12.
    return std::to_string(static_cast<std::int64_t>(durationSeconds * 1000.0));
}

} // namespace tessavane
