/*
 * Tests the registry of reset functions, which runs them from the highest level down and each one
 * once, using recorders that append to a shared string.
 */
#include "platform/rt/test_reset.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rt/heap.h"

namespace {

std::string g_order;

void LowReset() { g_order += "low "; }
void HighReset() { g_order += "high "; }

TEST(TestResetTest, HighestLevelFirstAndEachOnce) {
  rt::RegisterTestReset(rt::kDbLevel, &LowReset);
  rt::RegisterTestReset(rt::kServicesLevel, &HighReset);
  rt::RegisterTestReset(rt::kRunTimeLevel, &LowReset);  // already known: stays at its level
  g_order.clear();
  rt::ResetAllForTests();
  EXPECT_EQ(g_order, "high low ");
}

TEST(TestResetTest, ModulesRegisterThemselves) {
  rt::ResetAllForTests();
  const int64_t budget = rt::HeapBudget();
  // Nothing here registers a reset for the heap, so the budget comes back only if the module did
  // so itself.
  rt::SetHeapBudget(budget / 2);
  rt::ResetAllForTests();
  EXPECT_EQ(rt::HeapBudget(), budget);
}

}  // namespace
