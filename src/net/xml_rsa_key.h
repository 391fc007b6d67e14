// The RSA private key's XML key-value form: one root element holding Modulus, Exponent, P, Q,
// DP, DQ, InverseQ and D, each a big-endian integer in Base64. Kept apart from the signer so
// the leaderboard service can read the same files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rabbit::net {

struct RsaKeyParts {
  using Bytes = std::vector<std::uint8_t>;
  Bytes modulus, exponent, p, q, dp, dq, inverseQ, d;
};

// The eight parts, or nothing with `error` naming what is wrong (never the key's content).
std::optional<RsaKeyParts> ReadXmlRsaKey(std::string_view xml, std::string& error);

// The XML form of the parts, the halves (P, Q, DP, DQ, InverseQ) left-padded with zero bytes
// to half the modulus length: a 2048-bit key gives the game's 1679 characters.
std::string WriteXmlRsaKey(const RsaKeyParts& parts);

// Standard Base64 (with padding, whitespace ignored); nothing when the text is not Base64.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

}  // namespace rabbit::net
