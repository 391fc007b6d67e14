// Compiled with the desktop start-up's include root only: of the online module, only its C
// interface is found.
#include "net/curl_http_client.h"
#include "net/online_module_api.h"
