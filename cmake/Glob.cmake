# Sources are picked up by folder so new files need no build edit.
function(tme_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# One test program per folder of tests/, run through CTest.
function(tme_test_program name)
  cmake_parse_arguments(T "" "" "DIRS;LIBS" ${ARGN})
  tme_sources(srcs ${T_DIRS})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  # The test environment goes through env(1): gtest_discover_tests passes only the
  # first entry of a list-valued ENVIRONMENT property on.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR /usr/bin/env ${TME_TEST_ENV})
  # A hung test fails on its own instead of stalling the whole run; the longest
  # take about five minutes on a busy machine. The label picks one program's
  # tests (ctest -L).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 900 LABELS ${name})
endfunction()
