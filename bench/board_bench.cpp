// The leaderboard service on loopback over HTTPS: signed submissions and board reads per
// second with p50/p99 latency, on SQLite and on Redis, beside redis-benchmark sending the
// same ZADDs and range reads to the same redis-server raw, the limit a Redis store can reach.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "redis_process.h"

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

    const auto signer = board::GameSigner::FromXmlFile(folder + "/game-private-key.xml", error);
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
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
    client->set_ca_cert_path((folder + "/ca.pem").c_str());
    client->enable_server_certificate_verification(true);
    client->set_keep_alive(true);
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

// One request per iteration, from this thread's own keep-alive connection. The clients run in
// this process beside the service: the CPU column is the clients' own time per request, and
// service_cpu_us the rest of the process's, so a client that burns the machine shows.
template <typename Target>
void Requests(benchmark::State& state, Target target) {
  Bench& bench = Shared();
  const int port = bench.Service(state.range(0)).port();
  auto client = bench.Client(port);
  std::vector<double> latencies;
  size_t next = static_cast<size_t>(state.thread_index()) * 97;
  // The connection and its TLS handshake are made before the clock runs.
  client->Get(target(next++).c_str());
  double processStart = 0, clientStart = 0;
  for (auto _ : state) {
    // The first pass starts once every client is connected and waiting at the start.
    if (clientStart == 0) {
      clientStart = CpuMicroseconds(CLOCK_THREAD_CPUTIME_ID);
      if (state.thread_index() == 0) processStart = CpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID);
    }
    const auto start = std::chrono::steady_clock::now();
    const auto result = client->Get(target(next++).c_str());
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
  Requests(state,
           [&](size_t i) -> const std::string& { return submissions[i % submissions.size()]; });
}

void BM_BoardRead(benchmark::State& state) {
  static const std::string global = "/leaderboard?i=rabbitroad&r=global";
  static const std::string country = "/leaderboard?i=rabbitroad&r=us";
  Requests(state, [&](size_t i) -> const std::string& { return i % 2 ? global : country; });
}

// store 0: SQLite with synchronous=full, 1: Redis, 2: SQLite with synchronous=normal. Fifty
// players at once, as in the load test.
BENCHMARK(BM_BoardSubmit)->ArgName("store")->Arg(0)->Arg(1)->Arg(2)->Threads(50)->UseRealTime();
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
