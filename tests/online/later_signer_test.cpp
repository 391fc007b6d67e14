// A signer that answers later, as the browser's WebCrypto does: the desktop's key and signature
// held back until the test lets them through. A submission waits for the key and for its
// signature and then sends what the desktop sends at once; a key or signature that comes back
// after its client is gone lands nowhere; a signature that never comes is one line, nothing sent.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/network_controller.h"
#include "platform/core/game_object.h"
#include "support/loopback_client_world.h"

namespace {

using Signature = std::vector<std::uint8_t>;

class LaterKey : public engine::SigningKey {
 public:
  LaterKey(std::unique_ptr<engine::SigningKey> key, std::vector<std::function<void()>>& held)
      : key_(std::move(key)), held_(held) {}
  engine::Promised<Signature> Sign(std::string_view message) const override {
    engine::Promised<Signature> later;
    held_.push_back([outcome = later.outcome(), now = key_->Sign(message), fail = failSigning]() {
      engine::Promised<Signature>::FinishOutcome(*outcome, fail ? Signature{} : now.value());
    });
    return later;
  }
  bool failSigning = false;

 private:
  std::unique_ptr<engine::SigningKey> key_;
  std::vector<std::function<void()>>& held_;
};

class LaterSigner : public engine::KeySigner {
 public:
  engine::Promised<engine::LoadedKey> LoadXmlKey(std::string_view xml) const override {
    engine::Promised<engine::LoadedKey> later;
    auto key = std::make_unique<LaterKey>(testing_support::LoadDesktopKey(xml).key, held);
    key->failSigning = failSigning;
    auto kept = std::make_shared<std::unique_ptr<engine::SigningKey>>(std::move(key));
    held.push_back([outcome = later.outcome(), kept]() {
      engine::Promised<engine::LoadedKey>::FinishOutcome(*outcome, {std::move(*kept), {}});
    });
    return later;
  }
  // Lets every held answer through, in the order they were asked for.
  void Answer() {
    std::vector<std::function<void()>> now;
    now.swap(held);
    for (auto& answer : now) answer();
  }
  mutable std::vector<std::function<void()>> held;
  bool failSigning = false;
};

class LaterSignerTest : public ::testing::Test {
 protected:
  LaterSignerTest() {
    server.Answer("/submit", {200, "ok", "text/plain"});
    online.game.world.SetKeySigner(&signer);
  }
  testing_support::LoopbackHttpsServer server;
  testing_support::LoopbackClientWorld online;
  LaterSigner signer;
};

TEST_F(LaterSignerTest, ASubmissionWaitsForTheKeyAndItsSignatureThenSendsWhatTheDesktopSends) {
  rabbit::NetworkController& client = online.AddClient(server.baseUrl(), server.baseUrl());
  online.StepUntilStarted();
  client.SubmitScore(7);
  online.game.Step(10);
  EXPECT_EQ(client.privateKey, nullptr) << "the key is still being imported";
  signer.Answer();  // the key
  online.game.Step(10);
  EXPECT_NE(client.privateKey, nullptr);
  EXPECT_EQ(server.ReceivedCount(), 0u) << "nothing goes out before the signature";
  signer.Answer();  // the signature
  ASSERT_TRUE(online.StepUntilQuiet());

  ASSERT_EQ(server.ReceivedCount(), 1u);
  const testing_support::ReceivedRequest sent = server.Received().front();
  const std::string message =
      "rabbitroad:7::" + std::string(online.kRegion) + ":" + online.device.UniqueIdentifier();
  EXPECT_EQ(sent.query.at("m"), message);
  // The same message signed by the desktop's signer at once gives the same S.
  const rabbit::NetworkController::Signature atOnce = [&] {
    rabbit::NetworkController& desktop = online.AddClient(server.baseUrl(), server.baseUrl());
    desktop.privateKey = testing_support::LoadDesktopKey(client.privateKeyXml).key;
    return desktop.GetSignature(message);
  }();
  ASSERT_TRUE(atOnce.Ready());
  EXPECT_EQ(sent.query.at("s"), atOnce.text());
  EXPECT_EQ(sent.query.at("s").size(), 512u);
  EXPECT_TRUE(online.game.log.errors().empty());
}

TEST_F(LaterSignerTest, AnswersThatComeAfterTheirClientIsGoneLandNowhere) {
  rabbit::NetworkController& client = online.AddClient(server.baseUrl(), server.baseUrl());
  online.StepUntilStarted();
  signer.Answer();
  online.game.Step(2);
  client.SubmitScore(3);
  online.game.world.DestroyNow(client.gameObject());
  signer.Answer();  // the signature of a submission whose routine has ended
  ASSERT_TRUE(online.StepUntilQuiet());
  EXPECT_EQ(server.ReceivedCount(), 0u);

  rabbit::NetworkController& second = online.AddClient(server.baseUrl(), server.baseUrl());
  online.StepUntilStarted();
  online.game.world.DestroyNow(second.gameObject());
  signer.Answer();  // a key nobody waits for any more
  ASSERT_TRUE(online.StepUntilQuiet());
  EXPECT_TRUE(online.game.log.errors().empty());
}

TEST_F(LaterSignerTest, ASignatureThatFailsIsOneLineAndNothingIsSent) {
  signer.failSigning = true;
  rabbit::NetworkController& client = online.AddClient(server.baseUrl(), server.baseUrl());
  online.StepUntilStarted();
  signer.Answer();
  online.game.Step(2);
  client.SubmitScore(2);
  signer.Answer();
  ASSERT_TRUE(online.StepUntilQuiet());
  EXPECT_EQ(server.ReceivedCount(), 0u);
  EXPECT_EQ(
      online.game.log.errors(),
      std::vector<std::string>{"Failed to submit score. Error: the key did not sign the score"});
}

}  // namespace
