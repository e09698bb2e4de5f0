// For the tests that look at a picture pixel by pixel: data to draw, the
// picture drawn as a PNG and read back with Cairo.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "plot/plot_data.h"
#include "plot/plot_picture.h"

namespace plot {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

inline Rgb rgb(std::uint32_t colour) {
  return {static_cast<int>(colour >> 16 & 0xff), static_cast<int>(colour >> 8 & 0xff),
          static_cast<int>(colour & 0xff)};
}

inline const Rgb white{255, 255, 255};

// A decoded PNG.
class Image {
 public:
  explicit Image(const std::string& png) {
    Reading reading{png, 0};
    surface_ = cairo_image_surface_create_from_png_stream(read_bytes, &reading);
  }
  ~Image() { cairo_surface_destroy(surface_); }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }

  Rgb at(double x, double y) const {
    const int column = static_cast<int>(x);
    const int row = static_cast<int>(y);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const auto* line = reinterpret_cast<const std::uint32_t*>(
        data + row * cairo_image_surface_get_stride(surface_));
    return rgb(line[column] & 0xffffff);
  }

 private:
  struct Reading {
    const std::string& bytes;
    std::size_t at;
  };
  static cairo_status_t read_bytes(void* closure, unsigned char* into, unsigned int length) {
    auto* reading = static_cast<Reading*>(closure);
    if (reading->bytes.size() - reading->at < length) return CAIRO_STATUS_READ_ERROR;
    reading->bytes.copy(reinterpret_cast<char*>(into), length, reading->at);
    reading->at += length;
    return CAIRO_STATUS_SUCCESS;
  }
  cairo_surface_t* surface_;
};

// One file of `count` records, a time step of 10: channel 1 a ramp, channel
// 2 constant, the others a wave of their own.
inline PlotData ramp_data(int count) {
  PlotData data;
  data.files = {{"ramp.txt", 0, count}};
  for (int r = 0; r < count; ++r) {
    data.times.push_back(r * 10);
    ChannelValues values;
    for (int c = 0; c < channel_count; ++c) {
      values[c] = static_cast<std::int32_t>(1000 * std::sin(r * 0.1 + c));
    }
    values[0] = r * 7 - 300;
    values[1] = 42;
    data.channels.push_back(values);
  }
  return data;
}

// The picture of `data` as a PNG file's bytes.
inline std::string drawn_png(const PlotData& data) {
  const Picture picture = render(data, PictureFormat::png);
  EXPECT_EQ(picture.error, "");
  return picture.bytes;
}

}  // namespace plot
