/*
 * Builds and runs the browse dialog over the selected table, and supplies a sample table at the
 * default path. A missing file ends the demo with a note before any dialog is made.
 */
#include "demo/table_demo.h"

#include "db/browse_control.h"
#include "demo/demo_dialog.h"
#include "demo/demo_globals.h"
#include "demo/demo_program.h"
#include "gfx/file_names.h"
#include "platform/graph/graph.h"
#include "views/service_hooks.h"
#include "tools/sample_table/sample_table.h"

namespace vx {

std::unique_ptr<DialogBox> NewTableDemo() {
  if (!FileExists(DatabasePath.view())) {
    AskMessageBox("E", kNoDatabaseNote, "", Colors);
    return nullptr;
  }
  // The size follows the screen: at 640 x 480 it is 579 x 339, which leaves 30 pixels free on
  // either side.
  auto dialog = std::make_unique<DialogBox>(30, 70, static_cast<int16_t>(graph::GetMaxX() - 60),
                                            static_cast<int16_t>(graph::GetMaxY() - 140),
                                            "Expl. DialogBox for DBEdit " + DatabasePath.str(), Colors, 0);
  AddOkButton(*dialog, 50, 310);
  AddCancelButton(*dialog, 150, 310, vfSmallFont);
  AddHelpButton(*dialog, 250, 310, vfSmallFont);
  // The grid takes the table's name without extension. If it was not added, the label and hint
  // must be skipped, as they would have no grid to belong to.
  if (dialog->AddDBEdit(10, 30, 25, 65, StripExt(DatabasePath.view()).view(), vfSunken) != nullptr) {
    dialog->SetLastLabel(10, 20, "DB~Edit");
    dialog->SetLastHint("DBEdit is still under construction...");
  }
  dialog->SetFocusIndex(4);
  return dialog;
}

void ShowTableDemo() {
  if (const std::unique_ptr<DialogBox> dialog = NewTableDemo()) RunDemoDialog(*dialog, kTableDemoHelp);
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
