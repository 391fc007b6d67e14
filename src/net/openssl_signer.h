// The desktop's signer: the XML key turned into an OpenSSL 3 key, checked once, and
// RSASSA-PKCS1-v1_5 over SHA-256. It answers before returning, so its own callers (the service,
// the tests) may also take the key and the signature at once.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/xml_rsa_key.h"
#include "platform/net/key_signer.h"

namespace engine {

class OpenSslSigner : public KeySigner {
 public:
  Promised<LoadedKey> LoadXmlKey(std::string_view xml) const override;
  std::unique_ptr<SigningKey> LoadXmlKey(std::string_view xml, std::string& error) const;
  // The same from parts already read, for the service and the tests.
  static std::unique_ptr<SigningKey> FromParts(const RsaKeyParts& parts, std::string& error);
  // A new key pair's parts, for a service's key tool and the benchmarks; nothing on failure.
  static std::optional<RsaKeyParts> GenerateKeyParts(unsigned bits);
};

}  // namespace engine
