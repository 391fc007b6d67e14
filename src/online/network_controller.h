// The game's only link to the outside world: it holds the player's chosen name, signs and
// submits new best scores, fetches a leaderboard and asks for the player's country. The first
// client to start registers itself and survives scene changes; every exchange is one GET.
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

namespace rabbit {

class NetworkController : public engine::Component {
 public:
  static inline engine::Ref<NetworkController> Instance;

  static constexpr const char* prefPlayerName = "name";

  // The time limit in seconds of leaderboard and country requests; a submission gets none.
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

  void SubmitScore(int score);
  void GetLeaderboard(const std::string& region, LeaderboardCallback callback);
  void GetCountry(CountryCallback callback);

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

  engine::Routine SubmitScoreRoutine(int score);
  engine::Routine SendWebRequest(std::string url, AnswerHandler handler);

 private:
  engine::Routine LoadKeyRoutine();

  std::string playerName_;
  engine::RoutineHandle keyLoading_;
};

}  // namespace rabbit
