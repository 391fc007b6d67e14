// Signing a score message with the game's RSA private key: RSASSA-PKCS1-v1_5 over SHA-256.
// The desktop does it through OpenSSL, which answers at once; the browser through WebCrypto,
// which answers later: both loading the key and signing are awaited.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/promised.h"

namespace engine {

// A private key, checked and ready to sign. The same message always gives the same signature.
class SigningKey {
 public:
  virtual ~SigningKey() = default;
  // The signature over the SHA-256 digest of the message's bytes; empty if signing failed.
  virtual Promised<std::vector<std::uint8_t>> Sign(std::string_view message) const = 0;
};

struct LoadedKey {
  std::unique_ptr<SigningKey> key;  // null when the key is refused
  std::string error;                // why, in words that never quote the key
};

class KeySigner {
 public:
  virtual ~KeySigner() = default;
  // The key from its XML key-value form, checked for consistency.
  virtual Promised<LoadedKey> LoadXmlKey(std::string_view xml) const = 0;
};

}  // namespace engine
