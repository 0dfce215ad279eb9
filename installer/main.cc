// The entry of ZUL, the font installer.

#include <string>
#include <vector>

#include "installer/zul_program.h"

int main(int argc, char** argv) {
  installer::run_zul(std::vector<std::string>(argv, argv + argc));
}
