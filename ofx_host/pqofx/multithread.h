// The multithread suite's threads. The suite's calls carry no handle, so its settings are
// the process's: every host in it shares one pool.
#pragma once

namespace pqofx {

// The count that multiThreadNumCPUs reports and that multiThread runs at most at once;
// 0 restores the default, one per core.
void setMultiThreadCpus(unsigned count);

}  // namespace pqofx
