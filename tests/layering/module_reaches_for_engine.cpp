// Compiled with the online module's include root only: the engine's headers must not be found.
#include "net/xml_rsa_key.h"
#include "platform/log/log.h"
