# One test program per Test*.cpp file of a folder, registered with CTest.
#
#   lumatrel_add_test_folder(LIBS lib... [LABELS label...])
#
# Each program links GoogleTest, Qt's test helpers and the shared test main, which runs the
# tests inside a QCoreApplication (QT_QPA_PLATFORM=offscreen is set for every test).
# Extra sources for one program: a folder may call lumatrel_add_test() itself instead.

function(lumatrel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} lumatrel_test_main GTest::gmock GTest::gtest Qt5::Test Qt5::Core)
  add_test(NAME ${name} COMMAND ${name})
  # Data files beside a test are found from its folder: __FILE__ is relative under a compiler cache.
  target_compile_definitions(${name} PRIVATE LUMATREL_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
  # Labels: "root" for the tests that take the network namespaces (they skip when not root),
  # "unit" for the rest unless a label is given ("ctest -L unit" is the fast loop).
  set(labels ${ARG_LABELS})
  if("netns" IN_LIST ARG_RESOURCE_LOCK)
    list(APPEND labels root)
  endif()
  if(NOT labels)
    set(labels unit)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}")
  if(ARG_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
  if(LUMATREL_STRICT)
    lumatrel_enable_strict(${name})
  endif()
endfunction()

function(lumatrel_add_test_folder)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/Test*.cpp")
  foreach(source ${test_sources})
    get_filename_component(name ${source} NAME_WE)
    lumatrel_add_test(${name} SOURCES ${source} LIBS ${ARG_LIBS} LABELS ${ARG_LABELS})
  endforeach()
endfunction()

# Adds every direct sub-folder that has a CMakeLists.txt, so helpers and areas stay independent.
function(lumatrel_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/*")
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
