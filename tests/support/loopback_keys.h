// Keys and certificates the leaderboard tests make for themselves, once per test program: a
// test certificate authority, server certificates for 127.0.0.1 (trusted, for another host,
// self-signed and untrusted), and a 2048-bit RSA signing key in the XML key-value form with its
// public half for checking signatures.
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct CertificateFiles {
  std::string certificate;  // PEM
  std::string privateKey;   // PEM
};

struct LoopbackKeys {
  std::string folder;
  std::string caCertificate;       // the test CA, the client's extra CA file
  CertificateFiles trusted;        // 127.0.0.1, signed by the test CA
  CertificateFiles otherHost;      // other.example only, signed by the test CA
  CertificateFiles selfSigned;     // 127.0.0.1, signed by nobody the client trusts
  std::string signingKeyXml;       // the game's key as the settings carry it
  std::string signingKeyFile;      // the same XML in a file
  std::string publicKeyPem;        // the service's half, as a PEM file
  EVP_PKEY* signingKey = nullptr;  // the pair, for checking signatures
};

// Made on first use; the folder lasts until the test program ends.
const LoopbackKeys& TestKeys();

// True when `signature` is the key's RSASSA-PKCS1-v1_5 SHA-256 signature of `message`.
bool VerifiesWithTestKey(std::string_view message, const std::vector<std::uint8_t>& signature);

// Hex text (either case) to bytes; empty for text that is not hex.
std::vector<std::uint8_t> HexToBytes(std::string_view hex);

}  // namespace testing_support
