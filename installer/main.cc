// The entry of ZUL, the font installer.

#include <string>
#include <vector>

#include "dos/drives.h"
#include "dos/ending_signals.h"
#include "installer/zul_program.h"

int main(int argc, char** argv) {
  // ZUL changes directory only through the DOS layer and leaves the ending signals to it.
  dos::hold_working_directory();
  dos::hold_ending_signals();
  installer::run_zul(std::vector<std::string>(argv, argv + argc));
}
