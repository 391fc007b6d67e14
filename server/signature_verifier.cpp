/*
 * Loads an RSA public key from a PEM file and checks hexadecimal signatures against it. A verifier
 * exists only once its key is known to be RSA, and it owns that key until it is destroyed. Each
 * check makes its own digest context, so concurrent calls share just the key and its size.
 */
#include "signature_verifier.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <vector>

#include "query_text.h"

namespace board {

std::unique_ptr<SignatureVerifier> SignatureVerifier::FromPemFile(const std::string& path,
                                                                  std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot read the public key file '" + path + "'";
    return nullptr;
  }
  EVP_PKEY* key = PEM_read_PUBKEY(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  // EVP_PKEY_free takes null, so one branch serves both an unreadable key and a key of another
  // type.
  if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
    EVP_PKEY_free(key);
    error = "the public key file '" + path + "' holds no RSA public key";
    return nullptr;
  }
  return std::unique_ptr<SignatureVerifier>(new SignatureVerifier(key));
}

SignatureVerifier::SignatureVerifier(EVP_PKEY* key)
    : key_(key), signatureBytes_(static_cast<size_t>(EVP_PKEY_get_size(key))) {}

SignatureVerifier::~SignatureVerifier() {
  EVP_PKEY_free(key_);
}

bool SignatureVerifier::Verify(std::string_view message, std::string_view hexSignature) const {
  // A 2048-bit key signs in 256 bytes, so exactly 512 digits pass, and the loop can read pairs
  // without a bounds check.
  if (hexSignature.size() != signatureBytes_ * 2) return false;
  std::vector<unsigned char> signature(signatureBytes_);
  for (size_t i = 0; i < signature.size(); ++i) {
    const int high = HexDigit(hexSignature[2 * i]), low = HexDigit(hexSignature[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    signature[i] = static_cast<unsigned char>(high * 16 + low);
  }
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  const bool valid =
      context && EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key_) == 1 &&
      EVP_DigestVerify(context, signature.data(), signature.size(),
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  EVP_MD_CTX_free(context);
  return valid;
}

}  // namespace board
