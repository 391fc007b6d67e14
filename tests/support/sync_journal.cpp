/*
 * Records fsync and rename calls by defining both functions in the test program itself. Each one
 * finds the next definition through dlsym, passes the call on and hands a line to Note, which
 * keeps it only while a SyncJournal is open. The list is shared by the whole process and guarded
 * by journalMutex, so entries from several threads form one sequence.
 */
#include "support/sync_journal.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace testing_support {
namespace {

std::mutex journalMutex;
std::vector<std::string>* openJournal = nullptr;

void Note(std::string entry) {
  std::lock_guard lock(journalMutex);
  if (openJournal) openJournal->push_back(std::move(entry));
}

std::string Canonical(const char* path) {
  char resolved[PATH_MAX];
  return realpath(path, resolved) ? resolved : path;
}

// A rename's source is gone once it succeeded: its folder is resolved instead.
std::string CanonicalSource(const char* path) {
  // For "/tmp/a/b.tmp", "/tmp/a" is resolved and "/b.tmp" put back; a name without a slash is
  // returned unchanged.
  const std::string text = path;
  const std::size_t slash = text.find_last_of('/');
  if (slash == std::string::npos) return text;
  return Canonical(text.substr(0, slash).c_str()) + text.substr(slash);
}

std::string PathOfDescriptor(int fd) {
  char link[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the length it returns.
  const ssize_t length =
      readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  return length < 0 ? "fd " + std::to_string(fd) : std::string(link, static_cast<size_t>(length));
}

template <class Function>
Function Real(const char* name) {
  // RTLD_NEXT skips this program's own definition, which would otherwise call itself without end.
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

SyncJournal::SyncJournal() {
  std::lock_guard lock(journalMutex);
  openJournal = new std::vector<std::string>();
}

SyncJournal::~SyncJournal() {
  std::lock_guard lock(journalMutex);
  delete openJournal;
  openJournal = nullptr;
}

std::vector<std::string> SyncJournal::entries() const {
  std::lock_guard lock(journalMutex);
  return *openJournal;
}

}  // namespace testing_support

// The test program's own fsync and rename take the place of the C library's and pass each call
// on to it.
extern "C" int fsync(int fd) {
  static const auto real = testing_support::Real<int (*)(int)>("fsync");
  // Noted before the call, so an fsync that fails is listed too, unlike a failed rename.
  testing_support::Note("fsync " + testing_support::PathOfDescriptor(fd));
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto real = testing_support::Real<int (*)(const char*, const char*)>("rename");
  const std::string source = testing_support::CanonicalSource(from);
  const int result = real(from, to);
  if (result == 0) testing_support::Note("rename " + source + " " + testing_support::Canonical(to));
  return result;
}
