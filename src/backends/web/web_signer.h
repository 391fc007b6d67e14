// The browser's signer: the game's XML key mapped to a JWK and imported into WebCrypto
// (RSASSA-PKCS1-v1_5, SHA-256), checked once by signing a probe and verifying it with the key's
// public half. WebCrypto answers in promises, so both the key and each signature come later.
#pragma once

#include "platform/net/key_signer.h"

namespace engine::web {

class WebSigner : public KeySigner {
 public:
  Promised<LoadedKey> LoadXmlKey(std::string_view xml) const override;
};

}  // namespace engine::web
