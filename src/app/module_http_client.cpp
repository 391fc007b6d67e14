/*
 * Turns the engine's requests into plain C structs for the module, and the module's answers back
 * into engine ones. Begin starts a transfer under the engine's id. Poll lets the module report
 * through Answered, which finds the client again by the context pointer and passes the result to
 * Finish.
 */
#include "app/module_http_client.h"

namespace rabbit {

namespace {
RrHttp* Open(const RrOnlineModule& module, const ModuleHttpOptions& options) {
  const RrHttpOptions plain{options.extraCaFile.c_str(), options.connectSeconds,
                            options.maxAnswerBytes, options.lowSpeedBytesPerSecond,
                            options.lowSpeedSeconds};
  return module.http_open(&plain);
}
}  // namespace

ModuleHttpClient::ModuleHttpClient(const RrOnlineModule& module, const ModuleHttpOptions& options)
    : module_(module), http_(Open(module, options)) {}

ModuleHttpClient::~ModuleHttpClient() {
  // FailAll comes first, while http_ is still open and virtual calls still reach this class's
  // Abort; in the base destructor they no longer would.
  FailAll("The HTTP client was closed");
  module_.http_close(http_);
}

void ModuleHttpClient::Begin(std::uint64_t id, const engine::HttpCall& call) {
  const RrHttpCall plain{call.method == engine::HttpCall::Method::Post ? RR_HTTP_POST : RR_HTTP_GET,
                         call.url.c_str(),
                         call.body.data(),
                         call.body.size(),
                         call.contentType.c_str(),
                         call.timeoutSeconds};
  if (!module_.http_start(http_, id, &plain)) {
    // A refused start is finished here, before Begin returns, as a failed answer with status 0.
    Finish(id, {false, 0, {}, "Could not start an HTTP transfer"});
  }
}

void ModuleHttpClient::Abort(std::uint64_t id) {
  module_.http_abort(http_, id);
}

void ModuleHttpClient::Poll() {
  module_.http_poll(http_, &ModuleHttpClient::Answered, this);
}

std::size_t ModuleHttpClient::InFlight() const {
  return module_.http_in_flight(http_);
}

void ModuleHttpClient::Answered(void* self, const RrHttpAnswer* answer) {
  // Built from pointer and length, the body keeps any zero bytes in it.
  static_cast<ModuleHttpClient*>(self)->Finish(
      answer->id, {answer->ok != 0, answer->status, std::string(answer->body, answer->bodyLength),
                   answer->error});
}

}  // namespace rabbit
