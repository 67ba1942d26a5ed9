// The display's system libraries keep a few blocks for the life of the process, which the leak
// checker would otherwise report at exit. Only those libraries are let off.

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libxcb\n";
}
