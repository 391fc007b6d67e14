// The leaderboard service beside the fastest real servers for the same work, in one run, all
// driven by Debian's wrk over TLS with keep-alive on loopback:
//   reads:       a cached 100-entry board from the service, and the same bytes as a static
//                file from Debian's nginx with the same certificate;
//   submissions: signed scores to the service, and to a bare cpp-httplib server that checks
//                the same signature and stores through the same SQLite store, with no more;
//   a crowd:     thousands of connections that trickle a TLS hello or sit idle, while a normal
//                caller reads boards (its latency, fresh connections and keep-alive).
// CPU per request comes from each server process's own CPU time over the wrk run.
// Usage: board_vs_nginx [--seconds N] [--crowd N]    (defaults 10 s, 10,000 connections)
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game_signer.h"
#include "key_files.h"
#include "loopback_callers.h"
#include "query_text.h"
#include "redis_process.h"
#include "score_message.h"
#include "signature_verifier.h"
#include "sqlite_store.h"

// posix_spawnp takes the environment as an argument, so this is what hands PATH and the rest of
// the caller's environment to the servers started below.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// std::exit runs no destructors for main's locals, so the temporary folder stays behind, and a
// message that points to a log inside it still leads somewhere.
[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "board_vs_nginx: %s\n", why.c_str());
  std::exit(1);
}

// Starts a program without waiting for it. A name without a slash, such as nginx, is looked up on
// PATH. The argv pointers borrow the strings in args, which outlive the call, and the null entry
// ends the list. The caller keeps the pid and passes it to Stop, which also reaps the process.
pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    Fail("cannot start " + args[0]);
  }
  return pid;
}

// Asks the process to end and then blocks until it has. There is no time limit, so the program has
// to act on SIGTERM. The waitpid collects the exit status, so no zombie is left.
void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

// User and system CPU seconds of a process and its direct children (nginx's workers).
double CpuSeconds(pid_t pid) {
  // The kernel counts CPU time in /proc in clock ticks, and this is how many make a second.
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  auto one = [tick](pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The second field is the program's name in parentheses, which may itself hold spaces or
    // parentheses, so counting starts after the last one. Skipping ") " lands on field 3, the
    // process state. A process that is gone gives empty text and counts as 0.
    const size_t end = text.rfind(')');
    if (end == std::string::npos) return 0.0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double user = 0, system = 0;
    // Fields 14 and 15 are the user and system ticks. With 250 and 50 of them at 100 ticks a
    // second, the process has used 3.0 s.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) user = std::stod(field);
      if (i == 15) system = std::stod(field);
    }
    return (user + system) / tick;
  };
  double seconds = one(pid);
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                         "/children");
  // One level of children is enough here, because nginx's workers are started directly by the
  // master whose pid is passed in. A child that has exited is no longer listed, so its time drops
  // out of the sum.
  for (pid_t child; children >> child;) seconds += one(child);
  return seconds;
}

// CPU seconds of this whole process, all threads together. It serves as the meter for the bare
// server, which runs on threads in here; wrk is a separate process and is not counted.
double SelfCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Load {
  double requestsPerSecond = 0;
  long requests = 0;
  long errors = 0;
  double p50Ms = 0, p99Ms = 0;
  double cpuMicrosecondsPerRequest = 0;
};

// Turns wrk's latency text into milliseconds by its unit; atof stops at the first letter.
// "812.00us" gives 0.812, "1.25ms" gives 1.25, and text with neither unit is taken as seconds, so
// "1.02s" gives 1020.
double Milliseconds(const std::string& text) {
  const double value = std::atof(text.c_str());
  if (text.find("us") != std::string::npos) return value / 1000;
  if (text.find("ms") != std::string::npos) return value;
  return value * 1000;
}

// wrk against url for the given time; cpu gives the serving side's CPU seconds so far.
Load Wrk(const std::string& url, int seconds, const std::string& script,
         const std::function<double()>& cpu) {
  // Two wrk threads share fifty connections, and --latency makes wrk print the percentile lines
  // that are parsed below.
  std::string command = "wrk -t2 -c50 -d" + std::to_string(seconds) + "s --latency";
  if (!script.empty()) command += " -s " + script;
  // The quotes keep the shell from acting on the ? and & in the url. Joining stderr to stdout puts
  // wrk's own complaints into the text that Fail prints.
  command += " '" + url + "' 2>&1";
  // Only the difference between two readings counts, so CPU the server spent on earlier work stays
  // out of the figure.
  const double before = cpu();
  FILE* out = popen(command.c_str(), "r");
  if (!out) Fail("cannot run wrk");
  std::string text;
  char buffer[4096];
  while (size_t got = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, got);
  // pclose waits for wrk to exit, so the second CPU reading comes after the load has ended.
  pclose(out);
  const double used = cpu() - before;
  Load load;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // The lines are told apart by their first two words: "120000 requests in ..." carries the
    // total in front, while "Requests/sec:", "50%" and "99%" are followed by their value.
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    if (first == "Requests/sec:") load.requestsPerSecond = std::atof(second.c_str());
    if (second == "requests") load.requests = std::atol(first.c_str());
    if (first == "50%") load.p50Ms = Milliseconds(second);
    if (first == "99%") load.p99Ms = Milliseconds(second);
    if (first == "Non-2xx") {
      std::string count;
      words >> count;
      load.errors += std::atol(count.c_str());
    }
    if (first == "Socket") load.errors += 1;
  }
  // A run that completed nothing stops here with wrk's output, which also keeps the division below
  // from having a zero divisor.
  if (load.requests == 0) Fail("wrk gave no figures:\n" + text);
  // For example, 3.0 CPU seconds over 120,000 requests are 25 microseconds each.
  load.cpuMicrosecondsPerRequest = used * 1e6 / static_cast<double>(load.requests);
  return load;
}

void Print(const char* name, const Load& load) {
  std::printf("  %-34s %10.0f %8.2f %8.2f %12.1f %8ld\n", name, load.requestsPerSecond, load.p50Ms,
              load.p99Ms, load.cpuMicrosecondsPerRequest, load.errors);
}

// The column widths have to match those in Print, or the headings no longer stand over their
// figures.
void Header() {
  std::printf("  %-34s %10s %8s %8s %12s %8s\n", "", "requests/s", "p50 ms", "p99 ms", "CPU us/req",
              "errors");
}

// Polls every 20 ms for up to a minute. A file that is missing or still empty leaves port at 0,
// which means "not yet".
int WaitForPortFile(const std::string& path) {
  const auto end = Clock::now() + std::chrono::seconds(60);
  int port = 0;
  while (!port && Clock::now() < end) {
    std::ifstream(path) >> port;
    if (!port) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!port) Fail("the service did not start");
  return port;
}

// A normal caller's latencies in milliseconds: sorted.
std::vector<double> Caller(int port, const std::string& ca, int requests, bool keepAlive) {
  std::vector<double> latencies;
  auto client = board::CheckingClient(port, ca);
  for (int i = 0; i < requests; ++i) {
    // The new client is made before the clock starts, but httplib connects on the first request,
    // so each fresh latency includes the TCP connect and the TLS handshake. With keep-alive, that
    // cost falls on the first request.
    if (!keepAlive) client = board::CheckingClient(port, ca);
    client->set_keep_alive(keepAlive);
    const auto start = Clock::now();
    const auto answer = client->Get("/leaderboard?i=rabbitroad&r=global");
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!answer || answer->status != 200) Fail("the normal caller got no board");
    latencies.push_back(ms);
  }
  std::sort(latencies.begin(), latencies.end());
  return latencies;
}

// The resident memory of a process, in MB.
double ResidentMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // The kernel gives this value in kB, so "VmRSS: 51200 kB" becomes 50 MB. If the line can't be
    // found, for instance because the process is gone, the result is 0.
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
  }
  return 0;
}

// Needs a non-empty list in ascending order, as Caller returns it. For 200 values, p = 0.5 picks
// index 100; the min keeps p = 1 on the last element instead of one past it.
double Percentile(const std::vector<double>& sorted, double p) {
  return sorted[std::min(sorted.size() - 1,
                         static_cast<size_t>(p * static_cast<double>(sorted.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 10, crowd = 10000;
  // Options are read as pairs of name and value. Unknown names are passed over with their value,
  // and a last name without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--crowd") == 0) crowd = std::atoi(argv[i + 1]);
  }
  // Writing to a connection the other side has closed now returns an error instead of ending this
  // process.
  signal(SIGPIPE, SIG_IGN);
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  // The soft limit goes up to the hard one before anything is spawned, because children inherit it
  // and the service needs a descriptor for each crowd connection too.
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  // Keeps 200 descriptors back for everything else this process opens. With a hard limit of 4096,
  // a crowd of 10,000 is cut to 3896.
  crowd = static_cast<int>(std::min<rlim_t>(static_cast<rlim_t>(crowd), files.rlim_cur - 200));

  std::string pattern = (fs::temp_directory_path() / "rr-board-vs-nginx-XXXXXX").string();
  // mkdtemp fills in the X's in place and creates the folder open to its owner alone.
  const std::string folder = mkdtemp(pattern.data());
  std::string error;
  if (!board::WriteKeyPair(folder, error) || !board::WriteLocalCertificate(folder, error)) {
    Fail(error);
  }
  const std::string ca = folder + "/ca.pem";
  const int threads = static_cast<int>(std::thread::hardware_concurrency());

  // The service as its own program, with room for the crowd; its submissions are the bare
  // signed ones the bare server takes, without run records or rate limits.
  const nlohmann::json settings = {{"publicKeyFile", "board-public.pem"},
                                   {"certFile", "board-cert.pem"},
                                   {"keyFile", "board-key.pem"},
                                   {"sqlite", {{"path", "board.sqlite3"}}},
                                   {"requireRecord", false},
                                   {"limits",
                                    {{"maxConnections", crowd + 1000},
                                     {"maxConnectionsPerAddress", crowd + 1000},
                                     {"handshakeTimeoutSeconds", 300},
                                     {"readTimeoutSeconds", 300},
                                     {"deviceSubmitsPerMinute", 0},
                                     {"addressSubmitsPerMinute", 0}}}};
  // The temporary stream closes at the end of this statement, so the settings are fully on disk
  // before the service is started to read them.
  std::ofstream(folder + "/board.json") << settings.dump();
  const pid_t service =
      Spawn({RR_BOARD_BINARY, "serve", folder + "/board.json", "--port-file", folder + "/port"});
  const int port = WaitForPortFile(folder + "/port");
  const std::string base = "https://127.0.0.1:" + std::to_string(port);

  // A full board: a hundred players; and a stack of signed submissions for the write load.
  auto signer = board::GameSigner::FromXmlFile(folder + "/game-private-key.xml", error);
  if (!signer) Fail(error);
  std::vector<std::string> submissions;
  // Scores run from 0 to 511 over 200 player names, while i * 7919 gives each message a device of
  // its own. For i = 1 the device is 00000001-0000-4000-8000-000000001eef, 36 characters, which
  // with the ending zero fills the buffer exactly.
  for (int i = 0; i < 512; ++i) {
    char device[37];
    std::snprintf(device, sizeof device, "%08x-0000-4000-8000-%012x", i % 200, i * 7919);
    const std::string message =
        "rabbitroad:" + std::to_string(i) + ":Player " + std::to_string(i % 200) + ":US:" + device;
    submissions.push_back(board::SubmitTarget(message, signer->Sign(message)));
  }
  const auto filler = board::CheckingClient(port, ca);
  // The first hundred submissions have different names, since i % 200 does not repeat before i =
  // 200.
  for (int i = 0; i < 100; ++i) {
    const auto answer = filler->Get(submissions[static_cast<size_t>(i)].c_str());
    if (!answer || answer->status != 200) Fail("the board could not be filled");
  }
  const auto answer = filler->Get("/leaderboard?i=rabbitroad&r=global");
  if (!answer || answer->status != 200) Fail("no board");
  fs::create_directory(folder + "/www");
  // Written in binary, the body the service just sent becomes nginx's static file byte for byte,
  // so both servers send the same payload.
  std::ofstream(folder + "/www/leaderboard", std::ios::binary) << answer->body;
  filler->stop();

  // nginx with the same certificate, as many workers as the service has loops.
  const int nginxPort = board::FreeLoopbackPort();
  // "daemon off" keeps the master under the spawned pid, which CpuSeconds and Stop rely on. "user
  // root" lets the workers of a root master enter the owner-only folder. The high
  // keepalive_requests avoids reconnects during a run, and the temp paths keep nginx's files in
  // the folder. An exact location ignores the query string, so the service's own board path also
  // finds the file, which has no extension and takes its type from default_type.
  std::ofstream(folder + "/nginx.conf")
      << "daemon off;\nuser root;\nworker_processes " << threads << ";\npid " << folder
      << "/nginx.pid;\nerror_log " << folder << "/nginx-error.log;\n"
      << "events { worker_connections 20000; }\n"
      << "http {\n  access_log off;\n  keepalive_requests 1000000;\n"
      << "  client_body_temp_path " << folder << "/tmp-body;\n  proxy_temp_path " << folder
      << "/tmp-proxy;\n  fastcgi_temp_path " << folder << "/tmp-fcgi;\n  uwsgi_temp_path " << folder
      << "/tmp-uwsgi;\n  scgi_temp_path " << folder << "/tmp-scgi;\n"
      << "  open_file_cache max=16;\n"
      << "  server {\n    listen 127.0.0.1:" << nginxPort << " ssl;\n    ssl_certificate " << folder
      << "/board-cert.pem;\n    ssl_certificate_key " << folder
      << "/board-key.pem;\n    ssl_protocols TLSv1.2 TLSv1.3;\n"
      << "    location = /leaderboard {\n      root " << folder
      << "/www;\n      default_type \"application/json; charset=utf-8\";\n    }\n  }\n}\n";
  const pid_t nginx = Spawn({"nginx", "-p", folder, "-c", folder + "/nginx.conf"});
  // Up to 200 tries with 50 ms between them, about 10 s plus the time of the requests. The first
  // good answer must equal the service's body, or the two read figures would not be comparable.
  for (int i = 0; i < 200; ++i) {
    const auto got = board::CheckingClient(nginxPort, ca)->Get("/leaderboard");
    if (got && got->status == 200) {
      if (got->body != answer->body) Fail("nginx does not serve the same bytes");
      break;
    }
    if (i == 199) Fail("nginx did not start; see " + folder + "/nginx-error.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  std::printf("board_vs_nginx: %d processors, wrk -t2 -c50 for %d s each, TLS keep-alive\n",
              threads, seconds);
  std::printf("\nreads of a cached %zu-byte board (100 entries):\n", answer->body.size());
  Header();
  const std::string boardPath = "/leaderboard?i=rabbitroad&r=global";
  const auto serviceCpu = [service] { return CpuSeconds(service); };
  const auto nginxCpu = [nginx] { return CpuSeconds(nginx); };
  // The loads run one after another, and the reads come before the write load, while the board
  // still is the one copied for nginx.
  const Load serviceReads = Wrk(base + boardPath, seconds, "", serviceCpu);
  const Load nginxReads =
      Wrk("https://127.0.0.1:" + std::to_string(nginxPort) + boardPath, seconds, "", nginxCpu);
  Print("rabbit-road-board (SQLite, cached)", serviceReads);
  Print("nginx, static file", nginxReads);
  std::printf("  CPU per request, service / nginx: %.2f\n",
              serviceReads.cpuMicrosecondsPerRequest / nginxReads.cpuMicrosecondsPerRequest);
  Stop(nginx);

  // The same signed submissions, round and round, to the service and to the bare server.
  std::ofstream script(folder + "/submit.lua");
  // The script steps through the list and wraps: at goes 1 to 512, then 512 % 512 + 1 is 1 again.
  // Its request function supplies the path, so the url given to wrk matters just for its host and
  // port.
  script << "local paths = {\n";
  for (const std::string& target : submissions) script << "  \"" << target << "\",\n";
  script << "}\nlocal at = 0\nrequest = function()\n  at = at % #paths + 1\n"
         << "  return wrk.format(\"GET\", paths[at])\nend\n";
  // Closing flushes the script before wrk opens it.
  script.close();

  std::string bareError;
  auto verifier = board::SignatureVerifier::FromPemFile(folder + "/board-public.pem", bareError);
  board::SqliteSettings bareSqlite;
  bareSqlite.path = folder + "/bare.sqlite3";
  auto bareStore = board::SqliteStore::Open(bareSqlite, bareError);
  if (!verifier || !bareStore) Fail(bareError);
  httplib::SSLServer bare((folder + "/board-cert.pem").c_str(),
                          (folder + "/board-key.pem").c_str());
  // httplib takes ownership of the pool. A keep-alive connection holds its thread while it is
  // open, so the pool must be larger than wrk's fifty connections, or some of them would wait for
  // a thread.
  bare.new_task_queue = [] { return new httplib::ThreadPool(64); };
  // httplib closes a connection after this many requests; a high count keeps new TLS handshakes
  // out of the measured run.
  bare.set_keep_alive_max_count(1000000);
  // Without it an answer's head and body wait on each other's acknowledgement (some 40 ms).
  bare.set_socket_options([](socket_t socket) {
    const int yes = 1;
    // A callback given here replaces httplib's default socket options, so address reuse has to be
    // set again.
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  });
  // Runs on several pool threads at once and captures by reference, so the verifier and the store
  // must outlive the server's thread.
  bare.Get("/submit", [&](const httplib::Request& request, httplib::Response& response) {
    const auto values =
        board::ParseQuery(request.target.substr(request.target.find('?') + 1), 2048);
    std::string why;
    const auto submission =
        values ? board::ReadScoreMessage(values->at("m"), "rabbitroad", 128, why) : std::nullopt;
    // The order matters: the message must parse and its signature must hold before Submit is
    // reached, so nothing unverified is stored. Any failed step ends the chain and is answered
    // with 503.
    const bool ok = submission && verifier->Verify(values->at("m"), values->at("s")) &&
                    bareStore->Submit(*submission) == board::StoreAnswer::kStored;
    response.status = ok ? 200 : 503;
    response.set_content("ok\n", "text/plain");
  });
  const int barePort = bare.bind_to_any_port("127.0.0.1");
  // Listening blocks until bare.stop(), hence a thread of its own. The port was bound before it
  // starts, so barePort is already known.
  std::thread bareThread([&] { bare.listen_after_bind(); });
  while (!bare.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  std::printf("\nsigned submissions (SQLite, synchronous=full, the same 512 over and over):\n");
  Header();
  const Load serviceWrites = Wrk(base + "/", seconds, folder + "/submit.lua", serviceCpu);
  // This server lives in the benchmark's own process, so its CPU is read from there rather than by
  // pid.
  const Load bareWrites = Wrk("https://127.0.0.1:" + std::to_string(barePort) + "/", seconds,
                              folder + "/submit.lua", SelfCpuSeconds);
  Print("rabbit-road-board", serviceWrites);
  Print("bare cpp-httplib, same checks", bareWrites);
  std::printf("  CPU per request, service / bare: %.2f\n",
              serviceWrites.cpuMicrosecondsPerRequest / bareWrites.cpuMicrosecondsPerRequest);
  // stop has to come before join, because the thread returns only once listening ends.
  bare.stop();
  bareThread.join();

  // The crowd: half only connect, half trickle a TLS hello a byte every 2 s.
  const double residentAlone = ResidentMegabytes(service);
  auto slow = std::make_unique<board::SlowCrowd>();
  for (int i = 0; i < crowd; ++i) {
    if (!slow->Join("127.0.0.1", port)) {
      Fail("the crowd could not connect (" + std::to_string(i) + ")");
    }
  }
  slow->StartTrickling();
  // At the default 10 s this makes 200 fresh connections, and the line below sends 2000 requests
  // over a kept one.
  const auto fresh = Caller(port, ca, 20 * seconds, false);
  const auto kept = Caller(port, ca, 200 * seconds, true);
  // Read before the trickling stops and while the crowd is still connected, so that the difference
  // shows what its connections cost.
  const double residentCrowded = ResidentMegabytes(service);
  slow->StopTrickling();
  std::printf("\na normal caller beside %d connections that trickle or sit idle:\n", crowd);
  // Growth is spread over the crowd: from 50 MB to 150 MB with 10,000 connections is 10.2 KB each.
  // The max avoids dividing by zero for an empty crowd.
  std::printf("  service memory: %.0f MB before the crowd, %.0f MB beside it (%.1f KB each)\n",
              residentAlone, residentCrowded,
              (residentCrowded - residentAlone) * 1024 / std::max(1, crowd));
  // Caller returns its latencies sorted, so back() is the slowest one.
  std::printf("  fresh connection each: p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu requests)\n",
              Percentile(fresh, 0.5), Percentile(fresh, 0.99), fresh.back(), fresh.size());
  std::printf("  keep-alive:            p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu requests)\n",
              Percentile(kept, 0.5), Percentile(kept, 0.99), kept.back(), kept.size());
  // The crowd is released while the service is still running, ahead of the Stop that waits for it
  // to exit.
  slow.reset();

  Stop(service);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
