// The program started with settings and scripts it cannot work with: each ends at once with exit
// status 2 and one line on standard error that names what is wrong, before any window or folder
// is touched; a lack of heap ends it with a status that is no success.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/demo/demo_process.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the command could not be started or its shell did not exit normally.
struct DemoRun {
  int status = -1;
  std::string err;  // standard error
  std::string out;  // standard output
};

// The program with every VELTIX_ and XDG_DATA_HOME variable replaced by the given ones
// ("NAME=value"; a bare "NAME" unsets that variable).
DemoRun RunDemo(const fs::path& work, const std::vector<std::string>& settings) {
  // Running inside the work folder puts err.txt there and gives relative paths in the settings a
  // known base.
  std::string command = "cd '" + work.string() + "' && env";
  for (const char* name : {"VELTIX_BACKEND", "VELTIX_SCRIPT", "VELTIX_DRIVE_C", "VELTIX_DRIVE_D",
                           "VELTIX_HEAP", "VELTIX_PROGRAM", "VELTIX_LABEL_C", "XDG_DATA_HOME"}) {
    // Removes what the tester's own environment may hold, so that a case sees just the settings it
    // names.
    command += std::string(" -u ") + name;
  }
  // Two passes, because env accepts its -u options only ahead of the assignments; after the first
  // NAME=value, a -u would be taken for the command to run.
  for (const std::string& s : settings) {
    if (s.find('=') == std::string::npos) command += " -u " + s;
  }
  for (const std::string& s : settings) {
    // The single quotes keep the backslashes and blanks of a setting from the shell, so a setting
    // must not contain a single quote itself.
    if (s.find('=') != std::string::npos) command += " '" + s + "'";
  }
  // timeout ends a program that hangs, with a status none of the tests expect. The pipe carries
  // standard output alone, so standard error goes to a file that is read afterwards.
  command += " timeout 60 " VX_BINARY_DIR "/demo/veltix-demo 2>err.txt";
  DemoRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> chunk;
  std::size_t got;
  while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) run.out.append(chunk.data(), got);
  // Waits for the command to end, so err.txt is complete when it is opened below.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(work / "err.txt");
  run.err.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST(DemoSettings, BadSettingsAndScriptsEndWithStatus2AndOneLine) {
  const fs::path work = demo_test::FreshFolder("demo-settings");
  const fs::path data = work / "data";
  fs::create_directories(data);
  // An ordinary file, used where a setting should name a folder, and as the parent of a folder
  // that therefore cannot be made.
  WriteText(work / "a-file", "x");
  WriteText(work / "quit.txt", "key Alt+X\nkey Enter\n");
  WriteText(work / "shot.txt",
            "screenshot " + (work / "no-such-folder" / "shot.png").string() + "\n");
  // A key name this long checks that the message quotes only its beginning; in full it would break
  // the length limit asserted below.
  WriteText(work / "longkey.txt", "key " + std::string(5000, 'Q') + "\n");
  const char nulScript[] = "key Al\0t+X\nkey Enter\n";
  WriteText(work / "nul.txt", std::string(nulScript, sizeof nulScript - 1));
  const fs::path fifo = work / "nobody-reads.fifo";
  // Opening a FIFO for writing normally blocks until something reads it, so the program has to
  // notice this instead of hanging until the timeout.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  WriteText(work / "fifo-shot.txt", "screenshot " + fifo.string() + "\n");
  const std::string headless = "VELTIX_BACKEND=headless";
  const std::string quit = "VELTIX_SCRIPT=" + (work / "quit.txt").string();
  const std::string dataHome = "XDG_DATA_HOME=" + data.string();
  // Each message is a part of the expected error line, enough to tell the causes apart. /proc/self
  // serves as a folder that exists but takes no new entries, even when the tests run as root.
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    std::string message;
  } cases[] = {
      {"drive C names a file",
       {headless, quit, "VELTIX_DRIVE_C=" + (work / "a-file").string()},
       "is not a folder"},
      {"drive C names a missing folder",
       {headless, quit, "VELTIX_DRIVE_C=" + (work / "gone").string()},
       "does not exist"},
      {"drive C is relative",
       {headless, quit, "VELTIX_DRIVE_C=data"},
       "VELTIX_DRIVE_C=data: is a relative path"},
      {"drive C cannot be written",
       {headless, quit, "VELTIX_DRIVE_C=/proc/self"},
       "cannot write into"},
      {"another drive names a file",
       {headless, quit, dataHome, "VELTIX_DRIVE_D=" + (work / "a-file").string()},
       "VELTIX_DRIVE_D="},
      {"data home names a file",
       {headless, quit, "XDG_DATA_HOME=" + (work / "a-file").string()},
       "XDG_DATA_HOME="},
      {"data home cannot be made",
       {headless, quit, "XDG_DATA_HOME=" + (work / "a-file" / "data").string()},
       "cannot create"},
      {"data home is relative", {headless, quit, "XDG_DATA_HOME=data"}, "is a relative path"},
      {"data home cannot be written",
       {headless, quit, "XDG_DATA_HOME=/proc/self"},
       "cannot create /proc/self/veltix/C"},
      {"script names a folder",
       {headless, dataHome, "VELTIX_SCRIPT=" + work.string()},
       "is a folder, not a script"},
      {"screenshot cannot be written",
       {headless, dataHome, "VELTIX_SCRIPT=" + (work / "shot.txt").string()},
       "line 1: screenshot"},
      {"unknown key of 5000 letters",
       {headless, dataHome, "VELTIX_SCRIPT=" + (work / "longkey.txt").string()},
       "unknown key name 'QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ...'"},
      {"screenshot into a FIFO nobody reads",
       {headless, dataHome, "VELTIX_SCRIPT=" + (work / "fifo-shot.txt").string()},
       "line 1: screenshot " + fifo.string() + ": a FIFO that no program reads"},
      {"script does not exist",
       {headless, dataHome, "VELTIX_SCRIPT=/nonexistent"},
       "VELTIX_SCRIPT=/nonexistent: does not exist"},
      {"NUL in a script line",
       {headless, dataHome, "VELTIX_SCRIPT=" + (work / "nul.txt").string()},
       "nul.txt, line 1: holds a NUL byte (column 7)"},
      {"unknown backend with a script",
       {"VELTIX_BACKEND=foo", quit, dataHome},
       "VELTIX_BACKEND=foo: unknown backend"},
      {"program on a drive that is not there",
       {headless, quit, dataHome, "VELTIX_PROGRAM=Q:\\VELTIX\\VXDEMO.EXE"},
       "VELTIX_PROGRAM=Q:\\VELTIX\\VXDEMO.EXE: drive Q: is not mapped"},
      {"program in the root of an unmapped drive",
       {headless, quit, dataHome, "VELTIX_PROGRAM=Z:\\X.EXE"},
       "VELTIX_PROGRAM=Z:\\X.EXE: drive Z: is not mapped"},
      {"drive named by a digit",
       {headless, quit, dataHome, "VELTIX_DRIVE_1=" + data.string()},
       "VELTIX_DRIVE_1="},
      {"drive named in lower case",
       {headless, quit, dataHome, "VELTIX_DRIVE_c=" + data.string()},
       "VELTIX_DRIVE_c="},
      {"label of 15 characters",
       {headless, quit, dataHome, "VELTIX_LABEL_C=ABCDEFGHIJKLMNO"},
       "VELTIX_LABEL_C=ABCDEFGHIJKLMNO: a volume label has at most 11 characters"},
      {"HOME unset", {headless, quit, "HOME"}, "HOME is not set"},
      {"HOME empty", {headless, quit, "HOME="}, "HOME is not set"},
      {"HOME cannot be written",
       {headless, quit, "HOME=/proc/self"},
       "HOME=/proc/self: cannot create /proc/self/.local/share/veltix/C for drive C:"},
  };
  // The cases share one work folder, and each starts the program afresh with its own settings.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DemoRun run = RunDemo(work, c.settings);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Exactly one line break means that the program gave one complete line and did not go on to
    // report a second problem.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_LT(run.err.size(), 300u) << run.err;
  }
  // The same program with good settings runs and ends as the script says; a missing data folder
  // is made, as on a machine that never ran it.
  EXPECT_EQ(
      RunDemo(work, {headless, quit, "XDG_DATA_HOME=" + (work / "new" / "data").string()}).status,
      1);
  // The folders below "new" did not exist before the run, so finding this one shows that the
  // program made the whole path.
  EXPECT_TRUE(fs::is_directory(work / "new" / "data" / "veltix" / "C" / "VELTIX"));
  // A script saved with a byte-order mark runs as one without.
  WriteText(work / "bom.txt", "\xEF\xBB\xBFkey Alt+X\nkey Enter\n");
  // Status 1 is the same end as in the run without the mark. If the three bytes were not skipped,
  // they would become part of the first word and the script would be refused with status 2.
  EXPECT_EQ(
      RunDemo(work, {headless, dataHome, "VELTIX_SCRIPT=" + (work / "bom.txt").string()}).status,
      1);
}

// The settings and the script are good here, so the tiny heap is the one thing that can stop the
// program; it must then end with 203, distinct from the 2 of bad settings and the 1 of a scripted
// quit.
TEST(DemoSettings, NotEnoughMemoryEndsWithTheHeapOverflowStatus) {
  const fs::path work = demo_test::FreshFolder("demo-heap");
  fs::create_directories(work / "data");
  WriteText(work / "quit.txt", "key Alt+X\nkey Enter\n");
  const DemoRun run =
      RunDemo(work, {"VELTIX_BACKEND=headless", "VELTIX_SCRIPT=" + (work / "quit.txt").string(),
                     "XDG_DATA_HOME=" + (work / "data").string(), "VELTIX_HEAP=1K"});
  EXPECT_EQ(run.status, 203);
  // This message is looked for on standard output, unlike the complaints about settings, which go
  // to standard error; both are printed when the check fails.
  EXPECT_NE(run.out.find("Not enough memory !"), std::string::npos) << run.out << run.err;
}

}  // namespace
