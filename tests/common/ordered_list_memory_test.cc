// The list's answers when memory runs out: the message, the result, and the list and
// the item left as they were. The allocator of this test program fails on request.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "common/ordered_list.h"
#include "dos/console.h"

namespace {
// One-shot switch: the next operator new throws and clears it. Anything a test needs must be
// allocated before it is set, or that allocation takes the failure.
bool g_fail_next_allocation = false;
}

// The replacement pair below is malloc/free underneath; GCC cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (g_fail_next_allocation) {
    // Cleared before the throw, so allocations made while the error is handled and reported
    // succeed.
    g_fail_next_allocation = false;
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would look like exhaustion; asking for one byte avoids that.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

int never(const std::string&, const std::string&) { return 1; }

// Captures what the list prints on the console during one call.
class ConsoleCapture {
 public:
  ConsoleCapture() : file_(std::tmpfile()) { dos::set_console_sink(file_); }
  ~ConsoleCapture() {
    // The console lets go of the stream before it is closed, so it is not left with a dangling
    // FILE pointer.
    dos::set_console_sink(nullptr);
    std::fclose(file_);
  }
  // Reads back from the start of the temporary file; the flush and rewind are required between
  // writing and reading one stream.
  std::string text() {
    std::fflush(file_);
    std::rewind(file_);
    std::string out;
    for (int c; (c = std::fgetc(file_)) != EOF;) out += static_cast<char>(c);
    return out;
  }

 private:
  FILE* file_;
};

std::string contents(const common::List<std::string>& list) {
  std::string out;
  for (auto* node = list.head.get(); node; node = node->next.get()) out += *node->item;
  return out;
}

TEST(OrderedListMemory, ListNew) {
  ConsoleCapture console;
  g_fail_next_allocation = true;
  auto list = common::list_new<std::string>(never, nullptr);
  // Also reset here in case the call allocated nothing; otherwise the failure would strike the
  // test's own next allocation.
  g_fail_next_allocation = false;
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(console.text(), "Out of Memory: Can't allocate new list.\n");
}

TEST(OrderedListMemory, ListInsert) {
  auto list = common::list_new<std::string>(never, nullptr);
  ASSERT_EQ(common::list_insert(*list, std::make_unique<std::string>("a")), 1);
  auto item = std::make_unique<std::string>("b");
  ConsoleCapture console;
  g_fail_next_allocation = true;
  EXPECT_EQ(common::list_insert(*list, std::move(item)), -1);
  g_fail_next_allocation = false;
  EXPECT_EQ(console.text(), "Out of Memory:  Can't allocate list element in list_insert()\n");
  // std::move only casts, so the item survives if list_insert takes it by reference and moves from
  // it after the node exists. The caller therefore still owns it after -1.
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(*item, "b");
  EXPECT_EQ(contents(*list), "a");
  // The tail is a plain pointer to the last node, which in a one-item list is the node the head
  // owns.
  EXPECT_EQ(list->tail, list->head.get());
}

TEST(OrderedListMemory, InsNth) {
  auto list = common::list_new<std::string>(never, nullptr);
  ASSERT_EQ(common::list_insert(*list, std::make_unique<std::string>("a")), 1);
  ASSERT_EQ(common::list_insert(*list, std::make_unique<std::string>("c")), 1);
  auto item = std::make_unique<std::string>("b");
  ConsoleCapture console;
  g_fail_next_allocation = true;
  EXPECT_EQ(common::ins_nth(*list, std::move(item), 2), -1);
  g_fail_next_allocation = false;
  EXPECT_EQ(console.text(), "Out of Memory: Can't allocate list node in ins_nth()\n");
  ASSERT_NE(item, nullptr);
  // Walking the next pointers still reaches "c", so the failed insertion did not break the chain.
  EXPECT_EQ(contents(*list), "ac");
}

}  // namespace
