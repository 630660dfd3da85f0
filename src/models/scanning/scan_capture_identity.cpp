/*
 * Hashes captures from the fields their equality compares, so equal values hash alike.
 */
#include "models/scanning/scan_capture_identity.h"

#include "models/collection/hash_combiner.h"

#include <string_view>

namespace tessavane {

std::size_t ScanCaptureIdentity::hashValue() const
{
    return HashCombiner().add(captureID).add(source).value();
}

std::size_t ScanCapturedFrame::hashValue() const
{
    // The explicit length keeps zero bytes inside the image in the hash; nothing is copied here.
    const std::string_view bytes(reinterpret_cast<const char*>(imageData.data()), imageData.size());
    return HashCombiner().add(captureID).add(source).add(bytes).value();
}

} // namespace tessavane
