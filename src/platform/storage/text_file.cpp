#include "platform/storage/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::optional<std::string> Refuse(std::string* problem, std::string why) {
  if (problem) *problem = std::move(why);
  return std::nullopt;
}

// Closes the descriptor however the read ends.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes,
                                        std::string* problem) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  const OpenFile file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.fd() < 0) return Refuse(problem, std::strerror(errno));
  struct stat info;
  if (fstat(file.fd(), &info) != 0) return Refuse(problem, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return Refuse(problem, "is not a regular file");
  const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) return Refuse(problem, tooLarge);

  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t filled = 0;
  for (;;) {
    // One byte of room past the limit tells a file that grew while it was read.
    if (filled == bytes.size()) bytes.resize(std::min(maxBytes + 1, bytes.size() * 2 + 4096));
    const ssize_t got = read(file.fd(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Refuse(problem, std::strerror(errno));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
    if (filled > maxBytes) return Refuse(problem, tooLarge);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace engine
