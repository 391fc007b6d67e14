/*
 * Fills a setup by value; the preferences go in as the caller's own pointer.
 */
#include "app/game_setup.h"

namespace rabbit {

engine::WorldSetup GameWorldSetup(engine::Preferences* preferences) {
  engine::WorldSetup setup;
  setup.dataFolder = RR_DATA_DIR;
  setup.preferences = preferences;
  setup.referenceScreen = kReferenceScreen;
  return setup;
}

}  // namespace rabbit
