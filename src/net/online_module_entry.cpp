// The online module's table: libcurl transfers, the OpenSSL signer and ICU's locale behind the
// plain C interface the game looks up by name.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/curl_http_client.h"
#include "net/icu_device_info.h"
#include "net/online_module_api.h"
#include "net/openssl_signer.h"

// HttpOpen allocates this wrapper and HttpClose deletes it, so the client inside lives exactly as
// long as the caller keeps the handle open.
struct RrHttp {
  explicit RrHttp(rabbit::net::CurlHttpOptions options) : client(std::move(options)) {}
  rabbit::net::CurlHttpClient client;
};

// Wraps the key so that one plain pointer can cross the C interface; KeyLoadXml makes one only
// around a loaded key, so KeySign can use it without a check.
struct RrSigningKey {
  std::unique_ptr<rabbit::net::OpenSslKey> key;
};

namespace {

// Passes text out as pointer and length, with no promise of a closing zero. KeyLoadXml and KeySign
// pass memory that dies when they return, so a sink must copy what it wants to keep.
void Give(RrTextSink sink, void* context, std::string_view text) {
  sink(context, text.data(), text.size());
}

// Options must not be null, but the CA file may be: it becomes empty text, as a C++ string cannot
// be built from a null pointer.
RrHttp* HttpOpen(const RrHttpOptions* options) {
  return new RrHttp({options->extraCaFile ? options->extraCaFile : "", options->connectSeconds,
                     options->maxAnswerBytes, options->lowSpeedBytesPerSecond,
                     options->lowSpeedSeconds});
}

void HttpClose(RrHttp* http) {
  delete http;
}

// Copies the C call into a CurlCall, turning null texts into empty ones. Any method other than
// RR_HTTP_POST leaves post false. The result is 1 when the client accepted the call, otherwise 0.
int HttpStart(RrHttp* http, uint64_t id, const RrHttpCall* call) {
  rabbit::net::CurlCall plain;
  plain.post = call->method == RR_HTTP_POST;
  plain.url = call->url ? call->url : "";
  // Taken by length, so zero bytes inside the body survive.
  if (call->body) plain.body.assign(call->body, call->bodyLength);
  plain.contentType = call->contentType ? call->contentType : "";
  plain.timeoutSeconds = call->timeoutSeconds;
  return http->client.Start(id, plain) ? 1 : 0;
}

void HttpAbort(RrHttp* http, uint64_t id) {
  http->client.Abort(id);
}

void HttpPoll(RrHttp* http, RrHttpDone done, void* context) {
  http->client.Poll([&](std::uint64_t id, const rabbit::net::HttpAnswer& answer) {
    // This struct and the texts it points to are only borrowed: done must copy what it needs
    // before it returns. The body goes with its length, while the error is a C string.
    const RrHttpAnswer plain{id,
                             answer.ok ? 1 : 0,
                             answer.status,
                             answer.body.data(),
                             answer.body.size(),
                             answer.error.c_str()};
    done(context, &plain);
  });
}

size_t HttpInFlight(const RrHttp* http) {
  return http->client.InFlight();
}

// The error sink is called only on failure, before the null return. On success the caller owns the
// handle and gives it back through KeyFree.
RrSigningKey* KeyLoadXml(const char* xml, size_t length, RrTextSink error, void* context) {
  std::string reason;
  auto key = rabbit::net::OpenSslSigner::LoadXmlKey(std::string_view(xml, length), reason);
  if (!key) {
    Give(error, context, reason);
    return nullptr;
  }
  return new RrSigningKey{std::move(key)};
}

int KeySign(const RrSigningKey* key, const char* message, size_t length, RrTextSink signature,
            void* context) {
  const std::vector<std::uint8_t> bytes = key->key->Sign(std::string_view(message, length));
  // An empty signature means signing failed: the sink is not called at all, so the caller has to
  // look at the result.
  if (bytes.empty()) return 0;
  // These are raw bytes, not text: a 2048-bit key gives 256 of them, and zeros may be among them.
  Give(signature, context,
       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return 1;
}

// Deleting the wrapper also destroys the OpenSslKey it owns, which frees OpenSSL's handle. Null is
// accepted and does nothing.
void KeyFree(RrSigningKey* key) {
  delete key;
}

void LocaleName(RrTextSink name, void* context) {
  Give(name, context, rabbit::net::LocaleName());
}

void LocaleTerritory(RrTextSink territory, void* context) {
  Give(territory, context, rabbit::net::LocaleTerritory());
}

void NewDeviceId(RrTextSink id, void* context) {
  Give(id, context, rabbit::net::MakeRandomUuid());
}

void ToLower(const char* text, size_t length, RrTextSink out, void* context) {
  Give(out, context, rabbit::net::ToLower(std::string_view(text, length)));
}

void ToUpper(const char* text, size_t length, RrTextSink out, void* context) {
  Give(out, context, rabbit::net::ToUpper(std::string_view(text, length)));
}

// Designated initialisers must follow the order in which RrOnlineModule declares its members. The
// table is static, so its address holds for as long as the module stays loaded.
constexpr RrOnlineModule kModule = {
    .version = RR_ONLINE_MODULE_VERSION,
    .http_open = HttpOpen,
    .http_close = HttpClose,
    .http_start = HttpStart,
    .http_abort = HttpAbort,
    .http_poll = HttpPoll,
    .http_in_flight = HttpInFlight,
    .key_load_xml = KeyLoadXml,
    .key_sign = KeySign,
    .key_free = KeyFree,
    .locale_name = LocaleName,
    .locale_territory = LocaleTerritory,
    .new_device_id = NewDeviceId,
    .to_lower = ToLower,
    .to_upper = ToUpper,
};

}  // namespace

// C linkage keeps the name unmangled for the lookup, and default visibility exports it even when
// the build hides symbols. Only an exact version match gets the table, so a caller built for
// another version sees null instead of misreading the members.
extern "C" __attribute__((visibility("default"))) const RrOnlineModule* RabbitRoadOnlineModule(
    uint32_t version) {
  return version == RR_ONLINE_MODULE_VERSION ? &kModule : nullptr;
}
