/*
 * Runs every exchange with the service as a routine, so callers return at once and results come
 * through callbacks or the log. Start registers the client and begins loading the signing key.
 * Submissions form a chain: each waits for the one before it and for the key, then signs its
 * message and sends it, and `submitted_` carries what the service accepted from one to the next.
 * The fetches need no key and may overlap; their callbacks run only when a usable answer arrived,
 * and a failed request ends in an error line.
 */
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
const char kRunRecordType[] = "application/octet-stream";
// The answer that makes SubmitScoreRoutine send a run again from its first level, if it had sent
// only the later ones.
constexpr long kConflict = 409;
// Changes only the wording of the error line in GetRunRoutine.
constexpr long kNotFound = 404;
}  // namespace

void NetworkController::Start() {
  // A client that starts while another is alive neither replaces it nor is kept across scenes.
  // Once the registered one is destroyed, the next to start takes its place.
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

// Each failure here logs one line and leaves `privateKey` null, which submissions then take as the
// sign to end quietly.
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
  // Only the key is moved out of the result, so its error text can still be read below.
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
  // Set even without a preferences store, so the name holds at least as long as this client. A
  // submission still waiting its turn picks up the new name.
  playerName_ = name;
}

void NetworkController::SubmitScore(int score) {
  engine::Log::Info("NetworkController.SubmitScore() " + std::to_string(score));
  // The handle of the previous submission is passed in before the new one overwrites it; that
  // links the chain and keeps submissions in the order they were made.
  lastSubmission_ = StartRoutine(SubmitScoreRoutine(score, std::nullopt, lastSubmission_));
}

void NetworkController::SubmitScore(int score, const rules::RunRecord& run) {
  engine::Log::Info("NetworkController.SubmitScore() " + std::to_string(score));
  // The routine gets its own copy of the record, so it sends the run as it stood at this call even
  // if it has to wait.
  lastSubmission_ = StartRoutine(SubmitScoreRoutine(score, run, lastSubmission_));
}

// For a run of levels 1 to 7 with 4 accepted, the answer is 5. With 7 accepted nothing would be
// left to send, so the whole record goes again from level 1, as it does for another run or when
// nothing was accepted.
int NetworkController::FirstLevelToSend(const rules::RunRecord& run) const {
  const bool sameRun = submitted_.acceptedThrough > 0 && submitted_.runNumber == run.runNumber &&
                       submitted_.deviceId == run.deviceId;
  if (!sameRun || submitted_.acceptedThrough < run.firstLevel ||
      submitted_.acceptedThrough >= run.lastLevel()) {
    return run.firstLevel;
  }
  return submitted_.acceptedThrough + 1;
}

namespace {

// The failure as the log gives it: the client's error and, for a refusal, the service's reason
// (its first line, a sentence at most).
std::string SubmitFailure(const engine::HttpResponse& response) {
  constexpr std::size_t kReasonLimit = 200;
  // With no line break in the body, find gives npos and substr takes the whole text.
  std::string reason = response.body.substr(0, response.body.find('\n'));
  if (response.status < 400 || reason.empty()) return response.error;
  // A reason of 300 bytes is logged as its first 200 and "...".
  if (reason.size() > kReasonLimit) reason = reason.substr(0, kReasonLimit) + "...";
  return response.error + ": " + LoggableText(reason);
}

}  // namespace

// The parameters are taken by value because the routine goes on after its caller has returned.
engine::Routine NetworkController::SubmitScoreRoutine(int score,
                                                      std::optional<rules::RunRecord> run,
                                                      engine::RoutineHandle previous) {
  // The run's earlier submission decides what this one carries: its answer comes first.
  if (previous.IsAlive()) co_await previous;
  // Until loading ends `privateKey` is null, and an early score would be dropped as if there were
  // no key.
  if (keyLoading_.IsAlive()) co_await keyLoading_;
  // A missing key was reported once at start-up; without it nothing can be signed.
  if (!privateKey) co_return;
  engine::DeviceInfo* device = world().device();
  const std::string region = device ? device->Region() : std::string();
  const std::string deviceId = device ? device->UniqueIdentifier() : std::string();
  // The same text is signed here and sent in the URL below; the two must stay identical for the
  // signature to match.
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
  const std::string url = BuildSubmitUrl(uriEndpoint, message, signatureText);
  // A score without a record leaves `submitted_` alone, so a run's next submission can still go on
  // from its accepted part.
  if (!run) {
    engine::HttpRequest request = http->Get(url, requestTimeLimit);
    co_await request;
    if (!request.response().ok) {
      engine::Log::Error("Failed to submit score. Error: " + SubmitFailure(request.response()));
    }
    co_return;
  }
  // Worked out only now, after the previous submission has ended and updated `submitted_`.
  int firstLevel = FirstLevelToSend(*run);
  // At most two passes. If levels 5 to 7 meet a conflict, the second pass posts 1 to 7 to the same
  // URL; a conflict on the whole record is logged and ends the routine.
  for (;;) {
    engine::HttpRequest request = http->Post(url, rules::EncodeRunRecord(run->From(firstLevel)),
                                             kRunRecordType, requestTimeLimit);
    co_await request;
    const engine::HttpResponse& response = request.response();
    if (response.ok) {
      // The whole record up to its last level now counts as accepted, whichever level this post
      // began with.
      submitted_ = {run->runNumber, run->deviceId, run->lastLevel()};
      co_return;
    }
    // Whatever the service holds of the run now, the next submission carries all of it.
    submitted_ = {};
    // The service lost track of the run (a restart, another store): once more, whole, at once.
    if (response.status == kConflict && firstLevel != run->firstLevel) {
      firstLevel = run->firstLevel;
      continue;
    }
    engine::Log::Error("Failed to submit score. Error: " + SubmitFailure(response));
    co_return;
  }
}

std::string NetworkController::Signature::text() const {
  return ByteArrayToHexString(bytes_.value());
}

// Without a key the signature keeps its initial promise, which is ready and holds no bytes:
// awaiting it passes at once and text() is empty.
NetworkController::Signature NetworkController::GetSignature(std::string_view message) const {
  Signature signature;
  if (privateKey) signature.bytes_ = privateKey->Sign(message);
  return signature;
}

void NetworkController::GetLeaderboard(const std::string& region, LeaderboardCallback callback) {
  const std::string url = BuildLeaderboardUrl(uriEndpoint, gameId, region);
  engine::Log::Info("NetworkController.GetLeaderboard() request to " + url);
  // The region is copied into the handler and handed back with the answer, which tells the caller
  // which board it belongs to. No answer, or one that does not parse, means no callback.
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
        // Codes are passed on in lower case, "DE" as "de", whatever case the service uses.
        if (country && callback) callback(AsciiLower(*country));
      }));
}

void NetworkController::GetRun(const std::string& playerId, RunCallback callback) {
  const std::string url = BuildRunUrl(uriEndpoint, gameId, playerId);
  engine::Log::Info("NetworkController.GetRun() request to " + url);
  StartRoutine(GetRunRoutine(url, playerId, std::move(callback)));
}

// Reads the response itself, since the status chooses the error text and SendWebRequest hands on
// only the body. The record must then decode, carry the requested player's id and begin at level
// 1; one with levels 5 to 7 is turned down.
engine::Routine NetworkController::GetRunRoutine(std::string url, std::string playerId,
                                                 RunCallback callback) {
  const std::string failed = "NetworkController.GetRun() request failed: ";
  engine::HttpClient* http = world().http();
  if (!http) {
    engine::Log::Error(failed + kNoHttpClient);
    co_return;
  }
  engine::HttpRequest request = http->Get(url, requestTimeLimit);
  co_await request;
  const engine::HttpResponse& response = request.response();
  if (!response.ok) {
    engine::Log::Error(failed +
                       (response.status == kNotFound
                            ? "the board keeps no run of this player (" + response.error + ")"
                            : response.error));
    co_return;
  }
  rules::RunRecord run;
  std::string problem;
  if (!rules::DecodeRunRecord(response.body, run, problem)) {
    engine::Log::Error(failed + "the answer is no run record (" + problem + ")");
    co_return;
  }
  // Only the player's own whole run is theirs to watch.
  if (run.deviceId != playerId || run.firstLevel != 1) {
    engine::Log::Error(failed + "the answer is the record of another run");
    co_return;
  }
  if (callback) callback(run);
}

// Calls the handler exactly once, with nothing when there is no HTTP client or the request failed.
// The handler is not checked for being empty, so callers must pass a real one.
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
    // The view is good only during this call, as the request goes away with the routine; a handler
    // must copy what it keeps.
    handler(std::string_view(request.response().body));
  } else {
    engine::Log::Error("NetworkController.GetLeaderboard() request failed: " +
                       request.response().error);
    handler(std::nullopt);
  }
}

}  // namespace rabbit
