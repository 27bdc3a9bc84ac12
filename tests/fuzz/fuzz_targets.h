#pragma once
// The bodies of the fuzz targets, shared by the libFuzzer programs and by the test that replays
// every kept input in ordinary builds. Each writes the input as a file on a scratch drive and
// does with it what a program would: the engine opens it, reads every record and field, writes;
// the help compiler compiles a source, the help viewer's reader shows every line of a topic.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx::fuzz {

// The input is a whole table file.
void RunTableInput(const uint8_t* data, std::size_t size);

// Byte 0 picks the layout (even: first, odd: second), bytes 1-4 the memo block to read and
// rewrite (little-endian); the rest is the memo file.
void RunMemoInput(const uint8_t* data, std::size_t size);

// Byte 0 picks the format (even: NDX, odd: NTX); the rest is the index file of the key NAME
// over a fixed table of 100 records (IndexTableBytes), which the target writes anew each time.
void RunIndexInput(const uint8_t* data, std::size_t size);
// The table the index inputs belong to: NAME C(8), 100 records with repeated names.
std::vector<uint8_t> IndexTableBytes();

// The input is a help source: it is split, surveyed and compiled, and every topic of a source the
// compiler accepts must then be found in the compiled file.
void RunHelpSourceInput(const uint8_t* data, std::size_t size);

// Bytes 0-1 are the topic to look up (little-endian); the rest is the help file, of which the
// topic and topic 0 are opened and every line read.
void RunHelpFileInput(const uint8_t* data, std::size_t size);

}  // namespace vx::fuzz
