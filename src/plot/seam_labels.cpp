#include "plot/seam_labels.h"

#include <algorithm>

namespace plot {
namespace {

// The characters of UTF-8 text.
std::size_t characters(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }));
}

}  // namespace

std::string fitted(const std::string& text, double room, const TextWidth& width) {
  if (width(text) <= room) return text;
  std::string cut = text;
  while (!cut.empty()) {
    // Off goes one whole character: its continuation bytes, then its lead.
    unsigned char removed;
    do {
      removed = static_cast<unsigned char>(cut.back());
      cut.pop_back();
    } while (!cut.empty() && (removed & 0xC0) == 0x80);
    if (!cut.empty() && width(cut + "…") <= room) return cut + "…";
  }
  return {};
}

std::vector<PlacedText> place_seam_texts(std::vector<SeamText> texts, double left, double right,
                                         double space, const TextWidth& width) {
  std::stable_sort(texts.begin(), texts.end(),
                   [](const SeamText& a, const SeamText& b) { return a.seam < b.seam; });
  std::vector<PlacedText> placed;
  double free_from = left;  // where the last text placed ends, and a space
  for (std::size_t t = 0; t < texts.size(); ++t) {
    if (texts[t].seam < free_from) continue;
    const double x = texts[t].seam + space;
    const double room = (t + 1 < texts.size() ? texts[t + 1].seam - space : right) - x;
    const bool plain_fits = !texts[t].plain_text.empty() && width(texts[t].plain_text) <= room;
    std::string text = width(texts[t].text) > room && plain_fits
                           ? texts[t].plain_text
                           : fitted(texts[t].text, room, width);
    if (text != texts[t].text && text != texts[t].plain_text && characters(text) < 4) {
      text.clear();  // less than 3 and "…"
    }
    if (text.empty() && width(texts[t].short_text) <= right - x) text = texts[t].short_text;
    if (text.empty()) continue;
    free_from = x + width(text) + space;
    placed.push_back({texts[t].seam, x, std::move(text)});
  }
  return placed;
}

}  // namespace plot
