/*
 * Matches a path against a mount table in the form of /proc/mounts and hands the longest matching
 * mount to the judge for its file system type. The judge reads the cache and lock settings from
 * the mount options or, for GlusterFS, from the client's command line, and fills in options,
 * verdict and warning; type, mount point and source are set before it runs. The one-argument
 * ReportFileSystem resolves the path and supplies the live sources, so the judging works from the
 * texts it is given. Nothing is kept between calls.
 */
#include "tools/vxdbf/file_system_report.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <vector>

namespace vxdbf {

namespace {

struct Mount {
  std::string source, point, type, options;
};

// A field of /proc/mounts with its escapes (\040 for a space, \011, \012, \134) undone.
std::string Unescaped(const std::string& field) {
  std::string text;
  const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
  for (std::size_t i = 0; i < field.size(); ++i) {
    // Three octal digits must follow the backslash within the field; a backslash near the end or
    // before other characters is copied as it stands.
    const bool octal = field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
                       isOctal(field[i + 2]) && isOctal(field[i + 3]);
    if (!octal) {
      text += field[i];
      continue;
    }
    // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. The three digits are then skipped here, the
    // backslash by the loop's own step.
    text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                              (field[i + 3] - '0'));
    i += 3;
  }
  return text;
}

// The mount whose point is the longest that holds path (the last of equals: mounted over).
bool MountHolding(const std::string& mounts, const std::string& path, Mount& found) {
  std::istringstream lines(mounts);
  std::string line;
  std::size_t longest = 0;
  bool any = false;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    Mount m;
    if (!(fields >> m.source >> m.point >> m.type >> m.options)) continue;
    // Undone only after the split: a space inside a mount point would otherwise cut the line into
    // the wrong fields.
    m.source = Unescaped(m.source);
    m.point = Unescaped(m.point);
    // The added slash keeps "/data" from holding "/database/a.dbf". The root has its own test
    // because "/" with a slash added would match no ordinary path.
    const bool holds = m.point == "/" || path == m.point || path.starts_with(m.point + "/");
    if (!holds || m.point.size() < longest) continue;
    longest = m.point.size();
    found = m;
    any = true;
  }
  return any;
}

// Options as name to value ("" for a flag): "rw,nolock,local_lock=none".
std::map<std::string, std::string> OptionMap(const std::string& options) {
  std::map<std::string, std::string> map;
  std::istringstream items(options);
  std::string item;
  while (std::getline(items, item, ',')) {
    const std::size_t equals = item.find('=');
    // Without an equals sign substr(0, npos) takes the whole item as the name. The split is at the
    // first equals sign, and a name given twice keeps its last value.
    map[item.substr(0, equals)] = equals == std::string::npos ? "" : item.substr(equals + 1);
  }
  return map;
}

// A GlusterFS client's settings from its command line ("--attribute-timeout=0" or
// "--attribute-timeout 0"), by name.
std::map<std::string, std::string> GlusterClientOptions(const std::string& commandLine) {
  std::vector<std::string> args;
  std::istringstream parts(commandLine);
  std::string arg;
  while (std::getline(parts, arg, '\0')) args.push_back(arg);
  std::map<std::string, std::string> options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!args[i].starts_with("--")) continue;
    const std::size_t equals = args[i].find('=');
    const std::string name = args[i].substr(2, equals == std::string::npos ? equals : equals - 2);
    if (equals != std::string::npos) {
      options[name] = args[i].substr(equals + 1);
    } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
      // The value is not stepped over; the next round passes it by because it has no leading
      // dashes. An option followed by another option, or by nothing, gets no entry.
      options[name] = args[i + 1];
    }
  }
  return options;
}

bool IsOn(const std::string& value) {
  return value == "enable" || value == "on" || value == "yes" || value == "true";
}

constexpr const char* kSafe = "several machines can share it: locks reach the server and";

void JudgeGluster(const Mount& mount, const MountSources& sources, FileSystemReport& report) {
  const std::string commandLine =
      sources.clientCommandLine ? sources.clientCommandLine(mount.point) : std::string();
  if (commandLine.empty()) {
    report.verdict = "its client process was not found, so its cache settings are not known";
    report.warning =
        "make sure it is mounted with direct-io-mode=enable,attribute-timeout=0,entry-timeout=0 "
        "and the volume has the option group db-workload; with caches on, programs on other "
        "machines lose records";
    return;
  }
  std::map<std::string, std::string> options = GlusterClientOptions(commandLine);
  // The client's defaults, where its command line says nothing.
  options.try_emplace("direct-io-mode", "auto");
  // try_emplace leaves a value from the command line alone. A client started with none of the
  // three is judged by "auto", "1" and "1", and so gets all three complaints.
  options.try_emplace("attribute-timeout", "1");
  options.try_emplace("entry-timeout", "1");
  report.options = "direct-io-mode=" + options["direct-io-mode"] +
                   ",attribute-timeout=" + options["attribute-timeout"] +
                   ",entry-timeout=" + options["entry-timeout"] + " (the client's command line)";
  std::vector<std::string> unsafe;
  if (!IsOn(options["direct-io-mode"])) unsafe.push_back("data is cached (direct-io-mode)");
  const std::pair<const char*, const char*> timeouts[] = {{"attribute-timeout", "file sizes"},
                                                          {"entry-timeout", "names looked up"}};
  for (const auto& [timeout, what] : timeouts) {
    if (options[timeout] != "0")
      unsafe.push_back(std::string(what) + " are cached for " + options[timeout] + " s (" +
                       timeout + ")");
  }
  if (unsafe.empty()) {
    report.verdict = std::string(kSafe) +
                     " the client caches nothing (the volume should have the option group "
                     "db-workload, which a client cannot see)";
    return;
  }
  std::string why;
  for (const std::string& u : unsafe) why += (why.empty() ? "" : ", ") + u;
  report.verdict = "not safe to share between machines";
  report.warning = why +
                   ": programs on other machines then append over each other's records. "
                   "Remount with -o direct-io-mode=enable,attribute-timeout=0,entry-timeout=0 "
                   "and set the volume's option group db-workload "
                   "(gluster volume set VOLUME group db-workload)";
}

void JudgeNfs(const Mount& mount, FileSystemReport& report) {
  std::map<std::string, std::string> options = OptionMap(mount.options);
  const auto localLock = options.find("local_lock");
  report.options = (options.count("nolock") ? "nolock" : "lock");
  if (localLock != options.end()) report.options += ",local_lock=" + localLock->second;
  // A missing local_lock is taken as none. "rw,local_lock=all" is reported as
  // "lock,local_lock=all" and gets the warning although nolock is absent.
  if (options.count("nolock") || (localLock != options.end() && localLock->second != "none")) {
    report.verdict = "not safe to share between machines";
    report.warning =
        "its locks stay on this machine (nolock or local_lock): programs on other machines do "
        "not see them and write over each other's records. Remount without nolock and with "
        "local_lock=none";
    return;
  }
  report.verdict = std::string(kSafe) +
                   " taking one makes the client read the file afresh (NFS close-to-open "
                   "coherence; not tried here)";
}

void JudgeSmb(const Mount& mount, FileSystemReport& report) {
  std::map<std::string, std::string> options = OptionMap(mount.options);
  // Options that name no cache mode are judged as strict; of the modes named, only loose leads to
  // the warning.
  const std::string cache = options.count("cache") ? options["cache"] : "strict";
  report.options = "cache=" + cache + (options.count("nobrl") ? ",nobrl" : "");
  if (cache == "loose" || options.count("nobrl")) {
    report.verdict = "not safe to share between machines";
    report.warning =
        "cache=loose keeps data other machines changed, and nobrl keeps byte-range locks on this "
        "machine: records are lost. Remount with cache=strict (or cache=none) and without nobrl";
    return;
  }
  report.verdict = std::string(kSafe) +
                   " the client gives up its cache when another machine opens the file (SMB "
                   "oplocks; not tried here)";
}

// Exact names only. A type missing from the list falls through to the "not known" verdict rather
// than being called local.
bool IsLocalType(const std::string& type) {
  static const char* const kLocal[] = {"ext2",    "ext3",  "ext4", "xfs",     "btrfs", "tmpfs",
                                       "overlay", "zfs",   "f2fs", "vfat",    "exfat", "ntfs3",
                                       "fuseblk", "ramfs", "jfs",  "reiserfs"};
  return std::find(std::begin(kLocal), std::end(kLocal), type) != std::end(kLocal);
}

std::string ReadWhole(const std::filesystem::path& file) {
  // Read to the end of the stream, not by file size, since files under /proc give their size as 0.
  // A file that cannot be opened gives empty text, which the callers take as nothing found.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The command line of the GlusterFS client serving mountPoint: its last argument names it.
std::string GlusterClientOf(const std::string& mountPoint) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    std::string commandLine = ReadWhole(entry.path() / "cmdline");
    // Kernel threads have no command line, and a process may end between the listing and this
    // read.
    if (commandLine.empty()) continue;
    // Each argument ends in a NUL. With the final one left in, the search for the last argument
    // below would find an empty text.
    if (commandLine.back() == '\0') commandLine.pop_back();
    const std::string program = commandLine.substr(0, commandLine.find('\0'));
    // With a single argument rfind gives npos, and npos + 1 wraps to 0, so the whole line is
    // taken.
    const std::string last = commandLine.substr(commandLine.rfind('\0') + 1);
    const std::string base = std::filesystem::path(program).filename().string();
    if (base.starts_with("glusterfs") && last == mountPoint) return commandLine;
  }
  return {};
}

}  // namespace

FileSystemReport ReportFileSystem(const std::filesystem::path& path, const MountSources& sources) {
  FileSystemReport report;
  Mount mount;
  // The match is by text, so path should be absolute with its links already resolved, as the other
  // overload passes it.
  if (!MountHolding(sources.mounts, path.string(), mount)) {
    report.type = "unknown";
    report.verdict = "no mount of /proc/mounts holds it";
    return report;
  }
  report.type = mount.type;
  report.mountPoint = mount.point;
  report.source = mount.source;
  if (mount.type == "fuse.glusterfs") {
    JudgeGluster(mount, sources, report);
  } else if (mount.type == "nfs" || mount.type == "nfs4") {
    JudgeNfs(mount, report);
  } else if (mount.type == "cifs" || mount.type == "smb3") {
    JudgeSmb(mount, report);
  } else if (IsLocalType(mount.type)) {
    report.verdict = "local: programs on this machine share it";
  } else {
    report.verdict =
        "vxdbf knows no settings of it: whether it forwards locks and shows other machines' "
        "writes at once is not known";
  }
  return report;
}

FileSystemReport ReportFileSystem(const std::filesystem::path& path) {
  std::error_code error;
  // Links are followed so that a table reached through one is judged by the mount it really lies
  // on. The weak form also accepts a file that does not exist; on an error the path is used as
  // given.
  std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
  if (error) real = path;
  return ReportFileSystem(real, {ReadWhole("/proc/mounts"), GlusterClientOf});
}

}  // namespace vxdbf
