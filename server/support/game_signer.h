#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace rabbit::net {
class OpenSslKey;
}

namespace board {

// Scores signed the way the game signs them, for the tests and the benchmark: the game's own
// XML key reader and OpenSSL signer, and its signature text.
class GameSigner {
 public:
  // Gives nothing, with a reason in error, when the file is missing or not a consistent key.
  static std::unique_ptr<GameSigner> FromXmlFile(const std::string& path, std::string& error);

  ~GameSigner();

  std::string Sign(std::string_view message) const;

 private:
  explicit GameSigner(std::unique_ptr<rabbit::net::OpenSslKey> key);
  std::unique_ptr<rabbit::net::OpenSslKey> key_;
};

// "/submit?m=…&s=…" as the game's client sends it, without the service's address.
std::string SubmitTarget(std::string_view message, std::string_view signature);

}  // namespace board
