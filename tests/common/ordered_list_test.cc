/*
 * Checks the ordered list of common/ordered_list.h: insertion and deletion by position, reading,
 * searching, the walking cursor and the release of items. Positions count from 1, and the cursor
 * is state shared by get_nth, list_next, del_nth and list_find_from, so several tests call one of
 * them and then look at what list_next gives. Most tests build a Fixture, whose release hook
 * records the items given up and whose contents() checks the links and the tail. The last test
 * mixes the operations and compares the list with a plain vector after each step.
 */
#include "common/ordered_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using common::List;

// Items are texts; the key matches an item that begins with it, an empty key matches
// nothing (as the win.ini document's line search does).
int starts_with(const std::string& item, const std::string& key) {
  // Without this test an empty key would match every item, since comparing zero characters gives
  // equality.
  if (key.empty()) return 1;
  // The comparator's convention is 0 for a match. Being a prefix test, "SoftFont1" also matches
  // "SoftFont12=b", which the Find cases rely on.
  return item.compare(0, key.size(), key) == 0 ? 0 : 1;
}

// A list of strings filled in the given order, with a record of what its release hook received.
// The hook captures this, so a Fixture has to stay where it was built.
struct Fixture {
  // Declared before list so that it is destroyed after it: the list's destruction still calls the
  // hook, which appends here.
  std::vector<std::string> released;
  std::unique_ptr<List<std::string>> list;

  explicit Fixture(const std::vector<std::string>& items) {
    list = common::list_new<std::string>(starts_with, [this](std::unique_ptr<std::string> item) {
      released.push_back(*item);
    });
    for (const auto& text : items) {
      auto item = std::make_unique<std::string>(text);
      // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot
      // be used in a constructor.
      EXPECT_EQ(common::list_insert(*list, std::move(item)), 1);
    }
  }

  // The items from head to tail, joined with ','; also checks that tail is the last node.
  std::string contents() {
    std::string out;
    const common::ListNode<std::string>* last = nullptr;
    for (auto* node = list->head.get(); node; node = node->next.get()) {
      if (!out.empty()) out += ',';
      out += *node->item;
      last = node;
    }
    // For an empty list last is still null, so the tail has to be null as well.
    EXPECT_EQ(list->tail, last) << "tail is not the last node";
    return out;
  }
};

std::unique_ptr<std::string> text(const char* s) { return std::make_unique<std::string>(s); }

struct InsCase {
  std::vector<std::string> items;
  int position;
  int result;
  std::string after;
};

// Positions 2 to size + 1 put the item at that position; anything lower is treated as 2, so the
// head is not displaced. An empty list has no head to insert after, and each position fails there.
TEST(OrderedList, InsNthPositions) {
  const InsCase cases[] = {
      {{"a", "b", "c"}, 1, 1, "a,X,b,c"},   // position 1 goes after the head
      {{"a", "b", "c"}, 2, 1, "a,X,b,c"},
      {{"a", "b", "c"}, 0, 1, "a,X,b,c"},
      {{"a", "b", "c"}, -4, 1, "a,X,b,c"},
      {{"a", "b", "c"}, INT_MIN, 1, "a,X,b,c"},
      {{"a", "b", "c"}, 3, 1, "a,b,X,c"},
      {{"a", "b", "c"}, 4, 1, "a,b,c,X"},   // one past the end appends
      {{"a", "b", "c"}, 5, 0, "a,b,c"},     // too short: nothing added
      {{"a", "b", "c"}, 99, 0, "a,b,c"},
      {{"a", "b", "c"}, INT_MAX, 0, "a,b,c"},
      {{"a"}, 2, 1, "a,X"},
      {{"a"}, 3, 0, "a"},
      {{}, 0, 0, ""},
      {{}, 1, 0, ""},
      {{}, 2, 0, ""},
      {{}, 3, 0, ""},
  };
  for (const auto& c : cases) {
    Fixture f(c.items);
    auto item = text("X");
    // std::move is only a cast here, so item may be read afterwards: ins_nth empties it when it
    // takes the item and leaves it alone when it fails.
    EXPECT_EQ(common::ins_nth(*f.list, std::move(item), c.position), c.result)
        << "position " << c.position << " on " << c.items.size() << " items";
    EXPECT_EQ(f.contents(), c.after) << "position " << c.position;
    // On failure the item stays with the caller.
    EXPECT_EQ(item != nullptr, c.result == 0) << "position " << c.position;
  }
}

// Inserting at position 4 of three items has to move the tail to "d"; with the tail left on "c",
// the following append would not land after "d".
TEST(OrderedList, InsNthAtEndBecomesTail) {
  Fixture f({"a", "b", "c"});
  ASSERT_EQ(common::ins_nth(*f.list, text("d"), 4), 1);
  ASSERT_EQ(common::list_insert(*f.list, text("e")), 1);
  EXPECT_EQ(f.contents(), "a,b,c,d,e");
}

// Removing the last remaining node must clear both head and tail, or the next insert would link to
// a node that is gone.
TEST(OrderedList, DeleteOnlyNodeThenInsertStartsFresh) {
  Fixture f({"a"});
  EXPECT_EQ(common::del_nth(*f.list, 1), 1);
  EXPECT_EQ(f.list->head, nullptr);
  EXPECT_EQ(f.list->tail, nullptr);
  EXPECT_EQ(f.released, std::vector<std::string>{"a"});
  ASSERT_EQ(common::list_insert(*f.list, text("b")), 1);
  EXPECT_EQ(f.contents(), "b");
  // list_first hands out a pointer to the item the node owns, not to a copy.
  EXPECT_EQ(common::list_first(*f.list), f.list->head->item.get());
}

// One deletion: the starting items, the position, the expected return value, the items left, and
// the items the release hook should have received.
struct DelCase {
  std::vector<std::string> items;
  int position;
  int result;
  std::string after;
  std::vector<std::string> released;
};

// Unlike ins_nth, del_nth does not adjust low positions: 0 and negatives fail with -1, just as
// positions past the end do.
TEST(OrderedList, DelNth) {
  const DelCase cases[] = {
      {{"a", "b", "c"}, 1, 1, "b,c", {"a"}},
      {{"a", "b", "c"}, 2, 1, "a,c", {"b"}},
      {{"a", "b", "c"}, 3, 1, "a,b", {"c"}},   // the one before becomes tail
      {{"a", "b", "c"}, 4, -1, "a,b,c", {}},   // one past the end
      {{"a", "b", "c"}, 9, -1, "a,b,c", {}},
      {{"a", "b", "c"}, 0, -1, "a,b,c", {}},   // there is no node 0
      {{"a", "b", "c"}, -1, -1, "a,b,c", {}},
      {{"a", "b", "c"}, INT_MIN, -1, "a,b,c", {}},
      {{"a", "b", "c"}, INT_MAX, -1, "a,b,c", {}},
      {{}, 1, -1, "", {}},
  };
  for (const auto& c : cases) {
    Fixture f(c.items);
    EXPECT_EQ(common::del_nth(*f.list, c.position), c.result) << "position " << c.position;
    EXPECT_EQ(f.contents(), c.after) << "position " << c.position;
    // Read while the Fixture is still alive, so it holds only what del_nth released and none of
    // the items released when the list is destroyed.
    EXPECT_EQ(f.released, c.released) << "position " << c.position;
  }
}

// Deleting "c" must move the tail back to "b", because the append that follows depends on it.
TEST(OrderedList, DeletingLastThenAppending) {
  Fixture f({"a", "b", "c"});
  ASSERT_EQ(common::del_nth(*f.list, 3), 1);
  ASSERT_EQ(common::list_insert(*f.list, text("d")), 1);
  EXPECT_EQ(f.contents(), "a,b,d");
}

// Positions below 1 give the first item, while those past the end give null. In an empty list even
// position 1 gives null.
TEST(OrderedList, GetNth) {
  Fixture f({"a", "b", "c"});
  const struct {
    int position;
    const char* item;  // nullptr: none
  } cases[] = {{1, "a"}, {2, "b"}, {3, "c"}, {4, nullptr}, {50, nullptr}, {0, "a"}, {-7, "a"},
                 {INT_MIN, "a"}, {INT_MAX, nullptr}};
  for (const auto& c : cases) {
    std::string* got = common::get_nth(*f.list, c.position);
    if (c.item) {
      ASSERT_NE(got, nullptr) << "position " << c.position;
      EXPECT_EQ(*got, c.item) << "position " << c.position;
    } else {
      EXPECT_EQ(got, nullptr) << "position " << c.position;
    }
  }
  Fixture empty({});
  EXPECT_EQ(common::get_nth(*empty.list, 1), nullptr);
}

// list_first puts the cursor on the head and each list_next moves it one node on, returning null
// at the end, which stops the loop.
TEST(OrderedList, WalkWithFirstAndNext) {
  Fixture f({"a", "b", "c"});
  std::string seen;
  for (std::string* item = common::list_first(*f.list); item; item = common::list_next(*f.list)) {
    seen += *item;
  }
  EXPECT_EQ(seen, "abc");
  // Past the end the walk stays ended.
  EXPECT_EQ(common::list_next(*f.list), nullptr);
  EXPECT_EQ(common::list_next(*f.list), nullptr);
  Fixture empty({});
  EXPECT_EQ(common::list_first(*empty.list), nullptr);
  EXPECT_EQ(common::list_next(*empty.list), nullptr);
}

// get_nth leaves the cursor on the node it read, so after position 2 the next item is the third.
TEST(OrderedList, GetNthMovesCursorForNext) {
  Fixture f({"a", "b", "c"});
  common::get_nth(*f.list, 2);
  std::string* next = common::list_next(*f.list);
  // ASSERT stops the test here, before the line below would dereference a null pointer.
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(*next, "c");
}

// Deleting node 2 leaves the cursor on the node before it, "a", so list_next gives "c" and the
// walk skips nothing. Deleting the head leaves no earlier node to fall back on, so the walk ends
// although "c" is still in the list.
TEST(OrderedList, NextAfterDeleteContinuesWithTheFollowingItem) {
  Fixture f({"a", "b", "c"});
  ASSERT_EQ(common::del_nth(*f.list, 2), 1);
  std::string* next = common::list_next(*f.list);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(*next, "c");
  ASSERT_EQ(common::del_nth(*f.list, 1), 1);
  // The head went: the cursor is empty, the walk has ended.
  EXPECT_EQ(common::list_next(*f.list), nullptr);
}

// Results are positions from 1, or -1 for no match. list_find_from starts after the given
// position: for "SoftFont1", from 2 finds item 3, from 3 finds item 5, and from 5 finds nothing.
TEST(OrderedList, Find) {
  Fixture f({"[fonts]", "SoftFont1=a", "SoftFont12=b", "x", "SoftFont1=c"});
  // Marks the rows that call list_find, so no row can use -100 as a real starting position; the
  // negative start is tested with -3.
  constexpr int kWhole = -100;  // list_find instead of list_find_from
  const struct {
    const char* key;
    int from;
    int result;
  } cases[] = {
      {"SoftFont1", kWhole, 2}, {"SoftFont1", 0, 2},  {"SoftFont1", 1, 2},
      {"SoftFont1", 2, 3},      {"SoftFont1", 3, 5},  {"SoftFont1", 5, -1},
      {"SoftFont1", 6, -1},     {"SoftFont1", 40, -1}, {"SoftFont12", kWhole, 3},
      {"[fonts]", kWhole, 1},   {"[fonts]", 0, 1},    {"[fonts]", 1, -1},
      {"nothing", kWhole, -1},  {"nothing", 0, -1},   {"", kWhole, -1},
      {"", 0, -1},              {"x", -3, 4},  // a negative start searches everything
  };
  for (const auto& c : cases) {
    const std::string key = c.key;
    int got = c.from == kWhole ? common::list_find(*f.list, key)
                               : common::list_find_from(*f.list, key, c.from);
    EXPECT_EQ(got, c.result) << "key '" << c.key << "' from " << c.from;
  }
  Fixture empty({});
  EXPECT_EQ(common::list_find(*empty.list, std::string("a")), -1);
  EXPECT_EQ(common::list_find_from(*empty.list, std::string("a"), 0), -1);
  EXPECT_EQ(common::list_find_from(*empty.list, std::string("a"), 2), -1);
}

// Passing each match back as the start resumes just after it, so the loop advances and ends: 1, 3,
// 4, then -1.
TEST(OrderedList, LoopOverAllMatches) {
  Fixture f({"k1", "z", "k2", "k3", "z"});
  std::vector<int> positions;
  for (int p = common::list_find(*f.list, std::string("k")); p != -1;
       p = common::list_find_from(*f.list, std::string("k"), p)) {
    positions.push_back(p);
  }
  EXPECT_EQ(positions, (std::vector<int>{1, 3, 4}));
}

// The search reaches node 3, yet list_next still continues from "a", where list_first left the
// cursor.
TEST(OrderedList, FindDoesNotMoveCursor) {
  Fixture f({"a", "b", "c"});
  common::list_first(*f.list);
  EXPECT_EQ(common::list_find(*f.list, std::string("c")), 3);
  std::string* next = common::list_next(*f.list);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(*next, "b");
}

// In contrast to list_find, list_find_from moves the cursor to the node after its start, and it
// stays there even when nothing matches. Here the start is 1, so list_next gives the third item.
TEST(OrderedList, FindFromMovesCursorPastN) {
  Fixture f({"a", "b", "c", "d"});
  common::list_find_from(*f.list, std::string("zz"), 1);  // cursor on node 2
  std::string* next = common::list_next(*f.list);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(*next, "c");
}

TEST(OrderedList, FreeReleasesEveryItemInOrder) {
  std::vector<std::string> released;
  auto list = common::list_new<std::string>(
      starts_with, [&](std::unique_ptr<std::string> item) { released.push_back(*item); });
  ASSERT_NE(list, nullptr);
  for (const char* s : {"a", "b", "c"}) ASSERT_EQ(common::list_insert(*list, text(s)), 1);
  common::list_free(std::move(list));
  EXPECT_EQ(released, (std::vector<std::string>{"a", "b", "c"}));
}

// The inner scope destroys the list without list_free, and the check comes after it; released is
// declared outside so that it outlives the hook that fills it.
TEST(OrderedList, DestroyingTheListReleasesItsItems) {
  std::vector<std::string> released;
  {
    auto list = common::list_new<std::string>(
        starts_with, [&](std::unique_ptr<std::string> item) { released.push_back(*item); });
    ASSERT_EQ(common::list_insert(*list, text("a")), 1);
    ASSERT_EQ(common::list_insert(*list, text("b")), 1);
  }
  EXPECT_EQ(released, (std::vector<std::string>{"a", "b"}));
}

// Each node owns the next one, so plain nested destruction would go one call deeper per node and
// could exhaust the stack at 200000 nodes.
TEST(OrderedList, LongListIsFreedWithoutDeepRecursion) {
  std::size_t released = 0;
  auto list = common::list_new<int>([](const int& a, const int& b) { return a == b ? 0 : 1; },
                                    [&](std::unique_ptr<int>) { ++released; });
  for (int i = 0; i < 200000; ++i) ASSERT_EQ(common::list_insert(*list, std::make_unique<int>(i)), 1);
  // Values start at 0 and positions at 1, so value 199999 sits at position 200000.
  EXPECT_EQ(common::list_find(*list, 199999), 200000);
  common::list_free(std::move(list));
  EXPECT_EQ(released, 200000u);
}

// With a null hook the list must destroy the item itself. The only shared_ptr is moved into the
// list, so the weak_ptr expires exactly when the item is destroyed.
TEST(OrderedList, ItemsWithoutReleaseHookAreDestroyed) {
  auto shared = std::make_shared<int>(7);
  std::weak_ptr<int> watch = shared;
  auto list = common::list_new<std::shared_ptr<int>>(
      [](const std::shared_ptr<int>&, const std::shared_ptr<int>&) { return 1; }, nullptr);
  ASSERT_EQ(common::list_insert(*list, std::make_unique<std::shared_ptr<int>>(std::move(shared))), 1);
  EXPECT_FALSE(watch.expired());
  ASSERT_EQ(common::del_nth(*list, 1), 1);
  EXPECT_TRUE(watch.expired());
}

}  // namespace

namespace {

// Positions stay right however reads, searches, inserts and deletes follow one another:
// every item read agrees with a plain vector changed the same way.
TEST(OrderedListPositions, MixedReadsAndChangesAgreeWithAVector) {
  Fixture f({"a0", "b1", "a2", "b3", "a4", "b5", "a6", "b7"});
  std::vector<std::string> expected = {"a0", "b1", "a2", "b3", "a4", "b5", "a6", "b7"};
  // Steps run in order on one list, so each position refers to the list as the earlier steps left
  // it. Reads and searches stand between the changes so that the cursor is in varied places when a
  // change comes.
  struct Step {
    char op;  // g: get_nth, f: list_find_from "a", i: ins_nth, d: del_nth
    int n;
  } steps[] = {{'g', 6}, {'i', 3}, {'g', 5}, {'g', 2}, {'d', 4}, {'g', 4}, {'f', 2}, {'g', 7},
               {'d', 1}, {'g', 7}, {'g', 1}, {'g', 3}, {'i', 2}, {'g', 2}, {'f', 0}, {'d', 8}, {'g', 7},
               {'g', 8}, {'f', 5}, {'d', 5}, {'g', 5}, {'i', 7}, {'g', 7}, {'g', 6}, {'g', 9}};
  int added = 0;
  for (const Step& s : steps) {
    const std::string label = std::string(1, s.op) + std::to_string(s.n);
    if (s.op == 'g') {
      const std::string* item = common::get_nth(*f.list, s.n);
      // The steps read no position below 1, where get_nth would give the head instead of null. The
      // final read, 9 of 7 items, covers the null case.
      const bool inside = s.n >= 1 && s.n <= static_cast<int>(expected.size());
      ASSERT_EQ(item != nullptr, inside) << label;
      if (inside) {
        EXPECT_EQ(*item, expected[s.n - 1]) << label;
      }
    } else if (s.op == 'f') {
      int want = -1;
      // Looks for the first "a" item after position n, as list_find_from does. Inserted items
      // start with "new", so they shift positions without adding matches.
      for (int p = s.n + 1; p <= static_cast<int>(expected.size()) && want < 0; ++p)
        if (expected[p - 1][0] == 'a') want = p;
      EXPECT_EQ(common::list_find_from(*f.list, std::string("a"), s.n), want) << label;
    } else if (s.op == 'i') {
      const std::string text = "new" + std::to_string(added++);
      ASSERT_EQ(common::ins_nth(*f.list, std::make_unique<std::string>(text), s.n), 1) << label;
      // Mirrors the placing rule of ins_nth: position 3 becomes index 2, and 2 or less becomes
      // index 1, just after the head.
      expected.insert(expected.begin() + (s.n > 2 ? s.n - 1 : 1), text);
    } else {
      ASSERT_EQ(common::del_nth(*f.list, s.n), 1) << label;
      expected.erase(expected.begin() + (s.n - 1));
    }
    std::string joined;
    for (const std::string& e : expected) joined += (joined.empty() ? "" : ",") + e;
    // contents() follows the node links directly and leaves the cursor alone, so checking after
    // every step does not disturb what the next step starts from.
    EXPECT_EQ(f.contents(), joined) << label;
  }
}

}  // namespace
