# The same bytes from every build of a commit, wherever its tree lies and whenever it is built:
# in the release builds, which the packages hold, file names in the binaries (assertion texts,
# debug information) are written relative to the tree, and a Windows module carries no link
# time stamp. Other builds keep whole paths, for debuggers.
# The build tree often lies inside the source tree; the later, longer map wins for its files.
add_compile_options(
  $<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>
  $<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>)
if(WIN32)
  add_link_options(LINKER:--no-insert-timestamp)
endif()
