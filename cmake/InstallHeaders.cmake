# Run by `cmake --install`: copies the public headers to include/veltix/, with their includes of
# each other rewritten from "views/view.h" to "veltix/views/view.h". Expects VX_SOURCE_DIR,
# VX_STAGE_DIR, VX_HEADER_DIRS and VX_HEADER_DESTINATION; VX_TESTING_HEADERS, when set, names the
# screen harness's headers (tests/ui/...), which go to include/veltix/testing/.
list(JOIN VX_HEADER_DIRS "|" dir_pattern)

function(stage_header header installed_name)
  file(READ ${VX_SOURCE_DIR}/${header} text)
  string(REGEX REPLACE "#include \"(${dir_pattern})/" "#include \"veltix/\\1/" text "${text}")
  string(REPLACE "#include \"tests/ui/" "#include \"veltix/testing/" text "${text}")
  file(WRITE ${VX_STAGE_DIR}/veltix/${installed_name} "${text}")
endfunction()

file(REMOVE_RECURSE ${VX_STAGE_DIR})
foreach(dir ${VX_HEADER_DIRS})
  file(GLOB_RECURSE headers RELATIVE ${VX_SOURCE_DIR} ${VX_SOURCE_DIR}/${dir}/*.h)
  foreach(header ${headers})
    stage_header(${header} ${header})
  endforeach()
endforeach()
foreach(header ${VX_TESTING_HEADERS})
  string(REGEX REPLACE "^tests/ui/" "testing/" installed_name ${header})
  stage_header(${header} ${installed_name})
endforeach()
file(INSTALL ${VX_STAGE_DIR}/veltix DESTINATION ${VX_HEADER_DESTINATION})
