# The screen harness (tests/ui/screen_harness.h) as a library of its own, Veltix::testing: the
# toolkit's tests use it, and so can a program's own screen tests, from this tree or installed
# (include/veltix/testing/). It sits on GoogleTest and is left out where GoogleTest is not found.
# Static even in a shared build: GoogleTest is a static library, and one copy of it in a shared
# harness and another in each test program would both destroy its globals at the end.
if(NOT TARGET GTest::gtest)
  find_package(GTest QUIET)
endif()
if(TARGET GTest::gtest)
  vx_library(vx_testing STATIC
             SOURCES ${PROJECT_SOURCE_DIR}/tests/ui/screen_harness.cpp ${PROJECT_SOURCE_DIR}/tests/ui/host_session.cpp
             DEPS vx_platform GTest::gtest)
  add_library(Veltix::testing ALIAS vx_testing)
  # In the build tree the harness is reached as <veltix/testing/...> too, as once installed.
  set(testing_include ${PROJECT_BINARY_DIR}/testing-include)
  file(MAKE_DIRECTORY ${testing_include}/veltix)
  if(NOT EXISTS ${testing_include}/veltix/testing)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/tests/ui ${testing_include}/veltix/testing SYMBOLIC)
  endif()
  target_include_directories(vx_testing PUBLIC $<BUILD_INTERFACE:${testing_include}>)
else()
  message(STATUS "Veltix: GoogleTest not found, so no screen harness (Veltix::testing)")
endif()
