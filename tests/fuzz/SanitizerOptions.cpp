// The address sanitizer keeps freed memory aside to catch late uses; by default it keeps 256 MB,
// which alone is half of the 500 MB a fuzz run may use and hides what the game itself holds.
// 64 MB still holds many runs of the largest input's frees.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=64";
}
