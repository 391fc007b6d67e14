// The leaderboard panel of the home screen: a card over a dim, with a tab for the global board
// and one for the player's country, a scrolling list of rows for each, refresh and close.
#pragma once

#include "platform/core/world.h"

namespace rabbit {

class LeaderboardScript;

// A row of a board, as `LeaderboardScript` clones it.
engine::ObjectTemplate LeaderboardEntryTemplate();

// Builds the panel hidden; showing its root object opens it.
LeaderboardScript& BuildLeaderboardPanel(engine::World& world);

}  // namespace rabbit
