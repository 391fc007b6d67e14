#pragma once

#include <memory>
#include <string>
#include <thread>

#include "board_handlers.h"
#include "board_settings.h"

namespace board {

class HttpService;

// The service on the network: HTTPS with the configured certificate, or plain HTTP for a
// proxy in front, with the request limits of the settings.
class BoardServer {
 public:
  // Reads the key, opens the store and binds the port; gives nothing, with a reason in error,
  // when any of that fails.
  static std::unique_ptr<BoardServer> Create(const BoardSettings& settings, std::string& error);
  ~BoardServer();

  int port() const;
  // "https://127.0.0.1:PORT" or "http://…": what the game's settings point at.
  std::string baseUrl() const;
  // Serves on this thread until Stop.
  bool Run();
  // Serves on a thread of its own; requests are taken at once.
  void Start();
  // Ends Run or Start, or keeps a Run still to come from serving; safe from any thread.
  void Stop();

 private:
  BoardServer() = default;

  BoardSettings settings_;
  std::unique_ptr<BoardHandlers> handlers_;
  std::unique_ptr<HttpService> http_;
  std::thread thread_;
};

// Opens the store the settings name.
std::unique_ptr<ScoreStore> OpenStore(const BoardSettings& settings, std::string& error);

}  // namespace board
