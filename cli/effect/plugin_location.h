// Where the tool finds the effect when no --module names it: beside the tool, as a build tree
// holds them, else where the package installs them under the tool's own prefix
// (<prefix>/bin/parquell, <prefix>/lib/parquell/Parquell.so and
// <prefix>/OFX/Plugins/Parquell.ofx.bundle), so that an installed tool needs no option.
#pragma once

#include <filesystem>

namespace cli {

// The After Effects module; the path beside the tool when neither place holds it.
std::filesystem::path defaultModulePath();

// The OpenFX bundle; the path beside the tool when neither place holds it.
std::filesystem::path defaultBundlePath();

}  // namespace cli
