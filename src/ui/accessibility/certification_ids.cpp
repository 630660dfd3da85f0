/*
 * Builds dotted automation identifiers from a fixed prefix and a row's text or key. Display text
 * goes through prefixed, which slugs it, while keys and actions are joined on unchanged. The
 * functions keep no state besides compiled patterns and a constant table, so equal input gives
 * equal identifiers.
 */
#include "ui/accessibility/certification_ids.h"

#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

std::string prefixed(std::string_view prefix, std::string_view text)
{
    // A text without letters or digits to keep leaves the bare prefix, with its final dot.
    return std::string(prefix) + certificationSlug(text);
}

} // namespace

std::string certificationSlug(std::string_view text)
{
    static const RegularExpression separators("[^a-z0-9]+");
    static const RegularExpression eAcute("é");
    // Lowering comes first because the separator pattern counts capitals as separators.
    const std::string lower = Text::lowercased(Text::trimmedView(text));
    // The accent must be replaced before the separators: "Café Noir!" becomes "cafe-noir-", where
    // the other order would give "caf-noir-".
    const std::string dashed = separators.replacingAll(eAcute.replacingAll(lower, "e"), "-");
    const auto first = dashed.find_first_not_of('-');
    if (first == std::string::npos) {
        // A text such as "!!!" is reduced to "-". Leaving here keeps npos out of substr, which
        // would throw.
        return {};
    }
    // For "-cafe-" the first kept index is 1 and the last is 4, so the length is 4 - 1 + 1 = 4.
    return dashed.substr(first, dashed.find_last_not_of('-') - first + 1);
}

namespace TypeCertificationIDs {
std::string collectionCard(std::string_view name)
{
    return prefixed("collection.card.", name);
}

std::string homeRecentTile(std::string_view name)
{
    return prefixed("home.recent.tile.", name);
}
} // namespace TypeCertificationIDs

namespace ScanQueueCertificationIDs {
std::string alternate(std::string_view text)
{
    return prefixed("scanQueue.cert.alternate.", text);
}
} // namespace ScanQueueCertificationIDs

namespace AnalyticsCertificationIDs {
std::string tradeRarity(std::string_view rarity)
{
    return prefixed("analytics.trade.rarity.", rarity);
}

std::string tradeType(std::string_view typeKey)
{
    return "analytics.trade.type." + std::string(typeKey);
}

std::string duplicateRarity(std::string_view rarityName)
{
    return prefixed("analytics.duplicate.rarity.", rarityName);
}

std::string duplicateLanguage(std::string_view languageID)
{
    return "analytics.duplicate.language." + std::string(languageID);
}

std::string setRing(std::string_view set)
{
    return prefixed("analytics.set.", set);
}

std::string chip(std::string_view chipID)
{
    return "analytics.chip." + std::string(chipID);
}

std::string rarity(std::string_view rarity)
{
    return prefixed("analytics.rarity.", rarity);
}

std::string setContext(std::string_view set)
{
    // Extends the setRing identifier of the same set: "Base Set" gives
    // "analytics.set.base-set.context".
    return prefixed("analytics.set.", set) + ".context";
}

std::string setAction(std::string_view set, std::string_view action)
{
    return prefixed("analytics.set.", set) + "." + std::string(action);
}

std::string valueBand(std::string_view bandID)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> names{{
        {"band-0", "under1"},
        {"band-1", "1to5"},
        {"band-2", "5to10"},
        {"band-3", "10to25"},
        {"band-4", "25to50"},
        {"band-5", "50to100"},
        {"band-6", "100plus"},
    }};
    std::string identifier = "analytics.pricing.band.";
    for (const auto& [band, name] : names) {
        // The match is exact: "band-2" ends in "5to10", while "Band-2" falls through and is
        // appended as it is.
        if (band == bandID) {
            return identifier.append(name);
        }
    }
    return identifier.append(bandID);
}

std::string storageDestination(std::string_view destination)
{
    return prefixed("collection.storage.destination.", destination);
}
} // namespace AnalyticsCertificationIDs

} // namespace tessavane
