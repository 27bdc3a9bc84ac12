/*
 * Keeps one hook for the whole program; RunKeepingHook passes it the point, or does nothing while
 * none is set.
 */
#include "tools/vxdbf/keeping_hooks.h"

#include <utility>

namespace vxdbf {

namespace {

std::function<void(KeepingPoint)>& Hook() {
  static std::function<void(KeepingPoint)> hook;
  return hook;
}

}  // namespace

void SetKeepingHook(std::function<void(KeepingPoint)> hook) { Hook() = std::move(hook); }

void RunKeepingHook(KeepingPoint point) {
  if (Hook()) Hook()(point);
}

}  // namespace vxdbf
