/*
 * Writes RGB pictures to PNG files and reads them back through libpng. WritePng checks the pixel
 * count, opens the file, encodes it row by row and counts the final close as part of the write.
 * ReadPng checks the signature, then has libpng convert the picture to 8-bit RGB. A libpng error
 * jumps back into WriteRows or ReadRows, which free its structures and return false.
 */
#include "platform/display/png_image.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/display/frame.h"

namespace display {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by longjmp; the handlers keep the message for the caller.
void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error) *error = message;
  png_longjmp(png, 1);
}

// Warnings are dropped, so only errors make a read or write fail.
void OnPngWarning(png_structp, png_const_charp) {}

// Opened without waiting: a FIFO that no program reads would hold a plain open for good. Once
// open, writes wait as usual, so a reader that is slow to drain still gets the whole picture.
// While alive, a reader that goes away in the middle of a picture makes the write fail with EPIPE
// instead of ending the program by SIGPIPE.
class BrokenPipeAsError {
 public:
  BrokenPipeAsError() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE already waiting before the guard is not its own, so the destructor leaves it
    // pending.
    alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
  }
  ~BrokenPipeAsError() {
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE raised under the guard is taken off before the old mask returns, since unblocking
    // it could still end the program. The zero timeout makes this a check without waiting.
    if (!alreadyPending_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{0, 0};
      sigtimedwait(&pipe_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  BrokenPipeAsError(const BrokenPipeAsError&) = delete;
  BrokenPipeAsError& operator=(const BrokenPipeAsError&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t saved_{};
  bool alreadyPending_ = false;
};

File CreateForWriting(const std::filesystem::path& path, std::string& error) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno == ENXIO ? "a FIFO that no program reads" : std::strerror(errno);
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  std::FILE* file =
      flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0 ? nullptr : ::fdopen(fd, "wb");
  if (file == nullptr) {
    // The message is taken before close, which may change errno. No stream owns the descriptor
    // here, so it is closed by hand.
    error = std::strerror(errno);
    ::close(fd);
  }
  return File(file);
}

bool WriteRows(std::FILE* file, const RgbImage& image, std::string& error) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // An error in the libpng calls below comes back here with a nonzero value, so this branch cleans
  // up for all of them.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    const graph::Rgb* row = &image.pixels[static_cast<std::size_t>(y) * image.width];
    png_write_row(png, reinterpret_cast<png_const_bytep>(row));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadRows(std::FILE* file, RgbImage& image, std::string& error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Declared before setjmp so a longjmp back here finds them in a defined state.
  std::vector<png_bytep> rows;
  // After an error in mid-picture, image may already have its new size and only some of its rows,
  // so its contents count only when the result is true.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // Palette, grey, 16-bit and alpha pictures all become three 8-bit channels. png_read_update_info
  // has to follow these calls, so that the row size checked below is that of the converted data.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_packing(png);
  png_read_update_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  // Each side may be at most 16384, and a row must be exactly three bytes per pixel, 1920 for a
  // width of 640; longer rows would overrun their place in pixels.
  if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
      png_get_rowbytes(png, info) != width * 3) {
    error = "unsupported picture size or format";
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.assign(static_cast<std::size_t>(width) * height, graph::Rgb{0, 0, 0});
  // An interlaced file fills its rows in several passes, so libpng gets pointers to all of them at
  // once. They point into pixels, which must not be resized until reading ends.
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(&image.pixels[y * width]);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

static_assert(sizeof(graph::Rgb) == 3, "rows are handed to libpng as packed RGB");

bool WritePng(const std::filesystem::path& path, const RgbImage& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    error = "picture has no pixels or a wrong pixel count";
    return false;
  }
  // Declared before file and so destroyed after it: on an early return, the close that flushes
  // buffered bytes still runs with SIGPIPE blocked.
  const BrokenPipeAsError pipeGuard;
  File file = CreateForWriting(path, error);
  if (!file) return false;
  if (!WriteRows(file.get(), image, error)) return false;
  // Buffered bytes may be written only now, so a full disk can first show here. release() keeps
  // File from closing the stream again.
  if (std::fclose(file.release()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

bool ReadPng(const std::filesystem::path& path, RgbImage& image, std::string& error) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  unsigned char signature[8] = {};
  if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  // ReadRows lets libpng check the signature itself, so it must start at byte 0.
  std::rewind(file.get());
  return ReadRows(file.get(), image, error);
}

}  // namespace display
