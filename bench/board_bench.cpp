// The leaderboard service on loopback over HTTPS: signed submissions (bare, and verified with
// their run records replayed) and board reads per second with p50/p99 latency and the service's
// CPU per request, on SQLite and on Redis, beside redis-benchmark sending the same ZADDs and range
// reads to the same redis-server raw, the limit a Redis store can reach.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board_server.h"
#include "game_signer.h"
#include "key_files.h"
#include "loopback_callers.h"
#include "recorded_runs.h"
#include "redis_process.h"
#include "rules/run_record.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kPlayers = 1000;
constexpr int kSignedMessages = 512;  // signed once, sent round and round
const char* const kRegions[] = {"US", "GB", "DE", "JP", "BR", "IN"};

// Keys, a private redis-server, one service per store and a stack of signed submissions,
// made once for every benchmark in this program.
struct Bench {
  std::string folder;
  std::unique_ptr<board::RedisProcess> redis;
  std::unique_ptr<board::BoardServer> sqlite, sqliteNormal, redisService;
  std::vector<std::string> submissions;
  std::unique_ptr<board::GameSigner> signer;

  Bench() {
    std::string pattern = (fs::temp_directory_path() / "rr-board-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    std::string error;
    if (!board::WriteKeyPair(folder, error) || !board::WriteLocalCertificate(folder, error)) {
      Fail(error);
    }
    fs::create_directory(folder + "/redis");
    redis = board::RedisProcess::Start(folder + "/redis", true, error);
    if (!redis) Fail(error);

    board::BoardSettings settings;
    settings.publicKeyFile = folder + "/board-public.pem";
    settings.certFile = folder + "/board-cert.pem";
    settings.keyFile = folder + "/board-key.pem";
    settings.sqlite.path = folder + "/board.sqlite3";
    settings.limits.threads = 96;
    settings.requireRecord = false;  // bare signed messages, as fast as the clients send them
    settings.limits.deviceSubmitsPerMinute = 0;
    settings.limits.addressSubmitsPerMinute = 0;
    sqlite = Start(settings);
    settings.sqlite.path = folder + "/board-normal.sqlite3";
    settings.sqlite.synchronous = "normal";
    sqliteNormal = Start(settings);
    settings.store = "redis";
    settings.redis.port = redis->port();
    settings.redis.connections = settings.limits.threads;  // no request waits for one
    redisService = Start(settings);

    signer = board::GameSigner::FromXmlFile(folder + "/game-private-key.xml", error);
    if (!signer) Fail(error);
    std::mt19937 random(7);
    for (int i = 0; i < kSignedMessages; ++i) {
      char device[37];
      const int player = static_cast<int>(random() % kPlayers);
      std::snprintf(device, sizeof device, "%08x-0000-4000-8000-%012x", player, player);
      const std::string message = "rabbitroad:" + std::to_string(random() % 300) + ":Player " +
                                  std::to_string(player) + ":" + kRegions[random() % 6] + ":" +
                                  device;
      submissions.push_back(board::SubmitTarget(message, signer->Sign(message)));
    }
    // The boards are full before anyone reads them.
    for (auto* service : {sqlite.get(), sqliteNormal.get(), redisService.get()}) {
      auto client = Client(service->port());
      for (const std::string& target : submissions) client->Get(target.c_str());
    }
  }

  ~Bench() {
    sqlite.reset();
    sqliteNormal.reset();
    redisService.reset();
    redis.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  static void Fail(const std::string& error) {
    std::fprintf(stderr, "board_bench: %s\n", error.c_str());
    std::exit(1);
  }

  static std::unique_ptr<board::BoardServer> Start(const board::BoardSettings& settings) {
    std::string error;
    auto server = board::BoardServer::Create(settings, error);
    if (!server) Fail(error);
    server->Start();
    return server;
  }

  // The store a benchmark's argument names.
  board::BoardServer& Service(int64_t store) const {
    return store == 1 ? *redisService : store == 2 ? *sqliteNormal : *sqlite;
  }

  std::unique_ptr<httplib::SSLClient> Client(int port) const {
    auto client = board::CheckingClient(port, folder + "/ca.pem");
    client->set_keep_alive(true);
    // A POST's head and body go in two writes; without this the body waits for an ACK.
    client->set_tcp_nodelay(true);
    return client;
  }
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

// Made before the benchmarks start, on the main thread: the private redis-server goes when the
// thread that started it ends, and each benchmark's client threads end with their run.
const bool kSharedOnMainThread = (Shared(), true);

// Each client thread reports its own p50 and p99; the table shows their mean over clients.
void ReportLatency(benchmark::State& state, std::vector<double>& microseconds) {
  if (microseconds.empty()) return;
  std::sort(microseconds.begin(), microseconds.end());
  const auto at = [&](double share) {
    return microseconds[static_cast<size_t>(share * static_cast<double>(microseconds.size() - 1))];
  };
  state.counters["p50_us"] = benchmark::Counter(at(0.50), benchmark::Counter::kAvgThreads);
  state.counters["p99_us"] = benchmark::Counter(at(0.99), benchmark::Counter::kAvgThreads);
}

double CpuMicroseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// One request: a GET of the target, or a POST of the body to it.
struct Request {
  std::string target;
  std::string body;
};

httplib::Result Send(httplib::SSLClient& client, const Request& request) {
  if (request.body.empty()) return client.Get(request.target.c_str());
  return client.Post(request.target, request.body, "application/octet-stream");
}

// One request per iteration, from this thread's own keep-alive connection; make(i) gives this
// thread's i-th request. The clients run in this process beside the service: the CPU column is
// the clients' own time per request (with making the requests), and service_cpu_us the rest of
// the process's, so a client that burns the machine shows.
template <typename Make>
void Requests(benchmark::State& state, Make make) {
  Bench& bench = Shared();
  const int port = bench.Service(state.range(0)).port();
  auto client = bench.Client(port);
  std::vector<double> latencies;
  size_t next = static_cast<size_t>(state.thread_index()) * 97;
  // The connection and its TLS handshake are made before the clock runs.
  Send(*client, make(next++));
  double processStart = 0, clientStart = 0;
  for (auto _ : state) {
    // The first pass starts once every client is connected and waiting at the start.
    if (clientStart == 0) {
      clientStart = CpuMicroseconds(CLOCK_THREAD_CPUTIME_ID);
      if (state.thread_index() == 0) processStart = CpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID);
    }
    const Request request = make(next++);
    const auto start = std::chrono::steady_clock::now();
    const auto result = Send(*client, request);
    const auto end = std::chrono::steady_clock::now();
    if (!result || result->status != 200) {
      state.SkipWithError("a request failed");
      break;
    }
    latencies.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  // Each counter is summed over the clients and shared out over all their requests.
  const double clientCpu = CpuMicroseconds(CLOCK_THREAD_CPUTIME_ID) - clientStart;
  const double processCpu =
      state.thread_index() == 0 ? CpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID) - processStart : 0;
  state.counters["service_cpu_us"] =
      benchmark::Counter(processCpu - clientCpu, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());
  ReportLatency(state, latencies);
}

void BM_BoardSubmit(benchmark::State& state) {
  const auto& submissions = Shared().submissions;
  Requests(state, [&](size_t i) { return Request{submissions[i % submissions.size()], {}}; });
}

// A verified submission as the game sends a best: the signed message and the run's whole record
// (cleared to the level of the second argument, then the fall), which the service replays before
// it stores the score, the run and the best's record. Each client is a device of its own playing
// run after run; the message, which names no run, is signed once.
void BM_VerifiedSubmit(benchmark::State& state) {
  static std::atomic<int> devices = 0;
  const int level = static_cast<int>(state.range(1));
  char device[37];
  const int player = kPlayers + devices++;
  std::snprintf(device, sizeof device, "%08x-0000-4000-8000-%012x", player, player);
  const std::string message =
      "rabbitroad:" + std::to_string(level) + ":Player " + std::to_string(player) + ":US:" + device;
  const std::string target = board::SubmitTarget(message, Shared().signer->Sign(message));
  std::uint64_t run = 0;
  Requests(state, [&](size_t) {
    return Request{target,
                   rabbit::rules::EncodeRunRecord(board::PlayedRun(device, ++run, level, true))};
  });
}

// The same, as a run goes: each level cleared is a new best, sent with the levels since the last
// accepted submission (here that one level), which is all the service replays; the kept run
// gives the rest. Each client plays runs to the level of the second argument, one after another.
void BM_VerifiedRunAsItGoes(benchmark::State& state) {
  static std::atomic<int> devices = 1 << 20;
  const int levels = static_cast<int>(state.range(1));
  char device[37];
  const int player = devices++;
  std::snprintf(device, sizeof device, "%08x-0000-4000-8000-%012x", player, player);
  std::vector<std::string> targets;  // by score
  for (int score = 1; score <= levels; ++score) {
    const std::string message = "rabbitroad:" + std::to_string(score) + ":Player " +
                                std::to_string(player) + ":US:" + device;
    targets.push_back(board::SubmitTarget(message, Shared().signer->Sign(message)));
  }
  rabbit::rules::RunRecord run;
  std::size_t sent = 0;
  Requests(state, [&](size_t) {
    const int level = static_cast<int>(sent++ % static_cast<std::size_t>(levels)) + 1;
    if (level == 1) run = board::PlayedRun(device, sent / levels + 1, levels, false);
    return Request{targets[static_cast<std::size_t>(level - 1)],
                   rabbit::rules::EncodeRunRecord(board::UpToLevel(run, level).From(level))};
  });
}

void BM_BoardRead(benchmark::State& state) {
  static const std::string global = "/leaderboard?i=rabbitroad&r=global";
  static const std::string country = "/leaderboard?i=rabbitroad&r=us";
  Requests(state, [&](size_t i) { return Request{i % 2 ? global : country, {}}; });
}

// store 0: SQLite with synchronous=full, 1: Redis, 2: SQLite with synchronous=normal. Fifty
// players at once, as in the load test.
BENCHMARK(BM_BoardSubmit)->ArgName("store")->Arg(0)->Arg(1)->Arg(2)->Threads(50)->UseRealTime();
BENCHMARK(BM_VerifiedSubmit)
    ->ArgNames({"store", "level"})
    ->ArgsProduct({{0, 1}, {10, 50}})
    ->Threads(50)
    ->UseRealTime();
BENCHMARK(BM_VerifiedRunAsItGoes)
    ->ArgNames({"store", "levels"})
    ->ArgsProduct({{0, 1}, {50}})
    ->Threads(50)
    ->UseRealTime();
BENCHMARK(BM_BoardRead)->ArgName("store")->Arg(0)->Arg(1)->Threads(50)->UseRealTime();

// redis-benchmark with fifty clients against the same server; its CSV line has the
// requests per second and the latency percentiles.
void RawRedis(benchmark::State& state, std::vector<std::string> command) {
  Bench& bench = Shared();
  const std::string port = std::to_string(bench.redis->port());
  std::vector<std::string> arguments = {
      "redis-benchmark", "-h", "127.0.0.1", "-p",   port, "-c", "50", "-n",
      "50000",           "-r", "1000",      "--csv"};
  arguments.insert(arguments.end(), command.begin(), command.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    const std::string output = bench.folder + "/redis-benchmark.csv";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int status = 1;
    if (posix_spawnp(&pid, "redis-benchmark", &actions, nullptr, argv.data(), environ) == 0) {
      waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream csv(output);
    std::string header, line;
    std::getline(csv, header);
    std::getline(csv, line);
    std::vector<double> fields;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) {
      cell.erase(std::remove(cell.begin(), cell.end(), '"'), cell.end());
      fields.push_back(std::atof(cell.c_str()));
    }
    // "test","rps","avg_latency_ms","min_latency_ms","p50_latency_ms","p95_latency_ms",
    // "p99_latency_ms","max_latency_ms"
    if (status != 0 || fields.size() < 7) {
      state.SkipWithError("redis-benchmark did not run");
      break;
    }
    state.counters["requests_per_s"] = fields[1];
    state.counters["p50_us"] = fields[4] * 1000;
    state.counters["p99_us"] = fields[6] * 1000;
  }
}

void BM_RawRedisZadd(benchmark::State& state) {
  RawRedis(state, {"ZADD", "rr-bench", "GT", "__rand_int__", "player:__rand_int__"});
}

void BM_RawRedisRange(benchmark::State& state) {
  RawRedis(state, {"ZREVRANGE", "rr-bench", "0", "99", "WITHSCORES"});
}

BENCHMARK(BM_RawRedisZadd)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawRedisRange)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
