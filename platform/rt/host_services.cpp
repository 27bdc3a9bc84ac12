#include "platform/rt/host_services.h"

#include <cstdio>
#include <cstdlib>

#include "platform/rt/clock.h"

namespace rt {
namespace {

HostServices& DefaultServices() {
  // Never destroyed: exit procedures still wait and read the clock through it.
  static HostServices& services = *new HostServices;
  return services;
}

HostServices* g_installed = nullptr;
void (*g_beforeWait)() = nullptr;

}  // namespace

void HostServices::Delay(int64_t ms) { host::Clock::Sleep(ms); }

uint16_t HostServices::ReadKeyWord() {
  // Waiting here would hang for ever: nothing can ever put a key into a buffer that does not exist.
  std::fputs("veltix: a key was requested, but no keyboard is installed (host::Start not called)\n",
             stderr);
  std::exit(3);
}

HostServices& Host() { return g_installed ? *g_installed : DefaultServices(); }

void SetHostServices(HostServices* services) { g_installed = services; }

void SetBeforeWait(void (*hook)()) { g_beforeWait = hook; }

bool WaitsAreReported() { return g_installed != nullptr; }

void BeforeWait() {
  if (g_beforeWait != nullptr) g_beforeWait();
}

}  // namespace rt
