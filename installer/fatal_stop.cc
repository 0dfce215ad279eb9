/*
 * Runs both clean-up calls before std::exit, so neither depends on exit handlers.
 */
#include "installer/fatal_stop.h"

#include <cstdlib>

#include "dos/console.h"
#include "installer/log_file.h"

namespace installer {

void fatal_stop(int status) {
  close_log_file();
  dos::con_flush();
  std::exit(status);
}

}  // namespace installer
