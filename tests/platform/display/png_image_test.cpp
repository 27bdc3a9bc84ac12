/*
 * Checks writing and reading PNG pictures through real files and a FIFO in the temp folder.
 * Pictures are written with WritePng and read back with ReadPng, or their raw bytes are compared.
 * Failures must come back as false with a message, without a crash, an endless wait or a signal
 * that ends the process. The FIFO test uses a second thread for writes that may block, and the
 * order of opening, writing and closing decides which case it meets.
 */
#include "platform/display/png_image.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>

#include "tests/platform/display/temp_path.h"

namespace {

std::filesystem::path Temp(const char* name) { return test_files::TempPath(name); }

TEST(PngImage, WrittenPicturesReadBackUnchanged) {
  // Six pixels for 3 by 2, with different values in the channels, so swapped colours, rows or
  // columns would show up.
  display::RgbImage image{
      3, 2, {{1, 2, 3}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}, {200, 100, 50}}};
  std::string error;
  ASSERT_TRUE(display::WritePng(Temp("vx_png_roundtrip.png"), image, error)) << error;
  display::RgbImage back;
  ASSERT_TRUE(display::ReadPng(Temp("vx_png_roundtrip.png"), back, error)) << error;
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    EXPECT_EQ(back.pixels[i].r, image.pixels[i].r);
    EXPECT_EQ(back.pixels[i].g, image.pixels[i].g);
    EXPECT_EQ(back.pixels[i].b, image.pixels[i].b);
  }
  std::filesystem::remove(Temp("vx_png_roundtrip.png"));
}

TEST(PngImage, BadFilesAreReportedNotCrashedOn) {
  display::RgbImage image{2, 2, std::vector<graph::Rgb>(4, graph::Rgb{7, 7, 7})};
  std::string error;
  ASSERT_TRUE(display::WritePng(Temp("vx_png_whole.png"), image, error));
  std::string bytes;
  {
    std::ifstream in(Temp("vx_png_whole.png"), std::ios::binary);
    // The bytes of a valid picture are the raw material for the damaged ones: cut in half, or cut
    // to the 8 bytes of the PNG signature.
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    const char* name;
    std::string contents;
  };
  for (const Case& c :
       {Case{"vx_png_text.png", "this is not a picture"}, Case{"vx_png_empty.png", ""},
        Case{"vx_png_cut.png", bytes.substr(0, bytes.size() / 2)},
        Case{"vx_png_header_only.png", bytes.substr(0, 8)}}) {
    SCOPED_TRACE(c.name);
    { std::ofstream(Temp(c.name), std::ios::binary) << c.contents; }
    display::RgbImage back;
    // Emptied each round, so a message found afterwards comes from this read and not from the
    // previous case.
    error.clear();
    EXPECT_FALSE(display::ReadPng(Temp(c.name), back, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove(Temp(c.name));
  }
  EXPECT_FALSE(display::ReadPng(Temp("vx_png_missing.png"), image, error));
  EXPECT_FALSE(display::WritePng("/no/such/dir/x.png", image, error));
  // The size promises 16 pixels but the list is empty. The writer must refuse this, as it would
  // otherwise read past the end of the list.
  EXPECT_FALSE(display::WritePng(Temp("vx_png_bad.png"), display::RgbImage{4, 4, {}}, error));
  std::filesystem::remove(Temp("vx_png_whole.png"));
}

// Reads everything the pipe gives until the writer closes it, or only the first bytes when asked.
std::string ReadFifo(int fd, bool onlyTheFirstBytes) {
  std::string bytes;
  char chunk[4096];
  while (true) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 10000) <= 0) break;
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
    if (onlyTheFirstBytes) break;
  }
  return bytes;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PngImage, AFifoIsWrittenOnlyWhileAProgramReadsIt) {
  const std::filesystem::path fifo = Temp("vx_png.fifo");
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  display::RgbImage small{2, 2, std::vector<graph::Rgb>(4, graph::Rgb{1, 2, 3})};
  std::string error;

  // Nobody reads: a failure at once, not a wait for good.
  auto write =
      std::async(std::launch::async, [&] { return display::WritePng(fifo, small, error); });
  // The write runs on its own thread so that a blocked one can be noticed by a timeout.
  if (write.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "writing into a FIFO nobody reads waits";
    // Opening the read end releases a writer stuck in open. Without it the wait below, and the
    // destructor of the future, would hang the test program.
    const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    write.wait();
    ::close(release);
  } else {
    EXPECT_FALSE(write.get());
    EXPECT_EQ(error, "a FIFO that no program reads");
  }

  // A reader gets the same bytes a file gets.
  ASSERT_TRUE(display::WritePng(Temp("vx_png_plain.png"), small, error)) << error;
  // O_NONBLOCK lets the read end open although nobody writes yet. It must be open before the
  // write, which fails without a reader.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // This small picture fits into the pipe's buffer, so it can be written completely before the
  // same thread starts to read.
  ASSERT_TRUE(display::WritePng(fifo, small, error)) << error;
  EXPECT_EQ(ReadFifo(reader, false), ReadWholeFile(Temp("vx_png_plain.png")));
  ::close(reader);

  // A reader that goes away in the middle of a picture larger than the pipe holds: a failure, and
  // the program lives on (no SIGPIPE).
  std::mt19937 noise(25);
  display::RgbImage large{800, 800, {}};
  // Random pixels hardly compress: 800 * 800 * 3 is 1,920,000 bytes, far more than a pipe buffers,
  // so the writer is still busy when the reader leaves. The fixed seed gives the same picture each
  // run.
  for (int i = 0; i < 800 * 800; ++i) {
    large.pixels.push_back(graph::Rgb{static_cast<uint8_t>(noise()), static_cast<uint8_t>(noise()),
                                      static_cast<uint8_t>(noise())});
  }
  reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string lateError;
  write = std::async(std::launch::async, [&] { return display::WritePng(fifo, large, lateError); });
  // Receiving some bytes proves that the write has begun, so closing the reader afterwards hits it
  // midway and not before its start.
  EXPECT_FALSE(ReadFifo(reader, true).empty());
  ::close(reader);
  // Waits for the writer thread to finish, after which lateError can be read without a race.
  EXPECT_FALSE(write.get());
  EXPECT_FALSE(lateError.empty());
  std::filesystem::remove(fifo);
  std::filesystem::remove(Temp("vx_png_plain.png"));
}

}  // namespace
