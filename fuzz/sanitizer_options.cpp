// Sanitizer defaults for every fuzz target.
//
// AddressSanitizer holds freed memory back (256 MB by default) to catch late
// uses; with buffers of tens of kilobytes per input that means every input
// touches fresh pages, and page faults then cost more than the code under
// test. A smaller quarantine still catches a use right after a free and makes
// the targets several times faster.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=16";
}
