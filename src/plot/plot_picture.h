// Draws the picture of a merge: 64 channel panels in an 8 x 8 grid sharing
// one time axis, each on its own vertical scale, flat channels shaded, the
// seams between the files marked, with a title line and the figures of the
// merge above. Draws with Cairo into memory: reading the files and writing
// the picture are the caller's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plot/plot_data.h"

namespace plot {

enum class PictureFormat { png, svg, pdf };

// The format a picture's name asks for by its extension (.png, .svg, .pdf,
// in any case); nullopt for any other name.
std::optional<PictureFormat> format_of(std::string_view name);

struct Picture {
  std::string bytes;  // the picture's file, whole
  std::string error;  // empty when drawn; else why not, in Cairo's words
};

Picture render(const PlotData& data, PictureFormat format);

// The colours the tests look for, as 0xRRGGBB.
inline constexpr std::uint32_t trace_colour = 0x1f4e9c;
inline constexpr std::uint32_t seam_colour = 0xd62728;
inline constexpr std::uint32_t flat_shade_colour = 0xfde3c8;
inline constexpr std::uint32_t frame_colour = 0xb4b4be;

// The face of every text: a Japanese gothic the package depends on
// (fonts-ipafont-gothic), so that Japanese file names draw; its Latin
// letters and digits serve the labels.
inline constexpr const char* picture_font = "IPAPGothic";
// The face of the backslashes in those texts: the Japanese face has the yen
// sign in their place, as Japanese character sets of old did, which would
// turn an escaped name's `ctl\x01` into `ctl¥x01`. DejaVu Sans
// (fonts-dejavu-core) draws a backslash.
inline constexpr const char* backslash_font = "DejaVu Sans";

// A4 in landscape, in PDF points.
inline constexpr double a4_long_side = 841.89;
inline constexpr double a4_short_side = 595.28;

}  // namespace plot
