# The build against the host's own SDK (preset windows-sdk). PARQUELL_AE_SDK_DIR names the SDK's
# folder, the one that holds Headers/ and Util/; our layer's headers then include the SDK's in
# place of our own declarations, and the module compiles the SDK's suite handler from there.
# Left undefined (every other build), the module is built on our own declarations alone.
if(NOT DEFINED PARQUELL_AE_SDK_DIR)
  return()
endif()
set(PARQUELL_AE_SDK_DIR "${PARQUELL_AE_SDK_DIR}" CACHE PATH
  "The host SDK's folder, holding Headers/ and Util/; the module is built on its headers")

if(PARQUELL_AE_SDK_DIR STREQUAL "")
  message(FATAL_ERROR "PARQUELL_AE_SDK_DIR is empty: set AE_SDK_DIR to the host SDK's folder, "
    "the one that holds Headers/ and Util/")
endif()
if(NOT IS_DIRECTORY "${PARQUELL_AE_SDK_DIR}")
  message(FATAL_ERROR "PARQUELL_AE_SDK_DIR ${PARQUELL_AE_SDK_DIR} is no folder: set AE_SDK_DIR to "
    "the host SDK's folder, the one that holds Headers/ and Util/")
endif()
if(NOT WIN32)
  message(FATAL_ERROR "The host's SDK builds only the Windows module (preset windows-sdk): its "
    "configuration header refuses other systems")
endif()

# What the module's build reads from the SDK; an older or partial copy fails here, by name.
foreach(file
    Headers/AEConfig.h Headers/AE_Effect.h Headers/AE_EffectCB.h Headers/AE_EffectCBSuites.h
    Headers/AE_EffectPixelFormat.h Headers/AE_EffectSuites.h Headers/AE_Macros.h
    Headers/AE_PluginData.h Headers/SP/SPBasic.h Util/AEGP_SuiteHandler.h
    Util/AEGP_SuiteHandler.cpp)
  if(NOT EXISTS "${PARQUELL_AE_SDK_DIR}/${file}")
    message(FATAL_ERROR "The host SDK's folder ${PARQUELL_AE_SDK_DIR} has no ${file}")
  endif()
endforeach()
