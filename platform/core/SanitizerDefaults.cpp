// Built into every program of the sanitized build only (see the top-level CMakeLists.txt).
//
// The sanitizer runtime of GCC up to 13 (and LLVM up to 16) watches __tls_get_addr to learn where
// each thread's dynamic TLS blocks are. When a block's address lies 16 bytes into a page it takes
// the block for one of an old glibc (before 2.25) and reads its range from the two words before
// it: on today's glibc those are another allocation's bytes. The leak check at exit then scans
// that made-up range and its tracer dies with SIGSEGV. Whether a block lands there depends on
// every allocation made before it: a Qt image plugin loads a library with 8 bytes of TLS while a
// report is drawn, so any change of code, arguments or environment can move it onto such an
// address. Since glibc 2.25 the blocks are ordinary heap allocations, reachable from the thread's
// DTV, so the leak check loses nothing when the runtime stops watching that call. A value given in
// ASAN_OPTIONS still wins over this default.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options() {
    return "intercept_tls_get_addr=0";
}
