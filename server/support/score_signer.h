#pragma once

#include <memory>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

namespace board {

// Signs score messages the way the game does, for the tests and the benchmark: the key is
// read from the XML key-value file the key tool writes, and each signature is upper-case
// hexadecimal over the message's bytes (RSASSA-PKCS1-v1_5, SHA-256).
class ScoreSigner {
 public:
  // Gives nothing, with a reason in error, when the file is missing or not a consistent key.
  static std::unique_ptr<ScoreSigner> FromXmlFile(const std::string& path, std::string& error);
  ~ScoreSigner();

  std::string Sign(const std::string& message) const;
  int modulusBits() const;

 private:
  explicit ScoreSigner(EVP_PKEY* key) : key_(key) {}
  EVP_PKEY* key_;
};

// "/submit?m=…&s=…" with the message percent-encoded (everything but A-Z a-z 0-9 - . _ ~).
std::string SubmitTarget(const std::string& message, const std::string& signature);
std::string PercentEncode(const std::string& text);

}  // namespace board
