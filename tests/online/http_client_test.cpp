// The engine's HTTP requests over the online module's libcurl: answered inside the world's frame
// after the tweens and before the flush, awaited by routines, cancelled with whatever holds them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/time/tween.h"
#include "support/journal.h"
#include "support/loopback_client_world.h"

namespace {

using testing_support::Journal;
using testing_support::LoopbackClientWorld;
using testing_support::LoopbackHttpsServer;
using testing_support::Recorder;

// The url is taken by value because the routine outlives the call, and the caller passes a
// temporary string. The references must stay valid until the answer has arrived.
engine::Routine FetchAndDestroy(engine::World& world, std::string url, Journal& journal,
                                engine::GameObject& doomed) {
  engine::HttpRequest request = world.http()->Get(url, 10);
  co_await request;
  journal.Add("answer " + request.response().body);
  // Destruction waits for the flush at the end of the frame, so the doomed object's entries follow
  // the answer in the journal.
  world.Destroy(doomed);
}

TEST(HttpClient, AnAnswerResumesItsRoutineAfterTheTweensAndBeforeTheFlush) {
  Journal journal;  // before the world, whose teardown still writes to it
  LoopbackHttpsServer server;
  server.Answer("/hello", {200, "hi", "text/plain"});
  LoopbackClientWorld online;
  engine::World& world = online.game.world;
  auto& recorder = world.CreateObject("recorder").AddComponent<Recorder>(journal, "r");
  engine::GameObject& doomed = world.CreateObject("doomed");
  doomed.AddComponent<Recorder>(journal, "doomed");
  // The tween is long enough to be still running when the answer comes, and it writes an entry on
  // each update to mark its place in the frame.
  world.tweens().AnimateColor(recorder.gameObject(), {}, {1, 1, 1, 1}, 1000,
                              [&](engine::Color) { journal.Add("tween"); });
  online.game.Step();
  recorder.StartRoutine(FetchAndDestroy(world, server.baseUrl() + "/hello", journal, doomed));
  ASSERT_TRUE(online.StepUntil([&] { return journal.IndexOf("answer hi") >= 0; }));

  // The answering frame: update, late update, tween, the answer, then the flush of what it
  // destroyed.
  const auto& entries = journal.entries();
  const std::ptrdiff_t answer = journal.IndexOf("answer hi");
  // Guards the index arithmetic below, which reads the entry before the answer.
  ASSERT_GE(answer, 2);
  EXPECT_EQ(entries[static_cast<std::size_t>(answer) - 1], "tween");
  EXPECT_EQ(entries[static_cast<std::size_t>(answer) + 1], "OnDisable doomed");
  EXPECT_EQ(entries[static_cast<std::size_t>(answer) + 2], "OnDestroy doomed");
  // Stepping stops with the answering frame, so the journal ends with three entries: the answer,
  // OnDisable and OnDestroy.
  EXPECT_EQ(entries.size(), static_cast<std::size_t>(answer) + 3);
}

TEST(HttpClient, ARequestLetGoBeforeItsAnswerIsCancelled) {
  LoopbackHttpsServer server;
  server.Hold("/slow");
  LoopbackClientWorld online;
  {
    engine::HttpRequest request = online.http.Get(server.baseUrl() + "/slow", 0);
    // Waits until the server has the request, so that the cancellation meets a transfer under way
    // and not one still unsent.
    ASSERT_TRUE(online.StepUntil([&] { return server.ReceivedCount() == 1; }));
    EXPECT_EQ(online.http.InFlight(), 1u);
    EXPECT_FALSE(request.Ready());
  }
  // Leaving the block destroyed the handle, and the count drops without another step of the world.
  EXPECT_EQ(online.http.InFlight(), 0u);
  server.Release();
}

TEST(HttpClient, ARequestOutlivingItsClientFailsAndStaysSafeToDrop) {
  LoopbackHttpsServer server;
  server.Hold("/slow");
  // Declared outside the block so that it outlives the client, and is destroyed at the end of the
  // test with no client left.
  engine::HttpRequest request;
  {
    rabbit::ModuleHttpClient http(testing_support::OnlineModule());
    request = http.Get(server.baseUrl() + "/slow", 0);
  }
  // Closing the client finishes its open requests with an error, so code waiting on Ready() is not
  // left hanging.
  EXPECT_TRUE(request.Ready());
  EXPECT_FALSE(request.response().ok);
  EXPECT_EQ(request.response().error, "The HTTP client was closed");
  server.Release();
}

TEST(HttpClient, AnErrorStatusKeepsItsBodyButCountsAsAFailure) {
  LoopbackHttpsServer server;
  server.Answer("/missing", {404, "no such board", "text/plain"});
  LoopbackClientWorld online;
  engine::HttpRequest request = online.http.Get(server.baseUrl() + "/missing", 10);
  ASSERT_TRUE(online.StepUntil([&] { return request.Ready(); }));
  // The exchange itself worked, but ok also depends on the status. The body stays readable, so a
  // caller can still show the service's reason.
  EXPECT_FALSE(request.response().ok);
  EXPECT_EQ(request.response().status, 404);
  EXPECT_EQ(request.response().error, "HTTP status 404");
  EXPECT_EQ(request.response().body, "no such board");
}

// A run record is bytes, not text: zero bytes and high bytes go out and come back whole.
TEST(HttpClient, APostCarriesItsBytesAndItsTypeAndABinaryAnswerComesBackWhole) {
  LoopbackHttpsServer server;
  // The length is given because building from the bare literal would stop at the first zero byte:
  // this string would shrink to "RRUN", and the answer below to nothing.
  const std::string sent("RRUN\0\x01\xff\x80 tail", 12);
  const std::string answered("\0\0\xfe binary \0", 12);
  server.Answer("/submit", {200, answered, "application/octet-stream"});
  LoopbackClientWorld online;
  engine::HttpRequest request =
      online.http.Post(server.baseUrl() + "/submit?m=a%3Ab", sent, "application/octet-stream", 10);
  ASSERT_TRUE(online.StepUntil([&] { return request.Ready(); }));
  EXPECT_TRUE(request.response().ok) << request.response().error;
  EXPECT_EQ(request.response().body, answered);
  const auto received = server.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  // The %3A in the address arrives decoded as a colon, so the query is compared in its plain form.
  EXPECT_EQ(received[0].query.at("m"), "a:b");
  EXPECT_EQ(received[0].body, sent);
  EXPECT_EQ(received[0].contentType, "application/octet-stream");

  // A GET on the same client sends no body.
  engine::HttpRequest get = online.http.Get(server.baseUrl() + "/submit", 10);
  ASSERT_TRUE(online.StepUntil([&] { return get.Ready(); }));
  // The GET follows a POST on the same client, so a method or body left over from that request
  // would show up here.
  EXPECT_EQ(server.Received().back().method, "GET");
  EXPECT_EQ(server.Received().back().body, "");
}

}  // namespace
