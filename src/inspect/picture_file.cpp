#include "inspect/picture_file.hpp"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "cli/whole_file.hpp"
#include "inspect/painter.hpp"
#include "inspect/picture_draw.hpp"
#include "snapshot/text_form.hpp"

namespace inspect {

namespace {

// Where the picture goes: the file being written, which keeps the first error met.
using Sink = cli::WholeFile;

// The closure must be the Sink given when the stream was set up. A failed write reaches cairo only
// as a status, so failure() goes back to the sink for the actual reason.
cairo_status_t write_to_sink(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<Sink*>(closure)->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;

// Why a cairo operation failed, in words: the write error when there was one.
std::string failure(cairo_status_t status, const Sink& sink) {
  // Cairo's own text for a write error is generic; the sink knows what the system reported.
  if (status == CAIRO_STATUS_WRITE_ERROR && sink.error()) return sink.error()->reason;
  if (status == CAIRO_STATUS_NO_MEMORY) return "not enough memory to draw the picture";
  return cairo_status_to_string(status);
}

// A PNG picture of width by height at `scale` pixels a unit, or a vector page of that many
// points with `title` in a PDF's metadata.
Surface cairo_surface(PictureFormat format, Sink& sink, const std::string& title, double width,
                      double height, double scale) {
  // Only the PNG surface is sized by the scale. Sides are rounded up so that a fractional last
  // pixel is kept: 100.3 units at scale 2 give 200.6, hence 201 pixels.
  if (format == PictureFormat::png) {
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                              static_cast<int>(std::ceil(width * scale)),
                                              static_cast<int>(std::ceil(height * scale))));
  }
  // The vector surfaces keep the sink's address and may write to it until they are finished, so
  // the sink must outlive them. Their size leaves `scale` out, which is why callers pass 1.0 for
  // these formats.
  if (format == PictureFormat::svg) {
    return Surface(cairo_svg_surface_create_for_stream(write_to_sink, &sink, width, height));
  }
  Surface s(cairo_pdf_surface_create_for_stream(write_to_sink, &sink, width, height));
  cairo_pdf_surface_set_metadata(s.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(s.get(), CAIRO_PDF_METADATA_CREATOR,
                                 "ringinspect " RINGINIT_VERSION);
  return s;
}

// Appends `v` as 4 bytes, most significant first, as PNG writes its numbers.
void put_big_endian(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The PNG file `png` with a pHYs chunk saying `dpi` pixels per inch, put right after the
// header chunk (which cairo writes first: the 8-byte signature and 25 bytes of IHDR).
std::string with_density(const std::string& png, double dpi) {
  constexpr std::size_t kAfterHeader = 8 + 25;
  if (png.size() < kAfterHeader) return png;
  const auto perMetre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
  std::string chunk;
  put_big_endian(chunk, 9);
  chunk += "pHYs";
  put_big_endian(chunk, perMetre);
  put_big_endian(chunk, perMetre);
  chunk += '\x01';  // the unit is the metre
  const auto* typed = reinterpret_cast<const Bytef*>(chunk.data() + 4);
  put_big_endian(chunk, static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), typed, 4 + 9)));
  return png.substr(0, kAfterHeader) + chunk + png.substr(kAfterHeader);
}

cairo_status_t write_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Draws with `draw` on a white surface of the format and puts it into `sink`; nothing when it
// is complete, otherwise why not.
std::optional<std::string> render_cairo(PictureFormat format, Sink& sink, const std::string& title,
                                        double width, double height, double scale, double density,
                                        const std::function<void(cairo_t*)>& draw) {
  Surface surface = cairo_surface(format, sink, title, width, height, scale);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return failure(cairo_surface_status(surface.get()), sink);
  }
  {
    Context cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), scale, scale);
    cairo_set_source_rgb(cr.get(), 1.0, 1.0, 1.0);
    cairo_paint(cr.get());
    draw(cr.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return failure(cairo_status(cr.get()), sink);
  }
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (format == PictureFormat::png) {
    cairo_surface_flush(surface.get());
    std::string png;
    status = cairo_surface_write_to_png_stream(surface.get(), write_to_string, &png);
    if (status == CAIRO_STATUS_SUCCESS && !sink.write(with_density(png, density))) {
      status = CAIRO_STATUS_WRITE_ERROR;
    }
  } else {
    cairo_surface_finish(surface.get());  // the vector formats write their end here
    status = cairo_surface_status(surface.get());
  }
  if (status != CAIRO_STATUS_SUCCESS) return failure(status, sink);
  if (sink.error()) return sink.error()->reason;
  return std::nullopt;
}

// Why a PNG picture of width by height points at `scale` pixels a point cannot be made, if it
// cannot.
std::optional<std::string> too_many_pixels(PictureFormat format, double width, double height, double scale) {
  if (format != PictureFormat::png || std::max(width, height) * scale <= kLargestPixels) return std::nullopt;
  auto pixels = [&](double side) { return std::to_string(static_cast<long>(std::ceil(side * scale))); };
  return "a PNG picture of " + pixels(width) + " by " + pixels(height) +
         " pixels is larger than 16384 pixels a side: give a smaller size or --dpi";
}

// The snapshot's picture: SVG written by our own painter, so that its text stays text; PNG and
// PDF through cairo.
std::optional<std::string> render_snapshot(PictureFormat format, Sink& sink, const snapshot::Snapshot& snap,
                                           const snapshot::Diagnostics& d, const PictureOptions& options) {
  paint::TextMeasure measure;
  auto prepared = prepare_picture(snap, d, options, measure);
  if (auto* error = std::get_if<std::string>(&prepared)) return *error;
  const Picture& picture = std::get<Picture>(prepared);
  const std::string title = "ringinspect: " + snapshot::valid_utf8(snap.name);
  if (format == PictureFormat::svg) {
    std::string document;
    {
      std::unique_ptr<paint::Painter> painter =
          paint::svg_painter(document, measure, picture.layout.width, picture.layout.height, title);
      draw_picture(*painter, snap, d, picture);
    }
    if (!sink.write(document)) return sink.error()->reason;
    return std::nullopt;
  }

  double scale = format == PictureFormat::png ? options.png_scale() : 1.0;
  if (auto error = too_many_pixels(format, picture.layout.width, picture.layout.height, scale)) return error;
  return render_cairo(format, sink, title, picture.layout.width, picture.layout.height, scale,
                      options.png_density(), [&](cairo_t* cr) {
                        std::unique_ptr<paint::Painter> painter = paint::cairo_painter(cr, measure);
                        draw_picture(*painter, snap, d, picture);
                      });
}

// Writes `path` whole with what `render` puts into its sink; nothing when it is complete.
template <class Render>
std::optional<std::string> write_whole_picture(const std::string& path, Render&& render) {
  Sink sink(path, cli::Existing::replace);
  if (sink.error()) return sink.error()->reason;
  std::optional<std::string> problem;
  // Running out of memory becomes an ordinary message; other exceptions pass through, and the sink
  // is destroyed uncommitted.
  try {
    problem = render(sink);
  } catch (const std::bad_alloc&) {
    problem = "not enough memory to draw the picture";
  }
  if (problem) return problem;  // the unfinished file goes with `sink`
  // Committing can fail too, so success is reported only after it.
  if (const std::optional<cli::FileError> error = sink.commit()) return error->reason;
  return std::nullopt;
}

}  // namespace

std::optional<PictureFormat> format_from_name(std::string_view path) {
  std::string_view::size_type dot = path.rfind('.');
  std::string_view::size_type slash = path.rfind('/');
  // A dot before the last slash belongs to a directory: "out.d/picture" has no extension, while
  // "a/b.PNG" gives png.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::nullopt;
  }
  std::string ext;
  // Lowers ASCII letters only, independently of the locale.
  for (char c : path.substr(dot + 1)) ext += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (ext == "svg") return PictureFormat::svg;
  if (ext == "png") return PictureFormat::png;
  if (ext == "pdf") return PictureFormat::pdf;
  return std::nullopt;
}

std::optional<std::string> write_picture(const std::string& path, PictureFormat format,
                                         const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                                         const PictureOptions& options) {
  return write_whole_picture(path, [&](Sink& sink) { return render_snapshot(format, sink, snap, d, options); });
}

std::optional<std::string> write_drawing(const std::string& path, PictureFormat format,
                                         const Drawing& drawing) {
  return write_whole_picture(path, [&](Sink& sink) -> std::optional<std::string> {
    const double scale = format == PictureFormat::png ? drawing.pngScale : 1.0;
    if (auto error = too_many_pixels(format, drawing.width, drawing.height, scale)) return error;
    return render_cairo(format, sink, drawing.title, drawing.width, drawing.height, scale, drawing.pngDensity,
                        drawing.draw);
  });
}

std::optional<std::string> write_svg(const std::string& path, double width, double height, const std::string& title,
                                     paint::TextMeasure& measure, const std::function<void(paint::Painter&)>& draw) {
  return write_whole_picture(path, [&](Sink& sink) -> std::optional<std::string> {
    std::string document;
    {
      std::unique_ptr<paint::Painter> painter = paint::svg_painter(document, measure, width, height, title);
      draw(*painter);
      painter->finish();
    }
    if (!sink.write(document)) return sink.error()->reason;
    return std::nullopt;
  });
}

void release_picture_caches() {
  // Cairo goes first because its font caches hold fontconfig objects, which must be released
  // before FcFini. No cairo object may still be in use.
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace inspect
