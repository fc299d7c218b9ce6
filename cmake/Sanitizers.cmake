# PARQUELL_SANITIZE: empty, "address;undefined" or "thread". Applies to every target of the
# build so that the module, our host and the tests are all instrumented together.
set(PARQUELL_SANITIZE "" CACHE STRING "Sanitizers to build with (address, undefined, thread)")
if(PARQUELL_SANITIZE)
  list(JOIN PARQUELL_SANITIZE "," _sanitizers)
  add_compile_options(-fsanitize=${_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all -g)
  add_link_options(-fsanitize=${_sanitizers})
endif()
