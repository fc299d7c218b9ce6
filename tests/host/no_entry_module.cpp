// A loadable library that exports a function, but not the effect's entry points.
extern "C" __attribute__((visibility("default"))) int NotAnEntryPoint() { return 42; }
