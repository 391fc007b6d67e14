// What a player sees of the service, the same against both stores: best scores kept, names
// as given, boards in rank order, and nothing stored from a request that is refused.
#include <string>

#include "board_fixture.h"
#include "platform/net/url.h"

namespace board {
namespace {

using Json = nlohmann::ordered_json;

class BoardBehaviour : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    if (!HasFatalFailure()) StartService();
  }

  Json Entry(const std::string& name, const std::string& region, int score) {
    return {{"name", name}, {"region", region}, {"score", score}};
  }
};

TEST_P(BoardBehaviour, KeepsTheBestScoreOnTheGlobalAndTheRegionBoard) {
  const std::string ann = DeviceId(1);
  EXPECT_EQ(200, Submit(5, "Ann", "US", ann));
  EXPECT_EQ(200, Submit(9, "Ann", "US", ann));
  // A lower score changes nothing but the name.
  EXPECT_EQ(200, Submit(3, "Annie", "US", ann));

  EXPECT_EQ(Json({{ann, Entry("Annie", "US", 9)}}), Board("global"));
  EXPECT_EQ(Json({{ann, Entry("Annie", "US", 9)}}), Board("US"));
  // The game asks for a country's board in lower case.
  EXPECT_EQ(Board("US"), Board("us"));
  EXPECT_EQ(Json::object(), Board("GB"));
}

TEST_P(BoardBehaviour, APlayerWhoMovesKeepsABestOnEachRegionsBoard) {
  const std::string bo = DeviceId(2);
  EXPECT_EQ(200, Submit(7, "Bo", "DE", bo));
  EXPECT_EQ(200, Submit(4, "Bo", "FR", bo));
  EXPECT_EQ(200, Submit(8, "Bo", "fr", bo));

  // The global row carries the region of the submission that set its best.
  EXPECT_EQ(Json({{bo, Entry("Bo", "FR", 8)}}), Board("global"));
  EXPECT_EQ(Json({{bo, Entry("Bo", "DE", 7)}}), Board("DE"));
  EXPECT_EQ(Json({{bo, Entry("Bo", "FR", 8)}}), Board("FR"));
}

TEST_P(BoardBehaviour, TheSameMessageTwiceIsOneEntry) {
  const std::string message = Message(12, "Cy", "JP", DeviceId(3));
  EXPECT_EQ(200, SubmitSigned(message));
  EXPECT_EQ(200, SubmitSigned(message));
  EXPECT_EQ(1u, Board("global").size());
  EXPECT_EQ(12, Board("JP")[DeviceId(3)]["score"]);
}

TEST_P(BoardBehaviour, AnswersTheTopHundredHighestFirst) {
  for (int player = 0; player < 120; ++player) {
    ASSERT_EQ(200, Submit(player % 60, "P" + std::to_string(player), "NL", DeviceId(player)));
  }
  const Json board = Board("global");
  ASSERT_EQ(100u, board.size());
  int previous = 1 << 30;
  std::string previousId = "~";
  for (const auto& [id, entry] : board.items()) {
    const int score = entry["score"];
    // Equal scores come by player id, highest first, in both stores alike.
    EXPECT_TRUE(score < previous || (score == previous && id < previousId)) << id;
    previous = score;
    previousId = id;
  }
  EXPECT_EQ(59, board.begin().value()["score"]);
  EXPECT_EQ(10, previous);  // scores 59 down to 10, two players each
}

TEST_P(BoardBehaviour, NamesComeBackExactlyAsTheyWereSent) {
  const std::string names[] = {
      "",                            // no name chosen yet: two colons in a row in M
      "a:b::c",                      // colons stay in the name
      "O'Brien \"the\" Hare",        // quotes
      "x'); DROP TABLE scores; --",  // SQL is data here
      "Zoë & Jörg #1 + 100% ~ńámę",  // what percent-encoding must carry
      "兔子 🥕",                 // outside the Basic Multilingual Plane too
  };
  for (size_t i = 0; i < std::size(names); ++i) {
    ASSERT_EQ(200, Submit(static_cast<int>(i) + 1, names[i], "SE", DeviceId(100 + int(i))))
        << names[i];
  }
  const Json board = Board("global");
  ASSERT_EQ(std::size(names), board.size());
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(names[i], board[DeviceId(100 + int(i))]["name"]);
  }
  // The store is still whole after the name that looks like SQL.
  EXPECT_EQ(200, Submit(50, "after", "SE", DeviceId(99)));
  EXPECT_EQ(50, Board("SE")[DeviceId(99)]["score"]);
}

// Boards are answered from what was written for them before, until a submission changes
// them: every read after an acknowledged submission must show it, on each board it touches,
// and on the boards it does not touch where the player's new name shows. With Redis a second
// service shares the store, as on another machine, and holds answers of its own.
TEST_P(BoardBehaviour, EveryReadAfterAnAcknowledgedSubmissionShowsIt) {
  std::unique_ptr<BoardServer> second;
  std::unique_ptr<httplib::SSLClient> secondClient;
  if (GetParam() == StoreKind::kRedis) {
    std::string error;
    second = BoardServer::Create(settings_, error);
    ASSERT_TRUE(second) << error;
    second->Start();
    secondClient = NewClientFor(second->port());
  }
  const std::string gil = DeviceId(7), hal = DeviceId(8);
  const auto Signed = [&](int score, const char* name, const char* region,
                          const std::string& device) {
    const std::string message = Message(score, name, region, device);
    return SubmitTarget(message, signer_->Sign(message));
  };
  const std::string forged = Message(99, "Gil", "US", gil);
  struct Step {
    const char* what;
    std::string target;  // a submission; empty for none
    const char* board;
    Json expected;
  };
  const Step steps[] = {
      {"an empty board", "", "US", Json::object()},
      {"the first score", Signed(5, "Gil", "US", gil), "US", Json({{gil, Entry("Gil", "US", 5)}})},
      {"a better score", Signed(8, "Gil", "US", gil), "us", Json({{gil, Entry("Gil", "US", 8)}})},
      {"a new name from another region", Signed(2, "Gilly", "GB", gil), "US",
       Json({{gil, Entry("Gilly", "US", 8)}})},
      {"the global board after it", "", "global", Json({{gil, Entry("Gilly", "US", 8)}})},
      {"another player ahead", Signed(9, "Hal", "US", hal), "global",
       Json({{hal, Entry("Hal", "US", 9)}, {gil, Entry("Gilly", "US", 8)}})},
      {"a forgery changes nothing",
       SubmitTarget(forged, signer_->Sign(Message(98, "Gil", "US", gil))), "US",
       Json({{hal, Entry("Hal", "US", 9)}, {gil, Entry("Gilly", "US", 8)}})},
  };
  for (const Step& step : steps) {
    // Every board is read first, so each service holds an answer the step may make old.
    for (const char* board : {"global", "US", "GB"}) {
      Board(board);
      if (secondClient) BoardFrom(*secondClient, board);
    }
    if (!step.target.empty()) Get(step.target);
    EXPECT_EQ(step.expected, Board(step.board)) << step.what;
    EXPECT_EQ(step.expected, Board(step.board)) << step.what << ", read again";
    if (secondClient) {
      EXPECT_EQ(step.expected, BoardFrom(*secondClient, step.board)) << step.what << ", elsewhere";
    }
  }
  secondClient.reset();
}

TEST_P(BoardBehaviour, RefusesForgedSignaturesAndStoresNothing) {
  const std::string device = DeviceId(4);
  const std::string message = Message(10, "Dee", "US", device);
  const std::string signature = signer_->Sign(message);
  ASSERT_EQ(512u, signature.size());
  std::string flipped = signature;
  flipped[100] = flipped[100] == 'A' ? 'B' : 'A';
  const std::string cheat = Message(1000, "Dee", "US", device);

  struct Case {
    const char* what;
    std::string target;
  };
  const Case cases[] = {
      {"one digit changed", SubmitTarget(message, flipped)},
      {"truncated", SubmitTarget(message, signature.substr(0, 510))},
      {"empty", SubmitTarget(message, "")},
      {"not hexadecimal", SubmitTarget(message, std::string(512, 'G'))},
      {"replayed with another score", SubmitTarget(cheat, signature)},
      {"another key's", SubmitTarget(message, std::string(512, '0'))},
  };
  for (const Case& c : cases) EXPECT_EQ(403, Get(c.target)) << c.what;
  EXPECT_EQ(Json::object(), Board("global"));
  EXPECT_EQ(200, Get(SubmitTarget(message, signature)));
}

TEST_P(BoardBehaviour, RefusesMalformedSignedMessagesAndStoresNothing) {
  const std::string device = DeviceId(5);
  struct Case {
    const char* what;
    std::string message;
  };
  const Case cases[] = {
      {"another game", "snakeroad:5:Eve:US:" + device},
      {"negative score", Message(0, "Eve", "US", device).replace(11, 1, "-5")},
      {"padded score", Message(0, "Eve", "US", device).replace(11, 1, "007")},
      {"score past an int", Message(0, "Eve", "US", device).replace(11, 1, "2147483648")},
      {"score with a sign", Message(0, "Eve", "US", device).replace(11, 1, "+5")},
      {"region of three letters", Message(5, "Eve", "USA", device)},
      {"region of digits", Message(5, "Eve", "12", device)},
      {"device id not a UUID", Message(5, "Eve", "US", "not-a-device")},
      {"name with a NUL byte", Message(5, std::string("Ev\0e", 4), "US", device)},
      {"name that is not UTF-8", Message(5, "Ev\xC3\x28", "US", device)},
      {"name of overlong UTF-8", Message(5, "\xC0\xAF", "US", device)},
      {"name too long", Message(5, std::string(200, 'e'), "US", device)},
      {"too few fields", "rabbitroad:5:US:" + device},
  };
  for (const Case& c : cases) EXPECT_EQ(400, SubmitSigned(c.message)) << c.what;
  EXPECT_EQ(Json::object(), Board("global"));
  EXPECT_EQ(Json::object(), Board("US"));
}

TEST_P(BoardBehaviour, RefusesMalformedRequestsWithAClearClientError) {
  const std::string message = Message(5, "Fay", "US", DeviceId(6));
  const std::string signature = signer_->Sign(message);
  struct Case {
    const char* what;
    std::string target;
    int status;
  };
  const Case cases[] = {
      {"no signature", "/submit?m=" + engine::PercentEncode(message), 400},
      {"no message", "/submit?s=" + signature, 400},
      {"broken escape", "/submit?m=%G1&s=" + signature, 400},
      {"message twice", SubmitTarget(message, signature) + "&m=x", 400},
      {"a name of 2 KB",
       SubmitTarget(Message(5, std::string(2048, 'f'), "US", DeviceId(6)), signature), 400},
      {"a name of 10 KB",
       SubmitTarget(Message(5, std::string(10240, 'f'), "US", DeviceId(6)), signature), 414},
      {"a query of 1 MB", "/submit?m=" + std::string(1 << 20, 'a') + "&s=" + signature, 414},
      {"board without a game", "/leaderboard?r=global", 400},
      {"board of another game", "/leaderboard?i=snakeroad&r=global", 404},
      {"board of no region", "/leaderboard?i=rabbitroad&r=", 400},
      {"board of GLOBAL", "/leaderboard?i=rabbitroad&r=GLOBAL", 400},
      {"board of a long region", "/leaderboard?i=rabbitroad&r=" + std::string(100, 'x'), 400},
  };
  for (const Case& c : cases) {
    const int status = Get(c.target);
    // A refused request may also be cut off by the server; it is never taken.
    EXPECT_TRUE(status == c.status || (c.status == 414 && status == -1))
        << c.what << ": " << status;
    if (status == -1) client_ = NewClient();
  }
  EXPECT_EQ(Json::object(), Board("global"));
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardBehaviour,
                         testing::Values(StoreKind::kSqlite, StoreKind::kRedis), StoreName);

}  // namespace
}  // namespace board
