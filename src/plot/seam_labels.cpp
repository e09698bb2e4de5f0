#include "plot/seam_labels.h"

#include <algorithm>
#include <cstddef>
#include <optional>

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
  // The longest prefix of whole characters that fits with the ellipsis,
  // found in logarithmic steps: widths grow with the text, so a prefix
  // fits exactly when every shorter one does. Doubling from the front
  // first keeps the texts measured about as long as the room holds, however
  // long the text (a title of 100,000 characters), then halving narrows it.
  // `starts` holds the byte where each character begins, as far as looked.
  std::vector<std::size_t> starts;
  std::size_t scanned = 0;
  const auto prefix_bytes = [&](std::size_t count) {  // bytes of the first count characters
    while (starts.size() <= count && scanned < text.size()) {
      starts.push_back(scanned);
      do ++scanned;
      while (scanned < text.size() && (static_cast<unsigned char>(text[scanned]) & 0xC0) == 0x80);
    }
    return count < starts.size() ? starts[count] : text.size();
  };
  const auto fits = [&](std::size_t count) {
    return width(text.substr(0, prefix_bytes(count)) + "…") <= room;
  };
  const auto whole = [&](std::size_t count) { return prefix_bytes(count) == text.size(); };
  // The whole text does not fit, let alone with the ellipsis; so a text of
  // one character has no prefix that fits, nor one whose first does not.
  if (whole(1) || !fits(1)) return {};
  std::size_t fitting = 1;  // a count known to fit
  std::size_t failing = 2;  // a count known not to, or the whole text or more
  while (!whole(failing) && fits(failing)) {
    fitting = failing;
    failing *= 2;
  }
  while (failing - fitting > 1) {
    const std::size_t middle = fitting + (failing - fitting) / 2;
    (!whole(middle) && fits(middle) ? fitting : failing) = middle;
  }
  return text.substr(0, prefix_bytes(fitting)) + "…";
}

std::vector<PlacedText> place_seam_texts(std::vector<SeamText> texts, double left, double right,
                                         double space, const TextWidth& width) {
  std::stable_sort(texts.begin(), texts.end(),
                   [](const SeamText& a, const SeamText& b) { return a.seam < b.seam; });
  // The text of seam t in its own room, from `space` right of its seam to
  // `space` before the next one (or `right`): whole, else its plain text,
  // cut where that does not fit either; empty where less than three
  // characters are left. Kept, as a short text looks at the texts of the
  // seams it would reach over.
  std::vector<std::optional<std::string>> own(texts.size());
  const auto own_text = [&](std::size_t t) -> const std::string& {
    if (own[t]) return *own[t];
    const SeamText& seam = texts[t];
    const double x = seam.seam + space;
    const double room = (t + 1 < texts.size() ? texts[t + 1].seam - space : right) - x;
    std::string text;
    if (room > 0) {
      if (width(seam.text) <= room) {
        text = seam.text;
      } else {
        text = fitted(seam.plain_text.empty() ? seam.text : seam.plain_text, room, width);
      }
      if (text != seam.text && text != seam.plain_text && characters(text) < 4) {
        text.clear();  // less than 3 and "…"
      }
    }
    return *(own[t] = std::move(text));
  };
  std::vector<PlacedText> placed;
  double free_from = left;  // where the last text placed ends, and a space
  for (std::size_t t = 0; t < texts.size(); ++t) {
    if (texts[t].seam < free_from) continue;
    const double x = texts[t].seam + space;
    std::string text = own_text(t);
    if (text.empty() && width(texts[t].short_text) <= right - x) {
      // The short text reaches over the later seams before its end, whose
      // texts go without; only where none of them has a text of its own.
      const double end = x + width(texts[t].short_text) + space;
      bool hides_a_text = false;
      for (std::size_t later = t + 1; later < texts.size() && texts[later].seam < end; ++later) {
        if (!own_text(later).empty()) {
          hides_a_text = true;
          break;
        }
      }
      if (!hides_a_text) text = texts[t].short_text;
    }
    if (text.empty()) continue;
    free_from = x + width(text) + space;
    placed.push_back({texts[t].seam, x, std::move(text)});
  }
  return placed;
}

}  // namespace plot
