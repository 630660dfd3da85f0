#pragma once

#include <filesystem>
#include <string_view>

namespace tessavane {

// The write shared by the cached trust manifest, its refresh state and the notices file: the bytes go to the
// hidden file "." + name + "." + UUID + ".tmp" beside the target, which then replaces the target in one rename.
// Readers see the old file or the whole new one. Failures throw std::filesystem::filesystem_error and leave the
// target as it was; the temporary file never outlives a failure.
namespace TrustManifestAtomicWrite {

void write(std::string_view bytes, const std::filesystem::path& target);

} // namespace TrustManifestAtomicWrite

} // namespace tessavane
