// The window module's entry points, the only names the host looks up in it.
#include "platform/display/sdl/sdl_backend.h"
#include "platform/display/sdl_module.h"

extern "C" {

int32_t veltix_sdl_module_version(void) { return display::kSdlModuleVersion; }

display::Backend* veltix_sdl_backend_create(int scale) { return new display::SdlBackend(scale); }
}
