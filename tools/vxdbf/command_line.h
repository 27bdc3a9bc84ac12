#pragma once
// vxdbf's command line after the command word: options may stand anywhere among the other
// arguments, as users of command-line tools expect; "--" ends the options, so an argument that
// begins with "--" can still be given.
#include <algorithm>
#include <string>
#include <vector>

namespace vxdbf {

struct CommandLine {
  std::vector<std::string> positional;
  std::vector<std::string> flags;  // options without a value, as typed ("--raw")
  std::string index;               // the value of --index FILE (or --index=FILE)

  bool Has(const std::string& flag) const { return std::find(flags.begin(), flags.end(), flag) != flags.end(); }
};

// Sorts args[first..] into line; the problem for the user, or empty.
std::string ParseCommandLine(const std::vector<std::string>& args, std::size_t first, CommandLine& line);

}  // namespace vxdbf
