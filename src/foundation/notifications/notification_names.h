/*
 * Fixes the texts that posters and observers share as notification names. NotificationCenter
 * compares names as whole texts, so both sides must use the same constant, and a changed text no
 * longer matches a literal copy elsewhere.
 */
#pragma once

#include <string_view>

// Names of the in-process notifications; the texts are stable identifiers.
namespace tessavane::NotificationName {

inline constexpr std::string_view catalogStoreDidReplace = "tessavane.catalogStoreDidReplace";
inline constexpr std::string_view catalogContentDidChange = "tessavane.catalogContentDidChange";
inline constexpr std::string_view catalogClassificationDidChange = "tessavane.catalogClassificationDidChange";
inline constexpr std::string_view collectionDidChange = "tessavane.collectionDidChange";
inline constexpr std::string_view collectionSyncStatusDidChange = "tessavane.collectionSyncStatusDidChange";
inline constexpr std::string_view pricingDidChange = "tessavane.pricingDidChange";
inline constexpr std::string_view personalDataDidPurge = "tessavane.personalDataDidPurge";
inline constexpr std::string_view desktopRefresh = "tessavane.desktop.refresh";
// This text and the two after it carry no "tessavane." prefix, so a name cannot be built from the
// constant's identifier or filtered by that prefix.
inline constexpr std::string_view ownedVariantHydrationNeeded = "ownedVariantHydrationNeeded";
inline constexpr std::string_view analyticsOpenCollection = "analytics.openCollection";
inline constexpr std::string_view analyticsOpenWishlist = "analytics.openWishlist";

} // namespace tessavane::NotificationName
