/*
 * Holds one process-wide device pointer, null until SetDevice stores one; ownership stays outside.
 */
#include "platform/graph/device.h"

namespace graph {
namespace {

Device*& Installed() {
  static Device* device = nullptr;
  return device;
}

}  // namespace

void SetDevice(Device* device) { Installed() = device; }

Device* CurrentDevice() { return Installed(); }

}  // namespace graph
