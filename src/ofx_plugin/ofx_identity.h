// Who the plug-in is, as OpenFX hosts learn it: the identifier that projects store, the
// version, and the names shown. The same effect as the After Effects module, which carries the
// same name, category and version (the tests hold the two to each other).
#pragma once

#include "parquell_version.h"

// The effect's reverse domain name, from the maker's web address, and its own name.
inline constexpr char kOfxPluginIdentifier[] = "com.orvane-effects.parquell";
inline constexpr char kOfxPluginLabel[] = "KX Parquell";
inline constexpr char kOfxPluginGrouping[] = "Stylize";
inline constexpr char kOfxPluginDescription[] = "Expand layer size with tiled edges.";

// The project's version.
inline constexpr unsigned int kOfxPluginVersionMajor = kProjectVersionMajor;
inline constexpr unsigned int kOfxPluginVersionMinor = kProjectVersionMinor;
