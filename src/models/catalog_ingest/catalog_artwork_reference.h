#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The kind of a catalog picture; stored and sent as the case name.
enum class CatalogArtworkKind {
    cardSmall,
    cardLarge,
    setLogo,
    setSymbol,
    seriesLogo,
};

std::string_view toString(CatalogArtworkKind kind);
// Exactly one of the five texts; anything else gives no kind.
std::optional<CatalogArtworkKind> catalogArtworkKindFromString(std::string_view text);

// Remote addresses of an item's pictures.
struct CatalogArtworkReference {
    std::optional<std::string> small;
    // For sources with one address per card, the base the picture files are derived from.
    std::optional<std::string> large;
    std::optional<std::string> logo;
    std::optional<std::string> symbol;

    // The large address, else the small one.
    std::optional<std::string> cardBase() const { return large ? large : small; }

    friend bool operator==(const CatalogArtworkReference&, const CatalogArtworkReference&) = default;
};

} // namespace tessavane
