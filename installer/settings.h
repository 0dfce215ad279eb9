// The run's settings under the installer's names: the record and its choices live in
// common/ (run_settings.h, run_choices.h), so that the setup menu and the Windows
// configuration below the installer share them.
#pragma once

#include "common/run_settings.h"

namespace installer {

using common::kActionInstall;
using common::kActionReinstall;
using common::kActionRemove;
using common::kDirectoryMax;
using common::kKernAuto;
using common::kKernNamed;
using common::kKernOff;
using common::kPrinterLaserJetPlus;
using common::kPrinterPostScript;
using common::kPrinterSeriesII;
using common::Settings;
using common::store_directory;

}  // namespace installer
