// Find first / find next (functions 4Eh / 4Fh).
//
// A search lists the whole folder at FindFirst, in a stable order ("." and ".." first, then by
// name), and hands the entries out one by one. DOS kept its search state in the caller's buffer,
// so callers never release a search; here a search with more than one entry is kept until it is
// run to its end, released by FindClose, or pushed out by newer searches (at most kMaxSearches are
// kept; FindNext of a search pushed out reports "no more files").
#include "platform/dos/find.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/path_resolver.h"

namespace dos {
namespace {

using internal::FcbName;

constexpr std::size_t kMaxSearches = 64;

struct Search {
  std::vector<SearchRec> entries;
  std::size_t next = 0;
};

struct SearchTable {
  std::map<uint32_t, Search> searches;
  uint32_t lastId = 0;
};

SearchTable& Searches() {
  static SearchTable& table = *new SearchTable;  // outlives exit procedures
  return table;
}

SearchRec MakeRec(std::string name, uint8_t attr, const struct stat& info) {
  SearchRec rec;
  rec.name = std::move(name);
  rec.attr = attr;
  rec.size = S_ISDIR(info.st_mode)
                 ? 0
                 : static_cast<uint32_t>(std::min<int64_t>(info.st_size, 0xFFFFFFFF));
  internal::PackDosDateTime(info.st_mtime, rec.time, rec.date);
  return rec;
}

// A volume label as the search record shows it: like a file name, a dot after 8 characters.
std::string LabelAsName(const std::string& label) {
  auto trimmed = [](std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  };
  std::string base = trimmed(label.substr(0, 8));
  std::string ext = label.size() > 8 ? trimmed(label.substr(8)) : std::string();
  return ext.empty() ? base : base + "." + ext;
}

FcbName LabelFcb(const std::string& label) {
  FcbName fcb;
  fcb.fill(' ');
  std::copy(label.begin(), label.begin() + std::min<std::size_t>(label.size(), 11), fcb.begin());
  return fcb;
}

struct SearchFolder {
  internal::UniqueFd fd;
  bool isRoot = false;
  int drive = 0;
};

uint16_t OpenSearchFolder(const internal::DosPath& path, SearchFolder& folder) {
  internal::ResolvedPath resolved;
  if (internal::ResolveDosPath(path, resolved) != kOk) return kPathNotFound;
  folder.drive = path.drive;
  folder.isRoot = resolved.isRoot;
  if (resolved.isRoot) {
    folder.fd = std::move(resolved.folder);
    return kOk;
  }
  if (!resolved.entry || !S_ISDIR(resolved.entry->info.st_mode)) return kPathNotFound;
  folder.fd = internal::OpenSubfolder(resolved.folder.Get(), resolved.entry->hostName);
  return folder.fd.Valid() ? kOk : kPathNotFound;
}

void AddLabel(const SearchFolder& folder, const FcbName& pattern, std::vector<SearchRec>& out) {
  const internal::Drive* drive = internal::DriveAt(folder.drive);
  struct stat info {};
  if (!folder.isRoot || drive->label.empty() || ::fstat(folder.fd.Get(), &info) != 0) return;
  if (!internal::MatchesTemplate(pattern, LabelFcb(drive->label))) return;
  SearchRec rec = MakeRec(LabelAsName(drive->label), faVolumeId, info);
  rec.size = 0;
  out.push_back(std::move(rec));
}

void AddDotEntries(const SearchFolder& folder, const FcbName& pattern,
                   std::vector<SearchRec>& out) {
  struct stat info {};
  if (folder.isRoot || ::fstat(folder.fd.Get(), &info) != 0) return;
  for (const char* name : {".", ".."}) {
    if (internal::MatchesTemplate(pattern, internal::ToFcbName(name))) {
      out.push_back(MakeRec(name, faDirectory, info));
    }
  }
}

uint8_t AttributesOf(const SearchFolder& folder, const internal::HostEntry& entry) {
  if (S_ISDIR(entry.info.st_mode)) return faDirectory;
  if (internal::ReadOnlyOnHost(folder.fd.Get(), entry)) return faArchive | faReadOnly;
  return faArchive;
}

// Whether the pattern, without wildcards, is the name of an alias of the search's root: that
// name stands for the alias's file alone, so no listing of the folder can add to it (on a
// network file system a listing costs several round trips).
bool NamesOneAlias(const SearchFolder& folder, const FcbName& pattern) {
  if (!folder.isRoot || std::find(pattern.begin(), pattern.end(), '?') != pattern.end())
    return false;
  for (const auto& alias : internal::DriveAt(folder.drive)->aliases) {
    if (internal::ToFcbName(alias.first) == pattern) return true;
  }
  return false;
}

// The DOS attribute rule: ordinary files always; hidden, system and directory entries only when
// their bits are in the mask; the mask's read-only and archive bits exclude nothing; the volume
// label bit alone asks for the label and nothing else.
std::vector<SearchRec> CollectEntries(const SearchFolder& folder, const FcbName& pattern,
                                      uint8_t mask) {
  std::vector<SearchRec> found;
  if (mask & faVolumeId) AddLabel(folder, pattern, found);
  if ((mask & ~(faReadOnly | faArchive)) == faVolumeId) return found;
  uint8_t allowed = mask & (faHidden | faSystem | faDirectory);
  if (allowed & faDirectory) AddDotEntries(folder, pattern, found);
  std::vector<internal::HostEntry> entries;
  if (!NamesOneAlias(folder, pattern))
    entries = internal::ListVisibleEntries(folder.fd.Get(), &pattern);
  if (folder.isRoot) {
    // A name with an alias is the alias's file, and no other spelling of it.
    std::erase_if(entries, [&](const internal::HostEntry& entry) {
      return internal::AliasedHostName(folder.drive, entry.dosName) != nullptr;
    });
    for (internal::HostEntry& alias :
         internal::AliasEntries(folder.drive, folder.fd.Get(), &pattern)) {
      entries.push_back(std::move(alias));
    }
  }
  // The name first: the attributes cost a host call for each entry.
  for (const internal::HostEntry& entry : entries) {
    if (!internal::MatchesTemplate(pattern, internal::ToFcbName(entry.dosName))) continue;
    uint8_t attr = AttributesOf(folder, entry);
    if ((attr & (faHidden | faSystem | faDirectory)) & ~allowed) continue;
    found.push_back(MakeRec(entry.dosName, attr, entry.info));
  }
  return found;
}

void KeepSearch(std::vector<SearchRec> entries, SearchRec& rec) {
  SearchTable& table = Searches();
  if (table.searches.size() >= kMaxSearches) table.searches.erase(table.searches.begin());
  uint32_t id = ++table.lastId;
  if (id == 0) id = ++table.lastId;  // 0 marks a record without a search behind it
  for (SearchRec& entry : entries) entry.searchId = id;
  rec = entries.front();
  table.searches[id] = Search{std::move(entries), 1};
}

}  // namespace

uint16_t FindFirst(std::string_view pattern, uint8_t attributeMask, SearchRec& rec) {
  rec = SearchRec{};
  internal::DosPath folderPath;
  std::string last;
  if (internal::ParseSearchPattern(pattern, folderPath, last) != kOk) return kPathNotFound;
  std::optional<FcbName> searchTemplate = internal::BuildSearchTemplate(last);
  if (!searchTemplate) return kFileNotFound;
  SearchFolder folder;
  if (uint16_t error = OpenSearchFolder(folderPath, folder)) return error;
  std::vector<SearchRec> entries = CollectEntries(folder, *searchTemplate, attributeMask);
  if (entries.empty()) return kNoMoreFiles;
  if (entries.size() == 1) {
    rec = entries.front();
    return kOk;
  }
  KeepSearch(std::move(entries), rec);
  return kOk;
}

uint16_t FindNext(SearchRec& rec) {
  SearchTable& table = Searches();
  auto search = table.searches.find(rec.searchId);
  if (rec.searchId == 0 || search == table.searches.end()) return kNoMoreFiles;
  if (search->second.next >= search->second.entries.size()) {
    table.searches.erase(search);
    return kNoMoreFiles;
  }
  rec = search->second.entries[search->second.next++];
  if (search->second.next >= search->second.entries.size()) table.searches.erase(search);
  return kOk;
}

void FindClose(SearchRec& rec) {
  if (rec.searchId != 0) Searches().searches.erase(rec.searchId);
  rec.searchId = 0;
}

}  // namespace dos

namespace dos::internal {

void ForgetAllSearches() { Searches().searches.clear(); }

}  // namespace dos::internal
