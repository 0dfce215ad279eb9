// The installer's usage text, byte for byte, as the tests expect it.
#pragma once

namespace testing_support {

// Gives tests a single string, joined by the compiler from adjacent literals, to compare with what
// the installer prints. There is no logic: each literal is one output line and carries its own \n,
// so a line added without one would run into the next. Blanks count too, such as the one before
// the first \n after "options:", and each doubled backslash stands for one printed backslash, so
// "/wc:\\windows" prints as /wc:\windows.
inline constexpr const char* kZulUsage =
    "Usage:  ZUL [font names] [/w /f /k /a /l /s /rh /rv /p /zm /zx /n /xs]\n"
    "Glyphora! command line options: \n"
    "  Default values are the values set in ZUL.PRO.\n"
    "  /w    sets the Windows directory. ( e.g. /wc:\\windows )\n"
    "  /f    specifies the Font directory. ( e.g. /f\\SFDIR )\n"
    "  /k    specifies kerning mode as x. (/kA = AUTO, /kO = OFF, /kN = Named)\n"
    "  /a    specifies the action. (/aI = install, /aX = Remove, /aR = ReInstall)\n"
    "  /l    landscape on or off.  (/l+ = ON, /l- = OFF)\n"
    "  /s    specifies whether to make screen fonts (/s+ = Yes, /s- = No)\n"
    "  /rh   sets the horizontal resolution of the display. (e.g. /rh96)\n"
    "  /rv   sets the vertical resolution of the display. (e.g. /rv72)\n"
    "  /p    sets the printer type. (/p+ LaserJet+, /p2 Series II, /pp PostScript)\n"
    "  /zm   sets the minimum font point size to make screen fonts for.\n"
    "        (e.g.  zm6  says to make screen fonts for point sizes 6 and above)\n"
    "  /zx   sets the maximum font point size to make corresponding screen fonts.\n"
    "        (e.g. zx72 will make screen fonts for point sizes 72 and below)\n"
    "  /n    turns the mouse OFF.\n"
    "  /xs   save the intermediate screen font files.\n";

}  // namespace testing_support
