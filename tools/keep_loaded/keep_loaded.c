// Preloaded into the tests of the sanitizer build (scripts/test-sanitizers): dlclose does
// nothing, so every shared library stays mapped until the process ends. SDL unloads D-Bus,
// EGL and the Mesa driver when it quits; memory those libraries never freed would then be
// reported as leaks from "<unknown module>", which no suppression can tell from Baize's own.
// Kept loaded, the leak checker names the library and .ci/lsan.supp can match it (and what
// the libraries still point at from their static data is no longer reported at all).
int dlclose(void* handle) {
  (void)handle;
  return 0;
}
