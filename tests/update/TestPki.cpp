#include "TestPki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

// Valid from an hour ago for a day: clock differences do not matter.
constexpr long NotBeforeSeconds = -3600;
constexpr long NotAfterSeconds = 24 * 3600;

// One deleter type serves all three OpenSSL object kinds: overload resolution picks the matching
// free call, so each unique_ptr alias below releases its object correctly.
struct Free {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Free>;
using CertPtr = std::unique_ptr<X509, Free>;
using BioPtr = std::unique_ptr<BIO, Free>;

// Builds one v3 extension from an OpenSSL config-style value such as "critical,CA:TRUE" and
// appends it to the certificate. The context needs both issuer and subject, because "keyid" is
// taken from the issuer's subject key identifier and "hash" from the subject's key. Returns false
// when the value cannot be parsed or appending fails. The built extension is freed in both cases,
// since X509_add_ext stores its own copy.
bool AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) {
        return false;
    }
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A certificate for key named commonName, signed by issuerKey as issuer (itself when
// issuer is null).
CertPtr MakeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer,
                        EVP_PKEY* issuerKey, bool authority) {
    CertPtr certificate(X509_new());
    X509* cert = certificate.get();
    // The value 2 stands for an X.509 v3 certificate, which the extensions require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), NotBeforeSeconds);
    X509_gmtime_adj(X509_getm_notAfter(cert), NotAfterSeconds);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // With no issuer the certificate is self-signed: its own subject becomes the issuer name and
    // the extension context, so the caller must pass the same key as issuerKey.
    X509* signer = issuer ? issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    // The CA gets a subject key identifier so that the leaf's "keyid" authority identifier can be
    // copied from it, which means the authority must be made first. The leaf's alternative names
    // cover both the IP and the host name that clients may verify against.
    const bool extended =
        authority
            ? AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE") &&
                  AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
                  AddExtension(cert, signer, NID_subject_key_identifier, "hash")
            : AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE") &&
                  AddExtension(cert, signer, NID_ext_key_usage, "serverAuth") &&
                  AddExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
                  AddExtension(cert, signer, NID_authority_key_identifier, "keyid");
    // X509_sign returns the signature size, or 0 on failure. Short-circuiting skips signing after
    // a failed extension, and the deleter frees the partial certificate.
    if (!extended || X509_sign(cert, issuerKey, EVP_sha256()) == 0) {
        return nullptr;
    }
    return certificate;
}

// The BIO owns the memory that data points to, so the QByteArray copy must be made before bio is
// freed.
QByteArray Pem(X509* certificate) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), certificate);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, size);
}

// Writes the private key without a cipher or passphrase, so QSslKey can read it with no password.
QByteArray Pem(EVP_PKEY* key) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, size);
}

} // namespace

// The authority (serial 1) must exist before the server certificate (serial 2) because it signs
// it, and both keys are new on every call. Each failed step returns an empty TTestPki, which
// callers detect through a null Server.
TTestPki MakeTestPki() {
    const KeyPtr authorityKey(EVP_EC_gen("P-256"));
    const KeyPtr serverKey(EVP_EC_gen("P-256"));
    if (!authorityKey || !serverKey) {
        return TTestPki();
    }
    const CertPtr authority = MakeCertificate(authorityKey.get(), "Update test authority", 1,
                                              nullptr, authorityKey.get(), true);
    if (!authority) {
        return TTestPki();
    }
    const CertPtr server = MakeCertificate(serverKey.get(), "127.0.0.1", 2, authority.get(),
                                           authorityKey.get(), false);
    if (!server) {
        return TTestPki();
    }
    return {QSslCertificate(Pem(authority.get())), QSslCertificate(Pem(server.get())),
            QSslKey(Pem(serverKey.get()), QSsl::Ec)};
}
