// The home screen's dialogs and its leaderboard panel, hooked to the leaderboard and name
// buttons: the player-name dialog the name check opens while no name is stored, the
// information dialog showing the name, and the panel with both boards.
#pragma once

#include "platform/core/world.h"

namespace rabbit {

// Over the home screen's interface, under the scene loader's wipe.
inline constexpr int kDialogOrder = 50;

// A hidden, full-screen root that dims what lies behind it and takes its touches, and that
// comes and goes by the tween a DialogTweenScript on it is given.
engine::GameObject& BuildDialogRoot(engine::World& world, const char* name);

// Builds the panel and dialogs, the name check, and binds the buttons "LeaderboardButton" and
// "NameButton" when the scene has them.
void BuildHomeBoards(engine::World& world);

}  // namespace rabbit
