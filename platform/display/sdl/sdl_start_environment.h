#pragma once
// What the window's libraries read from the environment as they start, where a desktop leaves it
// unset and their default costs every launch: set for the window's start alone, then put back.
#include <string>
#include <vector>

namespace display {

class StartEnvironment {
 public:
  StartEnvironment();
  ~StartEnvironment();
  StartEnvironment(const StartEnvironment&) = delete;
  StartEnvironment& operator=(const StartEnvironment&) = delete;

 private:
  void SetUnset(const char* name, const std::string& value);
  std::vector<std::string> set_;  // the names set here, to be unset again
};

}  // namespace display
