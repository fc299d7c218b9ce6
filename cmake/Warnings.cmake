# Warnings are errors for the project's own code; third-party headers come in as SYSTEM.
add_library(parquell_warnings INTERFACE)
target_compile_options(parquell_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
  -Wdouble-promotion -Wformat=2 -Werror
  # Host records and tables are filled with designated initialisers that name what matters;
  # the language zeroes the rest, the host's reserved space, which GCC would warn about.
  -Wno-missing-field-initializers)
