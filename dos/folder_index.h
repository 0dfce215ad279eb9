// Case-blind lookup of names in host folders: a folder looked up in often is listed once
// into a NameIndex, which the kernel's notices of changes in the folder (inotify) keep current,
// whoever makes the change: this program, a child program or any other process. A
// folder on a file system whose notices may miss changes (network and user-space file
// systems) is listed anew at every lookup.
#pragma once

#include <string>

namespace dos {
namespace host {

// The entry of `folder` equal to `name` without case, the first in name order among
// several, into `found` ("" when there is none). False when `folder` is no folder that
// can be read.
bool find_without_case(const std::string& folder, const std::string& name, std::string& found);

// Forgets every folder's index; the next lookups list their folders again.
void forget_folder_indexes();

// Folder listings made for lookups so far (test seam: shows when the index answered).
unsigned long folder_listings();

}  // namespace host
}  // namespace dos
