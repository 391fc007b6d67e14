// The browser calls of web_online.js, as the web backend's leaderboard pieces see them. Texts
// they return are malloc'd; the caller frees them.
#pragma once

#include <string>

extern "C" {

// Starts a GET, or a POST of `bodyLength` bytes as `contentType` when `post`; its answer waits
// for rr_web_fetch_take. `timeoutMs` 0: only `connectMs`, until the answer begins.
void rr_web_fetch_begin(double id, const char* url, int post, const char* body, int bodyLength,
                        const char* contentType, double timeoutMs, double connectMs,
                        double maxBytes);
// The exchange is dropped and never answered.
void rr_web_fetch_abort(double id);
int rr_web_fetch_take(double* id, int* status, char** body, int* bodyLength, char** error);

// Answers through rr_web_key_imported.
void rr_web_key_import(int request, const char* xml);
void rr_web_key_forget(int key);
// Answers through rr_web_signed.
void rr_web_sign(int key, int request, const char* message, int length);

char* rr_web_random_uuid();
char* rr_web_language();
char* rr_web_region();
char* rr_web_change_case(const char* text, int upper);
char* rr_web_page_origin();

// Pictures whose names start with `prefix` are fetched from the page's server.
void rr_web_flags_listen(const char* prefix);
}

namespace engine::web {

// The text of a malloc'd string from the page, freed; empty for null.
std::string TakePageText(char* text);

}  // namespace engine::web
