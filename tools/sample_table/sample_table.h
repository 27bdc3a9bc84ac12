#pragma once
// The demo's sample table: the customers and orders of a small bicycle and mower workshop, one
// record per order with the customer's address, the work done, hours, amount, whether it is paid,
// and for some orders a note in the memo file. The table has more columns than a browse window
// shows, names with umlauts (code page 437), and enough records to scroll.
//
// It is written through the engine (header and memo file made empty, then every record appended)
// from a fixed sequence of numbers, with a fixed date in the header: the same bytes every time.
#include <cstdint>
#include <string_view>

namespace vx {

inline constexpr uint32_t kSampleRecords = 300;

struct SampleTableOptions {
  uint32_t records = kSampleRecords;
  bool memos = true;  // notes for some orders; without, every memo field stays empty
};

// Writes name.DBF and name.DBT (name without extension, its folder existing), replacing what is
// there. 0 on success, otherwise the first DOS or engine error code met.
uint16_t WriteSampleTable(std::string_view name, const SampleTableOptions& options = {});

}  // namespace vx
