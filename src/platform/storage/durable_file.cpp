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

// 0 when the folder is synced or cannot be synced at all (EINVAL on some file systems).
int SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = fsync(fd) != 0 && errno != EINVAL ? errno : 0;
  close(fd);
  return error;
}

// 0 when the folder exists or was made with its parents, else the errno of the step that failed.
int MakeFolders(const std::string& folder) {
  struct stat info;
  if (folder.empty() || stat(folder.c_str(), &info) == 0) return 0;
  // Skips a trailing slash, so "a/b/" has the parent "a".
  const size_t slash =
      folder.size() < 2 ? std::string::npos : folder.find_last_of('/', folder.size() - 2);
  const std::string parent = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : folder.substr(0, slash);
  if (const int error = MakeFolders(parent)) return error;
  if (mkdir(folder.c_str(), 0755) != 0) return errno == EEXIST ? 0 : errno;
  return SyncFolder(parent);
}

}  // namespace

bool MakeFoldersDurably(const std::string& folder, std::string& problem) {
  const int error = MakeFolders(folder);
  if (error != 0) problem = std::strerror(error);
  return error == 0;
}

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
  error = SyncFolder(FolderOf(path));
  if (error != 0) problem = std::strerror(error);
  return error == 0;
}

}  // namespace engine
