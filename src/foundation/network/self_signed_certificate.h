#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// A P-256 key with a certificate signed by itself, both as PEM text.
struct SelfSignedCertificate {
    struct Options {
        std::string commonName;
        // An X.509 subjectAltName value ("IP:127.0.0.1,DNS:localhost"), or empty for none.
        std::string subjectAltNames;
        // Whether it may sign other certificates, as a test authority does.
        bool isAuthority = false;
        long validFromSecondsAgo = 3600;
        long validForDays = 7;
    };

    std::string privateKeyPEM;
    std::string certificatePEM;

    // Throws std::runtime_error when OpenSSL cannot make the key or the certificate.
    static SelfSignedCertificate make(const Options& options);

    // The lower-case hex SHA-256 of the certificate's DER form; none for text that holds no certificate.
    static std::optional<std::string> fingerprint(std::string_view certificatePEM);
    // The key belongs to the certificate.
    static bool keyMatches(std::string_view privateKeyPEM, std::string_view certificatePEM);
};

} // namespace tessavane
