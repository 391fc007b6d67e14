/*
 * Packs a run record into a compact byte string and unpacks it again, and derives the seed or a
 * shortened copy from a record. Writing and reading must take the fields in the same order, since
 * nothing in the bytes labels them. Decoding fills the caller's record as it goes, so after a
 * failure it may be partly filled and only a true result makes it usable.
 */
#include "rules/run_record.h"

#include <algorithm>
#include <limits>

#include "rules/run_seed.h"

namespace rabbit::rules {

namespace {

constexpr std::string_view kMagic = "RRUN";
// More levels than any record within the cap can hold; a count above it is a damaged record.
constexpr std::uint64_t kLevelLimit = kRunRecordCap;

// Seven bits a byte, lowest first, the high bit set on every byte but the last. 300 becomes 0xAC
// 0x02: its low seven bits are 44, plus 0x80, then 300 >> 7 is 2. Zero still takes one byte.
void PutNumber(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// A cursor over bytes it does not own, so they must outlive it. at_ never passes the end, which
// keeps the unsigned subtraction in left() from wrapping.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  // False when the bytes run out, or when a tenth byte (shift 63) still asks for another: no
  // 64-bit number needs more than ten.
  bool Number(std::uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at_ == bytes_.size()) return false;
      const auto byte = static_cast<unsigned char>(bytes_[at_++]);
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }
  bool Bytes(std::uint64_t size, std::string& text) {
    // Compared at full width before the casts below, so a huge damaged length fails here instead
    // of being cut to a small one.
    if (size > left()) return false;
    text.assign(bytes_.substr(at_, static_cast<std::size_t>(size)));
    at_ += static_cast<std::size_t>(size);
    return true;
  }
  std::size_t left() const { return bytes_.size() - at_; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::uint64_t RunRecord::runSeed() const {
  // Tests whether a seed is present, not its value, so a fixed seed of 0 counts too.
  return fixedSeed ? *fixedSeed : RunSeed(deviceId, runNumber);
}

RunRecord RunRecord::From(int level) const {
  RunRecord later = *this;
  // With levels 3 to 7 held, From(5) skips 2 and keeps 5 to 7, From(1) skips none, and From(20)
  // skips all five, leaving no levels and firstLevel 8.
  const int skipped = std::clamp(level - firstLevel, 0, static_cast<int>(levels.size()));
  later.firstLevel = firstLevel + skipped;
  later.levels.erase(later.levels.begin(), later.levels.begin() + skipped);
  return later;
}

int DirectionIndex(Cell move) {
  for (std::size_t i = 0; i < kUnitMoves.size(); ++i) {
    if (kUnitMoves[i] == move) return static_cast<int>(i);
  }
  return -1;
}

std::string EncodeRunRecord(const RunRecord& record) {
  std::string out(kMagic);
  PutNumber(out, record.version);
  PutNumber(out, record.runNumber);
  PutNumber(out, record.deviceId.size());
  out += record.deviceId;
  PutNumber(out, record.fixedSeed ? 1 : 0);
  if (record.fixedSeed) PutNumber(out, *record.fixedSeed);
  PutNumber(out, static_cast<std::uint64_t>(record.firstLevel));
  PutNumber(out, record.levels.size());
  for (const RecordedLevel& level : record.levels) {
    PutNumber(out, level.moves.size());
    // Starts over for each level, since times count from the level's own start.
    std::uint32_t before = 0;
    for (const RecordedMove& move : level.moves) {
      // Times only rise in a record the game writes; a later time never goes below the last.
      const std::uint32_t time = std::max(move.timeMs, before);
      // A keyboard move in direction 2, 250 ms after the last, packs as 2000 + 4 + 2 = 2006, two
      // bytes. The gap is widened first so that the shift loses no high bits.
      PutNumber(out, (static_cast<std::uint64_t>(time - before) << 3) | (move.keyboard ? 4u : 0u) |
                         static_cast<unsigned>(move.direction & 3));
      before = time;
    }
  }
  return out;
}

bool DecodeRunRecord(std::string_view bytes, RunRecord& record, std::string& problem) {
  record = RunRecord{};
  if (bytes.size() > kRunRecordCap) {
    problem = "the record is larger than " + std::to_string(kRunRecordCap) + " bytes";
    return false;
  }
  // On input shorter than the mark, substr gives a shorter view, which simply compares unequal.
  if (bytes.substr(0, kMagic.size()) != kMagic) {
    problem = "not a run record";
    return false;
  }
  Reader reader(bytes.substr(kMagic.size()));
  const auto truncated = [&problem] {
    problem = "the record is truncated";
    return false;
  };
  std::uint64_t version = 0, runNumber = 0, firstLevel = 0, levelCount = 0;
  if (!reader.Number(version)) return truncated();
  // Checked before any later field is read, because the layout that follows belongs to this
  // version.
  if (version != kRunRecordVersion) {
    problem = version > kRunRecordVersion
                  ? "the record is from a newer version (" + std::to_string(version) + ")"
                  : "the record's version " + std::to_string(version) + " is not known";
    return false;
  }
  std::uint64_t seeded = 0;
  if (!reader.Number(runNumber)) return truncated();
  std::uint64_t idSize = 0;
  if (!reader.Number(idSize)) return truncated();
  if (idSize > kDeviceIdLimit) {
    problem = "the record's device id is damaged";
    return false;
  }
  if (!reader.Bytes(idSize, record.deviceId)) return truncated();
  if (!reader.Number(seeded)) return truncated();
  if (seeded > 1) {
    problem = "the record is damaged";
    return false;
  }
  if (seeded == 1) {
    std::uint64_t seed = 0;
    if (!reader.Number(seed)) return truncated();
    record.fixedSeed = seed;
  }
  if (!reader.Number(firstLevel) || !reader.Number(levelCount)) return truncated();
  // These bounds also make the narrowing of firstLevel to int below lossless.
  if (firstLevel < 1 || firstLevel > kLevelLimit || levelCount > kLevelLimit) {
    problem = "the record's levels are out of range";
    return false;
  }
  record.version = static_cast<std::uint32_t>(version);
  record.runNumber = runNumber;
  record.firstLevel = static_cast<int>(firstLevel);
  // Every level and move takes a byte at least, so the counts never reserve past the bytes.
  record.levels.resize(
      static_cast<std::size_t>(std::min<std::uint64_t>(levelCount, reader.left())));
  // The sizes differ only when the count asked for more levels than there are bytes left.
  if (record.levels.size() != levelCount) return truncated();
  for (RecordedLevel& level : record.levels) {
    std::uint64_t moveCount = 0;
    if (!reader.Number(moveCount)) return truncated();
    // Bounds the resize below by the bytes that are really there, whatever count was read.
    if (moveCount > reader.left()) return truncated();
    level.moves.resize(static_cast<std::size_t>(moveCount));
    std::uint64_t time = 0;
    for (RecordedMove& move : level.moves) {
      std::uint64_t packed = 0;
      if (!reader.Number(packed)) return truncated();
      // Summed in 64 bits: the total so far fits 32 bits and a gap is below 2^61, so the sum
      // cannot wrap before the check.
      time += packed >> 3;
      if (time > std::numeric_limits<std::uint32_t>::max()) {
        problem = "the record's times are out of range";
        return false;
      }
      move.timeMs = static_cast<std::uint32_t>(time);
      move.keyboard = (packed & 4) != 0;
      move.direction = static_cast<int>(packed & 3);
    }
  }
  if (reader.left() != 0) {
    problem = "the record has bytes after its end";
    return false;
  }
  return true;
}

}  // namespace rabbit::rules
