# The strict set: more warnings and Qt's string-safety switches, for the folders that keep them.
#
#   lumatrel_enable_strict(target...)  applies the set to the targets (privately: dependants that
#                                      have not opted in are not affected by what they include)
#   set(LUMATREL_STRICT ON)            in a folder's CMakeLists.txt: every library and test that
#                                      lumatrel_add_library / lumatrel_add_test make there, and in
#                                      its sub-folders, gets the set
#   set(LUMATREL_STRICT_STRINGS ON)    with it: Qt's string-safety switches as well, for folders
#                                      whose texts already cross only through named conversions
#
# With -DLUMATREL_WARNINGS_AS_ERRORS=ON (CI does this) the set's warnings fail the build.

option(LUMATREL_WARNINGS_AS_ERRORS "Fail the build on a warning in the folders that keep the strict set" OFF)

set(LUMATREL_STRICT_WARNINGS
  -Wshadow=compatible-local
  -Wnon-virtual-dtor
  -Wold-style-cast
  -Woverloaded-virtual
  -Wformat=2
  -Wnull-dereference
  -Wimplicit-fallthrough
  -Wlogical-op)

# Texts cross between 8-bit and QString only through a named conversion (fromUtf8, toLatin1...),
# and every loop is a range-for.
set(LUMATREL_STRICT_DEFINITIONS
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_FOREACH)

function(lumatrel_enable_strict)
  foreach(target ${ARGN})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${LUMATREL_STRICT_WARNINGS}>)
    if(LUMATREL_STRICT_STRINGS)
      target_compile_definitions(${target} PRIVATE ${LUMATREL_STRICT_DEFINITIONS})
    endif()
    if(LUMATREL_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endforeach()
endfunction()

# Code that runs as root: stack canaries, and checked string and memory calls where the compiler
# knows the sizes. _FORTIFY_SOURCE needs optimisation and gets in a sanitizer's way, so Debug and
# sanitizer builds go without it.
#
#   lumatrel_enable_hardening(target...)
function(lumatrel_enable_hardening)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -fstack-protector-strong)
    if(NOT LUMATREL_SANITIZE)
      target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    endif()
  endforeach()
endfunction()
