// Writing a file whole or not at all: the bytes go to a temporary beside it, are synced, and
// only then renamed over the old one, so a crash, a dead battery or a full disk mid-write never
// leaves a half-written file where the old one was.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Replaces `path` (or creates it; its folder must exist) with `bytes`. False, with `problem`
// saying why in a few words, when anything failed; no temporary is left behind then. A path
// that names something other than a regular file (a folder, a device, a FIFO) is refused.
bool WriteFileDurably(const std::string& path, std::string_view bytes, std::string& problem);

// Makes `folder` and any missing parents, syncing the parent of each one it made, so a fresh data
// folder outlives a power cut with the files written into it. False, with `problem`, when a
// level could not be made.
bool MakeFoldersDurably(const std::string& folder, std::string& problem);

}  // namespace engine
