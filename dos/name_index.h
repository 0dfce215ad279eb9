// Names of one folder by their spelling without case: once a folder's names are in, the
// entry a name means without regard to case is found in constant time. The index knows
// nothing of where the names come from: host folders and disk images fill it alike.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace dos {

// The entries of one folder, grouped by their spelling in lower case (ASCII letters only,
// as DOS compares names); each group in name order, so its first spelling is the one a
// case-blind lookup finds.
struct NameIndex {
  std::unordered_map<std::string, std::vector<std::string>> groups;
};

// The name with ASCII letters in lower case; other bytes as they are.
std::string fold_name(const std::string& name);

// Puts in an entry (nothing changes when it is there already).
void index_add(NameIndex& index, const std::string& name);
// Takes out an entry (nothing changes when it is not there).
void index_remove(NameIndex& index, const std::string& name);
// The entry equal to `name` without case, the first in name order among several; ""
// when there is none.
std::string index_find(const NameIndex& index, const std::string& name);
// Number of entries.
size_t index_size(const NameIndex& index);

}  // namespace dos
