/*
 * Signs messages with a key read from an XML file and builds submit targets, leaving the
 * cryptography to the engine's signer and the text forms to the game's own functions.
 */
#include "game_signer.h"

#include <fstream>
#include <sstream>

#include "net/openssl_signer.h"
#include "online/score_message.h"

namespace board {

std::unique_ptr<GameSigner> GameSigner::FromXmlFile(const std::string& path, std::string& error) {
  // Binary mode hands the key reader the file's bytes without any line-end translation.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read '" + path + "'";
    return nullptr;
  }
  std::stringstream xml;
  xml << file.rdbuf();
  auto key = engine::OpenSslSigner().LoadXmlKey(xml.str(), error);
  if (!key) return nullptr;
  return std::unique_ptr<GameSigner>(new GameSigner(std::move(key)));
}

std::string GameSigner::Sign(std::string_view message) const {
  // OpenSSL signs before returning.
  return rabbit::ByteArrayToHexString(key_->Sign(message).value());
}

std::string SubmitTarget(std::string_view message, std::string_view signature) {
  return rabbit::BuildSubmitUrl("", message, signature);
}

}  // namespace board
