/*
 * Turns RSA key parts into an OpenSSL private key and signs messages with it. LoadXmlKey reads the
 * parts and passes them to FromParts, which builds the key and hands it out only once OpenSSL's
 * checks pass; the resulting OpenSslKey owns the handle that Sign uses. GenerateKeyParts goes the
 * other way and takes a fresh key apart into bytes. Both directions walk the table from
 * ParamFields, so a number cannot be stored under one name and loaded under another.
 */
#include "net/openssl_signer.h"

#include <openssl/bn.h>

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/params.h>
#include <openssl/rsa.h>
#include <array>

namespace rabbit::net {

namespace {
// Wipes the number before freeing it, since most of these hold private parts of a key.
struct BnFree {
  void operator()(BIGNUM* n) const { BN_clear_free(n); }
};
using BigNumber = std::unique_ptr<BIGNUM, BnFree>;
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// OpenSSL's name for each part of the key, in the order the key's form lists them.
template <class Parts>
auto ParamFields(Parts& parts) {
  using Target = decltype(&parts.modulus);
  // Target follows the constness of parts: GenerateKeyParts gets pointers it can write through,
  // FromParts read-only ones.
  return std::array<std::pair<const char*, Target>, 8>{{
      {OSSL_PKEY_PARAM_RSA_N, &parts.modulus},
      {OSSL_PKEY_PARAM_RSA_E, &parts.exponent},
      {OSSL_PKEY_PARAM_RSA_FACTOR1, &parts.p},
      {OSSL_PKEY_PARAM_RSA_FACTOR2, &parts.q},
      {OSSL_PKEY_PARAM_RSA_EXPONENT1, &parts.dp},
      {OSSL_PKEY_PARAM_RSA_EXPONENT2, &parts.dq},
      {OSSL_PKEY_PARAM_RSA_COEFFICIENT1, &parts.inverseQ},
      {OSSL_PKEY_PARAM_RSA_D, &parts.d},
  }};
}

// The bytes are read as big-endian, so leading zero padding does not change the value. The result
// is null when OpenSSL fails, which FromParts checks.
BigNumber ToBigNumber(const RsaKeyParts::Bytes& bytes) {
  return BigNumber(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
}
}  // namespace

std::optional<RsaKeyParts> OpenSslSigner::GenerateKeyParts(unsigned bits) {
  Pkey key(EVP_RSA_gen(bits));
  if (!key) return std::nullopt;
  RsaKeyParts parts;
  for (const auto& [name, bytes] : ParamFields(parts)) {
    // Starting from null makes OpenSSL allocate the number; BigNumber then takes it over and frees
    // it.
    BIGNUM* raw = nullptr;
    if (EVP_PKEY_get_bn_param(key.get(), name, &raw) != 1) return std::nullopt;
    BigNumber number(raw);
    // This is the shortest length that holds the value: 65537 takes 3 bytes, and a factor with a
    // zero top byte comes out shorter than its siblings. WriteXmlRsaKey pads for that reason.
    bytes->resize(static_cast<std::size_t>(BN_num_bytes(number.get())));
    BN_bn2bin(number.get(), bytes->data());
  }
  return parts;
}

OpenSslKey::~OpenSslKey() {
  EVP_PKEY_free(key_);
}

// Any failing step leads to an empty result, and the digest context is freed on each path once it
// exists.
std::vector<std::uint8_t> OpenSslKey::Sign(std::string_view message) const {
  std::vector<std::uint8_t> signature;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (!context) return signature;
  EVP_PKEY_CTX* keyContext = nullptr;
  std::size_t length = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
  // The key context set here belongs to the digest context and is freed with it, so it must not be
  // freed separately. With a null output, EVP_DigestSign only reports the size to reserve.
  if (EVP_DigestSignInit(context, &keyContext, EVP_sha256(), nullptr, key_) == 1 &&
      EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) == 1 &&
      EVP_DigestSign(context, nullptr, &length, bytes, message.size()) == 1) {
    signature.resize(length);
    if (EVP_DigestSign(context, signature.data(), &length, bytes, message.size()) == 1) {
      // The second call writes the real length, which may be below the reserved one.
      signature.resize(length);
    } else {
      signature.clear();
    }
  }
  EVP_MD_CTX_free(context);
  return signature;
}

std::unique_ptr<OpenSslKey> OpenSslSigner::LoadXmlKey(std::string_view xml, std::string& error) {
  std::optional<RsaKeyParts> parts = ReadXmlRsaKey(xml, error);
  if (!parts) return nullptr;
  return FromParts(*parts, error);
}

std::unique_ptr<OpenSslKey> OpenSslSigner::FromParts(const RsaKeyParts& parts, std::string& error) {
  // The builder keeps pointers to the pushed numbers, not copies, so they must stay alive until
  // OSSL_PARAM_BLD_to_param has run.
  std::vector<BigNumber> numbers;
  OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
  bool built = builder != nullptr;
  for (const auto& [name, bytes] : ParamFields(parts)) {
    if (!built) break;
    numbers.push_back(ToBigNumber(*bytes));
    built = numbers.back() && OSSL_PARAM_BLD_push_BN(builder, name, numbers.back().get()) == 1;
  }
  OSSL_PARAM* params = built ? OSSL_PARAM_BLD_to_param(builder) : nullptr;
  OSSL_PARAM_BLD_free(builder);
  EVP_PKEY* raw = nullptr;
  EVP_PKEY_CTX* fromData = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
  if (params && fromData && EVP_PKEY_fromdata_init(fromData) == 1) {
    // The result needs no test of its own: on failure raw stays null, and the key check below
    // catches it together with the earlier failures.
    EVP_PKEY_fromdata(fromData, &raw, EVP_PKEY_KEYPAIR, params);
  }
  EVP_PKEY_CTX_free(fromData);
  OSSL_PARAM_free(params);
  Pkey key(raw);
  if (!key) {
    // OpenSSL's error queue belongs to the thread; entries left here could be taken for the
    // failure of a later, unrelated call.
    ERR_clear_error();
    error = "OpenSSL refused the key's numbers";
    return nullptr;
  }
  // fromdata takes numbers that do not belong together without a word: check them once.
  EVP_PKEY_CTX* check = EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr);
  const bool consistent =
      check && EVP_PKEY_pairwise_check(check) == 1 && EVP_PKEY_private_check(check) == 1;
  EVP_PKEY_CTX_free(check);
  if (!consistent) {
    ERR_clear_error();
    error = "the key's numbers do not make one RSA key";
    return nullptr;
  }
  // Ownership moves to the OpenSslKey, whose destructor frees the handle.
  return std::make_unique<OpenSslKey>(key.release());
}

}  // namespace rabbit::net
