#pragma once

#include <memory>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace board {

// Checks the signature a game puts beside its score message: RSASSA-PKCS1-v1_5 over the
// SHA-256 digest of the message's bytes, written as hexadecimal, two digits a byte.
class SignatureVerifier {
 public:
  // Reads the service's public key (PEM); gives nothing, with a reason in error, when it cannot.
  static std::unique_ptr<SignatureVerifier> FromPemFile(const std::string& path,
                                                        std::string& error);
  ~SignatureVerifier();

  // Safe from many threads at once.
  bool Verify(std::string_view message, std::string_view hexSignature) const;

 private:
  explicit SignatureVerifier(EVP_PKEY* key);
  EVP_PKEY* key_;
  size_t signatureBytes_;
};

}  // namespace board
