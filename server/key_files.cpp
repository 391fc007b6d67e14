/*
 * Puts key and certificate text on disk and gets it out of OpenSSL. A caller makes the folder
 * first, has PemText collect a PEM block in memory, then hands the text to WriteNewFile. Failures
 * come back as false with a reason in error, or from PemText as an empty string.
 */
#include "key_files.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace board {

bool WriteNewFile(const std::string& path, const std::string& text, mode_t mode,
                  std::string& error) {
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (file < 0) {
    error = "cannot create '" + path + "': " + std::strerror(errno);
    return false;
  }
  // write may take fewer bytes than offered, so the loop goes on from the first unwritten byte; a
  // signal that arrives before any byte is taken only repeats the call.
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t step = ::write(file, text.data() + written, text.size() - written);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) break;
    written += static_cast<size_t>(step);
  }
  const bool ok = written == text.size() && ::fsync(file) == 0;
  ::close(file);
  if (!ok) error = "cannot write '" + path + "'";
  return ok;
}

bool MakeKeyFolder(const std::string& folder, std::string& error) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    error = "'" + folder + "' is not a folder";
    return false;
  }
  // The private keys land here: no one but the owner may even list it, whatever the umask.
  if (::mkdir(folder.c_str(), 0700) != 0 || ::chmod(folder.c_str(), 0700) != 0) {
    error = "cannot make the folder '" + folder + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

std::string PemText(const std::function<int(BIO*)>& write) {
  BIO* out = BIO_new(BIO_s_mem());
  std::string pem;
  if (out && write(out) == 1) {
    // The pointer leads into the BIO's own buffer, so the text is copied out before BIO_free
    // releases it.
    char* data = nullptr;
    const long length = BIO_get_mem_data(out, &data);
    pem.assign(data, static_cast<size_t>(length));
  }
  BIO_free(out);
  return pem;
}

}  // namespace board
