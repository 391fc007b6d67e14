// rabbit-road-board: the game's own leaderboard service, and its key and certificate tools.
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "board_server.h"
#include "board_settings.h"
#include "key_files.h"
#include "run_file_check.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: rabbit-road-board serve SETTINGS.json [--port-file FILE]\n"
               "       rabbit-road-board keygen DIR   a key pair: the game's and the service's\n"
               "       rabbit-road-board cert DIR     a local CA and a certificate for "
               "127.0.0.1 and localhost\n"
               "       rabbit-road-board verify FILE  replay a run record: its score, or the "
               "first rule it breaks\n");
  return 2;
}

int Fail(const std::string& error) {
  std::fprintf(stderr, "rabbit-road-board: %s\n", error.c_str());
  return 1;
}

// The port goes to a file, so a script can wait for it; written whole under another name
// first, so a reader never sees half a number.
bool WritePortFile(const std::string& path, int port) {
  const std::string partial = path + ".partial";
  {
    std::ofstream file(partial, std::ios::trunc);
    file << port << "\n";
    if (!file.flush()) return false;
  }
  return std::rename(partial.c_str(), path.c_str()) == 0;
}

int Serve(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--port-file") == 0)) return Usage();
  std::string error;
  const auto settings = board::ReadBoardSettings(argv[2], error);
  if (!settings) return Fail(error);

  // Termination signals are taken by one thread that stops the server, so the store closes
  // cleanly; the request threads never see them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  auto server = board::BoardServer::Create(*settings, error);
  if (!server) return Fail(error);
  std::thread stopper([&] {
    int received = 0;
    sigwait(&stopSignals, &received);
    server->Stop();
  });
  stopper.detach();

  std::printf("rabbit-road-board: serving %s with the %s store\n", server->baseUrl().c_str(),
              settings->store.c_str());
  std::fflush(stdout);
  // The socket listens already, so a client that reads the port can connect at once.
  if (argc == 5 && !WritePortFile(argv[4], server->port())) {
    return Fail(std::string("cannot write the port file '") + argv[4] + "'");
  }
  return server->Run() ? 0 : Fail("the server stopped with a fault");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  std::string error;
  if (command == "serve") return Serve(argc, argv);
  if (argc != 3) return Usage();
  if (command == "keygen") return board::WriteKeyPair(argv[2], error) ? 0 : Fail(error);
  if (command == "cert") return board::WriteLocalCertificate(argv[2], error) ? 0 : Fail(error);
  if (command == "verify") {
    std::string line;
    const bool verified = board::VerifyRunFile(argv[2], line);
    std::printf("%s\n", line.c_str());
    return verified ? 0 : 1;
  }
  return Usage();
}
