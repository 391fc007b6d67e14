// The leaderboard client's costs: one signature (goal: at most 2 ms), loading and checking the
// key at start-up (done after the first frame), and one frame's HTTP poll with 0 and 10 requests
// in flight (goal: at most 0.1 ms). Bare OpenSSL and libcurl peers beside each.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/module_http_client.h"
#include "app/module_key_signer.h"
#include "app/online_module.h"
#include "net/openssl_signer.h"
#include "net/xml_rsa_key.h"
#include "online/network_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace {

const char kMessage[] = "rabbitroad:42:Zoë & Bo:GB:0b7a4c3e-8d1f-4b2a-9c3d-5e6f7a8b9c0d";

const std::string& KeyXml() {
  static const std::string xml =
      rabbit::net::WriteXmlRsaKey(*rabbit::net::OpenSslSigner::GenerateKeyParts(2048));
  return xml;
}

void GetSignature(benchmark::State& state) {
  engine::World world;
  auto& client = world.CreateObject("client").AddComponent<rabbit::NetworkController>();
  client.privateKey = std::move(
      rabbit::ModuleKeySigner(*rabbit::LoadOnlineModule()).LoadXmlKey(KeyXml()).value().key);
  for (auto _ : state) benchmark::DoNotOptimize(client.GetSignature(kMessage).text());
}
BENCHMARK(GetSignature)->Unit(benchmark::kMillisecond);

// The bare peer: one EVP_DigestSign with a key made once, hex written by hand.
void BareEvpSign(benchmark::State& state) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  std::vector<unsigned char> signature(256);
  std::string hex(512, '0');
  for (auto _ : state) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::size_t length = signature.size();
    EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key);
    EVP_DigestSign(context, signature.data(), &length,
                   reinterpret_cast<const unsigned char*>(kMessage), sizeof kMessage - 1);
    EVP_MD_CTX_free(context);
    for (std::size_t i = 0; i < length; ++i) {
      hex[2 * i] = "0123456789ABCDEF"[signature[i] >> 4];
      hex[2 * i + 1] = "0123456789ABCDEF"[signature[i] & 15];
    }
    benchmark::DoNotOptimize(hex.data());
  }
  EVP_PKEY_free(key);
}
BENCHMARK(BareEvpSign)->Unit(benchmark::kMillisecond);

void LoadAndCheckKey(benchmark::State& state) {
  const rabbit::ModuleKeySigner signer(*rabbit::LoadOnlineModule());
  for (auto _ : state) benchmark::DoNotOptimize(signer.LoadXmlKey(KeyXml()).value().key);
}
BENCHMARK(LoadAndCheckKey)->Unit(benchmark::kMillisecond);

// A loopback port whose connections the kernel completes and nobody ever answers: requests to
// it stay in flight for as long as the benchmark runs.
class SilentListener {
 public:
  SilentListener() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(socket_, 64);
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    url_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/leaderboard";
  }
  ~SilentListener() { ::close(socket_); }
  const std::string& url() const { return url_; }

 private:
  int socket_ = -1;
  std::string url_;
};

void HttpPoll(benchmark::State& state) {
  SilentListener listener;
  rabbit::ModuleHttpClient http(*rabbit::LoadOnlineModule());
  std::vector<engine::HttpRequest> requests;
  for (int i = 0; i < state.range(0); ++i) requests.push_back(http.Get(listener.url(), 0));
  for (int i = 0; i < 20; ++i) http.Poll();  // past connecting and sending
  for (auto _ : state) http.Poll();
  state.counters["in_flight"] = static_cast<double>(http.InFlight());
}
BENCHMARK(HttpPoll)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

// The bare peer: one curl_multi_perform and a drained info queue over the same transfers.
void BareCurlMultiPoll(benchmark::State& state) {
  SilentListener listener;
  CURLM* multi = curl_multi_init();
  std::vector<CURL*> easies;
  for (int i = 0; i < state.range(0); ++i) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, listener.url().c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_multi_add_handle(multi, easy);
    easies.push_back(easy);
  }
  int running = 0, queued = 0;
  for (int i = 0; i < 20; ++i) curl_multi_perform(multi, &running);
  for (auto _ : state) {
    curl_multi_perform(multi, &running);
    while (curl_multi_info_read(multi, &queued)) {
    }
  }
  for (CURL* easy : easies) {
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
  }
  curl_multi_cleanup(multi);
}
BENCHMARK(BareCurlMultiPoll)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
