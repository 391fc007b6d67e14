/*
 * Builds an RSA key pair from the fields of an XML file, signs messages with it and formats the
 * submit target. FromXmlFile decodes eight Base64 elements into big numbers, joins them into a key
 * and checks that its halves match before handing out a signer, which then owns the key. Sign
 * returns hexadecimal text that SubmitTarget appends as it is, while the message goes through
 * PercentEncode first.
 */
#include "score_signer.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace board {

namespace {

// The Base64 text between <tag> and </tag>, decoded; empty when the element is missing.
std::vector<unsigned char> Element(const std::string& xml, const std::string& tag) {
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  const size_t start = xml.find(open);
  // A missing opening tag passes npos on to end, so the one test below covers either tag.
  const size_t end = start == std::string::npos ? start : xml.find(close, start);
  if (end == std::string::npos) return {};
  const std::string text = xml.substr(start + open.size(), end - start - open.size());
  std::vector<unsigned char> bytes(text.size());
  const int length =
      EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  if (length < 0) return {};
  // The decoder counts the padding as zero bytes at the end; they are not part of the number.
  size_t padding = 0;
  // For "AQ==" the decoder reports 3 bytes, 01 00 00; two padding signs are counted, and the
  // resize leaves the single byte 01.
  for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) ++padding;
  bytes.resize(static_cast<size_t>(length) - padding);
  return bytes;
}

}  // namespace

std::unique_ptr<ScoreSigner> ScoreSigner::FromXmlFile(const std::string& path, std::string& error) {
  std::ifstream file(path);
  std::stringstream text;
  // A file that cannot be opened gives empty text here, so the first Element finds nothing and the
  // common failure path below reports it.
  text << file.rdbuf();
  const std::string xml = text.str();
  // DP belongs to P and DQ to Q, so the exponents must keep the same first and second order as the
  // factors.
  const std::pair<const char*, const char*> parts[] = {
      {"Modulus", OSSL_PKEY_PARAM_RSA_N},    {"Exponent", OSSL_PKEY_PARAM_RSA_E},
      {"D", OSSL_PKEY_PARAM_RSA_D},          {"P", OSSL_PKEY_PARAM_RSA_FACTOR1},
      {"Q", OSSL_PKEY_PARAM_RSA_FACTOR2},    {"DP", OSSL_PKEY_PARAM_RSA_EXPONENT1},
      {"DQ", OSSL_PKEY_PARAM_RSA_EXPONENT2}, {"InverseQ", OSSL_PKEY_PARAM_RSA_COEFFICIENT1},
  };
  OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
  // The builder refers to these numbers without copying them, so they must live until
  // OSSL_PARAM_BLD_to_param has run. Each is recorded even after a failure, so that all get freed.
  std::vector<BIGNUM*> numbers;
  bool ok = builder != nullptr;
  for (const auto& [tag, param] : parts) {
    const auto bytes = Element(xml, tag);
    BIGNUM* number =
        bytes.empty() ? nullptr : BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr);
    ok = ok && number && OSSL_PARAM_BLD_push_BN(builder, param, number) == 1;
    if (number) numbers.push_back(number);
  }
  OSSL_PARAM* params = ok ? OSSL_PARAM_BLD_to_param(builder) : nullptr;
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
  EVP_PKEY* key = nullptr;
  ok = params && context && EVP_PKEY_fromdata_init(context) == 1 &&
       EVP_PKEY_fromdata(context, &key, EVP_PKEY_KEYPAIR, params) == 1;
  EVP_PKEY_CTX_free(context);
  // The key's parts must belong together, or every signature would be refused.
  EVP_PKEY_CTX* check = key ? EVP_PKEY_CTX_new(key, nullptr) : nullptr;
  ok = ok && check && EVP_PKEY_pairwise_check(check) == 1;
  EVP_PKEY_CTX_free(check);
  OSSL_PARAM_free(params);
  OSSL_PARAM_BLD_free(builder);
  // BN_clear_free wipes the memory before releasing it, as most of these numbers are private parts
  // of the key.
  for (BIGNUM* number : numbers) BN_clear_free(number);
  // The OpenSSL free calls take null, so every failure above, at whatever step, ends here with
  // nothing left over.
  if (!ok) {
    EVP_PKEY_free(key);
    error = "'" + path + "' holds no consistent RSA key in the XML key-value form";
    return nullptr;
  }
  return std::unique_ptr<ScoreSigner>(new ScoreSigner(key));
}

ScoreSigner::~ScoreSigner() {
  EVP_PKEY_free(key_);
}

int ScoreSigner::modulusBits() const {
  return EVP_PKEY_get_bits(key_);
}

std::string ScoreSigner::Sign(const std::string& message) const {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  // EVP_PKEY_get_size gives the most a signature can take; EVP_DigestSign then sets length to the
  // bytes written.
  std::vector<unsigned char> signature(static_cast<size_t>(EVP_PKEY_get_size(key_)));
  size_t length = signature.size();
  const bool ok =
      EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key_) == 1 &&
      EVP_DigestSign(context, signature.data(), &length,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  EVP_MD_CTX_free(context);
  // An empty string means that signing failed.
  if (!ok) return {};
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (size_t i = 0; i < length; ++i) {
    // High four bits first: byte A7 becomes "A7".
    hex += kDigits[signature[i] >> 4];
    hex += kDigits[signature[i] & 15];
  }
  return hex;
}

std::string PercentEncode(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // char may be signed, and a negative value shifted right would index before kDigits. As
    // unsigned, the UTF-8 bytes C3 A9 become "%C3%A9", and a colon becomes "%3A".
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
      out += c;
    } else {
      out += '%';
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    }
  }
  return out;
}

std::string SubmitTarget(const std::string& message, const std::string& signature) {
  return "/submit?m=" + PercentEncode(message) + "&s=" + signature;
}

}  // namespace board
