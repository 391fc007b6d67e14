/*
 * Makes a uniquely named folder with mkdtemp and deletes it recursively on destruction, sparing
 * /tmp itself when creation failed.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>

namespace testing_support {

TempDir::TempDir() {
  char pattern[] = "/tmp/rabbit-road-test-XXXXXX";
  const char* made = mkdtemp(pattern);
  path_ = made ? made : "/tmp";
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (path_ != "/tmp") std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
