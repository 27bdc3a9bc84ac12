# Run by `cmake --install`: copies the public headers to include/veltix/, with their includes of
# each other rewritten from "views/view.h" to "veltix/views/view.h". Expects VX_SOURCE_DIR,
# VX_STAGE_DIR, VX_HEADER_DIRS and VX_HEADER_DESTINATION.
list(JOIN VX_HEADER_DIRS "|" dir_pattern)
file(REMOVE_RECURSE ${VX_STAGE_DIR})
foreach(dir ${VX_HEADER_DIRS})
  file(GLOB_RECURSE headers RELATIVE ${VX_SOURCE_DIR} ${VX_SOURCE_DIR}/${dir}/*.h)
  foreach(header ${headers})
    file(READ ${VX_SOURCE_DIR}/${header} text)
    string(REGEX REPLACE "#include \"(${dir_pattern})/" "#include \"veltix/\\1/" text "${text}")
    file(WRITE ${VX_STAGE_DIR}/veltix/${header} "${text}")
  endforeach()
endforeach()
file(INSTALL ${VX_STAGE_DIR}/veltix DESTINATION ${VX_HEADER_DESTINATION})
