// The chart processor: each chart block of a document becomes a JPEG image in the folder
// "<HTML base name>_files" beside the HTML document, and one line that shows it. Everything it
// needs comes with the call: its copies of the plain libraries are not the program's, so it
// uses none of their process-wide services.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <QImage>

#include "PluginFileUtils.h"
#include "SysUtilsEx.h"
#include "ProcessorFrame.h"
#include "qxChartJPEG.h"
#include "qxChartModel.h"
#include "qxChartRender.h"
#include "qxChartXML.h"
#include "qxExceptions.h"

namespace {

// Each byte outside the unreserved characters as %XX, so a file name is one path segment of a URL.
std::string TeeChartPercent(const std::string& Segment) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string R;
  for (unsigned char C : Segment) {
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' || C == '.' ||
        C == '_' || C == '~') {
      R += static_cast<char>(C);
    } else {
      R += '%';
      R += Hex[C >> 4];
      R += Hex[C & 15];
    }
  }
  return R;
}

std::string TeeChartHtmlAttr(const std::string& Text) {
  std::string R;
  for (char C : Text) {
    switch (C) {
      case '&': R += "&amp;"; break;
      case '<': R += "&lt;"; break;
      case '>': R += "&gt;"; break;
      case '"': R += "&quot;"; break;
      default: R += C;
    }
  }
  return R;
}

class TProcessor : public TPluginProcessor {
public:
  void Process() override;
  std::string GetName() const override { return "TeeChart"; }
};

void TProcessor::Process() {
  const std::string Out = GetOutputFileName();
  if (Out.empty()) throw std::runtime_error("Documento de saída não definido");
  const std::size_t Cut = Out.find_last_of('/');
  const std::string Dir = Cut == std::string::npos ? std::string() : Out.substr(0, Cut + 1);
  std::string Base = PlainFileName(Out);
  if (const std::size_t Dot = Base.find_last_of('.'); Dot != std::string::npos && Dot > 0) Base.erase(Dot);
  const std::string FolderName = Base + "_files";
  const std::string Folder = Dir + FolderName + "/";

  // Everything the block says is checked before a file is made.
  TqxChartModel Chart;
  try {
    LoadChart(Chart, XML);
  } catch (const Exception& E) {
    throw std::runtime_error(E.Message());
  }
  const QImage Image = RenderChartImage(Chart);

  // The first free ChartN.jpg, created exclusively; a name taken meanwhile moves on to N + 1.
  std::string ImageFile;
  int Fd = -1;
  for (int Try = 0; Try < 1000 && Fd < 0; ++Try) {
    try {
      ImageFile = MakeUniqueFileName(Folder, "Chart", ".jpg", "");
    } catch (const std::exception&) {
      throw std::runtime_error("Não foi possível criar a pasta de imagens " + Folder);
    }
    Fd = ::open(ImageFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (Fd < 0 && errno != EEXIST)
      throw std::runtime_error("Não foi possível criar o arquivo " + ImageFile + ": " + SystemErrorText(errno));
  }
  if (Fd < 0) throw std::runtime_error("Não foi possível criar o arquivo " + ImageFile);
  std::FILE* File = ::fdopen(Fd, "wb");
  if (File == nullptr) {
    ::close(Fd);
    ::unlink(ImageFile.c_str());
    throw std::runtime_error("Não foi possível gravar o arquivo " + ImageFile);
  }
  try {
    WriteChartJPEG(Image, File);
  } catch (const Exception& E) {
    std::fclose(File);
    ::unlink(ImageFile.c_str());
    throw std::runtime_error(E.Message());
  }
  if (std::fclose(File) != 0) {
    ::unlink(ImageFile.c_str());
    throw std::runtime_error("Não foi possível gravar o arquivo " + ImageFile);
  }
  const std::string Src = TeeChartPercent(FolderName) + "/" + TeeChartPercent(PlainFileName(ImageFile));
  AddLine(Buffer, "<center><img src=\"" + TeeChartHtmlAttr(Src) + "\" width=\"" + std::to_string(Chart.Width) +
                      "\" height=\"" + std::to_string(Chart.Height) + "\" alt=\"TeeChart\" border=\"0\"></center>");
}

}  // namespace

std::unique_ptr<TPluginProcessor> CreateProcessor() { return std::make_unique<TProcessor>(); }
