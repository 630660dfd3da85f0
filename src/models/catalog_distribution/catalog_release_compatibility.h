#pragma once

#include <cstdint>
#include <string_view>

namespace tessavane {

struct CatalogReleaseOffer;

// Whether an offered release fits the running application.
namespace CatalogReleaseCompatibility {

// The catalog schema this application reads.
inline constexpr std::int64_t supportedCatalogSchema = 1;

enum class Decision { compatible, appUpdateRequired, unsupportedSchema };

// A schema other than `supportedSchema` comes first; then an application version or minimum that does not parse, or a
// version outside the offer's window, needs another application. A maximum that does not parse is ignored.
Decision decision(const CatalogReleaseOffer& offer, std::string_view applicationVersion, std::int64_t supportedSchema);

} // namespace CatalogReleaseCompatibility

} // namespace tessavane
