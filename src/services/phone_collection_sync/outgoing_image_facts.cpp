/*
 * Completes outgoing image records with what the files on disk say. The batch version of fill
 * passes each record to the single-record version, which checks the path, reads the size and, for
 * personal images, derives the MIME type from the leading bytes.
 */
#include "services/phone_collection_sync/outgoing_image_facts.h"

#include "models/phone_collection_sync/local_collection_image_path.h"
#include "services/images/codec/platform_image_codec.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace tessavane::OutgoingImageFacts {
namespace {

namespace Codec = PlatformImageCodec;

std::optional<std::string> mimeTypeOf(Codec::ImageFormat format)
{
    switch (format) {
    case Codec::ImageFormat::jpeg:
        return "image/jpeg";
    case Codec::ImageFormat::png:
        return "image/png";
    case Codec::ImageFormat::webp:
        return "image/webp";
    case Codec::ImageFormat::heif:
        return "image/heic";
    }
    return std::nullopt;
}

// The type the file's first bytes show; none when unreadable or of no known format.
std::optional<std::string> sniffedMimeType(const std::filesystem::path& file)
{
    // Up to 32 bytes are enough for the format check. A shorter file makes the read fail, but
    // gcount still tells how much arrived: a 12-byte file gives a span of 12, not one padded with
    // zeros.
    std::array<std::uint8_t, 32> head{};
    std::ifstream stream(file, std::ios::binary);
    stream.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    const auto read = stream.gcount();
    if (read <= 0) {
        return std::nullopt;
    }
    const auto format = Codec::format(std::span<const std::uint8_t>(head.data(), std::size_t(read)));
    return format ? mimeTypeOf(*format) : std::nullopt;
}

} // namespace

void fill(LocalCollectionBatch& batch, const std::filesystem::path& root)
{
    for (auto& record : batch.records) {
        fill(record, root);
    }
}

void fill(PersonalSyncRecord& record, const std::filesystem::path& root)
{
    // The path is checked before it is joined to root, so a refused path never reaches the file
    // system.
    if (!record.asset || record.deleted || !LocalCollectionImagePath::isAccepted(record.asset->relativePath)) {
        return;
    }
    const auto file = root / record.asset->relativePath;
    // With an error_code, file_size reports a missing file instead of throwing, so one lost image
    // doesn't stop the rest of the batch.
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) {
        return;
    }
    record.asset->byteCount = std::int64_t(size);
    if (record.recordType == SyncEntityType::personalImage) {
        if (const auto type = sniffedMimeType(file)) {
            record.fields["mimeType"] = *type;
        }
    }
}

} // namespace tessavane::OutgoingImageFacts
