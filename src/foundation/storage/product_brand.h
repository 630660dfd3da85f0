#pragma once

#include <string>
#include <string_view>

namespace tessavane::ProductBrand {

inline constexpr std::string_view applicationSupportFolderName = "Tessavane";
inline constexpr std::string_view sqliteFileName = "catalog.sqlite";

// The version sent when the build carries none.
inline constexpr std::string_view fallbackApplicationVersion = "1.0.0";

// "Tessavane/<version> (Tessavane; Linux; catalog-sync)"; an empty version reads as the fallback.
std::string userAgent(std::string_view applicationVersion);
// The user agent of every HTTP request, with the version compiled into this build.
std::string httpUserAgent();

} // namespace tessavane::ProductBrand
