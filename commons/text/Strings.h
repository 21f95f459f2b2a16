#pragma once

#include <string>
#include <string_view>

namespace wren {

// The MD5 digest of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
std::string md5(std::string_view text);

// The text without the double and single quotes at both ends; quotes inside it stay.
std::string trimmingQuotes(std::string_view text);

// A random word of three to five syllables, such as "dagtrima".
std::string randomName();

} // namespace wren
