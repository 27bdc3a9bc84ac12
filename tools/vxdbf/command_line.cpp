#include "tools/vxdbf/command_line.h"

namespace vxdbf {

std::string ParseCommandLine(const std::vector<std::string>& args, std::size_t first, CommandLine& line) {
  bool optionsEnded = false;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || !arg.starts_with("--")) {
      line.positional.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--index") {
      if (i + 1 >= args.size()) return "--index needs a file";
      line.index = args[++i];
    } else if (arg.starts_with("--index=")) {
      line.index = arg.substr(8);
      if (line.index.empty()) return "--index needs a file";
    } else if (!line.Has(arg)) {
      line.flags.push_back(arg);
    }
  }
  return {};
}

}  // namespace vxdbf
