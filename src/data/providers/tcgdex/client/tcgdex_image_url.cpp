/*
 * Derives picture file addresses from the base addresses in catalog records. resolved() picks the
 * suffix by artwork kind and leaves addresses that already name a fitting file alone; reference()
 * and setArtwork() apply it to the optional fields of cards and sets. isServedByAssetRoot() stands
 * apart and asks the current asset root whether it can place an address.
 */
#include "data/providers/tcgdex/client/tcgdex_image_url.h"

#include "data/providers/tcgdex/client/tcgdex_asset_root.h"
#include "data/providers/tcgdex/client/tcgdex_url.h"

namespace tessavane::TCGdexImageURL {
namespace {

// The check runs on the finished text, so a base without a scheme and "//", such as "cards/1",
// comes back without a suffix.
std::string builtOrBase(std::string built, std::string_view base)
{
    return TCGdexURL::parse(built) ? built : std::string(base);
}

} // namespace

std::string resolved(std::string_view base, CatalogArtworkKind kind)
{
    // One closing slash is dropped so that an appended suffix does not double it. The early
    // returns hand back `base` itself, slash included.
    std::string_view trimmed = base;
    if (!trimmed.empty() && trimmed.back() == '/') {
        trimmed.remove_suffix(1);
    }
    const std::string text(trimmed);
    switch (kind) {
    case CatalogArtworkKind::cardLarge:
        if (text.ends_with("/high.webp")) {
            return std::string(base);
        }
        if (text.ends_with("/low.webp")) {
            return builtOrBase(text.substr(0, text.size() - 8) + "high.webp", base);
        }
        // Any other ".webp" name counts as a finished file, so no size is appended.
        if (text.ends_with(".webp")) {
            return std::string(base);
        }
        return builtOrBase(text + "/high.webp", base);
    case CatalogArtworkKind::cardSmall:
        if (text.ends_with("/low.webp")) {
            return std::string(base);
        }
        if (text.ends_with("/high.webp")) {
            return builtOrBase(text.substr(0, text.size() - 9) + "low.webp", base);
        }
        if (text.ends_with(".webp")) {
            return std::string(base);
        }
        return builtOrBase(text + "/low.webp", base);
    case CatalogArtworkKind::setLogo:
    case CatalogArtworkKind::setSymbol:
    case CatalogArtworkKind::seriesLogo:
        if (text.ends_with(".png") || text.ends_with(".webp")) {
            return std::string(base);
        }
        return builtOrBase(text + ".png", base);
    }
    return std::string(base);
}

CatalogArtworkReference reference(const std::optional<std::string>& base)
{
    if (!base) {
        return {};
    }
    CatalogArtworkReference artwork;
    artwork.small = resolved(*base, CatalogArtworkKind::cardSmall);
    artwork.large = resolved(*base, CatalogArtworkKind::cardLarge);
    return artwork;
}

// Logo and symbol are independent; a missing one leaves its field unset without affecting the
// other.
CatalogArtworkReference setArtwork(const std::optional<std::string>& logo, const std::optional<std::string>& symbol)
{
    CatalogArtworkReference artwork;
    if (logo) {
        artwork.logo = resolved(*logo, CatalogArtworkKind::setLogo);
    }
    if (symbol) {
        artwork.symbol = resolved(*symbol, CatalogArtworkKind::setSymbol);
    }
    return artwork;
}

bool isServedByAssetRoot(std::string_view url)
{
    return TCGdexAssetRoot::current().placed(url).has_value();
}

} // namespace tessavane::TCGdexImageURL
