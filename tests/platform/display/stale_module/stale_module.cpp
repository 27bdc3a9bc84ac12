// A window module left over from another Veltix: it answers with an interface number no program
// of this build accepts, and creates nothing.
#include <cstdint>

namespace display {
class Backend;
}

extern "C" {
int32_t veltix_sdl_module_version(void) { return 0x00090001; }
display::Backend* veltix_sdl_backend_create(int) { return nullptr; }
}
