// The picture looked at pixel by pixel: drawn as a PNG, read back with
// Cairo, and checked where the layout says each thing lies.
#include "plot/plot_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "plot/plot_layout.h"
#include "plot/test_pictures.h"

namespace plot {
namespace {

// A pixel of the trace: its blue, blended with the white by antialiasing,
// stands well above its red. No other colour of the picture does that.
bool trace_pixel(Rgb pixel) {
  return pixel.b - pixel.r > 40;
}

// A pixel of the "flat" mark's orange letters.
bool flat_mark_pixel(Rgb pixel) {
  return pixel.r > 120 && pixel.r - pixel.b > 90 && pixel.g < 200 && pixel != rgb(seam_colour);
}

ChannelValues all(std::int32_t value) {
  ChannelValues values;
  values.fill(value);
  return values;
}

// The mean row of the trace's pixels in one column of a plot area.
double trace_row(const Image& image, int channel, double x) {
  const Box area = plot_area(channel);
  double sum = 0;
  int count = 0;
  for (double y = area.top + 1; y < area.bottom() - 1; ++y) {
    if (trace_pixel(image.at(x, y))) {
      sum += y;
      ++count;
    }
  }
  return count == 0 ? -1 : sum / count;
}

TEST(PlotPicture, PngHasTheStatedSize) {
  const Image image(drawn_png(ramp_data(10)));
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image.width(), 1600);
  EXPECT_EQ(image.height(), 1100);
}

TEST(PlotPicture, ARampRisesFromBottomLeftToTopRightOfItsPanel) {
  const Image image(drawn_png(ramp_data(100)));
  ASSERT_TRUE(image.ok());
  const Box area = trace_area(1);
  double previous = area.bottom() + 1;
  for (double share : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    const double x = std::clamp(area.left + share * area.width, area.left + 2, area.right() - 2);
    const double y = trace_row(image, 1, x);
    ASSERT_GE(y, 0) << "no trace at x " << x;
    EXPECT_LT(y, previous) << "at x " << x;
    EXPECT_NEAR(y, area.bottom() - (x - area.left) / area.width * area.height, 3) << "at x " << x;
    previous = y;
  }
}

TEST(PlotPicture, AConstantChannelIsShadedAndMarkedFlat) {
  const Image image(drawn_png(ramp_data(100)));
  ASSERT_TRUE(image.ok());
  for (int channel : {1, 2}) {
    const Box area = plot_area(channel);
    const Rgb corner = image.at(area.left + 5, area.top + 5);
    int mark = 0;
    for (double y = area.top + 1; y < area.bottom() - 1; ++y) {
      for (double x = area.left + 1; x < area.right() - 1; ++x) {
        if (flat_mark_pixel(image.at(x, y))) ++mark;
      }
    }
    if (channel == 2) {
      EXPECT_EQ(corner, rgb(flat_shade_colour));
      EXPECT_GT(mark, 30);
    } else {
      EXPECT_EQ(corner, white);
      EXPECT_EQ(mark, 0);
    }
  }
}

// On the common scale every panel spans the range of all channels: the
// ramp of channel 1 (-300 to 393) then fills only the middle of its panel,
// where the waves of the others (-1000 to 1000) fill theirs.
TEST(PlotPicture, OnTheCommonScaleEveryPanelSpansTheRangeOfAllChannels) {
  PlotData data = ramp_data(100);
  data.scale = Scale::common;
  const PlotSummary summary = summarize(data);
  const Image image(drawn_png(data));
  ASSERT_TRUE(image.ok());
  const Box area = trace_area(1);
  const double span = summary.all_values.high - summary.all_values.low;
  for (double share : {0.0, 0.5, 1.0}) {
    const double x = std::clamp(area.left + share * area.width, area.left + 2, area.right() - 2);
    const double value = -300 + 7 * 99 * (x - area.left) / area.width;
    const double expected = area.bottom() - (value - summary.all_values.low) / span * area.height;
    EXPECT_NEAR(trace_row(image, 1, x), expected, 3) << "at x " << x;
  }
}

TEST(PlotPicture, AChannelFlatInOneFileHasThatFilesStretchShaded) {
  PlotData data;
  data.files = {{"moving.txt", 0, 40}, {"stuck.txt", 40000, 40}};
  for (int r = 0; r < 80; ++r) {
    data.times.push_back(r < 40 ? r * 10 : 40000 + (r - 40) * 10);
    ChannelValues values = all(r % 3);
    values[2] = r < 40 ? r % 5 : 17;  // channel 3: stuck in the second file
    data.channels.push_back(values);
  }
  const Image image(drawn_png(data));
  ASSERT_TRUE(image.ok());
  const Box area = plot_area(3);
  EXPECT_EQ(image.at(area.left + area.width * 0.75, area.bottom() - 3), rgb(flat_shade_colour));
  EXPECT_EQ(image.at(area.left + area.width * 0.25, area.bottom() - 3), white);
  EXPECT_EQ(image.at(plot_area(4).left + plot_area(4).width * 0.75, area.bottom() - 3), white);
}

TEST(PlotPicture, TheSeamOfTheSecondFileIsAVerticalLineAtItsTime) {
  PlotData data;
  data.files = {{"one.txt", 0, 40}, {"two.txt", 40000, 40}};
  for (int r = 0; r < 80; ++r) {
    data.times.push_back(r * 1000);
    data.channels.push_back(all(r % 2));
  }
  const Image image(drawn_png(data));
  ASSERT_TRUE(image.ok());
  const Box area = plot_area(9);
  // The second of two files of 40 records begins halfway.
  const double seam = std::floor(area.left + area.width / 2);
  auto seam_rows = [&](double x) {
    int rows = 0;
    for (double y = area.top + 1; y < area.bottom() - 1; ++y) {
      if (image.at(x, y) == rgb(seam_colour)) ++rows;
    }
    return rows;
  };
  EXPECT_GT(seam_rows(seam), (area.height - 2) * 0.7);
  EXPECT_EQ(seam_rows(seam - 3), 0);
  EXPECT_EQ(seam_rows(seam + 3), 0);
}

// The cell of row 2, column 1 worked out from the grid alone, without the
// layout's panel functions: only channel 9 is flat, so only that cell is
// shaded.
TEST(PlotPicture, ChannelNineIsRowTwoColumnOne) {
  PlotData data = ramp_data(50);
  for (ChannelValues& values : data.channels) {
    values[1] = values[0];
    values[8] = 5;
  }
  const Image image(drawn_png(data));
  ASSERT_TRUE(image.ok());
  const double column_width = grid_box.width / 8;
  const double row_height = grid_box.height / 8;
  for (int row = 1; row <= 8; ++row) {
    for (int column = 1; column <= 8; ++column) {
      const Rgb sample = image.at(grid_box.left + (column - 1) * column_width + 12,
                                  grid_box.top + (row - 1) * row_height + 35);
      EXPECT_EQ(sample == rgb(flat_shade_colour), row == 2 && column == 1)
          << "row " << row << ", column " << column;
    }
  }
}

// The channel whose cell of the grid holds a point (the nearest cell for a
// point outside the grid).
int channel_at(double x, double y) {
  const int row = std::clamp(static_cast<int>((y - grid_box.top) / (grid_box.height / 8)), 0, 7);
  const int column = std::clamp(static_cast<int>((x - grid_box.left) / (grid_box.width / 8)), 0, 7);
  return row * 8 + column + 1;
}

// Every pixel of a trace lies inside a plot area: nothing overflows,
// whatever the values.
void expect_traces_inside_panels(const PlotData& data) {
  const Image image(drawn_png(data));
  ASSERT_TRUE(image.ok());
  int outside = 0;
  int inside = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!trace_pixel(image.at(x, y))) continue;
      if (plot_area(channel_at(x, y)).contains(x, y)) {
        ++inside;
      } else {
        ++outside;
      }
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 64 * 3);
}

TEST(PlotPicture, ExtremeValuesStayInsideTheirPanels) {
  PlotData data;
  data.files = {{"extremes.txt", 0, 20}};
  for (int r = 0; r < 20; ++r) {
    data.times.push_back(r);
    ChannelValues values = all(r);
    values[4] = r % 2 == 0 ? std::numeric_limits<std::int32_t>::min()
                           : std::numeric_limits<std::int32_t>::max();
    data.channels.push_back(values);
  }
  expect_traces_inside_panels(data);
}

TEST(PlotPicture, AThousandRecordsStayInsideTheirPanels) {
  PlotData data = ramp_data(1000);
  data.files.clear();
  for (int f = 0; f < 5; ++f) data.files.push_back({"f.txt", f * 2000, 200});
  expect_traces_inside_panels(data);
}

TEST(PlotPicture, OneRecordIsADotInTheMiddleOfEachPanel) {
  PlotData data;
  data.files = {{"one.txt", 0, 1}};
  data.times = {7};
  data.channels = {all(-3)};
  const Image image(drawn_png(data));
  ASSERT_TRUE(image.ok());
  for (int channel : {1, 37, 64}) {
    const Box area = trace_area(channel);
    EXPECT_TRUE(trace_pixel(image.at(area.left + area.width / 2, area.top + area.height / 2)))
        << channel;
  }
}

TEST(PlotPicture, SvgIsADocumentWithSixtyFourFramedPanels) {
  const Picture picture = render(ramp_data(30), PictureFormat::svg);
  ASSERT_EQ(picture.error, "");
  EXPECT_TRUE(picture.bytes.starts_with("<?xml")) << picture.bytes.substr(0, 40);
  EXPECT_NE(picture.bytes.find("width=\"1600px\" height=\"1100px\""), std::string::npos);
  // The frame's colour as Cairo writes it: 0xb4 and 0xbe of 0xff.
  const std::string frame = "stroke:rgb(70.588235%,70.588235%,74.509804%)";
  int frames = 0;
  for (std::size_t at = picture.bytes.find(frame); at != std::string::npos;
       at = picture.bytes.find(frame, at + 1)) {
    ++frames;
  }
  EXPECT_EQ(frames, 64);
}

TEST(PlotPicture, PdfIsOneA4PageInLandscape) {
  const Picture picture = render(ramp_data(30), PictureFormat::pdf);
  ASSERT_EQ(picture.error, "");
  EXPECT_TRUE(picture.bytes.starts_with("%PDF-"));
  EXPECT_NE(picture.bytes.find("/Count 1"), std::string::npos);
  EXPECT_NE(picture.bytes.find("/MediaBox [ 0 0 841.89 595.28 ]"), std::string::npos);
}

TEST(PlotPicture, FormatFollowsTheExtension) {
  struct Case {
    const char* name;
    std::optional<PictureFormat> format;
  };
  const Case cases[] = {
      {"a.png", PictureFormat::png}, {"dir/b.SVG", PictureFormat::svg},
      {"c.Pdf", PictureFormat::pdf}, {"d.jpg", std::nullopt},
      {"png", std::nullopt},         {"e.png/f", std::nullopt},
      {".png", PictureFormat::png},  {"g.png.txt", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(format_of(c.name), c.format) << c.name;
}

}  // namespace
}  // namespace plot
