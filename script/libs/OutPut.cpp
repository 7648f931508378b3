#include "OutPut.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

#include "MessageManager.h"
#include "SysUtilsEx.h"
#include "qxActionOperations.h"
#include "qxExceptions.h"
#include "qxFileUtils.h"
#include "qxStopRequest.h"
#include "qxNotifier.h"

namespace {

TOutPutViewer& OutPutViewerSlot() {
  static TOutPutViewer V;
  return V;
}

TOutPutViewer& OutPutTextViewerSlot() {
  static TOutPutViewer V;
  return V;
}

// Creates Dir + "OutPut_" + N + Ext for the first N that names nothing, exclusively and without
// following a link, so that the name cannot be taken between the test and the use.
std::string OutPutReserveName(const std::string& Ext) {
  const std::string Dir = GetTempDirWithSlash();
  for (long N = 1; N < 1000000; ++N) {
    const std::string Name = Dir + "OutPut_" + std::to_string(N) + Ext;
    const int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (Fd >= 0) {
      ::close(Fd);
      return Name;
    }
    if (errno != EEXIST && errno != ELOOP) break;
  }
  throw Exception("Não foi possível criar o documento de saída em " + Dir);
}

}  // namespace

TOutPutViewer SetOutPutViewer(TOutPutViewer Viewer) {
  TOutPutViewer Old = std::move(OutPutViewerSlot());
  OutPutViewerSlot() = std::move(Viewer);
  return Old;
}

TOutPutViewer SetOutPutTextViewer(TOutPutViewer Viewer) {
  TOutPutViewer Old = std::move(OutPutTextViewerSlot());
  OutPutTextViewerSlot() = std::move(Viewer);
  return Old;
}

int FileCreateMessage() {
  static const int Id = GetMessageManager().RegisterOrGetMessageId("FILE_CREATE");
  return Id;
}

TOutPut::TOutPut(TOutPutKind AKind, const std::string& AFileName) : FileName(AFileName), Kind(AKind) {
  if (FileName.empty()) FileName = OutPutReserveName(Kind == okText ? ".TXT" : ".HTM");
}

void TOutPut::Save() {
  if (FileName.empty()) return;
  Lines.SaveToFile(FileName);
}

void TOutPut::WriteLn(const std::string& S, bool NewLine) {
  if (Kind == okHTML) {
    Lines.Add(NewLine ? S + "<BR>" : S);
    return;
  }
  if (!NewLine && Lines.Count() > 0)
    Lines.Put(Lines.Count() - 1, Lines.Get(Lines.Count() - 1) + S);
  else
    Lines.Add(S);
}

void TOutPut::WriteCenter(const std::string& S, std::uint16_t Width) {
  if (Kind == okText) {
    Lines.Add(StrCenter(S, Width));
    return;
  }
  static const char Hex[] = "0123456789ABCDEF";
  std::string RGB;
  for (int Shift : {0, 8, 16}) {
    const unsigned Channel = (Font.Color >> Shift) & 0xFFu;
    RGB += Hex[Channel >> 4];
    RGB += Hex[Channel & 0xFu];
  }
  Lines.Add("<font");
  Lines.Add("   face  = \"" + Font.Face + "\"");
  Lines.Add("   size  = \"" + std::to_string(Font.Size) + "\"");
  Lines.Add("   color = \"#" + RGB + "\">");
  Lines.Add("<center>");
  Lines.Add(S + "<BR>");
  Lines.Add("</center>");
  Lines.Add("</font>");
}

void TOutPut::WriteBlankLines(int N) {
  for (int I = 1; I <= N; ++I) {
    WriteLn(Kind == okHTML ? "<BR>" : "", true);
    if (I % 65536 == 0) CheckStopRequest();  // a count of billions can be stopped
  }
}

void TOutPut::WriteStrings(const TStringList& List) {
  // WriteLn(S, True) of each, in one go: stop questions as they go, and a stop adds none.
  const int N = List.Count();
  Lines.AddMany(static_cast<std::size_t>(N), [&](TStringList::TPut& Put) {
    for (int I = 0; I < N; ++I) {
      if (Kind == okHTML) Put(List.Get(I) + "<BR>");
      else Put(List.View(I));
    }
  });
}

void TOutPut::Show() {
  Save();
  if (OutPutViewerSlot()) OutPutViewerSlot()(FileName);
}

void TOutPut::OpenDocument() {
  // The desktop may have no program for text files: the document shows inside the program.
  if (OutPutTextViewerSlot()) OutPutTextViewerSlot()(FileName);
}

void TOutPut::ShowByKind(bool ClearAfter) {
  if (Kind == okHTML)
    Show();
  else
    OpenDocument();
  if (ClearAfter) Lines.Clear();
}
