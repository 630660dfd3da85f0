#include "foundation/network/self_signed_certificate.h"

#include "foundation/checksum/checksum.h"

#include <memory>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace tessavane {
namespace {

struct BIODeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};

using BIOPointer = std::unique_ptr<BIO, BIODeleter>;
using KeyPointer = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using CertificatePointer = std::unique_ptr<X509, CertificateDeleter>;

void requireCertificateStep(bool condition, const char* what)
{
    if (!condition) {
        throw std::runtime_error(std::string("self-signed certificate: ") + what);
    }
}

void addExtension(X509* certificate, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    requireCertificateStep(extension != nullptr, "extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

std::string textOf(BIO* bio)
{
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
}

BIOPointer readerOf(std::string_view text)
{
    return BIOPointer(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

CertificatePointer certificateOf(std::string_view pem)
{
    auto bio = readerOf(pem);
    return CertificatePointer(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

} // namespace

SelfSignedCertificate SelfSignedCertificate::make(const Options& options)
{
    KeyPointer key(EVP_EC_gen("P-256"));
    requireCertificateStep(key != nullptr, "key");
    CertificatePointer certificate(X509_new());
    requireCertificateStep(certificate != nullptr, "certificate");
    X509_set_version(certificate.get(), 2);
    // A random serial, so two installations never present equal issuer and serial.
    BIGNUM* serial = BN_new();
    requireCertificateStep(serial != nullptr && BN_rand(serial, 120, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1,
                           "serial");
    BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(certificate.get()));
    BN_free(serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -options.validFromSecondsAgo);
    X509_time_adj_ex(X509_getm_notAfter(certificate.get()), static_cast<int>(options.validForDays), 0, nullptr);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(options.commonName.c_str()), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    if (options.isAuthority) {
        addExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    } else {
        addExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE");
        addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature");
    }
    if (!options.subjectAltNames.empty()) {
        addExtension(certificate.get(), NID_subject_alt_name, options.subjectAltNames);
    }
    requireCertificateStep(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "signature");

    BIOPointer keyText(BIO_new(BIO_s_mem()));
    BIOPointer certificateText(BIO_new(BIO_s_mem()));
    requireCertificateStep(keyText && certificateText, "memory");
    requireCertificateStep(
        PEM_write_bio_PrivateKey(keyText.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
    requireCertificateStep(PEM_write_bio_X509(certificateText.get(), certificate.get()) == 1, "certificate PEM");
    return {textOf(keyText.get()), textOf(certificateText.get())};
}

std::optional<std::string> SelfSignedCertificate::fingerprint(std::string_view certificatePEM)
{
    const auto certificate = certificateOf(certificatePEM);
    if (!certificate) {
        return std::nullopt;
    }
    unsigned char* der = nullptr;
    const int length = i2d_X509(certificate.get(), &der);
    if (length <= 0) {
        return std::nullopt;
    }
    auto digest =
        Checksum::sha256(std::string_view(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length)));
    OPENSSL_free(der);
    return digest;
}

bool SelfSignedCertificate::keyMatches(std::string_view privateKeyPEM, std::string_view certificatePEM)
{
    const auto certificate = certificateOf(certificatePEM);
    auto bio = readerOf(privateKeyPEM);
    if (!certificate || !bio) {
        return false;
    }
    KeyPointer key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    return key && X509_check_private_key(certificate.get(), key.get()) == 1;
}

} // namespace tessavane
