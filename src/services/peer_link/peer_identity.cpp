#include "services/peer_link/peer_identity.h"

#include "foundation/files/atomic_file.h"
#include "foundation/files/file_contents.h"
#include "foundation/logging/app_logger.h"
#include "foundation/network/self_signed_certificate.h"

namespace tessavane {
namespace {

constexpr const char* certificateFileName = "identity.pem";
constexpr const char* keyFileName = "identity.key";
// Long enough never to lapse on a collector's computer; peers pin the fingerprint, not the dates.
constexpr long validityDays = 365 * 30;

} // namespace

PeerIdentity PeerIdentity::make()
{
    const auto made = SelfSignedCertificate::make(
        {.commonName = "Tessavane peer link", .validFromSecondsAgo = 24 * 3600, .validForDays = validityDays});
    return {made.certificatePEM, made.privateKeyPEM, SelfSignedCertificate::fingerprint(made.certificatePEM).value()};
}

PeerIdentity PeerIdentity::loadOrCreate(const std::filesystem::path& folder)
{
    const auto certificateFile = folder / certificateFileName;
    const auto keyFile = folder / keyFileName;
    const auto certificate = readFileContents(certificateFile);
    const auto key = readFileContents(keyFile);
    if (certificate && key && SelfSignedCertificate::keyMatches(*key, *certificate)) {
        if (const auto fingerprint = SelfSignedCertificate::fingerprint(*certificate)) {
            // A key someone made readable to others is closed again.
            std::error_code ignored;
            std::filesystem::permissions(keyFile,
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::replace, ignored);
            return {*certificate, *key, *fingerprint};
        }
    }
    if (certificate || key) {
        AppLogger(AppLogCategory::network).error("peer_link_identity_replaced reason=unreadable");
    }
    auto identity = make();
    // The key first: a certificate without its key is replaced on the next start anyway.
    AtomicFile::replace(keyFile, identity.privateKeyPEM);
    AtomicFile::replace(certificateFile, identity.certificatePEM);
    AppLogger(AppLogCategory::network).info("peer_link_identity_created fingerprint=" + identity.fingerprint);
    return identity;
}

} // namespace tessavane
