// The country flags of the leaderboard: "Flags/" and a region code name a picture, for lower-
// and upper-case codes alike. Only two ASCII letters ever become a picture's name; any other
// region shows no flag.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class SpriteCatalog;
class UIImage;
}  // namespace engine

namespace rabbit {

// "Flags/" + code when code is two ASCII letters; nothing otherwise.
std::optional<std::string> FlagSpriteName(std::string_view code);

// Adds "Flags/xx" and "Flags/XX" for the lower-case two-letter `code`, drawn from `file`.
void AddFlagSprite(engine::SpriteCatalog& catalog, std::string_view code, const std::string& file);

// Adds "Flags/xx" and "Flags/XX" for every two-letter `xx.svg` in `folder`, which the build
// fills from the flag set. Returns how many flags it found; a missing folder logs one line.
int AddFlagSprites(engine::SpriteCatalog& catalog, const std::string& folder);

// Shows the flag of `code` in `image`, or hides the image when there is no such flag.
void ShowFlag(engine::UIImage& image, std::string_view code);

}  // namespace rabbit
