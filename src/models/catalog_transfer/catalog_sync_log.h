#pragma once

#include "foundation/logging/app_logger.h"
#include "models/catalog_transfer/catalog_sync_failure_code.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The log of catalog sharing: the "sync" category, lines tagged "[catalog.sync.<area>]" followed by key=value pairs.
namespace CatalogSyncLog {

const AppLogger& logger();

void failure(CatalogSyncFailureCode code, std::string_view stage, std::string_view role);
void discovery(std::string_view role, const std::optional<std::string>& peer, bool connected);
void validation(std::string_view version, std::string_view fingerprint, double durationSeconds);
void install(std::string_view version, std::int64_t cards, double durationSeconds);

// The first 8 characters, which is how a content fingerprint is logged.
std::string_view fingerprintPrefix(std::string_view fingerprint);
// Seconds as whole milliseconds, truncated toward zero.
std::string wholeMilliseconds(double durationSeconds);

} // namespace CatalogSyncLog

} // namespace tessavane
