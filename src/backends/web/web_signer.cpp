/*
 * Turns the page's later answers into settled promises. Each request takes a number, files its
 * promise's outcome under it and then calls the page. The page answers by calling one of the
 * exported C functions with that number, which settles the outcome and drops the entry. Key
 * imports and signatures share one counter but keep separate tables.
 */
#include "backends/web/web_signer.h"

#include <emscripten.h>

#include <string>
#include <unordered_map>

#include "backends/web/web_online_library.h"

namespace engine::web {
namespace {

using Signature = std::vector<std::uint8_t>;

// What the page has yet to answer, by request number. An asker that went away leaves its
// outcome here until the answer comes, which then lands where nobody looks.
struct Waiting {
  int nextRequest = 1;
  std::unordered_map<int, std::shared_ptr<Promised<LoadedKey>::Outcome>> keys;
  std::unordered_map<int, std::shared_ptr<Promised<Signature>::Outcome>> signatures;
};

Waiting& waiting() {
  static Waiting* instance = new Waiting();  // lives as long as the page
  return *instance;
}

class WebKey : public SigningKey {
 public:
  explicit WebKey(int handle) : handle_(handle) {}
  // The object owns the page's handle and gives it up on destruction; a copy would forget the same
  // key twice.
  WebKey(const WebKey&) = delete;
  WebKey& operator=(const WebKey&) = delete;
  ~WebKey() override { rr_web_key_forget(handle_); }

  Promised<Signature> Sign(std::string_view message) const override {
    Promised<Signature> signature;
    const int request = waiting().nextRequest++;
    // Filed before the page is called, so the answer finds its entry however soon it comes.
    waiting().signatures.emplace(request, signature.outcome());
    rr_web_sign(handle_, request, message.data(), static_cast<int>(message.size()));
    return signature;
  }

 private:
  int handle_;
};

}  // namespace

Promised<LoadedKey> WebSigner::LoadXmlKey(std::string_view xml) const {
  Promised<LoadedKey> loaded;
  const int request = waiting().nextRequest++;
  waiting().keys.emplace(request, loaded.outcome());
  // Copied because the C call takes no length and a string_view need not end in a null.
  rr_web_key_import(request, std::string(xml).c_str());
  return loaded;
}

}  // namespace engine::web

extern "C" EMSCRIPTEN_KEEPALIVE void rr_web_key_imported(int request, int key, const char* error) {
  auto& keys = engine::web::waiting().keys;
  auto found = keys.find(request);
  // A number that is unknown or already answered is ignored.
  if (found == keys.end()) return;
  engine::LoadedKey loaded;
  // Handle 0 means the import failed and `error` says why.
  if (key) {
    loaded.key = std::make_unique<engine::web::WebKey>(key);
  } else {
    loaded.error = error;
  }
  engine::Promised<engine::LoadedKey>::FinishOutcome(*found->second, std::move(loaded));
  keys.erase(found);
}

extern "C" EMSCRIPTEN_KEEPALIVE void rr_web_signed(int request, const std::uint8_t* bytes,
                                                   int length) {
  auto& signatures = engine::web::waiting().signatures;
  auto found = signatures.find(request);
  if (found == signatures.end()) return;
  engine::Promised<engine::web::Signature>::FinishOutcome(
      *found->second, engine::web::Signature(bytes, bytes + length));
  signatures.erase(found);
}
