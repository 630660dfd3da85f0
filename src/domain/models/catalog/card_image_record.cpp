/*
 * Maps image kinds to names and back through a single table, so the two directions cannot drift
 * apart.
 */
#include "domain/models/catalog/card_image_record.h"

#include <array>
#include <utility>

namespace tessavane {

namespace {

// The size must equal the number of rows: a larger one would still compile and add pairs with an
// empty name, which empty text would then match.
constexpr std::array<std::pair<ImageKind, std::string_view>, 10> imageKindNames{{
    {ImageKind::cardSmall, "cardSmall"},
    {ImageKind::cardLarge, "cardLarge"},
    {ImageKind::setLogo, "setLogo"},
    {ImageKind::setSymbol, "setSymbol"},
    {ImageKind::seriesLogo, "seriesLogo"},
    {ImageKind::scanOriginal, "scanOriginal"},
    {ImageKind::scanNormalized, "scanNormalized"},
    {ImageKind::scanRecognition, "scanRecognition"},
    {ImageKind::species, "species"},
    {ImageKind::collectionPhoto, "collectionPhoto"},
}};

} // namespace

std::string_view toString(ImageKind kind)
{
    for (const auto& [candidate, name] : imageKindNames) {
        if (candidate == kind) {
            return name;
        }
    }
    // Reached only by a kind that has no row in the table.
    return {};
}

// The match is exact, so "cardsmall" gives nullopt.
std::optional<ImageKind> imageKindFromString(std::string_view text)
{
    for (const auto& [kind, name] : imageKindNames) {
        if (name == text) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
