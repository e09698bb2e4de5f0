#include "plot/picture_text.h"

#include <cstddef>

#include "plot/plot_picture.h"

namespace plot {
namespace {

// Calls `each(run, backslashes)` for the runs of a text in order: the
// backslashes, which the picture's face would draw as yen signs, apart
// from the rest. (A backslash byte is never part of another character in
// UTF-8.)
template <typename Each>
void for_each_run(const std::string& text, Each each) {
  for (std::size_t at = 0; at < text.size();) {
    const bool backslashes = text[at] == '\\';
    std::size_t end = at;
    while (end < text.size() && (text[end] == '\\') == backslashes) ++end;
    each(text.substr(at, end - at), backslashes);
    at = end;
  }
}

// Does `act` with the backslash face in the current size and weight, then
// restores the face that was set.
template <typename Act>
void in_backslash_face(cairo_t* cr, Act act) {
  cairo_font_face_t* face = cairo_font_face_reference(cairo_get_font_face(cr));
  cairo_select_font_face(cr, backslash_font, CAIRO_FONT_SLANT_NORMAL,
                         cairo_toy_font_face_get_weight(face));
  act();
  cairo_set_font_face(cr, face);
  cairo_font_face_destroy(face);
}

double run_width(cairo_t* cr, const std::string& run) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, run.c_str(), &extents);
  return extents.x_advance;
}

}  // namespace

void set_font(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, picture_font, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

double text_width(cairo_t* cr, const std::string& text) {
  double width = 0;
  for_each_run(text, [&](const std::string& run, bool backslashes) {
    if (backslashes) {
      in_backslash_face(cr, [&] { width += run_width(cr, run); });
    } else {
      width += run_width(cr, run);
    }
  });
  return width;
}

TextWidth widths_in(cairo_t* cr) {
  return [cr](const std::string& text) { return text_width(cr, text); };
}

std::string fitted(cairo_t* cr, const std::string& text, double room) {
  return plot::fitted(text, room, widths_in(cr));
}

void show_text(cairo_t* cr, const std::string& text, double x, double baseline, Align align) {
  if (text.empty()) return;
  const double width = text_width(cr, text);
  if (align == Align::right) x -= width;
  if (align == Align::centre) x -= width / 2;
  cairo_move_to(cr, x, baseline);
  // Each run goes on from where the one before ended.
  for_each_run(text, [&](const std::string& run, bool backslashes) {
    if (backslashes) {
      in_backslash_face(cr, [&] { cairo_show_text(cr, run.c_str()); });
    } else {
      cairo_show_text(cr, run.c_str());
    }
  });
}

}  // namespace plot
