// Signing a score message with the game's RSA private key: RSASSA-PKCS1-v1_5 over SHA-256.
// The desktop does it through OpenSSL; the browser would put WebCrypto behind it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A private key, checked and ready to sign. The same message always gives the same signature.
class SigningKey {
 public:
  virtual ~SigningKey() = default;
  // The signature over the SHA-256 digest of the message's bytes; empty if signing failed.
  virtual std::vector<std::uint8_t> Sign(std::string_view message) const = 0;
};

class KeySigner {
 public:
  virtual ~KeySigner() = default;
  // The key from its XML key-value form, checked for consistency; on failure null and
  // `error` says why in words that never quote the key.
  virtual std::unique_ptr<SigningKey> LoadXmlKey(std::string_view xml,
                                                 std::string& error) const = 0;
};

}  // namespace engine
