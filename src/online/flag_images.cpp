/*
 * Registers flag pictures in the sprite catalog under names built from two-letter codes, then
 * finds them again by the same names. AddFlagSprites scans a folder and hands each accepted file
 * to AddFlagSprite; ShowFlag later goes through FlagSpriteName to the catalog of the image's
 * world. The pictures must be in that catalog before ShowFlag runs, or the image is hidden.
 */
#include "online/flag_images.h"

#include <filesystem>
#include <system_error>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/sprite_catalog.h"
#include "platform/ui/ui_image.h"

namespace rabbit {

namespace {
constexpr std::string_view kFlagsPrefix = "Flags/";
// A 4:3 flag, in world units; the interface sizes it by its layout.
constexpr engine::Vec2 kFlagSize{0.4f, 0.3f};

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

std::optional<std::string> FlagSpriteName(std::string_view code) {
  if (code.size() != 2 || !IsAsciiLetter(code[0]) || !IsAsciiLetter(code[1])) return std::nullopt;
  return std::string(kFlagsPrefix) + std::string(code);
}

// Reads the first two characters of `code` without a length check, so the caller must pass two
// letters.
void AddFlagSprite(engine::SpriteCatalog& catalog, std::string_view code, const std::string& file) {
  const std::string upper{AsciiUpper(code[0]), AsciiUpper(code[1])};
  const engine::SpriteInfo info{file, kFlagSize, {0.5f, 0.5f}};
  catalog.Add(std::string(kFlagsPrefix) + std::string(code), info);
  catalog.Add(std::string(kFlagsPrefix) + upper, info);
}

int AddFlagSprites(engine::SpriteCatalog& catalog, const std::string& folder) {
  std::error_code error;
  // With the error_code overload an unreadable folder is reported here instead of throwing.
  std::filesystem::directory_iterator files(folder, error);
  if (error) {
    engine::Log::Error("Flags: cannot read " + folder + " (" + error.message() +
                       "); the boards show no flags");
    return 0;
  }
  int found = 0;
  for (const std::filesystem::directory_entry& file : files) {
    const std::string name = file.path().filename().string();
    // Six characters are two letters plus ".svg": "de.svg" passes, "deu.svg" does not.
    if (name.size() != 6 || name.substr(2) != ".svg") continue;
    const std::string code = name.substr(0, 2);
    if (code[0] < 'a' || code[0] > 'z' || code[1] < 'a' || code[1] > 'z') continue;
    AddFlagSprite(catalog, code, file.path().string());
    ++found;
  }
  return found;
}

void ShowFlag(engine::UIImage& image, std::string_view code) {
  const std::optional<std::string> name = FlagSpriteName(code);
  // The && keeps `name` from being dereferenced when the code was refused.
  const bool known = name && image.world().spriteCatalog().Find(*name);
  image.SetSprite(known ? *name : std::string());
  image.SetEnabled(known);
}

}  // namespace rabbit
