#pragma once
// Code that ends the program (run-time errors, Halt, the exit chain) runs in a child process, so
// the test can look at how it ended and what it wrote.
#include <functional>
#include <string>

namespace ui_test {

struct ChildResult {
  int exitCode = -1;   // -1 when the child did not exit normally
  std::string output;  // what it wrote to standard output
  std::string errors;  // and to standard error
};

// A body that returns ends the child with this code.
inline constexpr int kReturnedNormally = 99;

// Runs body in a child process and reports how that process ended.
ChildResult RunInChild(const std::function<void()>& body);

}  // namespace ui_test
