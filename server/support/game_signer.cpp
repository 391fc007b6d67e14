/*
 * Reads an XML key file whole, hands its text to the OpenSSL signer's key loader, then signs
 * messages with the loaded key and builds submit targets.
 */
#include "game_signer.h"

#include <fstream>
#include <sstream>

#include "net/openssl_signer.h"
#include "online/score_message.h"

namespace board {

std::unique_ptr<GameSigner> GameSigner::FromXmlFile(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read '" + path + "'";
    return nullptr;
  }
  std::stringstream xml;
  xml << file.rdbuf();
  auto key = rabbit::net::OpenSslSigner::LoadXmlKey(xml.str(), error);
  if (!key) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<GameSigner>(new GameSigner(std::move(key)));
}

GameSigner::GameSigner(std::unique_ptr<rabbit::net::OpenSslKey> key) : key_(std::move(key)) {}

// Defined here because the header only forward-declares the key type, and unique_ptr needs the
// complete type to delete it.
GameSigner::~GameSigner() = default;

std::string GameSigner::Sign(std::string_view message) const {
  return rabbit::ByteArrayToHexString(key_->Sign(message));
}

std::string SubmitTarget(std::string_view message, std::string_view signature) {
  return rabbit::BuildSubmitUrl("", message, signature);
}

}  // namespace board
