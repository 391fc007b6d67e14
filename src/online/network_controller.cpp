#include "online/network_controller.h"

#include <utility>

#include "online/ascii_case.h"
#include "online/leaderboard_answers.h"
#include "online/score_message.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/device/device_info.h"
#include "platform/log/log.h"
#include "platform/net/http_client.h"
#include "platform/storage/preferences.h"

namespace rabbit {

namespace {
const char kNoHttpClient[] = "No HTTP client is attached";
}  // namespace

void NetworkController::Start() {
  if (!Instance.IsAlive()) {
    Instance = engine::Ref<NetworkController>(this);
    world().DontDestroyOnLoad(gameObject());
  }
  // Checking the key takes tens of milliseconds: it waits until the first frame is shown.
  keyLoading_ = StartRoutine(LoadKeyRoutine());
  if (engine::Preferences* preferences = world().preferences()) {
    playerName_ = preferences->GetString(prefPlayerName, "");
  }
}

engine::Routine NetworkController::LoadKeyRoutine() {
  co_await engine::NextFrame{};
  engine::KeySigner* signer = world().signer();
  if (!signer) {
    engine::Log::Error("NetworkController: no signer on this platform; scores will not be sent");
    co_return;
  }
  if (privateKeyXml.empty()) {
    engine::Log::Error("NetworkController: no private key is set; scores will not be sent");
    co_return;
  }
  engine::Promised<engine::LoadedKey> loading = signer->LoadXmlKey(privateKeyXml);
  co_await loading;
  privateKey = std::move(loading.value().key);
  if (!privateKey) {
    engine::Log::Error("NetworkController: the private key is unusable (" + loading.value().error +
                       "); scores will not be sent");
  }
}

void NetworkController::SetPlayerName(const std::string& name) {
  if (engine::Preferences* preferences = world().preferences()) {
    preferences->SetString(prefPlayerName, name);
  }
  playerName_ = name;
}

void NetworkController::SubmitScore(int score) {
  engine::Log::Info("NetworkController.SubmitScore() " + std::to_string(score));
  StartRoutine(SubmitScoreRoutine(score));
}

engine::Routine NetworkController::SubmitScoreRoutine(int score) {
  if (keyLoading_.IsAlive()) co_await keyLoading_;
  // A missing key was reported once at start-up; without it nothing can be signed.
  if (!privateKey) co_return;
  engine::DeviceInfo* device = world().device();
  const std::string region = device ? device->Region() : std::string();
  const std::string deviceId = device ? device->UniqueIdentifier() : std::string();
  const std::string message = BuildScoreMessage({gameId, score, playerName_, region, deviceId});
  const Signature signature = GetSignature(message);
  co_await signature;
  const std::string signatureText = signature.text();
  if (signatureText.empty()) {
    engine::Log::Error("Failed to submit score. Error: the key did not sign the score");
    co_return;
  }
  engine::HttpClient* http = world().http();
  if (!http) {
    engine::Log::Error(std::string("Failed to submit score. Error: ") + kNoHttpClient);
    co_return;
  }
  engine::HttpRequest request = http->Get(BuildSubmitUrl(uriEndpoint, message, signatureText), 0);
  co_await request;
  if (!request.response().ok) {
    engine::Log::Error("Failed to submit score. Error: " + request.response().error);
  }
}

std::string NetworkController::Signature::text() const {
  return ByteArrayToHexString(bytes_.value());
}

NetworkController::Signature NetworkController::GetSignature(std::string_view message) const {
  Signature signature;
  if (privateKey) signature.bytes_ = privateKey->Sign(message);
  return signature;
}

void NetworkController::GetLeaderboard(const std::string& region, LeaderboardCallback callback) {
  const std::string url = BuildLeaderboardUrl(uriEndpoint, gameId, region);
  engine::Log::Info("NetworkController.GetLeaderboard() request to " + url);
  StartRoutine(SendWebRequest(
      url, [region, callback = std::move(callback)](std::optional<std::string_view> answer) {
        engine::Log::Info("NetworkController.GetLeaderboard() responseString " +
                          LoggableText(answer.value_or("")));
        if (!answer) return;
        std::optional<nlohmann::ordered_json> parsed = ParseLeaderboardAnswer(*answer);
        if (parsed && callback) callback(region, *parsed);
      }));
}

void NetworkController::GetCountry(CountryCallback callback) {
  engine::Log::Info("NetworkController.GetCountry() request to " + countryEndpoint);
  StartRoutine(SendWebRequest(
      countryEndpoint, [callback = std::move(callback)](std::optional<std::string_view> answer) {
        engine::Log::Info("NetworkController.GetCountry() responseString " +
                          LoggableText(answer.value_or("")));
        if (!answer) return;
        std::optional<std::string> country = ParseCountryAnswer(*answer);
        if (country && callback) callback(AsciiLower(*country));
      }));
}

engine::Routine NetworkController::SendWebRequest(std::string url, AnswerHandler handler) {
  engine::HttpClient* http = world().http();
  if (!http) {
    engine::Log::Error(std::string("NetworkController.GetLeaderboard() request failed: ") +
                       kNoHttpClient);
    handler(std::nullopt);
    co_return;
  }
  engine::HttpRequest request = http->Get(url, requestTimeLimit);
  co_await request;
  if (request.response().ok) {
    handler(std::string_view(request.response().body));
  } else {
    engine::Log::Error("NetworkController.GetLeaderboard() request failed: " +
                       request.response().error);
    handler(std::nullopt);
  }
}

}  // namespace rabbit
