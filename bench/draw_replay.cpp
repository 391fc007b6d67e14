/*
 * Saves recorded renderer calls and reads them back, using two files side by side: a text file
 * with one line per picture, frame mark or call, and a ".pixels" file with the pictures' raw bytes
 * back to back. Both directions walk the two files in step, so the order of the picture lines
 * alone tells which bytes belong to which picture. The Put and Get helpers mirror each other field
 * by field, so a change to one needs the same change in its partner.
 */
#include "draw_replay.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace draw_replay {
namespace {

// Read compares the whole first line with this, so a file written under another header is refused
// before anything in it is parsed.
constexpr const char* kHeader = "rabbit-road-draw-replay 1";

// Rows are packed without padding: a 10 by 4 picture at 4 bytes per pixel takes 160 bytes. The
// casts come before the multiplication so that the product is not formed in int.
std::size_t PixelBytes(const Picture& picture) {
  return static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) *
         SDL_BYTESPERPIXEL(picture.format);
}

// The channels are widened to int because a stream prints a Uint8 as a character, not as a number.
void PutColor(std::ostream& out, SDL_Color c) {
  out << ' ' << int{c.r} << ' ' << int{c.g} << ' ' << int{c.b} << ' ' << int{c.a};
}
// The four numbers are written even when the rectangle is absent, so the line keeps a fixed number
// of fields and GetRect needs no branch.
void PutRect(std::ostream& out, bool present, const SDL_Rect& r) {
  out << ' ' << (present ? 1 : 0) << ' ' << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h;
}
void PutFRect(std::ostream& out, const SDL_FRect& r) {
  out << ' ' << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h;
}

void PutOp(std::ostream& out, const Op& op) {
  switch (op.call) {
    case Call::Clear:
      out << "clear";
      PutColor(out, op.color);
      break;
    case Call::FillF:
      out << "fill";
      PutColor(out, op.color);
      out << ' ' << static_cast<int>(op.fillBlend);
      PutRect(out, op.clipped, op.clip);
      PutFRect(out, op.targetF);
      break;
    case Call::Copy:
    case Call::CopyF:
    case Call::CopyExF:
      out << (op.call == Call::Copy    ? "copy"
              : op.call == Call::CopyF ? "copyf"
                                       : "copyex")
          << ' ' << op.picture;
      PutColor(out, op.color);
      PutRect(out, op.clipped, op.clip);
      PutRect(out, op.hasSource, op.source);
      if (op.call == Call::Copy) {
        // The flag is always 1 here and carries nothing; it is written because GetRect expects
        // one, and GetOp drops it.
        PutRect(out, true, op.target);
      } else {
        PutFRect(out, op.targetF);
      }
      if (op.call == Call::CopyExF) {
        // 17 significant digits bring a double back exactly, where 9 are enough for a float.
        // Precision sticks to the stream, so it is put back for the centre and the calls after it.
        out.precision(17);
        out << ' ' << op.angle;
        out.precision(9);
        out << ' ' << (op.hasCentre ? 1 : 0) << ' ' << op.centre.x << ' ' << op.centre.y << ' '
            << op.flip;
      }
      break;
  }
  out << '\n';
}

bool GetColor(std::istream& in, SDL_Color& c) {
  int r, g, b, a;
  if (!(in >> r >> g >> b >> a)) return false;
  c = {static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b), static_cast<Uint8>(a)};
  return true;
}
bool GetRect(std::istream& in, bool& present, SDL_Rect& r) {
  int flag;
  if (!(in >> flag >> r.x >> r.y >> r.w >> r.h)) return false;
  present = flag != 0;
  return true;
}
bool GetFRect(std::istream& in, SDL_FRect& r) {
  return static_cast<bool>(in >> r.x >> r.y >> r.w >> r.h);
}

// On false the op may be half filled, so the caller must drop it.
bool GetOp(const std::string& call, std::istream& in, Op& op, std::size_t pictures) {
  if (call == "clear") {
    op.call = Call::Clear;
    return GetColor(in, op.color);
  }
  if (call == "fill") {
    int blend;
    op.call = Call::FillF;
    if (!GetColor(in, op.color) || !(in >> blend)) return false;
    op.fillBlend = static_cast<SDL_BlendMode>(blend);
    return GetRect(in, op.clipped, op.clip) && GetFRect(in, op.targetF);
  }
  if (call == "copy") {
    op.call = Call::Copy;
  } else if (call == "copyf") {
    op.call = Call::CopyF;
  } else if (call == "copyex") {
    op.call = Call::CopyExF;
  } else {
    return false;
  }
  // Only pictures already read count, so a picture's line must come before the calls that use it.
  // With 3 read, 0 to 2 pass; drawing later indexes by this number without another check.
  if (!(in >> op.picture) || op.picture < 0 || static_cast<std::size_t>(op.picture) >= pictures) {
    return false;
  }
  if (!GetColor(in, op.color) || !GetRect(in, op.clipped, op.clip) ||
      !GetRect(in, op.hasSource, op.source)) {
    return false;
  }
  if (op.call == Call::Copy) {
    bool present;
    if (!GetRect(in, present, op.target)) return false;
  } else if (!GetFRect(in, op.targetF)) {
    return false;
  }
  if (op.call == Call::CopyExF) {
    int centre;
    if (!(in >> op.angle >> centre >> op.centre.x >> op.centre.y >> op.flip)) return false;
    op.hasCentre = centre != 0;
  }
  return true;
}

}  // namespace

bool Write(const Replay& replay, const std::string& path, std::string& error) {
  std::ofstream calls(path);
  std::ofstream pixels(path + ".pixels", std::ios::binary);
  if (!calls || !pixels) {
    error = "cannot write " + path + " and its .pixels";
    return false;
  }
  calls.precision(9);
  calls << kHeader << '\n' << "size " << replay.width << ' ' << replay.height << '\n';
  for (const Picture& picture : replay.pictures) {
    calls << "picture " << picture.format << ' ' << picture.width << ' ' << picture.height << ' '
          << static_cast<int>(picture.blend) << ' ' << static_cast<int>(picture.scale) << '\n';
    pixels.write(reinterpret_cast<const char*>(picture.pixels.data()),
                 static_cast<std::streamsize>(picture.pixels.size()));
  }
  for (const std::vector<Op>& frame : replay.frames) {
    calls << "frame\n";
    for (const Op& op : frame) PutOp(calls, op);
  }
  // Closing flushes what is still buffered, so a full disk may show only now; the streams are
  // therefore tested after it.
  calls.close();
  pixels.close();
  if (!calls || !pixels) {
    error = "cannot finish writing " + path;
    return false;
  }
  return true;
}

std::optional<Replay> Read(const std::string& path, std::string& error) {
  std::ifstream calls(path);
  std::ifstream pixels(path + ".pixels", std::ios::binary);
  std::string line;
  if (!calls || !pixels || !std::getline(calls, line) || line != kHeader) {
    error = path + " (with its .pixels) is no draw replay";
    return std::nullopt;
  }
  Replay replay;
  int lineNumber = 1;
  while (std::getline(calls, line)) {
    ++lineNumber;
    std::istringstream in(line);
    std::string word;
    in >> word;
    bool ok = true;
    if (word == "size") {
      ok = static_cast<bool>(in >> replay.width >> replay.height);
    } else if (word == "picture") {
      Picture picture;
      int blend, scale;
      ok = static_cast<bool>(in >> picture.format >> picture.width >> picture.height >> blend >>
                             scale) &&
           picture.width > 0 && picture.height > 0;
      if (ok) {
        picture.blend = static_cast<SDL_BlendMode>(blend);
        picture.scale = static_cast<SDL_ScaleMode>(scale);
        // The size comes from the picture line, as the pixel file holds no lengths. A file that
        // ends early makes the read fail, and with it the whole replay.
        picture.pixels.resize(PixelBytes(picture));
        ok = static_cast<bool>(pixels.read(reinterpret_cast<char*>(picture.pixels.data()),
                                           static_cast<std::streamsize>(picture.pixels.size())));
        replay.pictures.push_back(std::move(picture));
      }
    } else if (word == "frame") {
      replay.frames.emplace_back();
    } else {
      Op op;
      // Any other word is taken as a call and needs a frame line before it; an empty line is
      // refused too.
      ok = !replay.frames.empty() && GetOp(word, in, op, replay.pictures.size());
      if (ok) replay.frames.back().push_back(op);
    }
    if (!ok) {
      error = path + ":" + std::to_string(lineNumber) + ": cannot read '" + line + "'";
      return std::nullopt;
    }
  }
  // A replay without frames is refused because playback takes the frame number modulo their count.
  if (replay.width <= 0 || replay.height <= 0 || replay.frames.empty()) {
    error = path + " holds no frames";
    return std::nullopt;
  }
  return replay;
}

}  // namespace draw_replay
