#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

typedef struct bio_st BIO;

namespace board {

// Writes a new file with the given permissions; refuses to replace one that exists, since a
// fresh key or certificate over an old one would orphan whatever was paired with it.
bool WriteNewFile(const std::string& path, const std::string& text, mode_t mode,
                  std::string& error);

// Makes the folder the key and certificate tools write into, for its owner alone (mode 0700),
// when it is missing; a folder that exists is used as it is.
bool MakeKeyFolder(const std::string& folder, std::string& error);

// What write puts into an in-memory OpenSSL stream (a PEM block), as text; empty when write
// gives anything but 1.
std::string PemText(const std::function<int(BIO*)>& write);

// The key tool: a fresh 2048-bit RSA pair in DIR (made when missing): "game-private-key.xml", the
// game's signing key in the XML key-value form, and "board-public.pem", the key the service checks
// with.
bool WriteKeyPair(const std::string& folder, std::string& error);

// The certificate tool, in DIR (made when missing): a local certificate authority ("ca.pem", its
// key is not kept) and a certificate for 127.0.0.1 and localhost signed by it ("board-cert.pem",
// "board-key.pem").
bool WriteLocalCertificate(const std::string& folder, std::string& error);

}  // namespace board
