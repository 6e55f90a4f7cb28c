#pragma once
// Writes the picture of a snapshot to a file as SVG, PNG or PDF, through cairo. The picture is
// drawn into a new file next to the one named and put in its place only when it is complete,
// so that a picture that cannot be finished (a full disk, a file-size limit, no memory, an
// interruption) leaves nothing behind and an older picture of that name as it was. A name that is not a regular
// file (a device such as /dev/stdout) is written directly.
#include <cairo.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "inspect/painter.hpp"
#include "inspect/picture_options.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/snapshot.hpp"

namespace inspect {

// What became of a picture that was asked for.
struct PictureOutcome {
  std::string file;
  bool written = false;
  std::string error;  // when not written
};

enum class PictureFormat { svg, png, pdf };

// The format a file name asks for by its extension (".svg", ".png", ".pdf", in any case).
std::optional<PictureFormat> format_from_name(std::string_view path);

// Nothing when the picture is complete in `path`; otherwise why not ("No space left on
// device", a size with no room for the panels), after anything written has been removed.
std::optional<std::string> write_picture(const std::string& path, PictureFormat format,
                                         const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                                         const PictureOptions& options = {});

// Any picture, drawn by `draw` on a surface of width by height points, `pngScale` pixels a
// point in a PNG picture, which says it has `pngDensity` pixels per inch; the title goes into a
// PDF's metadata. The surface is white when `draw` starts.
struct Drawing {
  std::string title;
  double width = 0.0;
  double height = 0.0;
  std::function<void(cairo_t*)> draw;
  double pngScale = 1.0;
  double pngDensity = 72.0;
};

// As write_picture, for any drawing.
std::optional<std::string> write_drawing(const std::string& path, PictureFormat format,
                                         const Drawing& drawing);

// As write_drawing, for an SVG picture drawn by `draw` on the painter that writes SVG itself,
// so that its text stays text.
std::optional<std::string> write_svg(const std::string& path, double width, double height, const std::string& title,
                                     paint::TextMeasure& measure, const std::function<void(paint::Painter&)>& draw);

// Gives back what the graphics and font libraries keep for the whole run (font caches), once
// no picture is being drawn any more: a leak checker then finds nothing left at the end.
void release_picture_caches();

}  // namespace inspect
