// Listener lists: order, and changes made from inside a callback while the list is being called.
#include "platform/base/ListenerList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::tests {
namespace {

TEST(ListenerListTest, CallsInOrderAndForgetsRemovedCallbacks) {
  ListenerList<int> list;
  std::vector<std::string> heard;
  const int a = list.add([&](int v) { heard.push_back("a" + std::to_string(v)); });
  list.add([&](int v) { heard.push_back("b" + std::to_string(v)); });
  list.notify(1);
  list.remove(a);
  list.remove(a);   // twice: ignored
  list.remove(99);  // unknown: ignored
  list.notify(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(ListenerListTest, ChangesFromInsideACallbackTakeEffectAsDocumented) {
  ListenerList<> list;
  std::vector<std::string> heard;
  int self = 0, later = 0;
  // The first removes itself and the third, and adds a fourth: the second still runs, the third
  // does not, and the fourth first runs on the next notify.
  self = list.add([&] {
    heard.push_back("self");
    list.remove(self);
    list.remove(later);
    list.add([&] { heard.push_back("added"); });
  });
  list.add([&] { heard.push_back("second"); });
  later = list.add([&] { heard.push_back("later"); });
  list.notify();
  EXPECT_EQ(heard, (std::vector<std::string>{"self", "second"}));
  heard.clear();
  list.notify();
  EXPECT_EQ(heard, (std::vector<std::string>{"second", "added"}));
}

TEST(ListenerListTest, ANotifyFromInsideACallbackCallsTheOthersAndRemovalWaitsForBothToEnd) {
  ListenerList<int> list;
  std::vector<std::string> heard;
  int inner = 0;
  list.add([&](int depth) {
    heard.push_back("outer" + std::to_string(depth));
    if (depth == 0) list.notify(1);
  });
  inner = list.add([&](int depth) {
    heard.push_back("inner" + std::to_string(depth));
    list.remove(inner);
  });
  list.notify(0);
  // The nested notify removed "inner"; the outer one, still running, does not call it again.
  EXPECT_EQ(heard, (std::vector<std::string>{"outer0", "outer1", "inner1"}));
  heard.clear();
  list.notify(5);
  EXPECT_EQ(heard, (std::vector<std::string>{"outer5"}));
}

}  // namespace
}  // namespace platform::tests
