// Case-blind lookup of names in host folders: a folder looked up in often is listed once
// into a NameIndex, which the kernel's notices of changes in the folder (inotify) keep current,
// whoever makes the change: this program, a child program or any other process. A
// folder on a file system whose notices may miss changes (network and user-space file
// systems) is listed anew at every lookup.
#pragma once

#include <string>
#include <vector>

namespace dos {
namespace host {

// The entry of `folder` equal to `name` without case into `found`: `name` itself when the
// folder holds it so spelt, else the first in name order among several ("" when there is
// none). False when `folder` is no folder that
// can be read.
bool find_without_case(const std::string& folder, const std::string& name, std::string& found);

// True when `folder` has an index (under watch, or a listing kept) that does not hold
// `name` as it is spelt: a lookup of it then goes straight to find_without_case (which
// brings the index up to date first) instead of trying the exact name. False for a
// folder without an index.
bool index_lacks(const std::string& folder, const std::string& name);

// The names `folder` holds ("." and ".." left out), in name order, from its index when it
// has one; empty when it is no folder that can be read.
std::vector<std::string> indexed_folder_names(const std::string& folder);

// Forgets every folder's index; the next lookups list their folders again.
void forget_folder_indexes();

// From now on a folder whose listing cannot be kept (one changed just now) is watched
// from its first listing, not its second (see dos::index_folders_at_once).
void watch_folders_at_once();

// Lookup batches (see dos::LookupBatch): while one is open, a watched folder's index is
// brought up to date (its identity checked, the notices taken) at its first lookup in the
// batch only, and the layer's own changes go into it directly. Batches nest.
void begin_lookup_batch();
void end_lookup_batch();
// Every index is brought up to date again at its next lookup in the open batch (after a
// child program ran).
void renew_lookup_batch();
// The layer made (`added`) or took away the entry `host_path`: the index of its folder
// follows at once while a batch is open.
void note_folder_entry(const std::string& host_path, bool added);

// Folder listings made for lookups so far (test seam: shows when the index answered).
unsigned long folder_listings();

}  // namespace host
}  // namespace dos
