/*
 * Forks a child with its standard output and error on two pipes, runs the body there, and gathers
 * both texts and the exit code in the parent.
 */
#include "tests/ui/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace ui_test {
namespace {

std::string ReadAll(int fd) {
  std::string text;
  char buffer[512];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

}  // namespace

ChildResult RunInChild(const std::function<void()>& body) {
  ChildResult result;
  int out[2], err[2];
  if (::pipe(out) != 0) return result;
  if (::pipe(err) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return result;
  }
  // Text still buffered at the fork would be copied into the child and written twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    body();
    std::fflush(nullptr);
    // Skips the exit handlers and static destructors inherited from the parent, hence the flush by
    // hand above.
    std::_Exit(kReturnedNormally);
  }
  ::close(out[1]);
  ::close(err[1]);
  if (pid > 0) {
    // Small outputs only: the child's standard error is read after its standard output ends.
    result.output = ReadAll(out[0]);
    result.errors = ReadAll(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal keeps the -1.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  }
  ::close(out[0]);
  ::close(err[0]);
  return result;
}

}  // namespace ui_test
