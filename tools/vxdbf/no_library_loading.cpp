// The statically linked vxdbf loads no shared library. SQLite's archive still calls the C
// library's loader for extensions, which export never enables; the static C library's loader
// would need that library's own build at run time, and the linker warns of it. So the link
// turns SQLite's calls (--wrap) to these, each giving the failure SQLite reports as such.
namespace {

char noLoading[] = "this vxdbf is linked statically and loads no shared library";
bool loadingAsked = false;

}  // namespace

extern "C" {

void* __wrap_dlopen(const char*, int) {
  loadingAsked = true;
  return nullptr;
}

void* __wrap_dlsym(void*, const char*) {
  loadingAsked = true;
  return nullptr;
}

int __wrap_dlclose(void*) { return 0; }

// The failure's text once after each failed call, as the loader gives it.
char* __wrap_dlerror() {
  if (!loadingAsked) return nullptr;
  loadingAsked = false;
  return noLoading;
}

}  // extern "C"
