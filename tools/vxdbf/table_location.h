#pragma once
// From a host path as a user types it ("data/people.dbf", "../PEOPLE", "/srv/x/HAP.DBF") to the
// DOS name the engine opens: the table's folder becomes a drive of its own. A host name that is no
// 8.3 name ("boston_tracts.dbf") is reached through a DOS name the drive gives it, so every name
// a user has works here while the toolkit and the demo keep seeing 8.3 names only.
#include <filesystem>
#include <string>

#include "tools/vxdbf/code_page.h"

namespace vxdbf {

struct TableLocation {
  std::filesystem::path hostFile;  // the .DBF file as it lies on the host
  std::string dosName;             // "D:\PEOPLE", without the extension, as the engine takes it
  const CodePage* codePage = &CodePage::Dos();         // what the table's text is stored in
  CodePageRule codePageRule = CodePageRule::kDefault;  // what chose it
  // The files beside it that belong to it (FileBesideTable): its .DBT and .FPT memo files, which
  // the engine reaches under dosName and no other, and the .cpg file naming its code page.
  std::filesystem::path memoFile, foxMemoFile, cpgFile;
};

// How an existing file is matched to a name: in any letter case when no file has the name as
// spelt (a table or index to read), or only as spelt (a file to be made: one whose name differs
// only in case is another file, which is never replaced).
enum class NameMatch { kAnyCase, kExact };

// False with a message for the user when the path cannot name a table.
bool LocateTable(const std::string& typed, TableLocation& location, std::string& problem,
                 NameMatch match = NameMatch::kAnyCase);

// What a host path names when it is something other than a plain file ("a directory", "a FIFO",
// "a symbolic link", "a device", "a socket"); empty for a plain file or nothing at all. The DOS
// layer shows none of these, so without this they would all be reported as missing.
std::string SpecialFileKind(const std::filesystem::path& path);

// The absolute form of a path as typed; false with a message when it has none.
bool AbsolutePath(const std::string& typed, std::filesystem::path& absolute, std::string& problem);

// The plain file an absolute path names: its entry matched as match says (the path itself when
// there is none yet), a symbolic link followed to its file. False with a message when it names
// something else; what says what was wanted ("a table file").
bool PlainFileNamed(const std::filesystem::path& absolute, const std::string& what,
                    std::filesystem::path& file, std::string& problem,
                    NameMatch match = NameMatch::kAnyCase);

// The file of kind extension ("dbt", "fpt", "cpg") that belongs to the table in tableFile: the
// one spelt as the table is spelt (people.dbf: people.dbt, PEOPLE.DBF: PEOPLE.DBT, People.Dbf:
// People.Dbt); when there is none, one in another case that is not the file of another spelling
// of the table (beside people.dbf, PEOPLE.DBT belongs to a PEOPLE.DBF); when there is none
// either, or match is kExact, the name as spelt, which a new file gets.
std::filesystem::path FileBesideTable(const std::filesystem::path& tableFile,
                                      std::string_view extension,
                                      NameMatch match = NameMatch::kAnyCase);
// A DOS base name: 1 to 8 characters of letters, digits and the punctuation DOS allows.
bool IsDosBaseName(const std::string& name);

// The drive letter that reaches a host folder; false with a message when there is none.
bool MountFolder(const std::filesystem::path& folder, char& drive, std::string& problem);

}  // namespace vxdbf
