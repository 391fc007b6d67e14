/*
 * Generates an RSA key pair and writes it as two files, the whole key as XML and the public half
 * as PEM. Each number of the key passes through Component, which lays it out as bytes, and Base64,
 * which makes them the text of one XML element. Nothing is written until every part has been read.
 */
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <vector>

#include "key_files.h"

namespace board {

namespace {

std::string Base64(const std::vector<unsigned char>& bytes) {
  // Every 3 bytes, or a shorter last group, become 4 characters: 256 bytes give 4 * 86 = 344.
  // EVP_EncodeBlock also writes a closing zero byte, which falls on the string's own terminator.
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                     static_cast<int>(bytes.size()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// One key component as big-endian bytes; padded components keep their full width, so the
// file has the same length for every key.
bool Component(EVP_PKEY* key, const char* name, int paddedBytes, std::string& base64) {
  BIGNUM* number = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &number) != 1) return false;
  // A paddedBytes of 0 asks for the natural width: an exponent of 65537 takes 3 bytes. With a
  // fixed width BN_bn2binpad adds leading zeros, and fails if the number does not fit.
  const int bytes = paddedBytes > 0 ? paddedBytes : BN_num_bytes(number);
  std::vector<unsigned char> buffer(static_cast<size_t>(bytes));
  const bool ok = BN_bn2binpad(number, buffer.data(), bytes) == bytes;
  BN_clear_free(number);
  base64 = Base64(buffer);
  OPENSSL_cleanse(buffer.data(), buffer.size());
  return ok;
}

}  // namespace

// error must come in empty: the return value reads it to catch an empty publicPem, which leaves ok
// true.
bool WriteKeyPair(const std::string& folder, std::string& error) {
  if (!MakeKeyFolder(folder, error)) return false;
  constexpr int kModulusBytes = 256;
  constexpr int kHalfBytes = kModulusBytes / 2;
  EVP_PKEY* key = EVP_RSA_gen(kModulusBytes * 8);
  if (!key) {
    error = "cannot make an RSA key";
    return false;
  }
  struct Element {
    const char* tag;
    const char* param;
    int paddedBytes;
  };
  const Element elements[] = {
      {"Modulus", OSSL_PKEY_PARAM_RSA_N, kModulusBytes},
      {"Exponent", OSSL_PKEY_PARAM_RSA_E, 0},
      {"P", OSSL_PKEY_PARAM_RSA_FACTOR1, kHalfBytes},
      {"Q", OSSL_PKEY_PARAM_RSA_FACTOR2, kHalfBytes},
      {"DP", OSSL_PKEY_PARAM_RSA_EXPONENT1, kHalfBytes},
      {"DQ", OSSL_PKEY_PARAM_RSA_EXPONENT2, kHalfBytes},
      {"InverseQ", OSSL_PKEY_PARAM_RSA_COEFFICIENT1, kHalfBytes},
      {"D", OSSL_PKEY_PARAM_RSA_D, kModulusBytes},
  };
  std::string xml = "<RSAKeyValue>";
  bool ok = true;
  for (const Element& element : elements) {
    std::string value;
    // After one failure the remaining parts are skipped and stay empty; ok then keeps that XML
    // from reaching a file.
    ok = ok && Component(key, element.param, element.paddedBytes, value);
    xml += std::string("<") + element.tag + ">" + value + "</" + element.tag + ">";
  }
  xml += "</RSAKeyValue>";
  const std::string publicPem = PemText([key](BIO* out) { return PEM_write_bio_PUBKEY(out, key); });
  EVP_PKEY_free(key);
  if (!ok || publicPem.empty()) {
    error = "cannot read the parts of the new RSA key";
  } else {
    ok = WriteNewFile(folder + "/game-private-key.xml", xml, 0600, error) &&
         WriteNewFile(folder + "/board-public.pem", publicPem, 0644, error);
  }
  OPENSSL_cleanse(xml.data(), xml.size());
  return ok && error.empty();
}

}  // namespace board
