#pragma once

#include "models/catalog_ingest/catalog_provider_error.h"

#include <chrono>
#include <optional>
#include <string_view>

namespace tessavane {

namespace TCGdexRetryAfterParser {

// A "Retry-After" value: non-negative seconds (fractions kept) or an HTTP date still ahead of `now`; else none.
std::optional<CatalogDuration> duration(std::optional<std::string_view> value,
                                        std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
// 2^attempt seconds plus a jitter drawn uniformly from the closed interval [0, 0.25] s; attempt counts from 0.
CatalogDuration exponentialBackoff(int attempt);

} // namespace TCGdexRetryAfterParser

} // namespace tessavane
