// The window tests start SDL's video, which connects to the session bus through libdbus; libdbus
// keeps a connection buffer for the life of the process, and LeakSanitizer would report it at exit.
// It is not ours to free, so this test program tells LeakSanitizer to let it be.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
