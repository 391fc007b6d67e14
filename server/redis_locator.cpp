/*
 * Finds the Redis primary and its replicas, the primary either from fixed settings or by asking
 * the sentinels. Primary keeps the last answer in primary_ and hands it out while known_ is set;
 * Forget clears known_, so a later call asks again. Both lookups go through AskSentinels with
 * mutex_ held during the network calls, so other callers wait for the answer instead of asking
 * too.
 */
#include "redis_locator.h"

#include <hiredis.h>

#include <cstdlib>
#include <cstring>

#include "service_log.h"

namespace board {

namespace {

constexpr auto kSentinelTimeout = std::chrono::milliseconds(500);
// While a failover goes on every connection fails; the sentinels are asked once per this.
constexpr auto kLookupInterval = std::chrono::milliseconds(100);

// The last colon splits host from port: "cache:6379" gives cache and 6379. atoi makes 0 of text
// that does not start with a number, which the range check refuses.
bool ParseAddress(const std::string& text, RedisAddress& address) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  address = {text.substr(0, colon), std::atoi(text.c_str() + colon + 1)};
  return !address.host.empty() && address.port > 0 && address.port < 65536;
}

std::string Text(const redisReply* reply) {
  return reply && reply->type == REDIS_REPLY_STRING ? std::string(reply->str, reply->len)
                                                    : std::string();
}

}  // namespace

redisContext* ConnectRedis(const RedisAddress& address, std::chrono::milliseconds timeout,
                           std::string& error) {
  // Whole seconds, then the rest in microseconds: 1500 ms becomes 1 s and 500000 us.
  const timeval limit{static_cast<time_t>(timeout.count() / 1000),
                      static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
  redisContext* context = redisConnectWithTimeout(address.host.c_str(), address.port, limit);
  if (!context || context->err) {
    error = "cannot reach Redis at " + address.host + ":" + std::to_string(address.port) +
            (context ? std::string(": ") + context->errstr : std::string());
    redisFree(context);
    return nullptr;
  }
  return context;
}

// The reply outlives its connection and belongs to the caller, who frees it with freeReplyObject.
// A sentinel that cannot be reached or answers with anything but an array is passed over for the
// next; null means that none gave an array.
void* RedisLocator::AskSentinels(const std::vector<std::string>& command) {
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  for (const std::string& part : command) {
    argv.push_back(part.data());
    lengths.push_back(part.size());
  }
  for (const std::string& sentinel : settings_.sentinels) {
    RedisAddress address;
    std::string error;
    if (!ParseAddress(sentinel, address)) continue;
    redisContext* context = ConnectRedis(address, kSentinelTimeout, error);
    if (!context) continue;
    // The seconds are fixed at 0, so kSentinelTimeout must stay below 1000 ms; 500 ms gives 500000
    // us.
    const timeval limit{0, static_cast<suseconds_t>(kSentinelTimeout.count() * 1000)};
    redisSetTimeout(context, limit);
    void* reply =
        redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data());
    redisFree(context);
    auto* answer = static_cast<redisReply*>(reply);
    if (answer && answer->type == REDIS_REPLY_ARRAY) return reply;
    freeReplyObject(reply);
  }
  return nullptr;
}

bool RedisLocator::Primary(RedisAddress& address, std::string& error) {
  if (!usesSentinels()) {
    address = {settings_.host, settings_.port};
    return true;
  }
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  // After Forget the old address is still given out until kLookupInterval has passed since the
  // last lookup: 40 ms after it the caller gets primary_ again, at 100 ms the sentinels are asked.
  if (known_ || (primary_.port > 0 && now - lastLookup_ < kLookupInterval)) {
    address = primary_;
    return true;
  }
  // Set before asking, so a failed lookup starts the interval too.
  lastLookup_ = now;
  auto* reply = static_cast<redisReply*>(
      AskSentinels({"SENTINEL", "get-master-addr-by-name", settings_.primaryName}));
  const bool named = reply && reply->elements == 2;
  if (named) {
    const RedisAddress found{Text(reply->element[0]), std::atoi(Text(reply->element[1]).c_str())};
    // Without an earlier address there is nothing to have moved from, so a first answer is not
    // logged.
    if (primary_.port > 0 && !(found == primary_)) {
      LogLine("primary moved", "the sentinels name a new Redis primary: " + found.host + ":" +
                                   std::to_string(found.port));
    }
    primary_ = found;
    known_ = true;
  }
  freeReplyObject(reply);
  if (!named) {
    error = "no sentinel names a primary called '" + settings_.primaryName + "'";
    return false;
  }
  address = primary_;
  return true;
}

void RedisLocator::Forget() {
  std::lock_guard lock(mutex_);
  known_ = false;
}

std::vector<RedisAddress> RedisLocator::Replicas() {
  std::vector<RedisAddress> replicas;
  if (!usesSentinels()) return replicas;
  std::lock_guard lock(mutex_);
  auto* reply =
      static_cast<redisReply*>(AskSentinels({"SENTINEL", "replicas", settings_.primaryName}));
  for (size_t i = 0; reply && i < reply->elements; ++i) {
    // Each replica is a flat list of names and values.
    const redisReply* fields = reply->element[i];
    RedisAddress address;
    std::string flags;
    for (size_t f = 0; fields->type == REDIS_REPLY_ARRAY && f + 1 < fields->elements; f += 2) {
      const std::string name = Text(fields->element[f]), value = Text(fields->element[f + 1]);
      if (name == "ip") address.host = value;
      if (name == "port") address.port = std::atoi(value.c_str());
      if (name == "flags") flags = value;
    }
    // Sentinel marks an instance s_down or o_down; searching for "down" catches both.
    const bool down =
        flags.find("down") != std::string::npos || flags.find("disconnected") != std::string::npos;
    if (!down && address.port > 0) replicas.push_back(address);
  }
  freeReplyObject(reply);
  return replicas;
}

}  // namespace board
