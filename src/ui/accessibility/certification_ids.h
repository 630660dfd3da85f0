#pragma once

#include <string>
#include <string_view>

// Automation identifiers of per-row controls: a dotted prefix and a slug of the row's text, so the identifier
// does not change with case, surrounding blanks or punctuation.
namespace tessavane {

// Trimmed, lower case, "é" as "e", every run of characters outside a-z and 0-9 as one "-", no "-" at the ends.
// May be empty.
std::string certificationSlug(std::string_view text);

namespace TypeCertificationIDs {
std::string collectionCard(std::string_view name);
std::string homeRecentTile(std::string_view name);
} // namespace TypeCertificationIDs

namespace ScanQueueCertificationIDs {
std::string alternate(std::string_view text);
}

namespace AnalyticsCertificationIDs {
inline constexpr std::string_view duplicateOpportunity = "analytics.duplicateOpportunity";
inline constexpr std::string_view origin = "analytics.origin";
inline constexpr std::string_view clearAll = "analytics.clearAll";

std::string tradeRarity(std::string_view rarity);
// The type key is appended as given: a type code, or a slug already.
std::string tradeType(std::string_view typeKey);
std::string duplicateRarity(std::string_view rarityName);
// The language identifier is appended as given.
std::string duplicateLanguage(std::string_view languageID);
std::string setRing(std::string_view set);
// The chip identifier is appended as given.
std::string chip(std::string_view chipID);
std::string rarity(std::string_view rarity);
std::string setContext(std::string_view set);
// The action is appended as given.
std::string setAction(std::string_view set, std::string_view action);
// The seven band identifiers "band-0" to "band-6" get readable names; any other text is appended as given.
std::string valueBand(std::string_view bandID);
std::string storageDestination(std::string_view destination);
} // namespace AnalyticsCertificationIDs

} // namespace tessavane
