#pragma once
// The moments of a change to a table's files at which a test may stop the process, as a kill
// would: the commands that rewrite tables must leave the old or the new set whole at each one.
#include <functional>

namespace vxdbf {

enum class KeepingPoint {
  kRecordsWritten,  // an import or pack has written a batch of records into the staged table
  kStaged,          // every new file is complete and synced, no marker yet
  kMarked,          // the marker is in place, no file switched yet
  kFileSwitched,    // one more new file was put in place of its old one
};

void SetKeepingHook(std::function<void(KeepingPoint)> hook);
void RunKeepingHook(KeepingPoint point);

}  // namespace vxdbf
