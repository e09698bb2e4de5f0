// Where the texts at the seams between files go: each just right of its
// seam, as much of it as fits before the next seam, or a short stand-in
// that may reach over later seams that have no text of their own, or
// nothing where an earlier text took the place. Pure arithmetic on widths
// that the caller measures, so that the rules hold whatever the font.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plot {

// The width of a text as drawn.
using TextWidth = std::function<double(const std::string&)>;

// The text as it fits into `room`: whole, or its longest prefix of whole
// characters that fits with an ellipsis after it; empty when not even one
// character and the ellipsis fit. The text is valid UTF-8, and stays so.
// A longer prefix must never be narrower, as with Cairo's text measure,
// which adds the characters' advances (no kerning).
std::string fitted(const std::string& text, double room, const TextWidth& width);

struct SeamText {
  double seam;             // x of the seam's line
  std::string text;        // a file's name, a time
  std::string short_text;  // where not even three characters of it fit
  // The text without what it shares with the others (a file's name
  // without its extension and the beginning every file's name has), shown
  // where the text does not fit, and cut in its place; empty when there is
  // none.
  std::string plain_text = {};
};

struct PlacedText {
  double seam;  // x of the seam it belongs to
  double x;     // where the text begins
  std::string text;
};

// Places the texts of seams between `left` and `right`, in the order of
// their seams: a text begins `space` right of its seam and uses the room up
// to `space` before the next seam (the last one up to `right`): whole, else
// its plain text, cut where that does not fit either. One cut to less than three characters gives
// way to the short text, which may reach over later seams, up to `right`,
// where their texts do not fit either: a number never hides a name.
std::vector<PlacedText> place_seam_texts(std::vector<SeamText> texts, double left, double right,
                                         double space, const TextWidth& width);

}  // namespace plot
