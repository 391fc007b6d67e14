// The game's signing key: read from its XML key-value form, checked once, never quoted in an
// error, and signing the same message to the same signature as the service's public key checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "net/openssl_signer.h"
#include "net/xml_rsa_key.h"
#include "online/network_controller.h"
#include "online/score_message.h"
#include "support/loopback_client_world.h"

namespace {

using testing_support::TestKeys;

// The test key with one element's text replaced, or with the element left out.
std::string WithElement(const std::string& name, const std::string& text, bool keep = true) {
  // Works on a copy, so the shared test key stays as it is for the other tests. The name has to be
  // an element of the key, since neither search is checked for a miss. Searching with the angle
  // brackets keeps "D" from matching "DP" or "DQ".
  std::string xml = TestKeys().signingKeyXml;
  const std::string open = "<" + name + ">", close = "</" + name + ">";
  const std::size_t start = xml.find(open), end = xml.find(close) + close.size();
  return xml.replace(start, end - start, keep ? open + text + close : "");
}

// The 2 added to the name's length steps over the angle brackets of the opening tag, so the result
// is the bare Base64 text between the tags.
std::string ElementText(const std::string& name) {
  const std::string& xml = TestKeys().signingKeyXml;
  const std::size_t start = xml.find("<" + name + ">") + name.size() + 2;
  return xml.substr(start, xml.find("</" + name + ">") - start);
}

TEST(SigningKey, TheTestKeyHasTheGamesFormAndSignsVerifiably) {
  EXPECT_EQ(TestKeys().signingKeyXml.size(), 1679u);
  const engine::LoadedKey loaded = testing_support::LoadDesktopKey(TestKeys().signingKeyXml);
  ASSERT_NE(loaded.key, nullptr) << loaded.error;
  const std::unique_ptr<engine::SigningKey>& key = loaded.key;
  const std::string message = "rabbitroad:0::GB:0b7a4c3e-0000-4000-8000-000000000000";
  // OpenSSL signs before returning: the outcome is in at once.
  const engine::Promised<std::vector<std::uint8_t>> signed_ = key->Sign(message);
  ASSERT_TRUE(signed_.Ready());
  const std::vector<std::uint8_t> signature = signed_.value();
  // 256 bytes is the width of a 2048-bit modulus. Signing again must give the same bytes, so the
  // signature scheme can have no random part.
  ASSERT_EQ(signature.size(), 256u);
  EXPECT_EQ(key->Sign(message).value(), signature);
  EXPECT_TRUE(testing_support::VerifiesWithTestKey(message, signature));
  EXPECT_FALSE(testing_support::VerifiesWithTestKey(message + " ", signature));

  // The openssl tool agrees, reading the public half the service would hold.
  const std::string folder = TestKeys().folder;
  // Both streams are temporaries that close at the end of their statement, so the files are fully
  // written before the openssl command reads them.
  std::ofstream(folder + "/message.txt", std::ios::binary) << message;
  std::ofstream(folder + "/message.sig", std::ios::binary)
      .write(reinterpret_cast<const char*>(signature.data()),
             static_cast<std::streamsize>(signature.size()));
  const std::string verify = "openssl dgst -sha256 -verify " + TestKeys().publicKeyPem +
                             " -signature " + folder + "/message.sig " + folder +
                             "/message.txt >/dev/null 2>&1";
  EXPECT_EQ(std::system(verify.c_str()), 0);
}

TEST(SigningKey, BrokenKeysAreRefusedWithAReasonThatNeverQuotesTheKey) {
  const std::string& xml = TestKeys().signingKeyXml;
  // The modulus is sound Base64, so putting it in place of D gets past the parsing and fails only
  // when the numbers are checked against each other.
  const std::string modulus = ElementText("Modulus");
  struct Case {
    const char* what;
    std::string xml;
    const char* error;
  };
  // The cases go from the outer form inwards: the XML, a missing element, the Base64, then the
  // arithmetic. "QUJD" is already a full group of four, so the "=" after it is a stray fifth
  // character, while "AQAB" decodes well but is the number 65537 and not the key's prime.
  const std::vector<Case> cases = {
      {"empty", "", "the key is not well-formed XML"},
      {"not XML", "MIIEvQIBADANBgkqhkiG9w0BAQEFAASC", "the key is not well-formed XML"},
      {"cut short", xml.substr(0, 900), "the key is not well-formed XML"},
      {"no D", WithElement("D", "", false), "the key has no D element"},
      {"InverseQ not Base64", WithElement("InverseQ", "%%%"), "the key's InverseQ is not Base64"},
      {"Base64 misaligned", WithElement("P", "QUJD="), "the key's P is not Base64"},
      {"numbers of two keys", WithElement("D", modulus),
       "the key's numbers do not make one RSA key"},
      {"a changed prime", WithElement("P", "AQAB"), "the key's numbers do not make one RSA key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::LoadedKey loaded = testing_support::LoadDesktopKey(c.xml);
    EXPECT_EQ(loaded.key, nullptr);
    // The whole text is compared, not a part of it, so any piece of the key slipping into the
    // message would fail here.
    EXPECT_EQ(loaded.error, c.error);
  }
}

TEST(SigningKey, AClientWithABrokenKeySaysSoOnceAndSendsNothing) {
  testing_support::LoopbackHttpsServer server;
  testing_support::LoopbackClientWorld online;
  rabbit::NetworkController& client = online.AddClient(server.baseUrl(), server.baseUrl());
  // The key must be swapped before the world is stepped, because the client loads it just after
  // its first frame.
  client.privateKeyXml = WithElement("DQ", "AQAB");
  online.StepUntilStarted();
  client.SubmitScore(4);
  // A second submission shows that the key's error is logged once for the client and not once for
  // each score.
  client.SubmitScore(5);
  ASSERT_TRUE(online.StepUntilQuiet());

  EXPECT_EQ(server.ReceivedCount(), 0u);
  EXPECT_EQ(online.game.log.errors(),
            std::vector<std::string>{"NetworkController: the private key is unusable (the key's "
                                     "numbers do not make one RSA key); scores will not be sent"});
  EXPECT_EQ(online.game.log.LinesStartingWith("NetworkController.SubmitScore() ").size(), 2u);
  // Without a usable key the signature is ready at once with empty text, so a caller waiting on it
  // is not left hanging.
  const rabbit::NetworkController::Signature signature = client.GetSignature("rabbitroad:4::GB:x");
  EXPECT_TRUE(signature.Ready());
  EXPECT_EQ(signature.text(), "");
}

TEST(SigningKey, TheKeyIsLoadedAfterTheFirstFrameAndASubmissionWaitsForIt) {
  testing_support::LoopbackHttpsServer server;
  server.Answer("/submit", {200, "ok", "text/plain"});
  testing_support::LoopbackClientWorld online;
  rabbit::NetworkController& client = online.AddClient(server.baseUrl(), server.baseUrl());
  online.game.Step();
  EXPECT_EQ(client.privateKey, nullptr);  // the first frame is not held up by the check
  client.SubmitScore(1);
  ASSERT_TRUE(online.StepUntilQuiet());
  EXPECT_NE(client.privateKey, nullptr);
  ASSERT_EQ(server.ReceivedCount(), 1u);
  EXPECT_TRUE(online.game.log.errors().empty());
}

TEST(SigningKey, TheXmlFormIsWrittenBackAsItWasRead) {
  std::string error;
  const auto parts = rabbit::net::ReadXmlRsaKey(TestKeys().signingKeyXml, error);
  ASSERT_TRUE(parts) << error;
  EXPECT_EQ(rabbit::net::WriteXmlRsaKey(*parts), TestKeys().signingKeyXml);

  // These numbers are random, so the fixed length also checks that a value with leading zero bytes
  // keeps its full width: 256 bytes take 344 Base64 characters, 255 would take 340.
  const auto fresh = rabbit::net::OpenSslSigner::GenerateKeyParts(2048);
  ASSERT_TRUE(fresh);
  const std::string xml = rabbit::net::WriteXmlRsaKey(*fresh);
  EXPECT_EQ(xml.size(), 1679u);
  EXPECT_NE(rabbit::net::OpenSslSigner::LoadXmlKey(xml, error), nullptr) << error;
}

TEST(SigningKey, Base64DecodesStandardTextAndRefusesTheRest) {
  using Bytes = std::vector<std::uint8_t>;
  EXPECT_EQ(rabbit::net::DecodeBase64("AQAB"), (Bytes{1, 0, 1}));
  // White space is skipped even inside a group of four.
  EXPECT_EQ(rabbit::net::DecodeBase64(" QU\nJD "), (Bytes{'A', 'B', 'C'}));
  EXPECT_EQ(rabbit::net::DecodeBase64("QUI="), (Bytes{'A', 'B'}));
  EXPECT_EQ(rabbit::net::DecodeBase64("QQ=="), (Bytes{'A'}));
  // In turn: padding missing, too few bits for one byte, data after the padding, the URL-safe
  // alphabet, and a stray character after the padding.
  for (const char* bad : {"QUI", "Q===", "QQ==QQ==", "QU-_", "QU I=x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(rabbit::net::DecodeBase64(bad).has_value());
  }
}

TEST(SigningKey, ByteArrayToHexStringWritesTwoUpperCaseDigitsPerByte) {
  EXPECT_EQ(rabbit::ByteArrayToHexString({}), "");
  // The leading zeros of 0x00 and 0x0f must stay, which is what makes a 256-byte signature exactly
  // 512 digits.
  EXPECT_EQ(rabbit::ByteArrayToHexString({0x00, 0x0f, 0xa5, 0xff}), "000FA5FF");
}

}  // namespace
