#include "inspect/picture_file.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "inspect/painter.hpp"
#include "inspect/picture_draw.hpp"
#include "inspect/text_form.hpp"
#include "inspect/whole_file.hpp"

namespace inspect {

namespace {

// Where cairo's output goes: a file descriptor, and the first error met writing to it.
struct Sink {
  int fd = -1;
  int error = 0;
};

cairo_status_t write_to_sink(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<Sink*>(closure);
  sink->error = write_all(sink->fd, data, length);
  return sink->error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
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
  if (status == CAIRO_STATUS_WRITE_ERROR && sink.error != 0) return std::strerror(sink.error);
  if (status == CAIRO_STATUS_NO_MEMORY) return "not enough memory to draw the picture";
  return cairo_status_to_string(status);
}

// Writes an SVG document through the sink.
std::optional<std::string> write_svg(Sink& sink, const Snapshot& snap, const Diagnostics& d,
                                     const Picture& picture, paint::TextMeasure& measure) {
  std::string document;
  {
    std::unique_ptr<paint::Painter> painter =
        paint::svg_painter(document, measure, picture.layout.width, picture.layout.height,
                           "ringinspect: " + valid_utf8(snap.name));
    draw_picture(*painter, snap, d, picture);
  }
  sink.error = write_all(sink.fd, document.data(), document.size());
  if (sink.error != 0) return std::string(std::strerror(sink.error));
  return std::nullopt;
}

// A PNG picture of the layout's size at the options' scale, or a PDF page of that many points.
Surface cairo_surface(PictureFormat format, Sink& sink, const Snapshot& snap, const Layout& layout,
                      double scale) {
  if (format == PictureFormat::png) {
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                              static_cast<int>(std::ceil(layout.width * scale)),
                                              static_cast<int>(std::ceil(layout.height * scale))));
  }
  Surface s(cairo_pdf_surface_create_for_stream(write_to_sink, &sink, layout.width, layout.height));
  std::string title = "ringinspect: " + valid_utf8(snap.name);
  cairo_pdf_surface_set_metadata(s.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(s.get(), CAIRO_PDF_METADATA_CREATOR,
                                 "ringinspect " RINGINIT_VERSION);
  return s;
}

// Draws the picture into `sink`; nothing when it is complete, otherwise why not.
std::optional<std::string> render(PictureFormat format, Sink& sink, const Snapshot& snap,
                                  const Diagnostics& d, const PictureOptions& options) {
  paint::TextMeasure measure;
  auto prepared = prepare_picture(snap, d, options, measure);
  if (auto* error = std::get_if<std::string>(&prepared)) return *error;
  const Picture& picture = std::get<Picture>(prepared);
  if (format == PictureFormat::svg) return write_svg(sink, snap, d, picture, measure);

  double scale = format == PictureFormat::png ? options.png_scale() : 1.0;
  if (format == PictureFormat::png &&
      std::max(picture.layout.width, picture.layout.height) * scale > kLargestPixels) {
    auto pixels = [&](double side) {
      return std::to_string(static_cast<long>(std::ceil(side * scale)));
    };
    return "a PNG picture of " + pixels(picture.layout.width) + " by " +
           pixels(picture.layout.height) +
           " pixels is larger than 16384 pixels a side: give a smaller size or --dpi";
  }
  Surface surface = cairo_surface(format, sink, snap, picture.layout, scale);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return failure(cairo_surface_status(surface.get()), sink);
  }
  {
    Context cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), scale, scale);
    cairo_set_source_rgb(cr.get(), 1.0, 1.0, 1.0);
    cairo_paint(cr.get());
    std::unique_ptr<paint::Painter> painter = paint::cairo_painter(cr.get(), measure);
    draw_picture(*painter, snap, d, picture);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
      return failure(cairo_status(cr.get()), sink);
    }
  }
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (format == PictureFormat::png) {
    cairo_surface_flush(surface.get());
    status = cairo_surface_write_to_png_stream(surface.get(), write_to_sink, &sink);
  } else {
    cairo_surface_finish(surface.get());  // the PDF writes its end here
    status = cairo_surface_status(surface.get());
  }
  if (status != CAIRO_STATUS_SUCCESS) return failure(status, sink);
  if (sink.error != 0) return std::strerror(sink.error);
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
                                         const Snapshot& snap, const Diagnostics& d,
                                         const PictureOptions& options) {
  struct stat st {};
  bool direct = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  if (direct && S_ISDIR(st.st_mode)) return std::string("this is a folder");

  std::string temporary;
  Sink sink;
  sink.fd = direct ? ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC) : open_beside(path, temporary);
  if (sink.fd < 0) return std::string(std::strerror(errno));

  std::optional<std::string> problem;
  try {
    problem = render(format, sink, snap, d, options);
  } catch (const std::bad_alloc&) {
    problem = "not enough memory to draw the picture";
  }
  if (::close(sink.fd) != 0 && !problem) problem = std::strerror(errno);
  if (direct) return problem;
  if (!problem && ::rename(temporary.c_str(), path.c_str()) != 0) problem = std::strerror(errno);
  if (problem) ::unlink(temporary.c_str());
  return problem;
}

void release_picture_caches() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace inspect
