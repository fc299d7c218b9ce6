# Programs that run during the build, such as the PiPL generator, must run on the build
# machine. In a cross build, parquell_native_tool(<target>) builds <target> of this project in
# a second, native configuration of the project (<build>/native-tools) and stands an imported
# executable of the same name in for it, so that custom commands naming <target> run that one.
include(ExternalProject)

function(parquell_native_tool target)
  set(native_dir ${CMAKE_BINARY_DIR}/native-tools)
  file(RELATIVE_PATH subdir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(program ${native_dir}/${subdir}/${target})
  ExternalProject_Add(${target}_native
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${native_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DPARQUELL_BUILD_TESTS=OFF -DPARQUELL_BUILD_TOOLS=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${native_dir} --target ${target}
    # The native build tracks its own sources; asking it every time costs one no-op step.
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${program}
    INSTALL_COMMAND "")
  add_executable(${target} IMPORTED)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${program})
  add_dependencies(${target} ${target}_native)
endfunction()
