#include "inspect/picture_file.hpp"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <memory>
#include <new>

#include "cli/whole_file.hpp"
#include "inspect/picture_draw.hpp"
#include "inspect/picture_plan.hpp"
#include "inspect/text_form.hpp"

namespace inspect {

namespace {

// Where cairo's output goes: the file being written, which keeps the first error met.
using Sink = cli::WholeFile;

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
  if (status == CAIRO_STATUS_WRITE_ERROR && sink.error()) return sink.error()->reason;
  if (status == CAIRO_STATUS_NO_MEMORY) return "not enough memory to draw the picture";
  return cairo_status_to_string(status);
}

Surface vector_surface(PictureFormat format, Sink& sink, const Drawing& drawing) {
  if (format == PictureFormat::svg) {
    return Surface(cairo_svg_surface_create_for_stream(write_to_sink, &sink, drawing.width, drawing.height));
  }
  Surface s(cairo_pdf_surface_create_for_stream(write_to_sink, &sink, drawing.width, drawing.height));
  cairo_pdf_surface_set_metadata(s.get(), CAIRO_PDF_METADATA_TITLE, drawing.title.c_str());
  cairo_pdf_surface_set_metadata(s.get(), CAIRO_PDF_METADATA_CREATOR, "ringinspect " RINGINIT_VERSION);
  return s;
}

// Draws the picture into `sink`; nothing when it is complete, otherwise why not.
std::optional<std::string> render(PictureFormat format, Sink& sink, const Drawing& drawing) {
  Surface surface = format == PictureFormat::png
                        ? Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                                             static_cast<int>(drawing.width),
                                                             static_cast<int>(drawing.height)))
                        : vector_surface(format, sink, drawing);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return failure(cairo_surface_status(surface.get()), sink);
  }
  {
    Context cr(cairo_create(surface.get()));
    drawing.draw(cr.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return failure(cairo_status(cr.get()), sink);
  }
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (format == PictureFormat::png) {
    cairo_surface_flush(surface.get());
    status = cairo_surface_write_to_png_stream(surface.get(), write_to_sink, &sink);
  } else {
    cairo_surface_finish(surface.get());  // the vector formats write their end here
    status = cairo_surface_status(surface.get());
  }
  if (status != CAIRO_STATUS_SUCCESS) return failure(status, sink);
  if (sink.error()) return sink.error()->reason;
  return std::nullopt;
}

}  // namespace

std::optional<PictureFormat> format_from_name(std::string_view path) {
  std::string_view::size_type dot = path.rfind('.');
  std::string_view::size_type slash = path.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::nullopt;
  }
  std::string ext;
  for (char c : path.substr(dot + 1)) ext += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (ext == "svg") return PictureFormat::svg;
  if (ext == "png") return PictureFormat::png;
  if (ext == "pdf") return PictureFormat::pdf;
  return std::nullopt;
}

std::optional<std::string> write_picture(const std::string& path, PictureFormat format,
                                         const Snapshot& snap, const Diagnostics& d) {
  return write_drawing(path, format,
                       {"ringinspect: " + valid_utf8(snap.name), kCanvasWidth, kCanvasHeight,
                        [&](cairo_t* cr) { draw_picture(cr, snap, d); }});
}

std::optional<std::string> write_drawing(const std::string& path, PictureFormat format,
                                         const Drawing& drawing) {
  Sink sink(path, cli::Existing::replace);
  if (sink.error()) return sink.error()->reason;
  std::optional<std::string> problem;
  try {
    problem = render(format, sink, drawing);
  } catch (const std::bad_alloc&) {
    problem = "not enough memory to draw the picture";
  }
  if (problem) return problem;  // the unfinished file goes with `sink`
  if (const std::optional<cli::FileError> error = sink.commit()) return error->reason;
  return std::nullopt;
}

void release_picture_caches() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace inspect
