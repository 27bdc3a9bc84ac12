#include "demo/table_demo.h"

#include <string>

#include "base/case_map.h"
#include "base/file_names.h"
#include "controls/browse_control.h"
#include "db/dbf_format.h"
#include "db/work_areas.h"
#include "demo/demo_dialog.h"
#include "demo/demo_globals.h"
#include "demo/demo_program.h"
#include "platform/graph/graph.h"
#include "tools/sample_table/sample_table.h"
#include "views/service_hooks.h"

namespace vx {

namespace {

// The engine's default error hook ends the program with a run-time error, right for a program's
// own tables but not for a file the user picked by mistake: while this guard lives, table errors
// are only recorded (the first one counts), and the default hook is back when it goes.
class CaughtTableErrors {
 public:
  CaughtTableErrors() {
    SetErrorHook([this](uint16_t code, uint16_t) {
      if (code_ == 0) code_ = code;
    });
  }
  ~CaughtTableErrors() { SetErrorHook({}); }
  CaughtTableErrors(const CaughtTableErrors&) = delete;
  CaughtTableErrors& operator=(const CaughtTableErrors&) = delete;

  uint16_t Code() const { return code_; }

 private:
  uint16_t code_ = 0;
};

bool HasTableExtension(std::string_view path) {
  const std::string_view name = path.substr(path.find_last_of("\\:") + 1);
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && StUpcase(name.substr(dot + 1)).view() == "DBF";
}

std::string ReasonOf(uint16_t code) {
  switch (code) {
    case erBadVersion: return "its first byte names no table version";
    case erDamagedTable: return "its header is damaged";
    case 2:
    case 3: return "the file cannot be found";
    case 5: return "access to the file was refused";
    default: return "error " + std::to_string(code);
  }
}

// Why the table at path cannot be shown, empty when it can: it is opened once in area 1 and
// closed again, its errors caught; the grid then opens it for good.
std::string WhyNoTable(std::string_view path) {
  if (!HasTableExtension(path)) return "its name does not end in .DBF";
  CaughtTableErrors errors;
  SelectArea(1);
  UseTable(StripExt(path).view());
  const uint16_t areaError = TakeAreaError();
  const AreaTable* table = CurrentTable();
  const bool opened = table != nullptr && table->TableState() >= tsOpen;
  UseTable("");
  if (errors.Code() != 0) return ReasonOf(errors.Code());
  if (areaError != 0) return ReasonOf(areaError);
  return opened ? std::string() : "it cannot be opened as a table";
}

}  // namespace

std::unique_ptr<DialogBox> NewTableDemo() {
  if (!FileExists(DatabasePath.view())) {
    AskMessageBox("E", kNoDatabaseNote, "", Colors);
    return nullptr;
  }
  if (const std::string why = WhyNoTable(DatabasePath.view()); !why.empty()) {
    AskMessageBox("E", std::string(kNotATableNote) + why + ".", DatabasePath.view(), Colors);
    return nullptr;
  }
  auto dialog =
      std::make_unique<DialogBox>(30, 70, static_cast<int16_t>(graph::GetMaxX() - 60),
                                  static_cast<int16_t>(graph::GetMaxY() - 140),
                                  "Expl. DialogBox for DBEdit " + DatabasePath.str(), Colors, 0);
  AddOkButton(*dialog, 50, 310);
  AddCancelButton(*dialog, 150, 310, vfSmallFont);
  AddHelpButton(*dialog, 250, 310, vfSmallFont);
  if (dialog->AddDBEdit(10, 30, 25, 65, StripExt(DatabasePath.view()).view(), vfSunken) !=
      nullptr) {
    dialog->SetLastLabel(10, 20, "DB~Edit");
    dialog->SetLastHint("DBEdit is still under construction...");
  }
  dialog->SetFocusIndex(4);
  return dialog;
}

void ShowTableDemo() {
  if (const std::unique_ptr<DialogBox> dialog = NewTableDemo())
    RunDemoDialog(*dialog, kTableDemoHelp);
}

bool EnsureSampleTable(std::string& error) {
  if (FileExists(kDefaultDatabasePath)) return true;
  // path is only a view into table, so table must live until the last use of path.
  const ShortString table = StripExt(kDefaultDatabasePath);
  const std::string_view path = table.view();
  // Cutting at the last backslash leaves the folder: "C:\A\T" gives "C:\A".
  if (!MakeDirectories(path.substr(0, path.rfind('\\')), error)) return false;
  // Zero means success; any other code goes into the reason.
  if (const uint16_t code = WriteSampleTable(path)) {
    error = "cannot write the sample table " + std::string(kDefaultDatabasePath) + " (error " +
            std::to_string(code) + ")";
    return false;
  }
  return true;
}

}  // namespace vx
