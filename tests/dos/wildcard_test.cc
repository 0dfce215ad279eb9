#include <gtest/gtest.h>

#include "dos/files.h"

namespace {

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool match;
};

const WildcardCase kCases[] = {
    {"*.*", "TR100RPN.USP", true},
    {"*.*", "README", true},
    {"*.*", ".", true},
    {"*", "README", true},
    {"*", "TR100RPN.USP", false},
    {"*.", "README", true},
    {"*.", "A.B", false},
    {"TR*.USP", "TR100RPN.USP", true},
    {"TR*.USP", "tr100rpn.usp", true},
    {"tr*.usp", "TR100RPN.USP", true},
    {"TR*.USP", "TR.USP", true},
    {"TR*.USP", "TR100RPN.USS", false},
    {"TR*.USP", "HV120RPN.USP", false},
    {"TR*", "TRX", true},
    {"TR*", "TRX.USP", false},
    // A star ends its part: what follows it in the part is never looked at.
    {"*X.USP", "TR.USP", true},
    {"T*Q.U*Z", "TR.USP", true},
    {"??100*.?SP", "TR100RPN.USP", true},
    {"??100*.?SP", "CO100RPN.USP", true},
    {"??100*.?SP", "HV120RPN.USP", false},
    {"??100*.?SP", "TR100RPN.SFP", false},
    {"??100*.?SP", "T100RPN.USP", false},
    {"*.??P", "X.USP", true},
    {"*.??P", "X.SFP", true},
    {"*.??P", "X.PFM", false},
    {"*.??P", "X.P", false},
    {"*.??P", "X", false},
    // A question mark matches one character, or nothing at the end of a part.
    {"TR100RP?.USP", "TR100RP.USP", true},
    {"TR100RP?.USP", "TR100RPN.USP", true},
    {"TR100RP?.USP", "TR100RPNX.USP", false},
    {"A?", "A", true},
    {"A??", "A", true},
    {"A?B", "AB", false},
    {"X.U??", "X.U", true},
    {"X.U??", "X.", false},
    {"X.?", "X", true},
    {"ABC", "ABC", true},
    {"ABC", "ABCD", false},
    {"ABCD", "ABC", false},
    {"ABC.DEF", "abc.def", true},
    // Host names with several dots: the extension follows the last one.
    {"*.GZ", "ARCHIVE.TAR.GZ", true},
    {"ARCHIVE.*", "ARCHIVE.TAR.GZ", false},
    {".", ".", true},
    {"..", "..", true},
    {".", "..", false},
    // Non-ASCII bytes are compared as they are.
    {"\x82T\xc9.*", "\x82T\xc9.X", true},
    {"\x82*", "\x90X", false},
};

TEST(WildcardMatch, DosRules) {
  for (const WildcardCase& c : kCases) {
    EXPECT_EQ(dos::wildcard_match(c.pattern, c.name), c.match)
        << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
  }
}

}  // namespace
