// The texts of a picture: measured and drawn in the picture's face, with
// its backslashes in a face of their own (plot_picture.h says why), so
// that what is measured is what is drawn.
#pragma once

#include <cairo.h>

#include <string>

#include "plot/seam_labels.h"

namespace plot {

// The picture's face in `size` (picture units) from now on.
void set_font(cairo_t* cr, double size, bool bold = false);

// The width of a text in the current size, as show_text draws it.
double text_width(cairo_t* cr, const std::string& text);

// The width of texts in the context's current font.
TextWidth widths_in(cairo_t* cr);

// The text as it fits into `room` in the current font (seam_labels.h).
std::string fitted(cairo_t* cr, const std::string& text, double room);

enum class Align { left, right, centre };

// Draws a text with its start, end or middle at x.
void show_text(cairo_t* cr, const std::string& text, double x, double baseline,
               Align align = Align::left);

}  // namespace plot
