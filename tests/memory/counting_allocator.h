// Counts the allocations that a loaded module makes itself. This test binary replaces the
// global operator new; a module that links the C++ runtime dynamically resolves to it too.
// An allocation belongs to the module when, walking up from the caller of operator new past
// the C and C++ runtimes, the first code reached is the module's; our host's allocations
// (made by code of this executable, even inside a callback the module called) do not count.
#pragma once

namespace memtest {

// Starts counting for the module that holds `codeInModule` (e.g. its MainEntry).
void watchModule(const void* codeInModule);
void stopWatching();

// The module's allocations since watchModule, on every thread.
long moduleAllocations();

}  // namespace memtest
