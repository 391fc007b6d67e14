#include "rules/run_seed.h"

#include "rules/seed_mix.h"

namespace rabbit::rules {

std::uint64_t RunSeed(std::string_view deviceId, std::uint64_t runNumber) {
  // FNV-1a over the id's bytes, then mixed with the number.
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (char c : deviceId) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  return Mix64(Mix64(hash) ^ (runNumber * kGoldenGamma));
}

}  // namespace rabbit::rules
