// The texts of a picture looked at pixel by pixel: where the names at the
// seams end, and the faces they are drawn in.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "plot/plot_layout.h"
#include "plot/plot_picture.h"
#include "plot/test_pictures.h"

namespace plot {
namespace {

// A pixel of dark text, antialiased against the white: grey, not the red
// of a seam's tick.
bool text_pixel(Rgb pixel) {
  return pixel.r < 170 && std::abs(pixel.r - pixel.g) < 24 && std::abs(pixel.r - pixel.b) < 24;
}

// The names over the grid are one row across the picture, each using the
// room up to the next seam: a column's last name runs on past its panel's
// edge to a space before the next column's first seam, the picture's last
// name to a space before the picture's right edge. The next column's name
// still begins at its seam.
TEST(PlotPicture, NamesUseTheRoomUpToTheNextSeam) {
  PlotData data = ramp_data(10);
  data.files[0].name = "a_long_measurement_file_name_from_the_laboratory_run01.txt";
  const Image image(drawn_png(data));
  ASSERT_TRUE(image.ok());
  // The last column of text in the row of names from `from` to `to`; -1
  // for none.
  const auto last_ink = [&](double from, double to) {
    double last = -1;
    for (double x = from; x < to; ++x) {
      for (double y = file_names_baseline - 11; y < file_names_baseline + 3; ++y) {
        if (text_pixel(image.at(x, y))) last = x;
      }
    }
    return last;
  };
  for (int column = 1; column <= grid_columns; ++column) {
    const Box area = plot_area(column);
    // The one file's seam is at the left of each column's plot area.
    const double next_seam = column < grid_columns ? plot_area(column + 1).left : picture_width;
    const double end = last_ink(area.left, next_seam);
    EXPECT_GT(end, area.right()) << "column " << column;
    EXPECT_LT(end, next_seam - 3) << "column " << column;
    EXPECT_GT(last_ink(area.left + 3, area.left + 12), 0) << "column " << column;
  }
}

// How far a glyph leans to the right going down: the mean column of its
// dark pixels in the lower half of `region` less that in the upper half. A
// backslash leans by a pixel or more (2.4 in the heading, 1.1 in a name);
// a yen sign, upright and symmetric, not at all (under 0.1).
double lean(const Image& image, const Box& region) {
  const auto mean_column = [&](double top, double bottom) {
    double sum = 0;
    int count = 0;
    for (double y = top; y < bottom; ++y) {
      for (double x = region.left; x < region.right(); ++x) {
        if (image.at(x, y).r < 128) {
          sum += x;
          ++count;
        }
      }
    }
    return count == 0 ? 0.0 : sum / count;
  };
  const double middle = region.top + region.height / 2;
  return mean_column(middle, region.bottom()) - mean_column(region.top, middle);
}

// A backslash in the heading and in a name at a seam (where escaped names
// show them) is drawn as a backslash, not as the Japanese face's yen sign.
TEST(PlotPicture, BackslashesReadAsBackslashes) {
  PlotData titled = ramp_data(10);
  titled.title = "\\";
  PlotData named = ramp_data(10);
  named.files[0].name = "\\";
  const Box area = plot_area(1);
  struct Case {
    const char* what;
    const PlotData& data;
    Box region;  // around the backslash, from its cap height to below its baseline
  };
  const Case cases[] = {
      {"title", titled, {grid_box.left, title_baseline - 18, 30, 22}},
      {"name", named, {area.left + 1, file_names_baseline - 11, 16, 14}},
  };
  for (const Case& c : cases) {
    const Image image(drawn_png(c.data));
    ASSERT_TRUE(image.ok());
    EXPECT_GT(lean(image, c.region), 0.75) << c.what;
  }
}

// The face the picture asks for is there and holds Japanese: a name in
// Japanese draws as itself, not as empty boxes.
TEST(PlotPicture, TheFaceHasJapaneseGlyphs) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, picture_font, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  const std::string text = "計測ファイル";
  ASSERT_EQ(cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, text.c_str(),
                                             static_cast<int>(text.size()), &glyphs, &count,
                                             nullptr, nullptr, nullptr),
            CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(count, 6);
  for (int g = 0; g < count; ++g) EXPECT_NE(glyphs[g].index, 0u) << "character " << g;
  cairo_glyph_free(glyphs);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace plot
