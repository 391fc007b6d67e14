// The engine's signer over the online module's OpenSSL key: the module answers before it
// returns, so both the key and each signature are in at once.
#pragma once

#include <string_view>

#include "net/online_module_api.h"
#include "platform/net/key_signer.h"

namespace rabbit {

class ModuleKeySigner : public engine::KeySigner {
 public:
  explicit ModuleKeySigner(const RrOnlineModule& module) : module_(module) {}
  engine::Promised<engine::LoadedKey> LoadXmlKey(std::string_view xml) const override;

 private:
  const RrOnlineModule& module_;
};

}  // namespace rabbit
