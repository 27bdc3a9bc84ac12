#pragma once
// The program's own path, as the first item of its command line environment gave it on DOS
// ("C:\VELTIX\VXDEMO.EXE"). The program derives its directory from it (swap files, help files), so
// it is a DOS path on a mapped drive, configurable with VELTIX_PROGRAM.
#include <string>
#include <string_view>

namespace rt {

const std::string& ProgramPath();
void SetProgramPath(std::string_view dosPath);

}  // namespace rt
