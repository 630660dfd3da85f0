#pragma once

#include <string>
#include <string_view>

namespace tessavane::FeaturePrintSQL {

// Matches an image_features row (alias `f`) against an algorithm bound twice: the current column, the column
// older rows kept it in, and rows with neither, which were made by "vision-featureprint".
inline std::string algorithmMatch(std::string_view alias = "f")
{
    const std::string a(alias);
    return "(COALESCE(" + a + ".feature_algorithm, " + a + ".algorithm_version, 'vision-featureprint') = ? OR " + a +
           ".algorithm_version = ?)";
}

// The feature version, 1 for rows stored without one.
inline std::string versionMatch(std::string_view alias = "f")
{
    return "COALESCE(" + std::string(alias) + ".feature_version, 1) = ?";
}

// The checksum of the card's preferred local picture: large first, then small, then any other kind.
inline std::string preferredLocalChecksum(std::string_view cardColumn)
{
    return "(SELECT i2.checksum_sha256 FROM card_images i2 WHERE i2.card_id = " + std::string(cardColumn) +
           " AND i2.local_relative_path IS NOT NULL ORDER BY CASE i2.kind WHEN 'cardLarge' THEN 0 WHEN 'cardSmall' "
           "THEN 1 ELSE 2 END LIMIT 1)";
}

// Binds: algorithm, algorithm, version.
inline std::string hasCurrentFeaturePrint(std::string_view cardColumn)
{
    return "EXISTS (SELECT 1 FROM image_features f WHERE f.card_id = " + std::string(cardColumn) + " AND " +
           algorithmMatch() + " AND " + versionMatch() + " AND f.feature_data IS NOT NULL AND " +
           "f.source_image_checksum = " + preferredLocalChecksum(cardColumn) + ")";
}

inline std::string hasLocalImage(std::string_view cardColumn)
{
    return "EXISTS (SELECT 1 FROM card_images li WHERE li.card_id = " + std::string(cardColumn) +
           " AND li.local_relative_path IS NOT NULL)";
}

} // namespace tessavane::FeaturePrintSQL
