/*
 * Generates two certificates from identical options and checks that each has its own fingerprint
 * and that a private key matches only the certificate it was made with.
 */
#include "foundation/network/self_signed_certificate.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(SelfSignedCertificateTest, EachCertificateHasItsOwnFingerprintAndKey)
{
    const auto first = SelfSignedCertificate::make({.commonName = "peer"});
    const auto second = SelfSignedCertificate::make({.commonName = "peer"});
    const auto fingerprint = SelfSignedCertificate::fingerprint(first.certificatePEM);
    // Stops the test here if there is no fingerprint, because the next lines dereference it. 64
    // lowercase hex digits encode 32 bytes.
    ASSERT_TRUE(fingerprint);
    EXPECT_EQ(fingerprint->size(), 64u);
    EXPECT_EQ(fingerprint->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(SelfSignedCertificate::fingerprint(second.certificatePEM), fingerprint);
    EXPECT_TRUE(SelfSignedCertificate::keyMatches(first.privateKeyPEM, first.certificatePEM));
    EXPECT_FALSE(SelfSignedCertificate::keyMatches(second.privateKeyPEM, first.certificatePEM));
    EXPECT_FALSE(SelfSignedCertificate::fingerprint("not a certificate"));
}

} // namespace
} // namespace tessavane
