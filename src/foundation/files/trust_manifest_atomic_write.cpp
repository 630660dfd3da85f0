/*
 * Writes through an AtomicFile whose temporary name holds a random UUID, so simultaneous writers
 * of one target use separate files and the last rename wins.
 */
#include "foundation/files/trust_manifest_atomic_write.h"

#include "foundation/files/atomic_file.h"
#include "foundation/ids/uuid.h"

namespace tessavane::TrustManifestAtomicWrite {

void write(std::string_view bytes, const std::filesystem::path& target)
{
    AtomicFile file(target, "." + target.filename().string() + "." + UUID::random().uuidString() + ".tmp");
    file.write(bytes);
    file.commit();
}

} // namespace tessavane::TrustManifestAtomicWrite
