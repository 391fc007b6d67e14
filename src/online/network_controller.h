// The game's only link to the outside world: it holds the player's chosen name, signs and
// submits new best scores with the record of the run that made them, fetches a leaderboard and
// the record of a player's best run, and asks for the player's country. The first client to
// start registers itself and survives scene changes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/net/key_signer.h"
#include "platform/time/routine.h"
#include "rules/run_record.h"

namespace rabbit {

class NetworkController : public engine::Component {
 public:
  static inline engine::Ref<NetworkController> Instance;

  static constexpr const char* prefPlayerName = "name";

  // The time limit in seconds of every request, from connecting to the whole answer. A
  // submission gets it too: a player's submissions go one after another, and one that a stalled
  // service never answers would hold back all the later ones.
  double requestTimeLimit = 60.0;

  // Settings, given by the app from its settings file.
  std::string gameId;
  std::string uriEndpoint;
  std::string countryEndpoint;
  std::string privateKeyXml;

  // Null until the key is loaded, and for good when it is missing or broken.
  std::unique_ptr<engine::SigningKey> privateKey;

  using LeaderboardCallback =
      std::function<void(const std::string& region, const nlohmann::ordered_json& answer)>;
  using CountryCallback = std::function<void(const std::string& code)>;
  // Given the answer text, or nothing when the request failed.
  using AnswerHandler = std::function<void(std::optional<std::string_view> answer)>;

  void Start() override;

  const std::string& playerName() const { return playerName_; }
  void SetPlayerName(const std::string& name);

  // M and S alone (a GET), which only a service that takes unverified scores stores.
  void SubmitScore(int score);
  // M and S with `run`, the record of the run that made the score as far as it has gone (a
  // POST). A run's submissions go one after another: once the service has accepted part of a
  // run, the next carries only the levels since then.
  void SubmitScore(int score, const rules::RunRecord& run);
  void GetLeaderboard(const std::string& region, LeaderboardCallback callback);
  void GetCountry(CountryCallback callback);
  // The record of `playerId`'s best run on this game's board; `callback` only gets a whole
  // record of that player, and a failure is one error line.
  using RunCallback = std::function<void(const rules::RunRecord& run)>;
  void GetRun(const std::string& playerId, RunCallback callback);

  // S for M as the key gives it, at once (the desktop) or a little later (the browser):
  // `co_await` it, then text() is the upper-case hex of the signature; empty text with no
  // usable key or when the key did not sign.
  class Signature : public engine::WaitSource {
   public:
    bool Ready() const override { return bytes_.Ready(); }
    std::string text() const;

   private:
    friend class NetworkController;
    engine::Promised<std::vector<std::uint8_t>> bytes_ =
        engine::Promised<std::vector<std::uint8_t>>::Now({});
  };
  Signature GetSignature(std::string_view message) const;

  engine::Routine SubmitScoreRoutine(int score, std::optional<rules::RunRecord> run,
                                     engine::RoutineHandle previous);
  engine::Routine SendWebRequest(std::string url, AnswerHandler handler);

 private:
  // What the service holds of the run submitted last: the levels it accepted, through
  // `acceptedThrough` (0: none, so the next submission carries the whole record).
  struct SubmittedRun {
    std::uint64_t runNumber = 0;
    std::string deviceId;
    int acceptedThrough = 0;
  };

  engine::Routine LoadKeyRoutine();
  engine::Routine GetRunRoutine(std::string url, std::string playerId, RunCallback callback);
  // The record's levels this submission carries: all of them, or those after the part of the
  // same run the service accepted last.
  int FirstLevelToSend(const rules::RunRecord& run) const;

  std::string playerName_;
  engine::RoutineHandle keyLoading_;
  SubmittedRun submitted_;
  engine::RoutineHandle lastSubmission_;
};

}  // namespace rabbit
