// The display's system libraries keep a few blocks for the life of the process, which the leak
// checker would otherwise report at exit. Only those libraries are let off.

// The leak checker asks for this function by its reserved name.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libxcb\n";
}
