#include "plot/png_encoding.h"

#include <png.h>

#include <bit>
#include <csetjmp>

namespace plot {
namespace {

// zlib's level 3 with no row filter: as small a file as the default level
// with all filters for these pictures, and several times faster.
constexpr int compression_level = 3;

// libpng reports an error by a long jump to the setjmp in png_file, which
// leaves no C++ object of its own frames behind; the bytes written so far
// are then dropped. The append cannot fail by throwing: memory the heap
// cannot give ends the program (platform/resource_limits.h).
void append(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
  bytes->append(reinterpret_cast<const char*>(data), length);
}

void flush(png_structp) {}

}  // namespace

std::optional<std::string> png_file(const OpaquePixels& pixels) {
  static_assert(std::endian::native == std::endian::little,
                "the pixel words are read as the bytes B, G, R, X");
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return std::nullopt;
  }
  png_set_write_fn(png, &bytes, append, flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width),
               static_cast<png_uint_32>(pixels.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, compression_level);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  // Each pixel's bytes in memory are B, G, R and an unused one.
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int row = 0; row < pixels.height; ++row) {
    png_write_row(png, pixels.data + static_cast<std::ptrdiff_t>(row) * pixels.stride);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

}  // namespace plot
