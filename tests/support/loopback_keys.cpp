/*
 * Makes throwaway certificates and an RSA signing key on first use, and checks signatures against
 * that key. The openssl command line creates a CA and three server certificates in a temporary
 * folder, while the library creates the signing key, which is written out as XML and as a public
 * PEM. All of it lives in one static holder that frees the key and deletes the folder at exit.
 */
#include "support/loopback_keys.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {

namespace {
void Run(const std::string& command) {
  // The command goes through the shell unquoted, so paths and names must hold no spaces or shell
  // characters. Its output is discarded, leaving the exception's text to tell which command
  // failed.
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
    throw std::runtime_error("test key command failed: " + command);
  }
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string Base64(const std::vector<unsigned char>& bytes) {
  // Every 3 bytes, or part of 3, become 4 characters, plus one for the NUL that EVP_EncodeBlock
  // writes: 128 bytes need 43 * 4 + 1 = 173. The resize below drops the NUL.
  std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                     static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

// The key's number big-endian, left-padded to `width` bytes when given.
std::vector<unsigned char> Number(EVP_PKEY* key, const char* name, int width) {
  // Starting from null makes OpenSSL allocate the number, which this function must then free.
  BIGNUM* number = nullptr;
  EVP_PKEY_get_bn_param(key, name, &number);
  // A width of 0 means the shortest form: the usual exponent 65537 takes 3 bytes.
  const int size = width > 0 ? width : BN_num_bytes(number);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  // Padding keeps the text length fixed. A 126-byte value would otherwise encode to 168 characters
  // instead of the 172 that 128 bytes give.
  BN_bn2binpad(number, bytes.data(), size);
  BN_clear_free(number);
  return bytes;
}

std::string XmlKey(EVP_PKEY* key) {
  struct Part {
    const char* element;
    const char* param;
    int width;
  };
  // Halves padded to 128 bytes, so the text is the 1679 characters the game's key has.
  const Part parts[] = {{"Modulus", OSSL_PKEY_PARAM_RSA_N, 256},
                        {"Exponent", OSSL_PKEY_PARAM_RSA_E, 0},
                        {"P", OSSL_PKEY_PARAM_RSA_FACTOR1, 128},
                        {"Q", OSSL_PKEY_PARAM_RSA_FACTOR2, 128},
                        {"DP", OSSL_PKEY_PARAM_RSA_EXPONENT1, 128},
                        {"DQ", OSSL_PKEY_PARAM_RSA_EXPONENT2, 128},
                        {"InverseQ", OSSL_PKEY_PARAM_RSA_COEFFICIENT1, 128},
                        {"D", OSSL_PKEY_PARAM_RSA_D, 256}};
  std::string xml = "<RSAKeyValue>";
  for (const Part& part : parts) {
    xml += std::string("<") + part.element + ">" + Base64(Number(key, part.param, part.width)) +
           "</" + part.element + ">";
  }
  return xml + "</RSAKeyValue>";
}

// A server certificate for `subjectAltName`, signed by the test CA or by itself.
CertificateFiles ServerCertificate(const std::string& folder, const std::string& name,
                                   const std::string& subjectAltName, bool byTestCa) {
  CertificateFiles files{folder + "/" + name + ".crt", folder + "/" + name + ".key"};
  const std::string request = folder + "/" + name + ".csr";
  const std::string extensions = folder + "/" + name + ".ext";
  // Goes in through a file at signing time, because clients match the host against subjectAltName
  // and not the CN.
  Write(extensions, "subjectAltName=" + subjectAltName + "\n");
  Run("openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=" + name +
      " -keyout " + files.privateKey + " -out " + request);
  // The CA's files must already be in the folder when byTestCa is true.
  const std::string signer =
      byTestCa ? " -CA " + folder + "/ca.crt -CAkey " + folder + "/ca.key -CAcreateserial"
               : " -signkey " + files.privateKey;
  Run("openssl x509 -req -days 2 -in " + request + signer + " -extfile " + extensions + " -out " +
      files.certificate);
  return files;
}

LoopbackKeys MakeKeys() {
  LoopbackKeys keys;
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/rr-loopback-keys-XXXXXX";
  keys.folder = mkdtemp(pattern);
  const std::string& folder = keys.folder;
  Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
      " -subj /CN=rabbit-road-test-ca -keyout " +
      folder + "/ca.key -out " + folder + "/ca.crt");
  keys.caCertificate = folder + "/ca.crt";
  keys.trusted = ServerCertificate(folder, "loopback", "IP:127.0.0.1,DNS:localhost", true);
  // Signed by the trusted CA but for another name, so only the host check can reject it on
  // 127.0.0.1.
  keys.otherHost = ServerCertificate(folder, "other-host", "DNS:other.example", true);
  // The right address but no trusted signer, the opposite case.
  keys.selfSigned = ServerCertificate(folder, "self-signed", "IP:127.0.0.1", false);

  keys.signingKey = EVP_RSA_gen(2048);
  keys.signingKeyXml = XmlKey(keys.signingKey);
  keys.signingKeyFile = folder + "/signing-key.xml";
  Write(keys.signingKeyFile, keys.signingKeyXml);
  keys.publicKeyPem = folder + "/signing-key.pub.pem";
  if (FILE* file = std::fopen(keys.publicKeyPem.c_str(), "w")) {
    PEM_write_PUBKEY(file, keys.signingKey);
    std::fclose(file);
  }
  return keys;
}

struct KeysHolder {
  LoopbackKeys keys = MakeKeys();
  ~KeysHolder() {
    EVP_PKEY_free(keys.signingKey);
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(keys.folder, ignored);
  }
};
}  // namespace

const LoopbackKeys& TestKeys() {
  // Built once, on the first call, and shared by every later caller in the process; initialization
  // of a function's static is thread-safe.
  static KeysHolder holder;
  return holder.keys;
}

bool VerifiesWithTestKey(std::string_view message, const std::vector<std::uint8_t>& signature) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  // Compared with 1 because OpenSSL may report errors as negative values, which would count as
  // true. The digest is SHA-256 with the key's default RSA padding, PKCS #1 v1.5.
  const bool verified =
      EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, TestKeys().signingKey) == 1 &&
      EVP_DigestVerify(context, signature.data(), signature.size(),
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  EVP_MD_CTX_free(context);
  return verified;
}

std::vector<std::uint8_t> HexToBytes(std::string_view hex) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<std::uint8_t> bytes;
  // Odd length or a character that is not a hex digit gives an empty result, the same as empty
  // input.
  if (hex.size() % 2 != 0) return bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return {};
    // "1f" gives 1 * 16 + 15 = 31.
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

}  // namespace testing_support
