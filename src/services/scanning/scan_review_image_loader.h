#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tessavane {

// Small upright JPEG previews of scan images for the queue's rows.
namespace ScanReviewImageLoader {

inline constexpr double queuePreviewMaxPixel = 160;

// The picture upright with its longer side at most `maxPixel`, as JPEG at quality 0.82; none for empty or
// undecodable data or a failed encoding. Decodes reduced where the format allows; holds no bitmap afterwards.
std::optional<std::vector<std::uint8_t>> jpeg(const std::vector<std::uint8_t>& data, double maxPixel);
// `jpeg` of a file's bytes; none when the file cannot be read.
std::optional<std::vector<std::uint8_t>> jpegOfFile(const std::filesystem::path& file, double maxPixel);

} // namespace ScanReviewImageLoader

} // namespace tessavane
