// Who the effect is, as the host learns it from the registration call, global setup, the About
// text and the PiPL resource. Everything is defined here once, the version taken from the
// project's, and read by all four.
#pragma once

#include "ae_effect.h"
#include "parquell_version.h"

inline constexpr char kEffectName[] = "KX Parquell";
inline constexpr char kEffectMatchName[] = "KX Parquell";
// The host's localisable category key; shown as "Stylize".
inline constexpr char kEffectCategory[] =
    "$$$/MediaCore/FiltersAndEffects/Category/Stylize=Stylize";
inline constexpr char kEntryPointName[] = "MainEntry";
inline constexpr char kSupportUrl[] = "https://www.orvane-effects.com/support/parquell";

// 'eFKT', an After Effects effect, as the 32-bit value of the four-character code.
constexpr A_long kEffectKind = 0x65464B54;

// The host API version the effect is written against.
constexpr A_long kApiVersionMajor = 13;
constexpr A_long kApiVersionMinor = 28;

// The registration call and the PiPL resource carry different reserved values.
constexpr A_long kRegistrationReservedInfo = 8;
constexpr A_long kPiplReservedInfo = 0;

// The project's version, in the host's version record: major 0-127, minor and bug-fix 0-15.
constexpr A_long kMajorVersion = kProjectVersionMajor;
constexpr A_long kMinorVersion = kProjectVersionMinor;
constexpr A_long kBugVersion = kProjectVersionPatch;
static_assert(kMajorVersion >= 0 && kMajorVersion < 128 && kMinorVersion >= 0 &&
                  kMinorVersion < 16 && kBugVersion >= 0 && kBugVersion < 16,
              "the project's version does not fit the host's version record");
constexpr A_long kStageVersion = PF_Stage_RELEASE;
constexpr A_long kBuildVersion = 0;
constexpr A_u_long kEffectVersion =
    PF_VERSION(kMajorVersion, kMinorVersion, kBugVersion, kStageVersion, kBuildVersion);
static_assert(PF_VERSION(1, 10, 0, PF_Stage_RELEASE, 0) == 0x000D0600,
              "the host's packing of a version");

constexpr PF_OutFlags kOutFlags =
    PF_OutFlag_I_EXPAND_BUFFER | PF_OutFlag_DEEP_COLOR_AWARE | PF_OutFlag_SEND_UPDATE_PARAMS_UI;
constexpr PF_OutFlags2 kOutFlags2 = PF_OutFlag2_SUPPORTS_SMART_RENDER |
                                    PF_OutFlag2_FLOAT_COLOR_AWARE |
                                    PF_OutFlag2_SUPPORTS_THREADED_RENDERING;
static_assert(kOutFlags == 0x06000200 && kOutFlags2 == 0x08001400);

// The About text: family line, "name, vMAJOR.MINOR  (platform)", then the description followed
// by whatever the host's message held on arrival. "\r" is the host's line break.
inline constexpr char kAboutFormat[] = "%s\r%s, v%d.%d  (%s)\r%s%s";
inline constexpr char kProductFamily[] = "Orvane Effects HD 1.9.1";
inline constexpr char kPlatformName[] = "Win x64";
inline constexpr char kEffectDescription[] =
    "Copyright (c) 2026 Orvane Effects. All rights reserved.\r"
    "\r"
    "Expand layer size with tiled edges.";
