// The choices a run is made with, shared by the installer, its setup menu and the
// Windows configuration: the action, the kern mode, the printer type, and the longest
// directory text the settings hold.
#pragma once

#include <cstddef>
#include <cstdint>

namespace common {

// Longest directory text that `font_dir` and `windows_dir` hold.
constexpr std::size_t kDirectoryMax = 75;

// Values of Settings::action.
constexpr int16_t kActionInstall = 0;
constexpr int16_t kActionRemove = 1;
constexpr int16_t kActionReinstall = 2;

// Values of Settings::kern_mode.
constexpr int16_t kKernOff = 0;
constexpr int16_t kKernNamed = 1;
constexpr int16_t kKernAuto = 2;

// Values of Settings::printer_type.
constexpr int16_t kPrinterLaserJetPlus = 0;
constexpr int16_t kPrinterSeriesII = 1;
constexpr int16_t kPrinterPostScript = 2;

}  // namespace common
