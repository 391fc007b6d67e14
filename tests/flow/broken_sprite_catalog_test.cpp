// A sprite catalog that cannot be used is one line for the file and one count of the sprites
// that are not drawn, not a line for every sprite the home screen asks for; a catalog that is
// only short of a sprite still names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "backends/null/null_backend.h"
#include "platform/core/world.h"
#include "platform/frame/run_frame.h"
#include "platform/frame/world_setup.h"
#include "platform/storage/text_file.h"
#include "scenes/home_scene.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The game's data folder as it is, but for art/sprites.json, which holds `catalog`.
void MirrorDataWithCatalog(const std::string& folder, const std::string& catalog) {
  const fs::path data = fs::path(RR_SOURCE_DIR) / "data";
  for (const auto& entry : fs::directory_iterator(data)) {
    if (entry.path().filename() != "art")
      fs::create_symlink(entry.path(), fs::path(folder) / entry.path().filename());
  }
  fs::create_directory(fs::path(folder) / "art");
  for (const auto& entry : fs::directory_iterator(data / "art")) {
    if (entry.path().filename() != "sprites.json") {
      fs::create_symlink(entry.path(), fs::path(folder) / "art" / entry.path().filename());
    }
  }
  std::ofstream(fs::path(folder) / "art" / "sprites.json") << catalog;
}

// The log of the home screen's first second over the null backend.
std::vector<std::string> HomeScreenErrors(const std::string& dataFolder) {
  testing_support::LogCapture log;
  engine::World world;
  engine::NullBackend backend;
  engine::WorldSetup setup = rabbit::GameWorldSetup(nullptr);
  setup.dataFolder = dataFolder;
  engine::SetUpWorld(world, backend, setup);
  world.RegisterScene("Home", rabbit::BuildHomeScene);
  world.LoadScene("Home");
  for (int frame = 0; frame < 60; ++frame) engine::RunFrame(world, backend, {});
  return log.errors();
}

TEST(BrokenSpriteCatalog, AnUnusableFileIsOneLineAndOneCount) {
  struct Case {
    const char* name;
    const char* catalog;
    const char* fault;
  };
  const Case cases[] = {
      {"cut short", R"({"sprites": {"land/tile": {"file": )", " is not a sprite catalog"},
      {"a size it cannot draw",
       R"({"sprites": {"land/tile": {"file": "x.svg", "size": [1e39, 1]}}})",
       ": sprite 'land/tile' size must be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    MirrorDataWithCatalog(dir.path(), c.catalog);
    const std::string path = dir.path() + "/art/sprites.json";
    const std::vector<std::string> errors = HomeScreenErrors(dir.path());
    ASSERT_EQ(errors.size(), 2u) << errors.size() << " lines, the first " << errors.front();
    EXPECT_EQ(errors[0].rfind("SpriteCatalog: " + path + c.fault, 0), 0u) << errors[0];
    const std::string count = "SpriteCatalog: ";
    const std::string since =
        " sprites asked for are not drawn, since " + path + " could not be used";
    ASSERT_EQ(errors[1].rfind(count, 0), 0u) << errors[1];
    ASSERT_GT(errors[1].size(), count.size() + since.size()) << errors[1];
    EXPECT_EQ(errors[1].substr(errors[1].size() - since.size()), since) << errors[1];
    EXPECT_GT(std::stoi(errors[1].substr(count.size())), 20) << errors[1];
  }
}

TEST(BrokenSpriteCatalog, ACatalogShortOfOneSpriteNamesIt) {
  std::string catalog =
      *engine::ReadTextFile(std::string(RR_SOURCE_DIR) + "/data/art/sprites.json");
  const std::string entry = "\"boards/panel_back\"";
  ASSERT_NE(catalog.find(entry), std::string::npos);
  catalog.replace(catalog.find(entry), entry.size(), "\"boards/panel_back_gone\"");
  testing_support::TempDir dir;
  MirrorDataWithCatalog(dir.path(), catalog);
  const std::vector<std::string> errors = HomeScreenErrors(dir.path());
  ASSERT_FALSE(errors.empty());
  for (const std::string& line : errors) {
    EXPECT_NE(line.find("unknown sprite 'boards/panel_back'"), std::string::npos) << line;
  }
}

}  // namespace
