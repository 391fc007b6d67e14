/*
 * Makes what HTTPS on the local machine needs: a local authority certificate and a localhost
 * certificate signed by it. WriteLocalCertificate generates both keys, has MakeCertificate build
 * the self-signed authority and then the server's certificate from it, and writes the PEM files
 * only once both exist. The authority's private key is never written out, so nothing more can be
 * signed under it once the call returns.
 */
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

#include "key_files.h"

namespace board {

namespace {

struct Deleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter>;
using Certificate = std::unique_ptr<X509, Deleter>;

// The context lets value refer to other data: "hash" is computed from the certificate's public key
// and "keyid" is copied from the issuer, so both must be in place before the call.
bool AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  const bool ok = extension && X509_add_ext(certificate, extension, -1) == 1;
  // X509_add_ext stores a copy, so this one is freed on success and failure alike; freeing null
  // does nothing.
  X509_EXTENSION_free(extension);
  return ok;
}

// A certificate for key named commonName, signed by issuerKey (itself when issuer is null).
Certificate MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer,
                            EVP_PKEY* issuerKey, long days, bool authority) {
  Certificate certificate(X509_new());
  X509* cert = certificate.get();
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // DER puts a zero byte before a positive integer whose top bit is set; clearing that bit keeps
  // the serial within 16 bytes.
  serial[0] &= 0x7F;
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  bool ok = number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert));
  BN_free(number);

  // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert, 2);
  // Starting an hour back lets a client whose clock runs slightly behind accept the new
  // certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert), -60 * 60);
  X509_gmtime_adj(X509_getm_notAfter(cert), days * 24 * 60 * 60);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Rabbit Road"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509* signer = issuer ? issuer : cert;
  X509_set_issuer_name(cert, X509_get_subject_name(signer));

  // The order matters for the authority: it is its own signer, so its subject key identifier must
  // exist before the authority key identifier can copy it.
  ok = ok && AddExtension(cert, signer, NID_subject_key_identifier, "hash") &&
       AddExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
  if (authority) {
    // A path length of 0 lets this authority sign end certificates but no further authority
    // beneath it.
    ok = ok && AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
         AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    ok = ok && AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE") &&
         AddExtension(cert, signer, NID_key_usage, "critical,digitalSignature") &&
         AddExtension(cert, signer, NID_ext_key_usage, "serverAuth") &&
         AddExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  }
  // The signature covers all the fields and extensions, so it comes last; a later change would
  // invalidate it.
  ok = ok && X509_sign(cert, issuerKey, EVP_sha256()) > 0;
  return ok ? std::move(certificate) : nullptr;
}

}  // namespace

bool WriteLocalCertificate(const std::string& folder, std::string& error) {
  if (!MakeKeyFolder(folder, error)) return false;
  const Key authorityKey(EVP_EC_gen("P-256"));
  const Key serverKey(EVP_EC_gen("P-256"));
  if (!authorityKey || !serverKey) {
    error = "cannot make the certificate keys";
    return false;
  }
  const Certificate authority = MakeCertificate(authorityKey.get(), "Rabbit Road local CA", nullptr,
                                                authorityKey.get(), 3650, true);
  const Certificate server = authority
                                 ? MakeCertificate(serverKey.get(), "localhost", authority.get(),
                                                   authorityKey.get(), 825, false)
                                 : nullptr;
  if (!server) {
    error = "cannot make the certificates";
    return false;
  }
  const std::string authorityPem =
      PemText([&](BIO* out) { return PEM_write_bio_X509(out, authority.get()); });
  const std::string serverPem =
      PemText([&](BIO* out) { return PEM_write_bio_X509(out, server.get()); });
  std::string keyPem = PemText([&](BIO* out) {
    return PEM_write_bio_PrivateKey(out, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
  // The first failed write stops the rest, and files already written stay in the folder. Only the
  // private key, stored unencrypted, is limited to its owner.
  const bool ok = WriteNewFile(folder + "/ca.pem", authorityPem, 0644, error) &&
                  WriteNewFile(folder + "/board-cert.pem", serverPem, 0644, error) &&
                  WriteNewFile(folder + "/board-key.pem", keyPem, 0600, error);
  // Wipes the key's text from memory whether or not the writes succeeded.
  OPENSSL_cleanse(keyPem.data(), keyPem.size());
  return ok;
}

}  // namespace board
