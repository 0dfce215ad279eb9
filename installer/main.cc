// The entry of ZUL, the font installer.

#include <string>
#include <vector>

#include "dos/drives.h"
#include "dos/ending_signals.h"
#include "dos/files.h"
#include "installer/zul_program.h"

int main(int argc, char** argv) {
  // ZUL changes directory only through the DOS layer, leaves the ending signals to it, and
  // looks up names in the same few folders throughout.
  dos::hold_working_directory();
  dos::hold_ending_signals();
  dos::index_folders_at_once();
  installer::run_zul(std::vector<std::string>(argv, argv + argc));
}
