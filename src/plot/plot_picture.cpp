#include "plot/plot_picture.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/ascii.h"
#include "platform/messages.h"
#include "plot/line_thinning.h"
#include "plot/picture_text.h"
#include "plot/plot_layout.h"
#include "plot/png_encoding.h"
#include "plot/seam_labels.h"
#include "plot/time_axis.h"

namespace plot {
namespace {

// Cairo objects, released when they go out of scope.
struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

constexpr std::uint32_t text_colour = 0x202020;
constexpr std::uint32_t quiet_text_colour = 0x6a6a6a;
constexpr std::uint32_t flat_text_colour = 0xb35900;

// Text sizes in the picture's units.
constexpr double title_size = 20;
constexpr double figures_size = 14;
constexpr double label_size = 11;
constexpr double channel_size = 12;
constexpr double flat_size = 16;

void set_colour(cairo_t* cr, std::uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                       (rgb & 0xff) / 255.0);
}

// The middle of the pixel a coordinate falls in: a line of width 1 there
// covers exactly one column or row of pixels.
double pixel_centre(double coordinate) {
  return std::floor(coordinate) + 0.5;
}

// What every part of the drawing needs.
struct Drawing {
  const PlotData& data;
  PlotSummary summary;
  TimeAxis axis;
};

// The picture's heading: its title, else the names of the files.
std::string heading(const PlotData& data) {
  std::string title = data.title;
  if (title.empty()) {
    for (const PlotFile& file : data.files) title += (title.empty() ? "" : ", ") + file.name;
  }
  return title;
}

void draw_header(cairo_t* cr, const Drawing& d) {
  const std::string title = heading(d.data);
  set_colour(cr, text_colour);
  set_font(cr, title_size, true);
  show_text(cr, fitted(cr, title, grid_box.width - 8), grid_box.left + 4, title_baseline);

  const auto records = static_cast<std::int64_t>(d.data.times.size());
  const auto files = static_cast<std::int64_t>(d.data.files.size());
  const int flat = d.summary.flat_channels;
  const std::string flat_text =
      flat == 0 ? platform::tr("no flat channel")
                // TRANSLATORS: "2 flat channels: ch12, ch46 (run02)", a
                // channel flat only in some files with their names.
                : platform::tr_n("%s flat channel: %s", "%s flat channels: %s", flat,
                                 {flat, flat_channel_names(d.data, d.summary)});
  const std::string scale_text =
      d.data.scale == Scale::common
          ? platform::tr(
                "the panels share the time axis, the time between files left out, and "
                "one vertical scale, %s to %s",
                {d.summary.all_values.low, d.summary.all_values.high})
          : platform::tr(
                "the panels share the time axis, the time between files left out, and "
                "each has its own vertical scale");
  // TRANSLATORS: the line under the picture's heading: "300 records from 3
  // files, time 0 to 80476, no flat channel; the panels share ...".
  const std::string figures =
      platform::tr("%s from %s, time %s to %s, %s; %s",
                   {platform::tr_n("%s record", "%s records", records, {records}),
                    platform::tr_n("%s file", "%s files", files, {files}), d.summary.time.low,
                    d.summary.time.high, flat_text, scale_text});
  set_colour(cr, quiet_text_colour);
  set_font(cr, figures_size);
  show_text(cr, fitted(cr, figures, grid_box.width - 8), grid_box.left + 4, figures_baseline);
}

// The space between a seam and the text right of it, and between a text
// and the next seam (or the picture's right edge).
constexpr double seam_space = 3;

// The texts at the seams of one row, with a tick at the seam of each name
// drawn, so that it is clear whose it is. The row runs over the whole
// picture, every column's seams in it: a text uses the room up to the next
// seam, which for a column's last seam is the next column's first, and for
// the picture's last seam the picture's right edge.
void draw_seam_texts(cairo_t* cr, const std::vector<SeamText>& texts, double baseline, bool ticks) {
  for (const PlacedText& placed : place_seam_texts(
           texts, plot_area(1).left, picture_width - seam_space, seam_space, widths_in(cr))) {
    if (ticks) {
      set_colour(cr, seam_colour);
      cairo_set_line_width(cr, 1);
      cairo_move_to(cr, placed.seam, baseline - label_size);
      cairo_line_to(cr, placed.seam, baseline + 3);
      cairo_stroke(cr);
      set_colour(cr, text_colour);
    }
    show_text(cr, placed.text, placed.x, baseline);
  }
}

// Over the grid, each file's name at its seam in every column, with a tick;
// under the grid, the time at which each file begins.
void draw_seam_labels(cairo_t* cr, const Drawing& d) {
  set_font(cr, label_size);
  const std::vector<std::string> plain_names = distinct_file_names(d.data.files);
  std::vector<SeamText> names;
  std::vector<SeamText> times;
  for (int column = 1; column <= grid_columns; ++column) {
    const Box area = plot_area(column);
    for (std::size_t f = 0; f < d.data.files.size(); ++f) {
      const double seam = pixel_centre(share_x(area, d.axis.file_share[f]));
      const std::string time = std::to_string(d.data.files[f].start_time);
      names.push_back({seam, d.data.files[f].name, std::to_string(f + 1), plain_names[f]});
      times.push_back({seam, time, time});
    }
  }
  set_colour(cr, text_colour);
  draw_seam_texts(cr, names, file_names_baseline, true);
  set_colour(cr, quiet_text_colour);
  draw_seam_texts(cr, times, time_labels_baseline, false);
}

// The range a panel's height spans: its channel's own, or every channel's.
ValueRange vertical_scale(const Drawing& d, int channel) {
  return d.data.scale == Scale::common ? d.summary.all_values : d.summary.values[channel - 1];
}

void draw_trace(cairo_t* cr, const Drawing& d, int channel) {
  const Box area = trace_area(channel);
  const ValueRange range = vertical_scale(d, channel);
  set_colour(cr, trace_colour);
  cairo_set_line_width(cr, 1);
  // Bevelled joins: a sharp turn of a mitred line would reach past the
  // channel's extremes. The coarser antialiasing, four levels per pixel
  // side instead of Cairo's finest, looks the same on a line one pixel wide
  // and rasterizes a full merge's traces in about half the time.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
  std::vector<Point> line;
  // Each file a line of its own: nothing was recorded between two files.
  for (std::size_t f = 0; f < d.axis.file_records.size(); ++f) {
    const std::size_t first = d.axis.file_first_record[f];
    const std::size_t count = d.axis.file_records[f];
    line.clear();
    for (std::size_t r = first; r < first + count; ++r) {
      line.push_back({share_x(area, d.axis.record_share[r]),
                      value_y(area, d.data.channels[r][channel - 1], range)});
    }
    if (count == 1) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, line[0].x, line[0].y, 1.5, 0, 2 * M_PI);
      cairo_fill(cr);
      continue;
    }
    line = thinned_for_pixels(line);
    for (const Point& point : line) cairo_line_to(cr, point.x, point.y);
    cairo_stroke(cr);
  }
}

void shade_flat(cairo_t* cr, const Box& area, double left, double right, double mark_size) {
  set_colour(cr, flat_shade_colour);
  cairo_rectangle(cr, left, area.top, right - left, area.height);
  cairo_fill(cr);
  set_colour(cr, flat_text_colour);
  set_font(cr, mark_size, true);
  // TRANSLATORS: the mark on a panel, or a file's stretch of it, where a
  // channel holds one value: a lead that came off.
  const std::string mark = platform::tr("flat");
  if (text_width(cr, mark) <= right - left - 4) {
    show_text(cr, mark, (left + right) / 2, area.top + mark_size + 4, Align::centre);
  }
}

// A channel flat throughout the merge has its whole panel shaded and marked;
// one that is flat only in some files, the stretches of those files: a lead
// that came off during one recording.
void draw_flat_shading(cairo_t* cr, const Drawing& d, int channel) {
  const Box area = plot_area(channel);
  if (d.summary.flat[channel - 1]) {
    shade_flat(cr, area, area.left, area.right(), flat_size);
    return;
  }
  const std::size_t files = d.axis.file_share.size();
  for (const std::size_t f : d.summary.flat_in_files[channel - 1]) {
    const double end = f + 1 < files ? d.axis.file_share[f + 1] : 1.0;
    shade_flat(cr, area, share_x(area, d.axis.file_share[f]), share_x(area, end), label_size);
  }
}

void draw_panel(cairo_t* cr, const Drawing& d, int channel) {
  const Box panel = panel_box(channel);
  const Box area = plot_area(channel);
  const ValueRange range = d.summary.values[channel - 1];

  draw_flat_shading(cr, d, channel);

  cairo_save(cr);
  cairo_rectangle(cr, area.left, area.top, area.width, area.height);
  cairo_clip(cr);
  set_colour(cr, seam_colour);
  cairo_set_line_width(cr, 1);
  for (double share : d.axis.file_share) {
    const double x = pixel_centre(share_x(area, share));
    cairo_move_to(cr, x, area.top);
    cairo_line_to(cr, x, area.bottom());
  }
  cairo_stroke(cr);
  draw_trace(cr, d, channel);
  cairo_restore(cr);

  set_colour(cr, frame_colour);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, pixel_centre(area.left), pixel_centre(area.top), area.width - 1,
                  area.height - 1);
  cairo_stroke(cr);

  const double upper_baseline = panel.top + label_strip - 3;
  const double lower_baseline = panel.bottom() - 3;
  set_colour(cr, text_colour);
  set_font(cr, channel_size, true);
  show_text(cr, std::to_string(channel), panel.left + 1, upper_baseline);
  if (d.data.times.empty()) return;
  set_colour(cr, quiet_text_colour);
  set_font(cr, label_size);
  // TRANSLATORS: a channel's highest and lowest value, at its panel's
  // corners: "max 1520", "min -230".
  show_text(cr, platform::tr("max %s", {range.high}), panel.right() - 1, upper_baseline,
            Align::right);
  show_text(cr, platform::tr("min %s", {range.low}), panel.right() - 1, lower_baseline,
            Align::right);
}

void draw(cairo_t* cr, const PlotData& data) {
  const Drawing d{data, summarize(data), lay_time_axis(data)};
  set_colour(cr, 0xffffff);
  cairo_paint(cr);
  draw_header(cr, d);
  draw_seam_labels(cr, d);
  for (int channel = 1; channel <= channel_count; ++channel) draw_panel(cr, d, channel);
}

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Cairo's own words: the command puts them into its line.
std::string failure(cairo_status_t status) {
  return cairo_status_to_string(status);
}

Picture render_png(const PlotData& data) {
  Picture picture;
  const Surface surface(cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(picture_width), static_cast<int>(picture_height)));
  {
    const Context cr(cairo_create(surface.get()));
    draw(cr.get(), data);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
      return {{}, failure(cairo_status(cr.get()))};
  }
  cairo_surface_flush(surface.get());
  std::optional<std::string> png = png_file({cairo_image_surface_get_data(surface.get()),
                                             cairo_image_surface_get_width(surface.get()),
                                             cairo_image_surface_get_height(surface.get()),
                                             cairo_image_surface_get_stride(surface.get())});
  if (!png) return {{}, failure(CAIRO_STATUS_NO_MEMORY)};
  picture.bytes = std::move(*png);
  return picture;
}

// SVG and PDF: surfaces that write their file as they are finished.
Picture render_document(const PlotData& data, PictureFormat format) {
  Picture picture;
  Surface surface;
  if (format == PictureFormat::svg) {
    surface.reset(cairo_svg_surface_create_for_stream(append_bytes, &picture.bytes, picture_width,
                                                      picture_height));
    cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
  } else {
    surface.reset(cairo_pdf_surface_create_for_stream(append_bytes, &picture.bytes, a4_long_side,
                                                      a4_short_side));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "mapmerge");
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, heading(data).c_str());
  }
  {
    const Context cr(cairo_create(surface.get()));
    if (format == PictureFormat::pdf) {
      // The picture scaled onto the page, centred.
      const double factor = std::min(a4_long_side / picture_width, a4_short_side / picture_height);
      cairo_translate(cr.get(), (a4_long_side - picture_width * factor) / 2,
                      (a4_short_side - picture_height * factor) / 2);
      cairo_scale(cr.get(), factor, factor);
    }
    draw(cr.get(), data);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
      return {{}, failure(cairo_status(cr.get()))};
  }
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return {{}, failure(cairo_surface_status(surface.get()))};
  }
  return picture;
}

}  // namespace

std::optional<PictureFormat> format_of(std::string_view name) {
  const std::size_t dot = name.find_last_of("./");
  if (dot == std::string_view::npos || name[dot] != '.') return std::nullopt;
  const std::string_view extension = name.substr(dot);
  if (platform::equal_ignoring_ascii_case(extension, ".png")) return PictureFormat::png;
  if (platform::equal_ignoring_ascii_case(extension, ".svg")) return PictureFormat::svg;
  if (platform::equal_ignoring_ascii_case(extension, ".pdf")) return PictureFormat::pdf;
  return std::nullopt;
}

Picture render(const PlotData& data, PictureFormat format) {
  return format == PictureFormat::png ? render_png(data) : render_document(data, format);
}

}  // namespace plot
