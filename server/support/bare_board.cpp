/*
 * Takes signed scores over HTTPS on a loopback port and passes them to a ScoreStore. Start reads
 * the keys, sets up the one route, binds a free port and gives back a BareBoard only when the
 * server thread runs. A request to /submit is parsed, checked and stored on the worker thread that
 * serves its connection, so the store is called from many threads at once.
 */
#include "bare_board.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include "query_text.h"
#include "score_message.h"
#include "signature_verifier.h"

namespace board {

// The store is held by reference and must outlive the board.
struct BareBoard::Server {
  Server(const std::string& folder, ScoreStore& store)
      : https((folder + "/board-cert.pem").c_str(), (folder + "/board-key.pem").c_str()),
        store(store) {}

  httplib::SSLServer https;
  ScoreStore& store;
  std::unique_ptr<SignatureVerifier> verifier;
  int port = -1;
  std::thread thread;
};

std::unique_ptr<BareBoard> BareBoard::Start(const std::string& folder, ScoreStore& store,
                                            std::string& error) {
  auto server = std::make_unique<Server>(folder, store);
  server->verifier = SignatureVerifier::FromPemFile(folder + "/board-public.pem", error);
  if (!server->verifier) return nullptr;
  if (!server->https.is_valid()) {
    error = "the bare board cannot read its certificate";
    return nullptr;
  }
  httplib::SSLServer& https = server->https;
  // A kept-alive connection holds its worker until it closes, so 64 clients are served at once and
  // further ones wait.
  https.new_task_queue = [] { return new httplib::ThreadPool(64); };
  https.set_keep_alive_max_count(1000000);
  // Without it an answer's head and body wait on each other's acknowledgement (some 40 ms).
  https.set_socket_options([](socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  });
  Server* raw = server.get();
  https.Get("/submit", [raw](const httplib::Request& request, httplib::Response& response) {
    const auto values = ParseQuery(request.target.substr(request.target.find('?') + 1), 2048);
    std::string why;
    const auto submission = values && values->count("m") && values->count("s")
                                ? ReadScoreMessage(values->at("m"), "rabbitroad", 128, why)
                                : std::nullopt;
    // The checks run from left to right, so a message reaches the store only after its signature
    // holds, and at() finds both keys because submission is set only when they are there. Each
    // failure, a conflict too, answers 503.
    const bool ok = submission && raw->verifier->Verify(values->at("m"), values->at("s")) &&
                    raw->store.Submit(*submission) == StoreAnswer::kStored;
    response.status = ok ? 200 : 503;
    response.set_content("ok\n", "text/plain");
  });
  server->port = https.bind_to_any_port("127.0.0.1");
  if (server->port <= 0) {
    error = "the bare board cannot listen";
    return nullptr;
  }
  server->thread = std::thread([raw] { raw->https.listen_after_bind(); });
  while (!https.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return std::unique_ptr<BareBoard>(new BareBoard(std::move(server)));
}

BareBoard::BareBoard(std::unique_ptr<Server> server) : server_(std::move(server)) {}

BareBoard::~BareBoard() {
  // Stopping makes listen_after_bind return, without which the join would never end.
  server_->https.stop();
  server_->thread.join();
}

int BareBoard::port() const {
  return server_->port;
}

}  // namespace board
