// The ordered list: a singly linked list with positions counted from 1, a remembered
// cursor, and two caller hooks: `match` decides whether an item matches a search key,
// `release` takes an item whose node goes away. Used for win.ini held one line per item.
#pragma once

#include <functional>
#include <memory>
#include <new>
#include <utility>

#include "dos/console.h"

namespace common {

// One node: the caller's item and the following node.
template <typename T>
struct ListNode {
  std::unique_ptr<T> item;
  std::unique_ptr<ListNode> next;
};

// The list header. `head` owns the chain; `tail` and `cursor` only point into it.
// match(item, key) gives 0 when the item matches the key, nonzero otherwise.
// release(item) is handed every item whose node is deleted or whose list is destroyed;
// without a release hook the item is simply destroyed.
template <typename T, typename Key = T>
struct List {
  using MatchFn = std::function<int(const T& item, const Key& key)>;
  using ReleaseFn = std::function<void(std::unique_ptr<T> item)>;

  std::unique_ptr<ListNode<T>> head;
  ListNode<T>* tail = nullptr;
  ListNode<T>* cursor = nullptr;
  // A node whose position is known (nullptr: none): walks to it or beyond start there,
  // so that going through the list position by position costs one step a position.
  ListNode<T>* known = nullptr;
  int known_position = 0;
  MatchFn match;
  ReleaseFn release;

  List() = default;
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  // Releases every item from the head on, without deep recursion.
  ~List() { clear(); }

  // Deletes every node, handing each item to `release` in list order.
  void clear() {
    cursor = nullptr;
    tail = nullptr;
    known = nullptr;
    std::unique_ptr<ListNode<T>> node = std::move(head);
    while (node) {
      std::unique_ptr<ListNode<T>> next = std::move(node->next);
      release_item(std::move(node->item));
      node = std::move(next);
    }
  }

  void release_item(std::unique_ptr<T> item) {
    if (release) release(std::move(item));
  }
};

namespace list_detail {
template <typename T>
std::unique_ptr<ListNode<T>> new_node() {
  try {
    return std::make_unique<ListNode<T>>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Node n (n >= 1), or nullptr past the end, reached from the known node when it lies at
// or before n, else from the head; the node reached becomes the known one.
template <typename T, typename Key>
ListNode<T>* node_at(List<T, Key>& list, int n) {
  ListNode<T>* node = list.head.get();
  int position = 1;
  if (list.known && list.known_position <= n) {
    node = list.known;
    position = list.known_position;
  }
  while (node && position < n) {
    node = node->next.get();
    ++position;
  }
  if (node) {
    list.known = node;
    list.known_position = position;
  }
  return node;
}
}  // namespace list_detail

// Takes every node out of the list, which is left empty; the caller owns the chain.
template <typename T, typename Key>
std::unique_ptr<ListNode<T>> list_take_nodes(List<T, Key>& list) {
  list.tail = nullptr;
  list.cursor = nullptr;
  list.known = nullptr;
  return std::move(list.head);
}

// A new empty list with the two hooks; nullptr after "Out of Memory: Can't allocate new
// list.\n" when memory is short.
template <typename T, typename Key = T>
std::unique_ptr<List<T, Key>> list_new(typename List<T, Key>::MatchFn match,
                                       typename List<T, Key>::ReleaseFn release) {
  std::unique_ptr<List<T, Key>> list;
  try {
    list = std::make_unique<List<T, Key>>();
    list->match = std::move(match);
    list->release = std::move(release);
  } catch (const std::bad_alloc&) {
    dos::con_printf("Out of Memory: Can't allocate new list.\n");
    return nullptr;
  }
  return list;
}

// Appends the item after the tail. 1; -1 after an "Out of Memory:" message, when the
// item stays with the caller. The item is taken only on success.
template <typename T, typename Key>
int list_insert(List<T, Key>& list, std::unique_ptr<T>&& item) {
  std::unique_ptr<ListNode<T>> node = list_detail::new_node<T>();
  if (!node) {
    dos::con_printf("Out of Memory:  Can't allocate list element in list_insert()\n");
    return -1;
  }
  node->item = std::move(item);
  ListNode<T>* raw = node.get();
  if (!list.head) {
    list.head = std::move(node);
  } else {
    list.tail->next = std::move(node);
  }
  list.tail = raw;
  return 1;
}

// Inserts the item so that it takes position n (n >= 2); positions 1 and 2 both insert
// right after the first node, so nothing can be put in front of the head this way.
// 1; 0 when the list is too short (item stays with the caller); -1 after an "Out of
// Memory:" message. Moves the cursor.
template <typename T, typename Key>
int ins_nth(List<T, Key>& list, std::unique_ptr<T>&& item, int n) {
  std::unique_ptr<ListNode<T>> node = list_detail::new_node<T>();
  if (!node) {
    dos::con_printf("Out of Memory: Can't allocate list node in ins_nth()\n");
    return -1;
  }
  // The node before position n (the head for n <= 2); later positions move up by one.
  list.cursor = list_detail::node_at(list, n > 2 ? n - 1 : 1);
  if (!list.cursor) return 0;
  node->item = std::move(item);
  node->next = std::move(list.cursor->next);
  ListNode<T>* raw = node.get();
  list.cursor->next = std::move(node);
  if (list.tail == list.cursor) list.tail = raw;
  return 1;
}

// Item of the first node, or nullptr; the cursor goes to the head.
template <typename T, typename Key>
T* list_first(List<T, Key>& list) {
  list.cursor = list.head.get();
  return list.cursor ? list.cursor->item.get() : nullptr;
}

// Item of the node after the cursor, or nullptr; the cursor steps on (it stays empty
// once the walk has passed the tail).
template <typename T, typename Key>
T* list_next(List<T, Key>& list) {
  if (!list.cursor) return nullptr;
  list.cursor = list.cursor->next.get();
  return list.cursor ? list.cursor->item.get() : nullptr;
}

// Item of node n, or nullptr past the end; positions below 1 give the first item. The
// cursor goes to node n.
template <typename T, typename Key>
T* get_nth(List<T, Key>& list, int n) {
  list.cursor = list_detail::node_at(list, n > 1 ? n : 1);
  return list.cursor ? list.cursor->item.get() : nullptr;
}

// Position of the first node whose item matches the key; -1 when none (always without
// a match hook). The cursor stays where it was.
template <typename T, typename Key>
int list_find(const List<T, Key>& list, const Key& key) {
  if (!list.match) return -1;
  int position = 1;
  for (const ListNode<T>* node = list.head.get(); node; node = node->next.get(), ++position) {
    if (list.match(*node->item, key) == 0) return position;
  }
  return -1;
}

// Position of the first matching node after node n (n >= 0; 0 searches the whole
// list); -1 when none. The cursor goes to node n + 1.
template <typename T, typename Key>
int list_find_from(List<T, Key>& list, const Key& key, int n) {
  if (n < 0) n = 0;
  list.cursor = list_detail::node_at(list, n + 1);
  if (!list.match) return -1;
  int position = n + 1;
  for (ListNode<T>* node = list.cursor; node; node = node->next.get(), ++position) {
    if (list.match(*node->item, key) == 0) {
      list.known = node;
      list.known_position = position;
      return position;
    }
  }
  return -1;
}

// Deletes node n, handing its item to `release`. 1; -1 when there is no node n (also
// for n below 1: a position computed one too low never deletes the head). The cursor is
// left on the node before the deleted one (none for the head), never on the freed node.
template <typename T, typename Key>
int del_nth(List<T, Key>& list, int n) {
  list.cursor = list.head.get();
  if (n < 1) return -1;
  ListNode<T>* before = nullptr;
  if (n > 1) {
    before = list_detail::node_at(list, n - 1);
    list.cursor = before ? before->next.get() : nullptr;
  }
  if (!list.cursor) return -1;
  // Positions from n on move down by one: only a node before n stays known.
  if (list.known_position >= n) list.known = nullptr;
  ListNode<T>* doomed = list.cursor;
  std::unique_ptr<ListNode<T>> taken;
  if (!before) {
    // The head.
    taken = std::move(list.head);
    list.head = std::move(taken->next);
    if (list.tail == doomed) list.tail = nullptr;
  } else {
    taken = std::move(before->next);
    before->next = std::move(taken->next);
    if (list.tail == doomed) list.tail = before;
  }
  // The cursor must not point at the freed node.
  list.cursor = before;
  list.release_item(std::move(taken->item));
  return 1;
}

// Destroys the list, handing every item to `release` from the head on.
template <typename T, typename Key>
void list_free(std::unique_ptr<List<T, Key>> list) {
  if (list) list->clear();
}

}  // namespace common
