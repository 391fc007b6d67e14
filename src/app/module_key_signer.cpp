/*
 * Wraps the module's C key handle in an engine key object: LoadXmlKey gets the handle from the
 * XML, ModuleSigningKey owns it and signs with it, and both hand back promises made with their
 * value.
 */
#include "app/module_key_signer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/online_module.h"

namespace rabbit {

namespace {
class ModuleSigningKey : public engine::SigningKey {
 public:
  ModuleSigningKey(const RrOnlineModule& module, RrSigningKey* key) : module_(module), key_(key) {}
  // The destructor frees key_, so a copy would free the same handle twice.
  ModuleSigningKey(const ModuleSigningKey&) = delete;
  ModuleSigningKey& operator=(const ModuleSigningKey&) = delete;
  ~ModuleSigningKey() override { module_.key_free(key_); }

  engine::Promised<std::vector<std::uint8_t>> Sign(std::string_view message) const override {
    std::string bytes;
    module_.key_sign(key_, message.data(), message.size(), &AppendModuleText, &bytes);
    return engine::Promised<std::vector<std::uint8_t>>::Now({bytes.begin(), bytes.end()});
  }

 private:
  const RrOnlineModule& module_;
  RrSigningKey* key_;
};
}  // namespace

engine::Promised<engine::LoadedKey> ModuleKeySigner::LoadXmlKey(std::string_view xml) const {
  engine::LoadedKey loaded;
  // On a null handle loaded.key stays empty, and loaded.error holds whatever the module wrote to
  // the sink.
  if (RrSigningKey* key =
          module_.key_load_xml(xml.data(), xml.size(), &AppendModuleText, &loaded.error)) {
    loaded.key = std::make_unique<ModuleSigningKey>(module_, key);
  }
  return engine::Promised<engine::LoadedKey>::Now(std::move(loaded));
}

}  // namespace rabbit
