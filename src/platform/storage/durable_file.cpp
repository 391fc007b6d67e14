#include "platform/storage/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// 0 when every byte reached the file, else the errno.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool WriteFileDurably(const std::string& path, std::string_view bytes, std::string& problem) {
  struct stat info;
  // Renaming over a device or a folder would replace it rather than write to it.
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    problem = "is not a regular file";
    return false;
  }
  const std::string temporary = path + ".tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  int error = WriteAll(fd, bytes);
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    problem = std::strerror(error);
    return false;
  }
  // The rename itself lives in the folder: sync it too, or a power cut can undo it.
  const int folderFd = open(FolderOf(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (folderFd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  // Some file systems cannot sync a folder at all (EINVAL); the file itself is synced by then.
  if (fsync(folderFd) != 0 && errno != EINVAL) error = errno;
  close(folderFd);
  if (error != 0) problem = std::strerror(error);
  return error == 0;
}

}  // namespace engine
