#include "installer/fatal_stop.h"

#include <cstdlib>

#include "dos/console.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "installer/log_file.h"

namespace installer {

void fatal_stop(int status) {
  // The run's working files in the making (the screen source, an FNT, a PFM) go with it.
  dos::delete_marked_files();
  close_log_file();
  dos::con_flush();
  std::exit(status);
}

void stop_on_refused_drive(const std::string& dos_dir) {
  if (dos::drive_refused(dos_dir)) fatal_stop(1);
}

}  // namespace installer
