// The OpenFX plug-in's OpenCL render of the main frame on the machine's OpenCL device (PoCL
// here, which runs on the CPU's cores): the kernel enqueued on a queue of ours and waited for,
// the source and output already on the device, as a host that keeps frames there has them.
#pragma once

namespace pqbench {

void registerOpenClCases();

// Lets go of the device and the plug-in's programs: before the process exits, by which time
// the OpenCL implementation may have torn itself down.
void releaseOpenClCases();

}  // namespace pqbench
