// Under the address sanitizer the engine's own library reports a sized-delete mismatch, and it
// and the font and device libraries leave allocations behind at exit; none of it is this
// program's code. It is set aside here so that the sanitizer build still checks everything else.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore.so\nleak:libudev.so\nleak:libfontconfig.so\n";
}
#endif
