// The desktop's device facts through ICU's default locale, which follows LC_ALL and LANG, and a
// fresh identifier from OpenSSL's random source. Keeping the identifier is the game's business.
#pragma once

#include <string>
#include <string_view>

namespace rabbit::net {

// The locale's name ("en_GB") and its territory as the locale writes it ("GB", "419", "").
std::string LocaleName();
std::string LocaleTerritory();

// Culture-aware casing of UTF-8 text, by the locale's language.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

// A random version-4 UUID in its lower-case text form.
std::string MakeRandomUuid();

}  // namespace rabbit::net
