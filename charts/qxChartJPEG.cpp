/*
 * Converts a Qt image to packed RGB and feeds it to libjpeg one row at a time. Every fatal libjpeg
 * error lands at a single setjmp point, which releases the compressor and rethrows the library's
 * message as an Exception.
 */
#include "qxChartJPEG.h"

#include <csetjmp>
#include <string>
#include <vector>

#include <QImage>

#include <jpeglib.h>

#include "qxExceptions.h"

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: jump back out of
// the library (no C++ frames lie between) and throw from here.
struct TChartJPEGError {
  // Must stay the first member: the error handler gets only a pointer to Manager and casts it back
  // to the whole struct.
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

void ChartJPEGErrorExit(j_common_ptr Info) {
  auto* E = reinterpret_cast<TChartJPEGError*>(Info->err);
  (*Info->err->format_message)(Info, E->Message);
  std::longjmp(E->Jump, 1);
}

}  // namespace

void WriteChartJPEG(const QImage& Image, std::FILE* File) {
  const QImage Rgb = Image.convertToFormat(QImage::Format_RGB888);
  if (Rgb.isNull() || File == nullptr) throw Exception("Imagem do gráfico inválida");
  jpeg_compress_struct Info{};
  TChartJPEGError Error{};
  Info.err = jpeg_std_error(&Error.Manager);
  Error.Manager.error_exit = ChartJPEGErrorExit;
  // Set before the first library call that can fail. Rgb is built earlier, so the throw below
  // still destroys it normally.
  if (setjmp(Error.Jump)) {
    jpeg_destroy_compress(&Info);
    throw Exception(std::string("Erro ao gravar a imagem JPEG: ") + Error.Message);
  }
  jpeg_create_compress(&Info);
  jpeg_stdio_dest(&Info, File);
  Info.image_width = static_cast<JDIMENSION>(Rgb.width());
  Info.image_height = static_cast<JDIMENSION>(Rgb.height());
  Info.input_components = 3;
  Info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, 100, TRUE);
  // Has to follow jpeg_set_defaults, which fills comp_info and would otherwise leave the chroma
  // planes at half resolution.
  for (int C = 0; C < Info.num_components; ++C) {
    Info.comp_info[C].h_samp_factor = 1;   // 4:4:4: no chroma subsampling
    Info.comp_info[C].v_samp_factor = 1;
  }
  jpeg_start_compress(&Info, TRUE);
  // jpeg_write_scanlines advances next_scanline itself, so the loop needs no counter.
  while (Info.next_scanline < Info.image_height) {
    JSAMPROW Row = const_cast<JSAMPROW>(Rgb.constScanLine(static_cast<int>(Info.next_scanline)));
    jpeg_write_scanlines(&Info, &Row, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
}
