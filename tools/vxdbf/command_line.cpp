/*
 * Sorts the arguments in one pass into positional ones, flags and options with values, a table
 * deciding which options take a value. An option absent from that table becomes a flag as typed,
 * so unknown ones are not reported here.
 */
#include "tools/vxdbf/command_line.h"

namespace vxdbf {

namespace {

// The options that take a value, and what the value is called in the message when it is missing.
struct ValueOption {
  const char* name;
  const char* value;
  const char* shortName = nullptr;  // a one-letter form taking its value as the next argument
};

constexpr ValueOption kValueOptions[] = {
    {"--index", "a file"},
    {"--date-format", "a format name"},
    {"--encoding", "a code page"},
    {"--fields", "field names"},
    {"--format", "csv, tsv, json or ndjson"},
    {"--dialect", "postgresql or sqlite"},
    {"--where", "NAME=VALUE"},
    {"--output", "a file (- for standard output)", "-o"},
};

const ValueOption* ValueOptionOf(const std::string& arg) {
  for (const ValueOption& option : kValueOptions) {
    const std::string name = option.name;
    // The "=" keeps a longer option that merely begins with this name from matching. The short
    // form matches only alone: "-ofile" is positional.
    if (arg == name || arg.starts_with(name + "=") || (option.shortName && arg == option.shortName))
      return &option;
  }
  return nullptr;
}

}  // namespace

std::string ParseCommandLine(const std::vector<std::string>& args, std::size_t first,
                             CommandLine& line) {
  bool optionsEnded = false;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const ValueOption* option = optionsEnded ? nullptr : ValueOptionOf(arg);
    // A single dash makes no flag, so "-" stays positional; "-o" passes through its table entry.
    if (optionsEnded || (!arg.starts_with("--") && !option)) {
      line.positional.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (option) {
      const std::string name = option->name;
      std::string value;
      if (arg == name || (option->shortName && arg == option->shortName)) {
        if (i + 1 >= args.size()) return name + " needs " + option->value;
        // Taken unexamined, so the value may itself begin with "--"; the increment keeps the loop
        // from sorting it again.
        value = args[++i];
      } else {
        // Cuts at the first "=" only: "--where=A=B" gives "A=B".
        value = arg.substr(name.size() + 1);
      }
      if (value.empty()) return name + " needs " + option->value;
      line.values[name] = value;
      line.given.emplace_back(name, value);
    } else if (!line.Has(arg)) {
      line.flags.push_back(arg);
    }
  }
  return {};
}

}  // namespace vxdbf
