// DOS 8.3 names as a FAT directory entry holds them: the 11 bytes of an entry shown as
// DOS shows them, and a name given by a program made into those 11 bytes as DOS does.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dos {
namespace fat {

using RawName = std::array<uint8_t, 11>;

// "NAME.EXT" (or "NAME") of an entry's 11 name bytes: padding blanks cut, letters upper
// case, a leading 0x05 shown as the 0xE5 it stands for.
std::string shown_name(const RawName& raw);

// The 11 bytes of a new name as DOS makes them: upper case, name and extension cut to 8
// and 3 characters. False, with `why` set, when DOS refuses the name (empty, "." or
// "..", more than one dot, a blank, a control character or one of "*+,/:;<=>?[\]|).
bool make_short_name(const std::string& name, RawName& raw, std::string& why);

}  // namespace fat
}  // namespace dos
