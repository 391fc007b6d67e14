// The desktop's signer: the XML key turned into an OpenSSL 3 key, checked once, and
// RSASSA-PKCS1-v1_5 over SHA-256. Everything answers before returning.
#pragma once

#include <openssl/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/xml_rsa_key.h"

namespace rabbit::net {

// A private key, checked and ready to sign. The same message always gives the same signature.
class OpenSslKey {
 public:
  explicit OpenSslKey(EVP_PKEY* key) : key_(key) {}
  OpenSslKey(const OpenSslKey&) = delete;
  OpenSslKey& operator=(const OpenSslKey&) = delete;
  ~OpenSslKey();

  // The signature over the SHA-256 digest of the message's bytes; empty if signing failed.
  std::vector<std::uint8_t> Sign(std::string_view message) const;

 private:
  EVP_PKEY* key_;
};

class OpenSslSigner {
 public:
  // The key from its XML key-value form; nothing, with `error` saying why in words that never
  // quote the key, when it is refused.
  static std::unique_ptr<OpenSslKey> LoadXmlKey(std::string_view xml, std::string& error);
  // The same from parts already read, for the service and the tests.
  static std::unique_ptr<OpenSslKey> FromParts(const RsaKeyParts& parts, std::string& error);
  // A new key pair's parts, for a service's key tool and the benchmarks; nothing on failure.
  static std::optional<RsaKeyParts> GenerateKeyParts(unsigned bits);
};

}  // namespace rabbit::net
