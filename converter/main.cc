// KORMAT: converts an HP LaserJet bitmap soft font into a PostScript Type 3 font program
// and, on request, an AFM file.
#include <string>
#include <vector>

#include "converter/kormat.h"
#include "dos/console.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int status = kormat::run_kormat(args);
  dos::con_flush();
  return status;
}
