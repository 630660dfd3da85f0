/*
 * Sets up OpenSSL contexts for the peer link and judges certificates by the SHA-256 of their DER
 * bytes instead of by a chain. Both contexts come from baseContext() and differ in their verify
 * callback. A client connection needs expectFingerprint() before its handshake, because
 * acceptExpectedCertificate() looks the expectation up on the connection and fails without one.
 * The callback leaves its verdict in the same record, where failedOnFingerprint() finds it
 * afterwards. The server side accepts the certificate during the handshake and leaves the check to
 * the caller, through peerFingerprint().
 */
#include "services/peer_link/peer_tls.h"

#include "foundation/checksum/checksum.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <stdexcept>

namespace tessavane::PeerTLS {
namespace {

struct ExpectedFingerprint {
    // Borrowed, not copied: the callback reads the caller's string during the handshake.
    const std::string* fingerprint = nullptr;
    bool mismatched = false;
};

void freeExpectation(void*, void* data, CRYPTO_EX_DATA*, int, long, void*)
{
    delete static_cast<ExpectedFingerprint*>(data);
}

int expectationIndex()
{
    // The slot is reserved once per process and shared by all connections. OpenSSL calls
    // freeExpectation() when a connection is freed, which deletes its record.
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, freeExpectation);
    return index;
}

std::optional<std::string> fingerprintOf(X509* certificate)
{
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer itself, so it has to be released with
    // OPENSSL_free below.
    const int length = i2d_X509(certificate, &der);
    if (length <= 0) {
        return std::nullopt;
    }
    auto digest =
        Checksum::sha256(std::string_view(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length)));
    OPENSSL_free(der);
    return digest;
}

// Self-signed certificates fail the usual chain checks; the fingerprint is the trust.
int acceptAnyCertificate(int, X509_STORE_CTX*)
{
    return 1;
}

int acceptExpectedCertificate(int, X509_STORE_CTX* store)
{
    // Depth 0 is the other side's own certificate; issuers above it are passed over.
    if (X509_STORE_CTX_get_error_depth(store) != 0) {
        return 1;
    }
    auto* connection = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* expected =
        connection ? static_cast<ExpectedFingerprint*>(SSL_get_ex_data(connection, expectationIndex())) : nullptr;
    const auto presented = fingerprintOf(X509_STORE_CTX_get_current_cert(store));
    // The texts must match exactly, so the expected one needs the form Checksum::sha256 produces.
    // A missing expectation or an unreadable certificate fails as well.
    if (expected == nullptr || expected->fingerprint == nullptr || !presented || *presented != *expected->fingerprint) {
        if (expected != nullptr) {
            expected->mismatched = true;
        }
        return 0;
    }
    return 1;
}

Context baseContext(const PeerIdentity& identity, bool server)
{
    Context context(SSL_CTX_new(server ? TLS_server_method() : TLS_client_method()), SSL_CTX_free);
    if (!context) {
        throw std::runtime_error("peer link TLS context");
    }
    auto* raw = context.get();
    SSL_CTX_set_min_proto_version(raw, TLS1_3_VERSION);
    SSL_CTX_set_max_proto_version(raw, TLS1_3_VERSION);
    SSL_CTX_set_options(raw, SSL_OP_NO_TICKET | SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_session_cache_mode(raw, SSL_SESS_CACHE_OFF);
    // With TLS 1.3, SSL_OP_NO_TICKET alone would still let the server send stateful tickets; a
    // count of 0 stops them.
    SSL_CTX_set_num_tickets(raw, 0);
    SSL_CTX_set_max_early_data(raw, 0);
    // A write may finish after part of the data, and a retry may pass the same bytes from another
    // address, as happens when an output buffer has been reallocated.
    SSL_CTX_set_mode(raw, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // Every suite stays on offer; the fastest here comes first, and the accepting side keeps its own order, so a
    // catalog's megabytes cost less to encrypt and decrypt.
    if (SSL_CTX_set_ciphersuites(raw, "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256") !=
        1) {
        throw std::runtime_error("peer link TLS suites");
    }
    SSL_CTX_set_options(raw, SSL_OP_CIPHER_SERVER_PREFERENCE);

    BIO* certificateText =
        BIO_new_mem_buf(identity.certificatePEM.data(), static_cast<int>(identity.certificatePEM.size()));
    X509* certificate = PEM_read_bio_X509(certificateText, nullptr, nullptr, nullptr);
    BIO_free(certificateText);
    BIO* keyText = BIO_new_mem_buf(identity.privateKeyPEM.data(), static_cast<int>(identity.privateKeyPEM.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyText, nullptr, nullptr, nullptr);
    BIO_free(keyText);
    // The context takes its own references, so the certificate and key are freed below whether
    // loading worked or not. The last check catches a key that does not belong to the certificate.
    const bool loaded = certificate && key && SSL_CTX_use_certificate(raw, certificate) == 1 &&
                        SSL_CTX_use_PrivateKey(raw, key) == 1 && SSL_CTX_check_private_key(raw) == 1;
    X509_free(certificate);
    EVP_PKEY_free(key);
    if (!loaded) {
        throw std::runtime_error("peer link TLS identity");
    }
    return context;
}

} // namespace

Context serverContext(const PeerIdentity& identity)
{
    auto context = baseContext(identity, true);
    // Without the second flag a client that sends no certificate would complete the handshake.
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, acceptAnyCertificate);
    return context;
}

Context clientContext(const PeerIdentity& identity)
{
    auto context = baseContext(identity, false);
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, acceptExpectedCertificate);
    return context;
}

void expectFingerprint(ssl_st* connection, const std::string* fingerprint)
{
    auto* expectation = new ExpectedFingerprint{fingerprint, false};
    SSL_set_ex_data(connection, expectationIndex(), expectation);
}

bool failedOnFingerprint(ssl_st* connection)
{
    const auto* expected = static_cast<ExpectedFingerprint*>(SSL_get_ex_data(connection, expectationIndex()));
    // False also when no expectation was set, even though the callback refuses that handshake.
    return expected != nullptr && expected->mismatched;
}

std::optional<std::string> peerFingerprint(ssl_st* connection)
{
    // This call returns a reference of our own, hence the X509_free.
    X509* certificate = SSL_get1_peer_certificate(connection);
    if (certificate == nullptr) {
        return std::nullopt;
    }
    auto fingerprint = fingerprintOf(certificate);
    X509_free(certificate);
    return fingerprint;
}

} // namespace tessavane::PeerTLS
