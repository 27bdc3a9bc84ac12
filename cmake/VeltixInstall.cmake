# What `cmake --install` puts into the prefix for programs built on Veltix: the libraries, the
# headers under include/veltix/, a CMake package (find_package(Veltix), Veltix::toolkit and
# Veltix::db) and a pkg-config file.
include(CMakePackageConfigHelpers)

# The libraries of every layer, by their short package names, from the top down (the order a
# static link needs). A program links Veltix::toolkit or Veltix::db, which bring what they need.
set(VX_INSTALLED_LIBRARIES services controls views gfx db base display graph bios dos rt)
# Shared, each finds the ones below it in its own folder, wherever the prefix is.
foreach(short ${VX_INSTALLED_LIBRARIES})
  set_target_properties(vx_${short} PROPERTIES EXPORT_NAME ${short} OUTPUT_NAME veltix_${short} INSTALL_RPATH "$ORIGIN")
endforeach()
set_target_properties(vx_platform PROPERTIES EXPORT_NAME platform)
set_target_properties(vx_toolkit PROPERTIES EXPORT_NAME toolkit)
list(TRANSFORM VX_INSTALLED_LIBRARIES PREPEND vx_ OUTPUT_VARIABLE vx_targets)

install(TARGETS ${vx_targets} vx_platform vx_toolkit EXPORT VeltixLibraries
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The window backend's module, which the host opens from lib/veltix/ (platform/display/sdl_module.h);
# programs never link it, so it is no part of the package's targets.
if(TARGET vx_sdl_backend)
  install(TARGETS vx_sdl_backend LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/veltix)
endif()
# A statically linked program holds the host layer itself, so nothing tells it where the package
# was installed but its own run path: the package's targets add lib/veltix/ to it, computed from
# where the package is found (the prefix given to `cmake --install --prefix` counts, not the
# configured one), and the host's module search ends with the loader's search by name.
set(VX_MODULE_RUN_PATH "")
if(NOT BUILD_SHARED_LIBS AND TARGET vx_sdl_backend)
  set(VX_MODULE_RUN_PATH "${CMAKE_INSTALL_LIBDIR}/veltix")
endif()
set(VX_USES_PNG ${VX_PNG})

# The headers include each other from the repository root ("views/view.h"). Installed they are
# reached as <veltix/views/view.h> with only include/ on the path, so their own includes are
# rewritten to that form on the way: a program's own views/ or db/ folder can never be taken
# for ours.
set(VX_HEADER_DIRS platform base gfx db views controls services)
set(VX_TESTING_HEADERS)
if(TARGET vx_testing)
  set(VX_TESTING_HEADERS tests/ui/screen_harness.h)
endif()
install(CODE "
  set(VX_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
  set(VX_STAGE_DIR \"${PROJECT_BINARY_DIR}/installed-headers\")
  set(VX_HEADER_DIRS \"${VX_HEADER_DIRS}\")
  set(VX_TESTING_HEADERS \"${VX_TESTING_HEADERS}\")
  set(VX_HEADER_DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_INCLUDEDIR}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/InstallHeaders.cmake\")")
install(FILES ${PROJECT_BINARY_DIR}/generated/veltix/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/veltix)

set(VX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Veltix)
install(EXPORT VeltixLibraries NAMESPACE Veltix:: DESTINATION ${VX_CMAKE_DIR})
# The screen harness is a component of its own (find_package(Veltix COMPONENTS testing)): only
# programs that ask for it need GoogleTest.
if(TARGET vx_testing)
  set_target_properties(vx_testing PROPERTIES EXPORT_NAME testing OUTPUT_NAME veltix_testing)
  install(TARGETS vx_testing EXPORT VeltixTesting ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(EXPORT VeltixTesting NAMESPACE Veltix:: DESTINATION ${VX_CMAKE_DIR})
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VeltixConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/VeltixConfig.cmake INSTALL_DESTINATION ${VX_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VeltixConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VeltixConfig.cmake ${PROJECT_BINARY_DIR}/VeltixConfigVersion.cmake
        DESTINATION ${VX_CMAKE_DIR})

# pkg-config: static libraries need libpng on the program's own link line, and the program shows
# the host layer inside it to the window module. SDL is the module's own business.
list(TRANSFORM VX_INSTALLED_LIBRARIES PREPEND -lveltix_ OUTPUT_VARIABLE vx_link_flags)
list(JOIN vx_link_flags " " VX_PC_LIBS)
set(VX_PC_REQUIRES "")
if(VX_PNG)
  if(BUILD_SHARED_LIBS)
    set(VX_PC_REQUIRES "Requires.private: libpng")
  else()
    set(VX_PC_REQUIRES "Requires: libpng")
  endif()
endif()
if(NOT BUILD_SHARED_LIBS AND TARGET vx_sdl_backend)
  string(APPEND VX_PC_LIBS " -Wl,--export-dynamic -Wl,-rpath,\${libdir}/veltix")
endif()
if(CMAKE_DL_LIBS)
  string(APPEND VX_PC_LIBS " -l${CMAKE_DL_LIBS}")
endif()
# The prefix is found from the file's own place, so the tree can be installed anywhere.
file(RELATIVE_PATH VX_PC_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
string(REGEX REPLACE "/$" "" VX_PC_PREFIX "${VX_PC_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/veltix.pc.in ${PROJECT_BINARY_DIR}/veltix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/veltix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
