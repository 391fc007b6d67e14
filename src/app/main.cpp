/*
 * Turns the command line into an exit status: 0 after help, 2 for bad options, otherwise whatever
 * the game's run returns.
 */
#include <cstdio>
#include <string>

#include "app/app_options.h"
#include "app/game_app.h"

int main(int argc, char** argv) {
  rabbit::AppOptions options;
  std::string error;
  switch (rabbit::ParseOptions(argc, argv, options, error)) {
    case rabbit::ParseOutcome::Help:
      std::fputs(rabbit::UsageText(), stdout);
      return 0;
    case rabbit::ParseOutcome::Error:
      // Goes to stderr, leaving stdout for help that was asked for.
      std::fprintf(stderr, "rabbit-road: %s\n%s", error.c_str(), rabbit::UsageText());
      return 2;
    case rabbit::ParseOutcome::Run:
      break;
  }
  return rabbit::RunGame(options);
}
