/*
 * Converts an RSA private key between RsaKeyParts and its XML form. ReadXmlRsaKey finds the
 * elements by name, so their order does not matter, and decodes each with DecodeBase64; the first
 * missing or undecodable one ends the read with an error. WriteXmlRsaKey goes the other way in a
 * fixed order, through PadTo and EncodeBase64.
 */
#include "net/xml_rsa_key.h"

#include <pugixml.hpp>

#include <array>

namespace rabbit::net {

namespace {
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
}  // namespace

// Collects six bits per symbol and emits a byte whenever eight are there. For "TWFu", T (19) and W
// (22) make 0x4D6: 0x4D goes out and the 4 bits of 6 stay for the next symbol.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 3 / 4);
  std::uint32_t buffer = 0;
  int bits = 0, symbols = 0, padding = 0;
  for (char c : text) {
    if (IsSpace(c)) continue;
    if (c == '=') {
      ++padding;
      ++symbols;
      continue;
    }
    const int value = Base64Value(c);
    if (value < 0 || padding > 0) return std::nullopt;  // padding only at the end
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    ++symbols;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>(buffer >> bits));
      // Drops the bits already emitted, so the buffer never holds more than 12 and cannot overflow
      // on long text.
      buffer &= (1u << bits) - 1;
    }
  }
  // Padding counts as symbols, so "TQ==" passes with four, "TQ" fails the first test and "T==="
  // the second. Empty text passes and gives no bytes.
  if (symbols % 4 != 0 || padding > 2) return std::nullopt;
  return bytes;
}

namespace {
std::string EncodeBase64(const RsaKeyParts::Bytes& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // Missing bytes of the last group count as zero and their symbols become '='. The single byte
    // 0x4D gives 19 and 16, hence "TQ==".
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (left > 2 ? std::uint32_t{bytes[i + 2]} : 0);
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    text += left > 2 ? kAlphabet[group & 63] : '=';
  }
  return text;
}

// Zeros go in front because the integers are big-endian, which keeps the value. Bytes already at
// or over the width are returned unchanged.
RsaKeyParts::Bytes PadTo(RsaKeyParts::Bytes bytes, std::size_t width) {
  if (bytes.size() < width) bytes.insert(bytes.begin(), width - bytes.size(), 0);
  return bytes;
}
}  // namespace

std::string WriteXmlRsaKey(const RsaKeyParts& parts) {
  // Rounded up for odd lengths: 256 modulus bytes give 128, and 255 give 128 too.
  const std::size_t half = (parts.modulus.size() + 1) / 2;
  const std::pair<const char*, RsaKeyParts::Bytes> fields[] = {
      {"Modulus", parts.modulus},
      {"Exponent", parts.exponent},
      {"P", PadTo(parts.p, half)},
      {"Q", PadTo(parts.q, half)},
      {"DP", PadTo(parts.dp, half)},
      {"DQ", PadTo(parts.dq, half)},
      {"InverseQ", PadTo(parts.inverseQ, half)},
      {"D", PadTo(parts.d, parts.modulus.size())}};
  std::string xml = "<RSAKeyValue>";
  for (const auto& [name, bytes] : fields) {
    xml += std::string("<") + name + ">" + EncodeBase64(bytes) + "</" + name + ">";
  }
  return xml + "</RSAKeyValue>";
}

// The error text is set only on failure. The root's own name is not checked, just its children.
std::optional<RsaKeyParts> ReadXmlRsaKey(std::string_view xml, std::string& error) {
  pugi::xml_document document;
  // load_buffer parses a copy, so the caller's text stays untouched and needs no closing zero.
  const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
  if (!parsed) {
    error = "the key is not well-formed XML";
    return std::nullopt;
  }
  // A parse that succeeds always has a root element.
  const pugi::xml_node root = document.document_element();
  RsaKeyParts parts;
  const std::array<std::pair<const char*, RsaKeyParts::Bytes*>, 8> fields{{
      {"Modulus", &parts.modulus},
      {"Exponent", &parts.exponent},
      {"P", &parts.p},
      {"Q", &parts.q},
      {"DP", &parts.dp},
      {"DQ", &parts.dq},
      {"InverseQ", &parts.inverseQ},
      {"D", &parts.d},
  }};
  for (const auto& [name, target] : fields) {
    // Finds direct children only, and the first of them when a name occurs twice.
    const pugi::xml_node element = root.child(name);
    if (!element) {
      error = std::string("the key has no ") + name + " element";
      return std::nullopt;
    }
    std::optional<RsaKeyParts::Bytes> value = DecodeBase64(element.child_value());
    // An element without text decodes to zero bytes without failing, so emptiness needs its own
    // test.
    if (!value || value->empty()) {
      error = std::string("the key's ") + name + " is not Base64";
      return std::nullopt;
    }
    *target = std::move(*value);
  }
  return parts;
}

}  // namespace rabbit::net
