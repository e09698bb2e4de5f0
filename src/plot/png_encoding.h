// PNG files of pictures drawn in memory. Cairo's own PNG writer compresses
// at zlib's default level with every row filter tried, which took longer
// than drawing a whole picture; a picture of lines and text on white
// compresses as well with the row filters off at a fast level, in a third
// of the time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plot {

// Pixels as Cairo keeps an opaque image (CAIRO_FORMAT_RGB24): one 32-bit
// word per pixel in the machine's byte order, 0xXXRRGGBB, rows `stride`
// bytes apart.
struct OpaquePixels {
  const unsigned char* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// The PNG file of the pixels (8-bit RGB); nullopt when it cannot be made
// (memory).
std::optional<std::string> png_file(const OpaquePixels& pixels);

}  // namespace plot
