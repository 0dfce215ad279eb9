// Code page 437, the PC's character set: its characters as Unicode and as UTF-8, and
// the way back, for the console and the text screen.
#pragma once

#include <cstdint>
#include <string>

namespace dos {

// Unicode character of a code page 437 byte. Bytes below 0x80 are themselves (control
// characters included); the others are the PC's accented letters, lines and symbols.
char32_t cp437_to_unicode(uint8_t byte);
// Code page 437 byte of a Unicode character, or -1 when the code page lacks it.
int unicode_to_cp437(char32_t ch);
// Text in code page 437 as UTF-8 (bytes below 0x80 unchanged).
std::string cp437_to_utf8(const std::string& text);
// UTF-8 text as code page 437: characters the code page lacks become '?', bytes that
// are not UTF-8 are kept as they are.
std::string utf8_to_cp437(const std::string& text);
// Appends the UTF-8 form of a Unicode character.
void append_utf8(std::string& out, char32_t ch);

}  // namespace dos
