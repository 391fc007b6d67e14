// The key and certificate tools, and the service's plain-HTTP mode behind a proxy.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "board_fixture.h"
#include "key_files.h"
#include "net/xml_rsa_key.h"
#include "signature_verifier.h"

namespace board {
namespace {

// Binary, so that sizes and comparisons are of the exact bytes; a file that can't be opened reads
// as empty.
std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(KeyTool, WritesTheGamesXmlKeyThatPairsWithTheServicesPublicKey) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteKeyPair(folder.path(), error)) << error;

  const std::string xml = ReadAll(folder.path() + "/game-private-key.xml");
  // The sum of the fixed widths below: 256 bytes make 344 Base64 characters, 128 make 172 and the
  // 3-byte exponent 4, together 1552. The eight pairs of tags add 100 and the root's two tags 27,
  // which gives 1679. A value written without its leading zero bytes could come out shorter and
  // break this.
  EXPECT_EQ(1679u, xml.size());
  // Root, then each element with the Base64 length its padded width gives.
  const std::pair<std::string, size_t> elements[] = {
      {"Modulus", 344}, {"Exponent", 4}, {"P", 172},        {"Q", 172},
      {"DP", 172},      {"DQ", 172},     {"InverseQ", 172}, {"D", 344},
  };
  std::string expectedForm = "<RSAKeyValue>";
  // Each element must begin exactly where the one before it ended, so white space or another order
  // fails. Modulus, for example, opens at 13, its value runs from 22 to 366, and Exponent must
  // open at 376.
  size_t at = expectedForm.size();
  for (const auto& [tag, length] : elements) {
    ASSERT_EQ(at, xml.find("<" + tag + ">", at)) << tag;
    at += tag.size() + 2;
    const std::string value = xml.substr(at, length);
    EXPECT_EQ(std::string::npos,
              value.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="))
        << tag;
    at += length;
    ASSERT_EQ(at, xml.find("</" + tag + ">", at)) << tag;
    at += tag.size() + 3;
  }
  EXPECT_EQ(0u, xml.find(expectedForm));
  EXPECT_EQ("</RSAKeyValue>", xml.substr(at));
  struct stat info {};
  ASSERT_EQ(0, stat((folder.path() + "/game-private-key.xml").c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777) << "the private key is for the player's eyes only";

  // The signer reads the XML file and the verifier the PEM file, so a signature that verifies
  // below shows that the two files hold halves of one key.
  const auto signer = GameSigner::FromXmlFile(folder.path() + "/game-private-key.xml", error);
  ASSERT_TRUE(signer) << error;
  const auto parts = rabbit::net::ReadXmlRsaKey(xml, error);
  ASSERT_TRUE(parts) << error;
  EXPECT_EQ(2048u / 8, parts->modulus.size()) << "a 2048-bit key";
  const auto verifier = SignatureVerifier::FromPemFile(folder.path() + "/board-public.pem", error);
  ASSERT_TRUE(verifier) << error;

  const std::string message = Message(0, "Zoë: 1", "US", DeviceId(1));
  const std::string signature = signer->Sign(message);
  // Two hexadecimal digits for each of the signature's 256 bytes, in capitals.
  EXPECT_EQ(512u, signature.size());
  EXPECT_EQ(std::string::npos, signature.find_first_not_of("0123456789ABCDEF"));
  EXPECT_EQ(signature, signer->Sign(message)) << "the same message gives the same signature";
  EXPECT_TRUE(verifier->Verify(message, signature));
  // One space more must be enough to fail; otherwise a verifier that accepts everything would
  // pass.
  EXPECT_FALSE(verifier->Verify(message + " ", signature));
}

// The second call of each tool must fail, and the files are compared with copies read before it,
// since a tool could report an error and still have overwritten them.
TEST(KeyTool, NeverReplacesAnExistingKeyOrCertificate) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteKeyPair(folder.path(), error)) << error;
  ASSERT_TRUE(WriteLocalCertificate(folder.path(), error)) << error;
  const std::string key = ReadAll(folder.path() + "/game-private-key.xml");
  const std::string certificate = ReadAll(folder.path() + "/board-cert.pem");

  EXPECT_FALSE(WriteKeyPair(folder.path(), error));
  EXPECT_NE(std::string::npos, error.find("File exists")) << error;
  EXPECT_FALSE(WriteLocalCertificate(folder.path(), error));
  EXPECT_EQ(key, ReadAll(folder.path() + "/game-private-key.xml"));
  EXPECT_EQ(certificate, ReadAll(folder.path() + "/board-cert.pem"));
}

// Both tools make their folder, for the owner alone, when it is missing; they refuse a path
// that is a file or whose parent is missing, and write nothing there.
TEST(KeyTool, BothToolsMakeAMissingFolderForItsOwnerOnly) {
  using Tool = bool (*)(const std::string&, std::string&);
  const std::pair<Tool, const char*> tools[] = {{WriteKeyPair, "board-public.pem"},
                                                {WriteLocalCertificate, "board-cert.pem"}};
  for (const auto& [tool, written] : tools) {
    // A fresh parent for each tool, so that the folder is missing again for the second one.
    TempFolder parent;
    const std::string folder = parent.path() + "/board";
    std::string error;
    ASSERT_TRUE(tool(folder, error)) << error;
    struct stat info {};
    ASSERT_EQ(0, stat(folder.c_str(), &info)) << written;
    // The mask leaves the permission bits alone, without the bits that mark a folder.
    EXPECT_EQ(0700u, info.st_mode & 0777) << written;
    EXPECT_TRUE(std::ifstream(folder + "/" + written)) << written;

    std::ofstream(parent.path() + "/a-file") << "not a folder";
    EXPECT_FALSE(tool(parent.path() + "/a-file", error));
    EXPECT_NE(std::string::npos, error.find("is not a folder")) << error;
    // Only the last folder of a path is made: here "missing" does not exist either, so the tool
    // refuses.
    EXPECT_FALSE(tool(parent.path() + "/missing/board", error));
    EXPECT_NE(std::string::npos, error.find("No such file")) << error;
  }
}

// A suite of its own, so that it can be run with a single store at the end of the file.
class LocalCertificate : public BoardFixture {};

// The same request is made with two authorities: the one in the service's folder must let it
// through, and one freshly made elsewhere must stop it before there is any answer.
TEST_P(LocalCertificate, IsTrustedForLocalhostThroughTheLocalCaOnly) {
  StartService();
  httplib::SSLClient byName("localhost", port_);
  byName.set_ca_cert_path((folder_.path() + "/ca.pem").c_str());
  byName.enable_server_certificate_verification(true);
  const auto answer = byName.Get("/country");
  ASSERT_TRUE(answer) << httplib::to_string(answer.error());
  EXPECT_EQ(200, answer->status);

  // Another folder's authority vouches for nothing here.
  TempFolder other;
  std::string error;
  ASSERT_TRUE(WriteLocalCertificate(other.path(), error)) << error;
  httplib::SSLClient stranger("127.0.0.1", port_);
  stranger.set_ca_cert_path((other.path() + "/ca.pem").c_str());
  stranger.enable_server_certificate_verification(true);
  EXPECT_FALSE(stranger.Get("/country"));
}

// A connection that stalls is dropped after the read time limit, and meanwhile the service
// answers everyone else; nothing of the stalled request is stored.
TEST_P(LocalCertificate, PlainHttpDropsASlowClientAndServesOthers) {
  settings().certFile.clear();
  settings().keyFile.clear();
  // Short, so that the stalled connection ends long before the 30 s that the test waits for it.
  settings().limits.readTimeoutSeconds = 1;
  std::string error;
  server_ = BoardServer::Create(settings(), error);
  ASSERT_TRUE(server_) << error;
  server_->Start();
  EXPECT_EQ("http://127.0.0.1:" + std::to_string(server_->port()), server_->baseUrl());

  const int slow = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(server_->port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(0, connect(slow, reinterpret_cast<sockaddr*>(&address), sizeof address));
  // A properly signed submission, so that the empty board at the end means the stalled request was
  // not carried out, rather than refused for a bad signature.
  const std::string message = Message(9, "Slow", "US", DeviceId(9));
  const std::string partial =
      "GET " + SubmitTarget(message, signer_->Sign(message)) + " HTTP/1.1\r\n";
  // The request line is sent but not the blank line that ends the headers, so the service is left
  // waiting for the rest.
  ASSERT_EQ(static_cast<ssize_t>(partial.size()), send(slow, partial.data(), partial.size(), 0));

  httplib::Client quick("127.0.0.1", server_->port());
  // Asked while the slow connection is still open, so an answer shows that one stalled client does
  // not hold up another.
  const auto board = quick.Get("/leaderboard?i=rabbitroad&r=global");
  ASSERT_TRUE(board);
  EXPECT_EQ("{}", board->body);

  // The service ends the stalled request with a client error, well before 30 s, and closes.
  std::string answer;
  pollfd waiting{slow, POLLIN, 0};
  char buffer[512];
  ssize_t got = 0;
  // Reads until the service closes, which makes recv return 0. As got also starts at 0, it is the
  // check of the status line that shows something came before the close.
  while (poll(&waiting, 1, 30000) == 1 && (got = recv(slow, buffer, sizeof buffer, 0)) > 0) {
    answer.append(buffer, static_cast<size_t>(got));
  }
  close(slow);
  EXPECT_EQ(0, got) << "the connection is closed";
  // Found at position 0, this prefix fits any status from 400 to 499.
  EXPECT_EQ(0u, answer.find("HTTP/1.1 4")) << answer;
  EXPECT_EQ("{}", quick.Get("/leaderboard?i=rabbitroad&r=global")->body);
  quick.stop();
}

INSTANTIATE_TEST_SUITE_P(Sqlite, LocalCertificate, testing::Values(StoreKind::kSqlite), StoreName);

}  // namespace
}  // namespace board
