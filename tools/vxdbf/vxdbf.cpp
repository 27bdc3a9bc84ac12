/*
 * Turns the typed words into one run of one command and returns the exit status of the process.
 * Two tables describe the commands: the help texts, and the rules that say which options and how
 * many arguments each command takes. RunVxdbf finds the rule, answers requests for help, parses
 * the rest and has Misfit refuse a wrong line before the table is looked for. Only then does it
 * locate the table, finish or undo an interrupted change, choose the code page and open the
 * output, in that order, since each step uses what the one before settled. RunCommand relies on
 * those checks when it reads arguments by position, and the output's Close has the last word on
 * the status.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/index_formats.h"
#include "tools/vxdbf/cell_text.h"
#include "tools/vxdbf/command_line.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/file_switch.h"
#include "tools/vxdbf/output_file.h"
#include "tools/vxdbf/record_number.h"
#include "tools/vxdbf/table_location.h"
#include "tools/vxdbf/tool_error.h"
#include "veltix/version.h"

namespace vxdbf {

namespace {

// One command's line in the usage and its lines of help, indented by two.
struct CommandHelp {
  // Must be spelled as in kCommands: CommandHelpText finds the entry by this text and gives back
  // an empty help when nothing matches.
  const char* name;
  // Without the program name, which UsageLines puts in front. A command with a second form carries
  // the line break, the indent and "vxdbf" of that form itself.
  const char* usage;
  // Ends in a line break, because UsageText joins the entries with nothing between them. It may
  // hold the marks that WithIndexFormats replaces.
  const char* help;
};

// The order here is the order in which the whole help shows the commands. The texts are constants,
// so the names of the index formats, known only at run time, stand in them as marks in braces.
constexpr CommandHelp kHelp[] = {
    {"info", "info TABLE [--json] [-o FILE]",
     "  info     version, record and deleted counts, lengths, code page, last update, fields,\n"
     "           and the file system it lives on: whether programs on several machines can\n"
     "           share it there (a setting known to lose records is named on standard error)\n"
     "    --json     the same as one JSON object\n"
     "    -o FILE, --output FILE  into FILE instead of standard output (see dump)\n"},
    {"dump",
     "dump TABLE [--index FILE] [--raw] [--memo] [--deleted] [--date-format NAME] [--century]\n"
     "                 [--format F] [--strings] [--fields A,B,...] [--no-header] [--strict]\n"
     "                 [--lenient] [-o FILE]\n"
     "       vxdbf dump TABLE --format sql [--dialect postgresql|sqlite] [--fields A,B,...] [-o "
     "FILE]",
     "  dump     the records as CSV (RFC 4180, UTF-8, a header row of field names); deleted\n"
     "           records are left out; a value a field cannot hold (a number of stars, a blank\n"
     "           date, a logical ?, an empty memo, a Visual FoxPro null) is an empty cell;\n"
     "           Visual FoxPro integers and doubles as numbers, currency with four decimals, date\n"
     "           and time as YYYY-MM-DDTHH:MM:SS, varbinary as hex; its null flags stay hidden;\n"
     "           a value that is no value of its field (a date not of the calendar, a logical\n"
     "           not one of TtYyFfNn?, a number field holding no number, text with bytes that\n"
     "           are no text in the code page) is counted, one line a field on standard error\n"
     "           naming the count and the first record; repeated field names are shown as\n"
     "           NAME_2, NAME_3...\n"
     "    --index FILE  records in the order of the index file instead of record order; an\n"
     "               entry that names no record of the table or holds another key than its\n"
     "               record gives is named (status 1 unless --lenient)\n"
     "    --raw      field bytes as stored instead of display text (converted from the code\n"
     "               page like all text, nothing else: padding, stars and blanks stay;\n"
     "               Visual FoxPro's binary fields are still shown as their values)\n"
     "    --memo     memo text instead of ---MEMO--- (lines end in LF; pictures and other\n"
     "               binary memos stay ---MEMO---)\n"
     "    --deleted  deleted records too, with a first column 'deleted' holding * for them\n"
     "    --date-format NAME  dates as iso (YYYY-MM-DD, the default), american (MM/DD/YY),\n"
     "               ansi (YY.MM.DD), british or french (DD/MM/YY), german (DD.MM.YY),\n"
     "               italian (DD-MM-YY), japan or ymd (YY/MM/DD), usa (MM-DD-YY), mdy, dmy\n"
     "    --century  four-digit years in those formats; alone it means american with them\n"
     "    --format F  csv (the default), tsv (tab, LF, CR, \\ as \\t \\n \\r \\\\), json (an "
     "array\n"
     "               of objects named by the fields: numbers, true/false, dates as text, null\n"
     "               for no value) or ndjson (an object a line)\n"
     "               or sql: a script making the table in a SQL database and filling it in one\n"
     "               transaction (CREATE TABLE named by the file in lower case, typed columns,\n"
     "               memos as text, NULL for no value; deleted records left out)\n"
     "    --dialect D  the SQL of --format sql: postgresql (the default; the rows in COPY form,\n"
     "               psql -f loads it) or sqlite (INSERTs, for the sqlite3 program)\n"
     "    --strings  JSON values all as text, as CSV shows them\n"
     "    --fields A,B,...  only these fields, in this order (a repeated name: its first field)\n"
     "    --no-header  no row of field names\n"
     "    --strict   status 1 when a value was counted as no value of its field\n"
     "    --lenient  status 0 even when the table or its memo file is damaged (the records\n"
     "               that can be read are written and the damage is named either way);\n"
     "               records that do not start where the header says are damage\n"
     "    -o FILE, --output FILE  into FILE instead of standard output (- is standard output);\n"
     "               the file is replaced only when the command succeeds, never left half\n"
     "               written (a damaged table leaves it as it was, unless --lenient)\n"},
    {"memo", "memo TABLE RECNO FIELD [--raw] [-o FILE]",
     "  memo     writes the memo of FIELD in record RECNO (deleted records too): its text in\n"
     "           UTF-8, paragraphs separated by LF, and one LF after it; nothing for an empty "
     "memo\n"
     "    --raw      the memo's bytes exactly as stored, nothing converted or added (for memos\n"
     "               that hold no text)\n"
     "    -o FILE, --output FILE  into FILE instead of standard output (see dump)\n"},
    {"create", "create TABLE NAME:TYPE:LENGTH[:DECIMALS] ... [--encoding NAME]",
     "  create   makes a new empty table with these fields (types C, N, F, D, L, M; the length\n"
     "           of D, L and M may be left out) and a memo file when a field is M; an existing\n"
     "           table is never replaced\n"
     "    --encoding NAME  marks the table as holding text in that code page: its language\n"
     "                     driver byte, or a .cpg file beside it where no driver byte names it\n"},
    {"append", "append TABLE NAME=VALUE ... [--index FILE ...]",
     "  append   adds a record with the given values (UTF-8, stored in the table's code page; a\n"
     "           character the code page lacks is refused, named) and prints\n"
     "           its record number; dates as YYYYMMDD, YYYY-MM-DD or MM/DD/YYYY, numbers as "
     "decimal\n"
     "           numbers with no more decimals than the field has, stored right-aligned with the\n"
     "           field's decimals (15 in N(7,2) as \"  15.00\"); a memo field's value becomes a\n"
     "           memo (lines separated by LF); the table's own locks keep other programs\n"
     "           appending at the same time apart\n"
     "    --index FILE  also enters the record in this index file (may be given more than once);\n"
     "               an index left out no longer knows every record: rebuild it with reindex\n"},
    {"export", "export TABLE OUT.sqlite [--index FILE ...] [--fields A,B,...] [--lenient]",
     "  export   writes the table's live records into the SQLite database OUT.sqlite (a new\n"
     "           file, or an existing database that gains the table) in one transaction, as\n"
     "           a table named by the table file in lower case: numbers as INTEGER, REAL or\n"
     "           NUMERIC(LENGTH,DECIMALS), character fields as VARCHAR(LENGTH), dates as DATE\n"
     "           (ISO text), logicals as BOOLEAN (1 or 0), memos as TEXT, binary memos as BLOB,\n"
     "           NULL for no value; a failure leaves no new file and an existing one as it was\n"
     "    --index FILE  also an index on the columns the index file's key names (may be given\n"
     "               more than once)\n"
     "    --fields, --strict, --lenient  as for dump\n"},
    {"import",
     "import TABLE [FILE|-] [--format csv|tsv|ndjson] [--index FILE ...] [--skip-bad]\n"
     "                 [--create] [--encoding NAME]",
     "  import   adds the records of FILE (standard input when it is - or left out) as one\n"
     "           change: CSV (RFC 4180) with a header row naming fields of the table in any\n"
     "           order (any subset; the others stay blank), TSV as dump writes it, or NDJSON\n"
     "           (an object a line; null or a key left out: blank); text in UTF-8, stored in\n"
     "           the table's code page; each value as append takes it. The table is held\n"
     "           exclusively (refused while another program has it open) and written anew\n"
     "           beside itself, so a bad value, a full disk or a kill leaves it, its memo file\n"
     "           and its indexes as they were; prints the number of records imported\n"
     "    --format F  csv, tsv or ndjson; by default by FILE's extension (.tsv, .tab, .ndjson,\n"
     "               .jsonl), else csv\n"
     "    --index FILE  this index file is written anew with the table (may be given more than\n"
     "               once); an index left out no longer knows every record\n"
     "    --skip-bad  imports the good lines and names each bad one on standard error\n"
     "    --create   makes the table first (never over an existing one): a field a column,\n"
     "               named by the header upper-cased (10 characters), typed by the values: N\n"
     "               for numbers (width and decimals to fit them all), D for YYYY-MM-DD, L for\n"
     "               T/F/Y/N, C as wide as the longest text, M past 254 bytes or for text with\n"
     "               line breaks\n"},
    {"pack", "pack TABLE [--index FILE ...]",
     "  pack     removes the deleted records for good: the table, with the table held\n"
     "           exclusively, is written anew beside itself with its live records, the memo\n"
     "           file with only their memos, each index given rebuilt; the new files replace\n"
     "           the old ones only once all are complete and synced, under a marker, so a kill\n"
     "           at any moment leaves the old set or the new one, and the next vxdbf command on\n"
     "           the table finishes or throws away what was cut short; prints the counts\n"
     "    --index FILE  rebuilt with the table (may be given more than once)\n"},
    {"zap", "zap TABLE --yes [--index FILE ...]",
     "  zap      removes every record (and every memo), as pack does\n"
     "    --yes      confirms it; without it nothing is done\n"
     "    --index FILE  emptied with the table (may be given more than once)\n"},
    {"update",
     "update TABLE RECNO NAME=VALUE ... [--index FILE ...]\n"
     "       vxdbf update TABLE --where NAME=VALUE NAME=VALUE ... [--index FILE ...]",
     "  update   stores the values (as append takes them) in record RECNO, or in every live\n"
     "           record whose field NAME holds VALUE; each record is written under its lock\n"
     "           (refused while another program holds it) and prints how many were updated\n"
     "    --where NAME=VALUE  the records to change instead of RECNO\n"
     "    --index FILE  kept current (may be given more than once)\n"},
    {"delete", "delete TABLE RECNO",
     "  delete   marks record RECNO deleted (dump leaves it out; its values stay in the file)\n"},
    {"recall", "recall TABLE RECNO", "  recall   takes the deletion mark from record RECNO\n"},
    {"index", "index TABLE [--index] FILE EXPRESSION [--unique]",
     "  index    writes the index FILE ({extensions}, by its extension; FILE or --index FILE)\n"
     "           of every record on EXPRESSION: fields joined with +, and STR(field),\n"
     "           DTOS(field), DTOC(field), UPPER(field); a number or date field alone sorts by\n"
     "           value\n"
     "    --unique   only the first record of each key gets an entry\n"},
    {"seek", "seek TABLE --index FILE KEY [dump options] [-o FILE]",
     "  seek     prints the record of KEY in the index (CSV, as dump does); a character key is\n"
     "           matched as if padded with blanks, a number by its value (no more decimals than\n"
     "           the field has), a date as YYYYMMDD, YYYY-MM-DD or MM/DD/YYYY, a logical as T, F,\n"
     "           Y or N; deleted records are passed over (--deleted shows them);\n"
     "           status 1 when no record has the key or the index does not fit the table,\n"
     "           2 for a KEY that is no key of the index's type\n"},
    {"check", "check TABLE --index FILE",
     "  check    verifies the index: the shape of its tree, and that every record is in it\n"
     "           exactly once with the key its record gives; prints what is wrong\n"},
    {"reindex", "reindex TABLE [--index] FILE",
     "  reindex  writes the index FILE (FILE or --index FILE) anew on the key expression it "
     "names\n"},
};

// Shown in the whole help only, not after the help of one command. {formats} is filled in by
// WithIndexFormats, so this text must not be printed directly.
constexpr const char* kAbout =
    "Reads and writes dBase tables (.DBF, versions 0x03, 0x83, 0x8B), their memo files and their\n"
    "index files ({formats}); reads FoxPro 2 (0xF5) and Visual FoxPro tables\n"
    "(0x30, 0x31, 0x32) with their .fpt memo files. TABLE is a host path such as\n"
    "data/people.dbf or boston_tracts.dbf: the file of the name as typed (any name, any extension\n"
    "or none), else the name with .dbf, then .DBF added; a symbolic link is followed; - is no "
    "table\n"
    "(tables are files). The memo file is the .dbt (.fpt) beside it. Index files may have any "
    "name.\n"
    "Options may stand anywhere after the command; -- ends them.\n"
    "--help after a command shows its help alone; vxdbf --version shows the version.\n"
    "Text is UTF-8 on the command line and in the output, and is stored in the table's code page,\n"
    "chosen by the first rule that applies (info names it):\n"
    "  --encoding NAME  any name iconv knows (1252, cp850, SJIS, KOI8-R, ISO-8859-2, UTF-8, ...)\n"
    "  .cpg file        the one beside the table names (UTF-8, 65001, ANSI 1252, OEM, 88591, "
    "GBK...)\n"
    "  driver byte      header byte 29, any dBase, FoxPro or Clipper language driver (0x01 437,\n"
    "                   0x03 1252, 0x13 932, 0x4D 936, 0x4E 949, 0x4F 950, 0x98 Mac Greek, ...)\n"
    "  content          byte 29 is 0, no .cpg: UTF-8 when the text of the first records is UTF-8\n"
    "  default          else 437, with a warning when the text has bytes above 0x7F\n"
    "Field lengths count bytes; a character is never cut, a value that does not fit is refused.\n";

// Closes both the whole help and the help of one command. Scripts go by these statuses, so a
// command that changes what it returns needs this text changed too.
constexpr const char* kExitText =
    "Exit status: 0 done, 1 the table or index could not be read or written, a seek found\n"
    "nothing, a check found faults, an import or update was refused (nothing changed unless the\n"
    "message says what did) or the output of info, dump, memo, seek or check was lost (the\n"
    "message says which), 2 the command line is wrong (one line says what and where the help is).\n"
    "A command that changed a table (or wrote a database) exits 0 once the change is made, also\n"
    "when what it prints is lost (said on standard error).\n";

// The usage of every command when only is null, else of that one. The choice compares addresses,
// so only must point into kHelp itself; a copy of an entry would match nothing and give an empty
// text.
std::string UsageLines(const CommandHelp* only) {
  std::string text;
  for (const CommandHelp& command : kHelp) {
    if (only && only != &command) continue;
    // Both beginnings are 13 characters wide, so the command names stand in one column: "usage:
    // vxdbf " on the first line, seven blanks and "vxdbf " on the later ones.
    text += text.empty() ? "usage: vxdbf " : "       vxdbf ";
    text += command.usage;
    text += '\n';
  }
  return text;
}

// The index formats' names, from their table (a registered format is named as well):
// {extensions} ".NDX or .NTX", {formats} ".NDX of dBase, .NTX of Clipper".
std::string WithIndexFormats(std::string text) {
  // Built from the engine's list at each call, so a format added there appears in the help without
  // a change here. Two formats come out as "A of X, B of Y", with the comma put before each one
  // but the first.
  std::string formats;
  for (const vx::IndexFormat& format : vx::IndexFormats()) {
    if (!formats.empty()) formats += ", ";
    formats += std::string(format.extension) + " of " + std::string(format.name);
  }
  // Each mark is paired with the text that takes its place. A new mark in the help texts needs a
  // pair here, or it is printed with its braces.
  for (const auto& [mark, names] :
       {std::pair<std::string_view, std::string>{"{extensions}", vx::IndexExtensionsText()},
        {"{formats}", formats}}) {
    // Searches from the start again after each replacement, until no mark is left. The names put
    // in must therefore not contain the mark themselves, or the loop would not end.
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
      text.replace(at, mark.size(), names);
  }
  return text;
}

// The marks are replaced last, over the joined text, because both kAbout and the help of a command
// hold some.
std::string UsageText() {
  std::string text = UsageLines(nullptr) + "\n" + kAbout + "\n";
  for (const CommandHelp& command : kHelp) text += command.help;
  return WithIndexFormats(text + "\n" + kExitText);
}

// An unknown name gives an empty text and no message, so callers look the name up with FindCommand
// first.
std::string CommandHelpText(const std::string& name) {
  for (const CommandHelp& command : kHelp) {
    if (name == command.name)
      return WithIndexFormats(UsageLines(&command) + "\n" + command.help + "\n" + kExitText);
  }
  return {};
}

// One line: what is wrong and where the help is. The whole help would bury that line.
int UsageError(const std::string& message, const std::string& command = "") {
  // With a command the hint names that command's own help, as in "vxdbf: zap takes only the table;
  // try 'vxdbf zap --help'". Without one, when the command itself is absent or unknown, it names
  // the whole help.
  const std::string help = command.empty() ? "vxdbf --help" : "vxdbf " + command + " --help";
  std::fprintf(stderr, "vxdbf: %s; try '%s'\n", message.c_str(), help.c_str());
  return ExitStatus::kUsage;
}

// What Misfit holds a command line against. The rows of kCommands are filled in member order, so a
// new member belongs at the end with a default, or the values of the existing rows shift.
struct CommandRule {
  // The word typed after vxdbf. RunCommand and several checks in Misfit compare this text too, so
  // a renamed command has to be renamed there as well.
  const char* name;
  // A lower bound only: update has 2 here for its --where form, and UpdateMisfit asks for 3 when a
  // record number is used.
  std::size_t leastPositional;  // the table included
  std::size_t mostPositional;   // SIZE_MAX: any number
  // Switches and options with a value alike, in their long spelling. --index and --encoding are
  // not listed: the first is ruled by the two members below, the second is accepted for every
  // command.
  std::vector<std::string> flags;
  // False makes IndexMisfit refuse --index with a message of its own instead of "unknown option".
  bool takesIndex;
  // True makes a line without an index file a usage error, in whichever of the allowed ways the
  // file could have been typed.
  bool needsIndex;
  // The index file may stand as the second argument instead of --index FILE; the counts above
  // are then without it.
  bool indexPositional = false;
  // update leaves this false although it can take a record number, because with --where its second
  // argument is a NAME=VALUE pair; UpdateMisfit tells the two forms apart.
  bool recordNumberSecond = false;  // the argument after the table is a record number
};

// Shared by dump and seek, so an option added here is accepted by both. It must stay above
// kCommands, which copies it: objects of one source file are initialized from top to bottom, and a
// copy made earlier would read a list not yet built.
const std::vector<std::string> kDumpFlags = {
    "--raw",       "--memo",   "--deleted", "--century", "--date-format", "--lenient", "--fields",
    "--no-header", "--format", "--output",  "--strings", "--strict",      "--dialect"};

// The last two members are given only where they differ from their defaults. In the row of memo,
// for example, the final "false, true" means that no index file stands among the arguments and
// that the second argument is a record number.
const CommandRule kCommands[] = {
    {"info", 1, 1, {"--json", "--output"}, false, false},
    {"dump", 1, 1, kDumpFlags, true, false},
    {"export", 2, 2, {"--fields", "--lenient", "--strict"}, true, false},
    {"memo", 3, 3, {"--raw", "--output"}, false, false, false, true},
    {"create", 2, SIZE_MAX, {}, false, false},
    {"append", 1, SIZE_MAX, {}, true, false},
    {"import", 1, 2, {"--skip-bad", "--create", "--format"}, true, false},
    {"pack", 1, 1, {}, true, false},
    {"update", 2, SIZE_MAX, {"--where"}, true, false},
    {"zap", 1, 1, {"--yes"}, true, false},
    {"delete", 2, 2, {}, false, false, false, true},
    {"recall", 2, 2, {}, false, false, false, true},
    {"index", 2, 2, {"--unique"}, true, true, true},
    {"seek", 2, 2, kDumpFlags, true, true},
    {"check", 1, 1, {}, true, true},
    {"reindex", 1, 1, {}, true, true, true},
};

// The whole word must match, case included. The result points into kCommands and stays valid for
// the whole run; null means there is no such command.
const CommandRule* FindCommand(const std::string& name) {
  for (const CommandRule& rule : kCommands) {
    if (name == rule.name) return &rule;
  }
  return nullptr;
}

// Whether the index file stands among the arguments (index TABLE FILE EXPRESSION).
bool IndexTypedAsArgument(const CommandRule& rule, const CommandLine& line) {
  // Goes by the count alone: index has a most of 2, so TABLE FILE EXPRESSION with 3 arguments
  // holds the file, while TABLE EXPRESSION with --index FILE has 2 and does not. For reindex the
  // same test is 2 against 1.
  return rule.indexPositional && line.positional.size() == rule.mostPositional + 1;
}

// The index file typed, as an argument or with --index; empty when none is.
std::string IndexTyped(const CommandRule& rule, const CommandLine& line) {
  // Reading the second argument is within bounds here: the count is then one more than
  // mostPositional, which is at least 1 in every rule.
  return IndexTypedAsArgument(rule, line) ? line.positional[1] : line.Value("--index");
}

// The arguments after the table, the index file typed as one left out.
std::vector<std::string> ArgumentsAfterTable(const CommandRule& rule, const CommandLine& line) {
  // Needs at least the table among the arguments. Misfit has refused a line without one before
  // RunCommand calls this.
  std::vector<std::string> rest(line.positional.begin() + 1, line.positional.end());
  // Makes both ways of typing the index look alike to RunCommand: for index TABLE FILE EXPRESSION
  // the rest shrinks from FILE, EXPRESSION to EXPRESSION, so rest[0] is the expression in either
  // case.
  if (IndexTypedAsArgument(rule, line)) rest.erase(rest.begin());
  return rest;
}

// What is wrong with the index file of the command line, or empty.
std::string IndexMisfit(const CommandRule& rule, const CommandLine& line) {
  const std::string name = rule.name;
  const std::string index = line.Value("--index");
  // The count says a file stands among the arguments and --index names one too. Neither is
  // preferred; the user has to choose.
  if (IndexTypedAsArgument(rule, line) && !index.empty()) {
    return name + " takes one index file: " + line.positional[1] + " and --index " + index +
           " were given";
  }
  // Comes before the tests for an absent or repeated index, which would mislead for a command that
  // uses none.
  if (!index.empty() && !rule.takesIndex) return name + " takes no --index";
  const std::size_t count = line.positional.size();
  // The absent index is named only when the other arguments are right in number. "seek T KEY" gets
  // "seek needs --index FILE", but "seek T" passes here and gets "too few arguments" from Misfit,
  // which is the nearer cause.
  if (IndexTyped(rule, line).empty() && rule.needsIndex && count >= rule.leastPositional &&
      count <= rule.mostPositional) {
    // Where the index may be an ordinary argument, its absence is reported as one argument too
    // few, since --index is not the only way to give it.
    return rule.indexPositional ? "too few arguments for " + name : name + " needs --index FILE";
  }
  // These are the commands to which RunCommand hands the whole list of --index values. The others
  // read a single value, so the two places must change together.
  const bool manyIndexes = name == "append" || name == "export" || name == "import" ||
                           name == "pack" || name == "zap" || name == "update";
  // A second file given to a command that reads one is refused here rather than dropped without a
  // word.
  if (line.Values("--index").size() > 1 && !manyIndexes) return name + " takes one --index";
  return {};
}

// How many arguments the command line gives, the index file typed as one left out.
std::size_t ArgumentCount(const CommandRule& rule, const CommandLine& line) {
  // Compared with leastPositional and mostPositional, which do not count the index file. The
  // subtraction cannot go below zero, because the index file counts as typed only when there is at
  // least one argument more than mostPositional.
  return line.positional.size() - (IndexTypedAsArgument(rule, line) ? 1 : 0);
}

// What --format sql cannot be given with, or a --dialect without it; empty when nothing is.
std::string SqlMisfit(const CommandLine& line) {
  // Misfit calls this for every command. Commands that do not list --dialect or --format have had
  // them refused as unknown options by then.
  const std::string dialect = line.Value("--dialect");
  if (line.Value("--format") != "sql") {
    return dialect.empty() ? std::string() : "--dialect goes with --format sql";
  }
  // An absent dialect is let through and reaches the dump as an empty text; the help names
  // postgresql as the default.
  if (!dialect.empty() && dialect != "postgresql" && dialect != "sqlite")
    return "unknown SQL dialect: " + dialect + " (postgresql or sqlite)";
  // Refused rather than ignored, so that nobody takes the script for one made with the option.
  // These are switches, looked up by their presence; the two options below carry a value and are
  // looked up by it.
  for (const char* option : {"--raw", "--deleted", "--strings", "--no-header", "--century"}) {
    if (line.Has(option)) return std::string(option) + " does not go with --format sql";
  }
  for (const char* option : {"--index", "--date-format"}) {
    if (!line.Value(option).empty()) return std::string(option) + " does not go with --format sql";
  }
  return {};
}

// What is wrong with update's record and values, or empty.
std::string UpdateMisfit(const CommandLine& line) {
  // Exactly one of the two ways to pick records may be used, and the argument after the table is
  // what tells them apart.
  const bool where = !line.Value("--where").empty();
  const bool numbered = line.positional.size() >= 2 && IsRecordNumberText(line.positional[1]);
  // With --where all arguments after the table are pairs, so a bare number there can only be a
  // second, conflicting choice of record.
  if (where && numbered) return "update takes RECNO or --where NAME=VALUE, not both";
  // Without --where the second argument has to be the number. "update T NAME=X" ends here, and the
  // message points to --where.
  if (!where && line.positional.size() >= 2 && !numbered)
    return "'" + line.positional[1] + "' is no record number (or give --where NAME=VALUE)";
  // The table and one pair make 2 arguments with --where; the table, the number and one pair make
  // 3 without. "update T 7" has 2 and is refused.
  if (line.positional.size() < (where ? 2u : 3u)) return "update needs NAME=VALUE";
  return {};
}

// What is wrong with the command line for rule, or empty.
std::string Misfit(const CommandRule& rule, const CommandLine& line) {
  // The first fault found is the one reported, so the order below decides the message. Everything
  // here works on the typed words alone; no table is opened to answer.
  const std::string name = rule.name;
  // Looks in the rule's own list only, so a caller has to let pass the options that are ruled
  // elsewhere.
  const auto known = [&](const std::string& option) {
    return std::find(rule.flags.begin(), rule.flags.end(), option) != rule.flags.end();
  };
  for (const std::string& flag : line.flags) {
    if (!known(flag)) return "unknown option for " + name + ": " + flag;
  }
  // --index goes on to IndexMisfit, which has better messages for it. --encoding is accepted for
  // every command, because RunVxdbf chooses a code page whatever the command is.
  for (const auto& [option, value] : line.values) {
    if (option != "--index" && option != "--encoding" && !known(option))
      return "unknown option for " + name + ": " + option;
  }
  if (std::string problem = IndexMisfit(rule, line); !problem.empty()) return problem;
  // An empty format means none was given. sql passes for dump alone, so seek refuses it although
  // it shares dump's options. json passes for import here only to get a message of its own further
  // down.
  if (const std::string format = line.Value("--format");
      !format.empty() && format != "csv" && format != "tsv" && format != "json" &&
      format != "ndjson" && !(format == "sql" && name == "dump")) {
    return "unknown output format: " + format + " (csv, tsv, json, ndjson" +
           (name == "dump" ? " or sql)" : ")");
  }
  // After the format test, so that a misspelt format is named as such and not blamed on the
  // --dialect beside it.
  if (std::string problem = SqlMisfit(line); !problem.empty()) return problem;
  if (name == "import" && line.Value("--format") == "json")
    return "import reads csv, tsv or ndjson (an object a line), not json";
  // Without any argument this is passed over, and the line ends at "no table given" instead of a
  // complaint about values.
  if (name == "update" && !line.positional.empty()) {
    if (std::string problem = UpdateMisfit(line); !problem.empty()) return problem;
  }
  // Stands before the count of arguments, so even a bare zap is told about --yes first.
  if (name == "zap" && !line.Has("--yes"))
    return "zap removes every record of the table; give --yes to confirm";
  // Checked here because DumpOptionsOf turns the name into a style later without a way to report
  // an unknown one.
  if (const std::string format = line.Value("--date-format");
      !format.empty() && DateStyleNamed(format) == kNoDateStyle) {
    return "unknown date format: " + format +
           " (iso, american, ansi, british, french, german, italian, japan, usa, "
           "mdy, dmy or ymd)";
  }
  // Has to come before the lines below and before RunVxdbf, which read the first argument without
  // a test.
  if (line.positional.empty()) return "no table given";
  if (line.positional[0] == "-")
    return "a table is read from a file, not from standard input (-); name its file";
  // For index TABLE FILE EXPRESSION this is 2, not 3, which is what the rule's bounds expect.
  const std::size_t arguments = ArgumentCount(rule, line);
  if (arguments < rule.leastPositional) return "too few arguments for " + name;
  if (arguments > rule.mostPositional) {
    // "takes only the table" would be untrue for reindex, whose bound is 1 as well but which may
    // have the index file as a second argument.
    return rule.mostPositional == 1 && !rule.indexPositional ? name + " takes only the table"
                                                             : "too many arguments for " + name;
  }
  // The second argument exists here: each rule with this mark asks for at least 2, and fewer have
  // been refused above.
  if (rule.recordNumberSecond && !IsRecordNumberText(line.positional[1])) {
    return "'" + line.positional[1] + "' is no record number";
  }
  return {};
}

// Used by dump, export and seek. Options a command does not accept were refused by Misfit, so for
// it they come out as not given. The seek members are not set here; RunCommand fills them in.
DumpOptions DumpOptionsOf(const CommandLine& line) {
  DumpOptions dump;
  dump.raw = line.Has("--raw");
  dump.memo = line.Has("--memo");
  dump.deleted = line.Has("--deleted");
  // Both are passed together because --century changes the meaning of an absent name: alone it
  // stands for american with four-digit years.
  dump.dateStyle = DateStyleOf(line.Value("--date-format"), line.Has("--century"));
  dump.lenient = line.Has("--lenient");
  dump.strict = line.Has("--strict");
  dump.strings = line.Has("--strings");
  dump.header = !line.Has("--no-header");
  // csv and an absent format match none of the lines below and keep the format DumpOptions starts
  // with. sql sets a flag of its own, by which RunCommand picks another function.
  const std::string format = line.Value("--format");
  if (format == "tsv") dump.format = RowFormat::kTsv;
  if (format == "json") dump.format = RowFormat::kJson;
  if (format == "ndjson") dump.format = RowFormat::kNdjson;
  dump.sql = format == "sql";
  dump.dialect = line.Value("--dialect");
  const std::string fields = line.Value("--fields");
  // Runs while start is at most the length, so a comma at the end yields a last, empty name: "A,"
  // gives "A" and "". Without --fields the list stays empty.
  for (std::size_t start = 0; !fields.empty() && start <= fields.size();) {
    // The smaller value turns "no comma found" into the end of the text. For "A,B" the first round
    // cuts at 1 and goes on at 2; the second cuts at 3, takes "B" and sets start to 4, which ends
    // the loop.
    const std::size_t comma = std::min(fields.find(',', start), fields.size());
    dump.fields.push_back(fields.substr(start, comma - start));
    start = comma + 1;
  }
  dump.index = line.Value("--index");
  return dump;
}

// --help or -h among a command's options: the help is all it gets, no file is touched.
bool AsksForHelp(const std::vector<std::string>& args) {
  // Begins after the command's own name and stops at --, behind which --help is an ordinary
  // argument. Each word before that counts, even one meant as the value of an option.
  for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
    if (args[i] == "--help" || args[i] == "-h") return true;
  }
  return false;
}

// Runs the command on the table found; its exit status.
int RunCommand(const CommandRule& rule, const CommandLine& line, const TableLocation& location) {
  // The reads of rest[0] and rest[1] below have no test of their own: they rest on the bounds in
  // kCommands, which Misfit has enforced. Lowering a bound there means adding a test here.
  const std::vector<std::string> rest = ArgumentsAfterTable(rule, line);
  // A string, so that the comparisons below compare the text; the name in the rule is a plain
  // pointer.
  const std::string command = rule.name;
  if (command == "info") return InfoCommand(location, line.Has("--json"));
  if (command == "dump") {
    const DumpOptions dump = DumpOptionsOf(line);
    return dump.sql ? SqlDumpCommand(location, dump) : DumpCommand(location, dump);
  }
  if (command == "export")
    return ExportCommand(location, rest[0], line.Values("--index"), DumpOptionsOf(line));
  if (command == "memo") return MemoCommand(location, rest[0], rest[1], line.Has("--raw"));
  if (command == "append") return AppendCommand(location, rest, line.Values("--index"));
  if (command == "create") return CreateCommand(location, rest, !line.Value("--encoding").empty());
  if (command == "import") {
    // The values follow the member order of ImportOptions: format, index files, skip-bad, create.
    const ImportOptions import{line.Value("--format"), line.Values("--index"),
                               line.Has("--skip-bad"), line.Has("--create")};
    // Import is the one command here whose argument after the table may be absent; an empty name
    // then stands for it.
    return ImportCommand(location, rest.empty() ? std::string() : rest[0], import);
  }
  if (command == "update") {
    const std::string where = line.Value("--where");
    // Either the number or the condition is empty. UpdateCommand goes by the condition and reads
    // the number only when there is none.
    const std::string number = where.empty() ? rest[0] : std::string();
    // Skips the number when there is one: "update T 7 A=1" has the rest 7, A=1 and leaves the pair
    // A=1. With --where the whole rest is pairs.
    const std::vector<std::string> pairs(rest.begin() + (where.empty() ? 1 : 0), rest.end());
    return UpdateCommand(location, number, pairs, where, line.Values("--index"));
  }
  // One function serves both; the last argument tells it to keep no record.
  if (command == "pack" || command == "zap")
    return PackCommand(location, line.Values("--index"), command == "zap");
  // The last argument is true to set the deletion mark and false to take it away.
  if (command == "delete" || command == "recall")
    return MarkCommand(location, rest[0], command == "delete");
  if (command == "index")
    return IndexCommand(location, IndexTyped(rule, line), rest[0], line.Has("--unique"));
  // Takes the same options as dump, with the key added, and goes straight to the dump by index,
  // since Misfit has made sure that an index was given.
  if (command == "seek") {
    DumpOptions seek = DumpOptionsOf(line);
    seek.seek = true;
    seek.seekKey = rest[0];
    return IndexedDumpCommand(location, seek);
  }
  if (command == "check") return CheckCommand(location, line.Value("--index"));
  // Reached by reindex, the one command left. A new row in kCommands without a line of its own
  // above would end up here and rewrite an index, so add both together.
  return ReindexCommand(location, IndexTyped(rule, line));
}

// The index files the command line names, as the command will find them.
std::vector<std::filesystem::path> IndexFilesNamed(const CommandLine& line) {
  // Looks at --index only. The commands that take the index file as an argument accept no
  // --output, so there is nothing to compare for them.
  std::vector<std::filesystem::path> files;
  for (const std::string& typed : line.Values("--index")) {
    std::filesystem::path absolute, file;
    std::string ignored;
    // A name that leads to no file is left out and its reason dropped, because the list serves
    // only the comparison with the output.
    if (!typed.empty() && AbsolutePath(typed, absolute, ignored) &&
        PlainFileNamed(absolute, "", file, ignored)) {
      files.push_back(file);
    }
  }
  return files;
}

// Whether the output is a file the command may open: the table, either memo file, the .cpg file
// or an index. Known by device and inode, so no link, second spelling or path leads around it.
bool IsAFileOfTheCommand(const OutputFile& output, const TableLocation& location,
                         const CommandLine& line) {
  // Both memo files are listed whatever the kind of the table, so its version need not be known at
  // this point.
  std::vector<std::filesystem::path> files = {location.hostFile, location.memoFile,
                                              location.foxMemoFile, location.cpgFile};
  for (std::filesystem::path& index : IndexFilesNamed(line)) files.push_back(std::move(index));
  // One match is enough to refuse the output.
  return std::any_of(files.begin(), files.end(),
                     [&](const std::filesystem::path& file) { return output.Is(file); });
}

}  // namespace

// Returns the status for a wrong command line and for a finished command. Fail does not return, so
// the code after each call of it can count on the step having succeeded.
int RunVxdbf(int argc, char** argv) {
  // Leaves out the program's name, so args[0] is the command.
  const std::vector<std::string> args(argv + 1, argv + argc);
  // "help" with a word that is no command falls through to the whole help below, not to an error.
  if (args.size() == 2 && args[0] == "help" && FindCommand(args[1])) {
    std::fputs(CommandHelpText(args[1]).c_str(), stdout);
    return kSuccess;
  }
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    std::fputs(UsageText().c_str(), stdout);
    return kSuccess;
  }
  if (!args.empty() && args[0] == "--version") {
    std::fputs("vxdbf " VELTIX_VERSION "\n", stdout);
    // Standard output is buffered, so a full disk or a closed pipe may show only when it is
    // flushed; the status then says that the text was lost.
    return std::fflush(stdout) == 0 ? kSuccess : kFailure;
  }
  // Must stand before the lookup, which reads args[0].
  if (args.empty()) return UsageError("no command given");
  const CommandRule* rule = FindCommand(args[0]);
  if (!rule) return UsageError("unknown command: " + args[0]);
  // Comes before the parsing, so a line that is unfinished or wrong still gets its help instead of
  // a usage error.
  if (AsksForHelp(args)) {
    std::fputs(CommandHelpText(rule->name).c_str(), stdout);
    return std::fflush(stdout) == 0 ? kSuccess : kFailure;
  }
  CommandLine line;
  if (std::string problem = ParseCommandLine(args, 1, line); !problem.empty())
    return UsageError(problem, rule->name);
  // The last exit with status 2 in this function. After it the table is known to be among the
  // arguments, and what fails further on ends with kFailure or the command's own status.
  if (std::string problem = Misfit(*rule, line); !problem.empty())
    return UsageError(problem, rule->name);

  // A setting of the class and not of one table, so it is made before the first step that may open
  // a table.
  vx::DbfTable::SetReadsVisualFoxPro(true);
  const std::string& typedTable = line.positional[0];
  TableLocation location;
  std::string problem;
  // A new table is made under the name typed, beside any file whose name differs only in case.
  const bool makesTable = std::string(rule->name) == "create" ||
                          (std::string(rule->name) == "import" && line.Has("--create"));
  // With a match in any case, creating people.dbf beside an existing People.dbf would be taken to
  // mean the existing file.
  const NameMatch match = makesTable ? NameMatch::kExact : NameMatch::kAnyCase;
  if (!LocateTable(typedTable, location, problem, match)) Fail(typedTable, problem);
  // What a command cut short left of a change to the table's files is finished or undone first.
  if (const std::string recovered = RecoverFileSwitch(location.hostFile); !recovered.empty())
    Warn(typedTable, recovered);
  // Chosen only after the recovery above, which may replace the table's files; the header byte and
  // the text the choice looks at must be those of the table the command will read.
  CodePageChoice codePage;
  if (!TableCodePage(location.hostFile, location.cpgFile, line.Value("--encoding"), codePage,
                     problem)) {
    Fail(typedTable, problem);
  }
  location.codePage = codePage.page;
  location.codePageRule = codePage.rule;
  // On success the text left in problem is a notice and not an error, so the command goes on.
  if (!problem.empty()) Warn(typedTable, problem);
  OutputFile output;
  if (!output.Open(line.Value("--output"), problem)) Fail(line.Value("--output"), problem);
  // Has to stand before the command runs: the output takes the place of its file at the end, and
  // if that were the table or its memo file, the data would be gone.
  if (output.ToFile() && IsAFileOfTheCommand(output, location, line)) {
    Fail(line.Value("--output"), "is a file the command reads; the output would replace it");
  }
  // The argument is evaluated first, so the command has run to its end before Close gets its
  // status and settles what becomes of the output file. A command that ends in Fail does not reach
  // Close.
  return output.Close(RunCommand(*rule, line, location));
}

}  // namespace vxdbf
