/*
 * Sorts folder entries into groups keyed by their folded name, so adding, removing and finding
 * each fold the name first and then touch just one sorted vector.
 */
#include "dos/name_index.h"

#include <algorithm>

namespace dos {

std::string fold_name(const std::string& name) {
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

void index_add(NameIndex& index, const std::string& name) {
  std::vector<std::string>& group = index.groups[fold_name(name)];
  // Equal without case, the spellings are in name order when in byte order.
  auto at = std::lower_bound(group.begin(), group.end(), name);
  if (at == group.end() || *at != name) group.insert(at, name);
}

void index_remove(NameIndex& index, const std::string& name) {
  auto found = index.groups.find(fold_name(name));
  if (found == index.groups.end()) return;
  std::vector<std::string>& group = found->second;
  auto at = std::lower_bound(group.begin(), group.end(), name);
  if (at != group.end() && *at == name) group.erase(at);
  // An emptied group has to go, because index_find calls front() on the group it finds, which is
  // undefined for an empty vector.
  if (group.empty()) index.groups.erase(found);
}

std::string index_find(const NameIndex& index, const std::string& name) {
  auto found = index.groups.find(fold_name(name));
  // With "README" and "ReadMe" held, "readme" gives "README", as 'E' sorts before 'e'.
  return found == index.groups.end() ? std::string() : found->second.front();
}

size_t index_size(const NameIndex& index) {
  size_t n = 0;
  // Spellings count separately: "A.TXT" and "a.txt" share a group but add 2.
  for (const auto& group : index.groups) n += group.second.size();
  return n;
}

}  // namespace dos
