// Any bytes as the settings' private key: the XML key reader never crashes, always says why it
// refused, and never quotes what it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/xml_rsa_key.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto parts = rabbit::net::ReadXmlRsaKey(xml, error);
  if (!parts && error.empty()) std::abort();
  if (parts && (parts->modulus.empty() || parts->d.empty())) std::abort();
  // The reasons are the reader's own short words, never the key's text.
  if (!parts && (error.rfind("the key", 0) != 0 || error.size() > 48)) std::abort();
  rabbit::net::DecodeBase64(xml);
  return 0;
}
