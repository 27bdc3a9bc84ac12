/*
 * Words vxdbf's messages, with host file names in place of DOS paths, and ends the command on an
 * error. Fail and the exit procedure for run-time errors both remove the files registered through
 * RemoveOnFailure and write to one message stream. The registered files, the stream and the
 * DOS-to-host names are shared by the whole process, so a file that is to stay must be withdrawn
 * with KeepAfterFailure before a later failure.
 */
#include "tools/vxdbf/tool_error.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <system_error>

#include "db/error_text.h"
#include "platform/dos/dos.h"
#include "platform/rt/program_end.h"

namespace vxdbf {

namespace {

std::FILE*& MessageStream() {
  static std::FILE* stream = stderr;
  return stream;
}

using FailureEndProc = void (*)();
FailureEndProc& FailureEnd() {
  static FailureEndProc end = nullptr;
  return end;
}

std::vector<std::filesystem::path>& FilesToRemove() {
  static std::vector<std::filesystem::path> files;
  return files;
}

void RemoveUnfinishedFiles() {
  std::error_code ignored;
  for (const std::filesystem::path& file : FilesToRemove()) std::filesystem::remove(file, ignored);
  // Emptied so that a second call on the way out finds nothing to remove.
  FilesToRemove().clear();
}

}  // namespace

void RemoveOnFailure(const std::filesystem::path& file) { FilesToRemove().push_back(file); }

void KeepAfterFailure(const std::filesystem::path& file) { std::erase(FilesToRemove(), file); }

std::string InWords(const std::string& text) {
  const std::string engineText = HostNamesIn(text);
  constexpr std::string_view kPrefix = "DOS error ";
  if (!engineText.starts_with(kPrefix)) return engineText;
  // atoi stops at the first character that is no digit, so text after the number does no harm.
  // "DOS error 5" looks up cause 5 and becomes that cause followed by "(DOS error 5)".
  const std::string cause =
      vx::FileFaultCause(static_cast<uint16_t>(std::atoi(engineText.c_str() + kPrefix.size())));
  return cause.empty() ? engineText : cause + " (" + engineText + ")";
}

void SetMessageStream(std::FILE* stream) { MessageStream() = stream ? stream : stderr; }
void SetFailureEnd(void (*end)()) { FailureEnd() = end; }

void Warn(std::string_view subject, std::string_view message) {
  // Output still buffered goes out first, so the message follows it where both reach the same
  // terminal.
  std::fflush(stdout);
  std::fprintf(MessageStream(), "vxdbf: %.*s: %.*s\n", static_cast<int>(subject.size()),
               subject.data(), static_cast<int>(message.size()), message.data());
}

void Fail(std::string_view subject, std::string_view message) {
  Warn(subject, message);
  RemoveUnfinishedFiles();
  // Runs after the message and the removal; if it returns, the exit below still ends the process.
  if (FailureEnd()) FailureEnd()();
  std::exit(kFailure);
}

namespace {

std::string UpperDosPath(std::string_view dosPath) {
  std::string upper(dosPath);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::map<std::string, std::filesystem::path>& AliasedHostFiles() {
  static std::map<std::string, std::filesystem::path> files;
  return files;
}

}  // namespace

void NameHostFile(std::string_view dosPath, const std::filesystem::path& hostFile) {
  AliasedHostFiles()[UpperDosPath(dosPath)] = hostFile;
}

std::string HostNamesIn(std::string text) {
  for (const auto& [dosPath, host] : AliasedHostFiles()) {
    // Upper-casing keeps the length, so a position found in the upper-case copy holds in text. The
    // copy is made anew each time because a replacement shifts what follows, and the search
    // resumes after the inserted host name, which might itself contain the DOS path.
    for (std::size_t at = 0; (at = UpperDosPath(text).find(dosPath, at)) != std::string::npos;) {
      text.replace(at, dosPath.size(), host.string());
      at += host.string().size();
    }
  }
  return text;
}

std::string HostName(std::string_view dosName) {
  const auto aliased = AliasedHostFiles().find(UpperDosPath(dosName));
  // Aliases come first; other names are resolved through the drive, and one without a host path is
  // returned as given.
  if (aliased != AliasedHostFiles().end()) return aliased->second.string();
  const std::string host = dos::HostPath(dosName).string();
  return host.empty() ? std::string(dosName) : host;
}

void ReportRunErrorsOnStandardError() {
  rt::AddExitProc([] {
    // An end without a run-time error passes through untouched.
    if (!rt::IsRunError()) return;
    const int code = rt::ExitCode();
    rt::ClearRunErrorLine();
    RemoveUnfinishedFiles();
    std::fflush(stdout);
    std::fprintf(MessageStream(), "vxdbf: the engine stopped with run-time error %d (%s)\n", code,
                 vx::ErrorCodeString(static_cast<uint16_t>(code)));
    rt::Halt(kFailure);
  });
}

void ToolTable::Error(uint16_t code, uint16_t where) {
  if (undo_) {
    // Taken out and cleared before it runs: an error raised by the undo itself then finds undo_
    // empty and goes straight to Fail instead of starting the undo again. It must run here because
    // Fail does not return.
    const std::function<void()> undo = std::move(undo_);
    undo_ = nullptr;
    undo();
  }
  Fail(subject_, DescribeEngineError(code, where));
}

// Unlike ToolTable::Error this returns, so the command goes on after the warning.
void WarnMemoError(std::string_view dosName, const std::string& context, uint16_t code,
                   uint16_t where) {
  std::string subject = HostName(dosName);
  if (!context.empty()) subject += ": " + context;
  Warn(subject, DescribeEngineError(code, where));
}

}  // namespace vxdbf
