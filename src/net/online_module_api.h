/* The online module's interface: what librabbit-road-online.so offers the game, as plain C, so
 * that the module holds none of the game's engine and the program holds none of libcurl,
 * OpenSSL or ICU. The program asks for the version it was built against; a module that does not
 * speak it answers with no table.
 *
 * Texts and bytes come back through a sink the caller passes with a context of its own; they
 * are valid only during the call. Nothing here blocks: HTTP transfers run inside `http_poll`,
 * which the program calls once a frame on its one thread. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RR_ONLINE_MODULE_VERSION 2u
#define RR_ONLINE_MODULE_ENTRY "RabbitRoadOnlineModule"

typedef struct RrHttp RrHttp;
typedef struct RrSigningKey RrSigningKey;

typedef void (*RrTextSink)(void* context, const char* text, size_t length);

typedef struct RrHttpAnswer {
  uint64_t id;
  int ok;      /* 1: the whole answer came back with a success status */
  long status; /* the HTTP status, 0 when none came back */
  const char* body;
  size_t bodyLength;
  const char* error; /* what went wrong, "" on success */
} RrHttpAnswer;

typedef void (*RrHttpDone)(void* context, const RrHttpAnswer* answer);

typedef enum RrHttpMethod { RR_HTTP_GET = 0, RR_HTTP_POST = 1 } RrHttpMethod;

/* One request; the module copies what it keeps before http_start returns. */
typedef struct RrHttpCall {
  RrHttpMethod method;
  const char* url;
  const char* body; /* the bytes a POST carries */
  size_t bodyLength;
  const char* contentType; /* the body's type; "" sends none */
  double timeoutSeconds;   /* 0: no limit beyond the connect limit */
} RrHttpCall;

typedef struct RrHttpOptions {
  /* A PEM file of extra certificate authorities, trusted beside the system's own; "" for none. */
  const char* extraCaFile;
  /* Every request gets this long to connect, also one with no time limit of its own. */
  double connectSeconds;
  /* Answers larger than this fail. */
  size_t maxAnswerBytes;
  /* A request that moves fewer than this many bytes a second for this many seconds fails. */
  long lowSpeedBytesPerSecond;
  long lowSpeedSeconds;
} RrHttpOptions;

typedef struct RrOnlineModule {
  uint32_t version;

  /* HTTP GET and POST over TLS with certificates checked, by the options' limits. */
  RrHttp* (*http_open)(const RrHttpOptions* options);
  /* Drops every transfer still under way without answering it. */
  void (*http_close)(RrHttp* http);
  /* Starts `call` as `id`. 0 when it could not start (nothing will answer it). */
  int (*http_start)(RrHttp* http, uint64_t id, const RrHttpCall* call);
  /* Drops the transfer `id`; it will not be answered. */
  void (*http_abort)(RrHttp* http, uint64_t id);
  /* Moves the transfers on and calls `done` once for each that finished. */
  void (*http_poll)(RrHttp* http, RrHttpDone done, void* context);
  size_t (*http_in_flight)(const RrHttp* http);

  /* The RSA private key from its XML key-value form, checked for consistency; null with the
   * reason (never the key's text) given to `error`. */
  RrSigningKey* (*key_load_xml)(const char* xml, size_t length, RrTextSink error, void* context);
  /* RSASSA-PKCS1-v1_5 over SHA-256 of the message's bytes; 0 (and nothing given) on failure. */
  int (*key_sign)(const RrSigningKey* key, const char* message, size_t length, RrTextSink signature,
                  void* context);
  void (*key_free)(RrSigningKey* key);

  /* The current locale's name and its territory as the locale writes it (may be "" or not two
   * letters: the program decides what stands for it). */
  void (*locale_name)(RrTextSink name, void* context);
  void (*locale_territory)(RrTextSink territory, void* context);
  /* A new random version-4 UUID in its lower-case text form. */
  void (*new_device_id)(RrTextSink id, void* context);
  /* Culture-aware casing of UTF-8 text by the locale's language. */
  void (*to_lower)(const char* text, size_t length, RrTextSink out, void* context);
  void (*to_upper)(const char* text, size_t length, RrTextSink out, void* context);
} RrOnlineModule;

/* The module's one entry point: its table for `version`, or null when it speaks another. */
typedef const RrOnlineModule* (*RrOnlineModuleEntry)(uint32_t version);

#ifdef __cplusplus
}
#endif
