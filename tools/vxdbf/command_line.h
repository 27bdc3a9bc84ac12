#pragma once
// vxdbf's command line after the command word: options may stand anywhere among the other
// arguments, as users of command-line tools expect; "--" ends the options, so an argument that
// begins with "--" can still be given.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vxdbf {

struct CommandLine {
  std::vector<std::string> positional;
  std::vector<std::string> flags;  // options without a value, as typed ("--raw")
  std::map<std::string, std::string>
      values;  // options with one ("--index" -> "PEOPLE.NDX"), the last given
  std::vector<std::pair<std::string, std::string>>
      given;  // every option with a value, repeats included

  bool Has(const std::string& flag) const {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
  }
  // The value of an option, empty when it was not given.
  std::string Value(const std::string& option) const {
    const auto found = values.find(option);
    return found == values.end() ? std::string() : found->second;
  }
  // Every value of an option that may be given more than once, in the order typed.
  std::vector<std::string> Values(const std::string& option) const {
    std::vector<std::string> all;
    for (const auto& [name, value] : given) {
      if (name == option) all.push_back(value);
    }
    return all;
  }
};

// Sorts args[first..] into line; the problem for the user, or empty.
std::string ParseCommandLine(const std::vector<std::string>& args, std::size_t first,
                             CommandLine& line);

}  // namespace vxdbf
