// The address sanitizer holds freed memory back (its quarantine) to catch uses after free. Its
// default, 256 MB, is half the 500 MB a fuzz run may use on its own, so the limit would measure the
// sanitizer rather than the game; 64 MB still holds the most recent frees.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=64";
}
