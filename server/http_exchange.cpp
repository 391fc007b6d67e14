/*
 * Finds a header by scanning in arrival order; a missing header and an empty one look alike.
 */
#include "http_exchange.h"

#include <strings.h>

namespace board {

std::string HttpRequest::Header(const std::string& name) const {
  for (const auto& [field, value] : headers) {
    if (strcasecmp(field.c_str(), name.c_str()) == 0) return value;
  }
  return {};
}

}  // namespace board
