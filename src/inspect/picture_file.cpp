#include "inspect/picture_file.hpp"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "inspect/picture_draw.hpp"
#include "inspect/picture_plan.hpp"
#include "inspect/text_form.hpp"

namespace inspect {

namespace {

// Where cairo's output goes: a file descriptor, and the first error met writing to it.
struct Sink {
  int fd = -1;
  int error = 0;
};

cairo_status_t write_to_sink(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<Sink*>(closure);
  while (length > 0) {
    ssize_t n = ::write(sink->fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sink->error = n < 0 ? errno : EIO;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  return CAIRO_STATUS_SUCCESS;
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
  if (sink.error != 0) return std::strerror(sink.error);
  return std::nullopt;
}

// A new file beside `path` that no one else uses: ".<name>.<pid>.<n>.part".
int open_beside(const std::string& path, std::string& temporary) {
  std::string::size_type slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder + "." + name + "." + std::to_string(::getpid()) + "." +
                std::to_string(attempt) + ".part";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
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
  struct stat st {};
  bool direct = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  if (direct && S_ISDIR(st.st_mode)) return std::string("this is a folder");

  std::string temporary;
  Sink sink;
  sink.fd = direct ? ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC) : open_beside(path, temporary);
  if (sink.fd < 0) return std::string(std::strerror(errno));

  std::optional<std::string> problem;
  try {
    problem = render(format, sink, drawing);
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
