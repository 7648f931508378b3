// Saving a data set as text a row at a time: files larger than the writer's buffer keep the
// exact bytes of the format.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetText.h"
#include "qxFileUtils.h"

namespace {

// Text right-aligned in Width characters (the texts here are ASCII).
std::string TextSaveRight(const std::string& T, std::size_t Width) {
  return T.size() >= Width ? T : std::string(Width - T.size(), ' ') + T;
}

TEST(SaveDataSetText, AFileLargerThanTheWritersBufferHasTheFormatsBytes) {
  // 40,000 rows of about 30 bytes: over a megabyte, many times the buffer. x = i + 0.25 is a
  // double whose shortest text is "<i>.25"; every seventh x is missing ("-"); g alternates
  // between two levels. The expected bytes follow the format by hand: header lines, then each
  // row's values right-aligned in 10 characters after one blank (row names in the width of the
  // longest), or between single ";" when a level holds a blank.
  constexpr int Rows = 40000;
  struct Case {
    const char* What;
    bool Ident;
    std::string LevelA, LevelB;
    const char* SepWord;
  };
  const Case Cases[] = {{"blanks, with row names", true, "a", "b", "ESPACO"},
                        {"semicolons", false, "grupo a", "b", ";"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TqxDataSet D("grande");
    D.GetStruct().AddCol(std::make_unique<TqxNumeric>("x", "", 15, 8));
    D.GetStruct().AddCol(std::make_unique<TqxQualitative>("g", "", 15));
    if (C.Ident) D.SetIdentVar("id");
    D.SetRowCount(Rows);
    std::string Expected = "Tipo   = NaoFormatado\r\nNome   = grande\r\nRotulo = \r\nSEPVAR = " + std::string(C.SepWord) +
                           "\r\nSEPOBS = CR\r\nSEPDEC = .\r\n\r\n<VARIAVEIS>\r\n";
    if (C.Ident) Expected += "id = IDENT $Variável Identificadora$\r\n";
    Expected += "x = NUMER\r\ng = QUALI Fixo\r\n\r\n<DADOS>\r\n";
    for (int I = 1; I <= Rows; ++I) {
      const bool Missing = I % 7 == 0;
      D.Set(I, 1, Missing ? MissValue : I + 0.25);
      D.SetAsString(I, 2, I % 2 ? C.LevelA : C.LevelB);
      if (C.Ident) D.SetRowName(I, "r" + std::to_string(I));
      const std::string X = Missing ? "-" : std::to_string(I) + ".25";
      const std::string& G = I % 2 ? C.LevelA : C.LevelB;
      if (C.Ident)
        Expected += TextSaveRight("r" + std::to_string(I), 6) + " " + TextSaveRight(X, 10) + " " + TextSaveRight(G, 10);
      else
        Expected += X + ";" + G;
      Expected += "\r\n";
    }
    const std::string Path = MakeUniqueFileName(GetTempDirWithSlash(), "grande", ".txt");
    ASSERT_EQ(SaveDataSetText(D, Path), 0);
    std::ifstream In(Path, std::ios::binary);
    const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    // The first difference and its neighbourhood, rather than a megabyte of text.
    const auto At = static_cast<std::size_t>(
        std::mismatch(Bytes.begin(), Bytes.end(), Expected.begin(), Expected.end()).first - Bytes.begin());
    const std::size_t From = At > 60 ? At - 60 : 0;
    EXPECT_EQ(Bytes.substr(From, 120), Expected.substr(From, 120));
    EXPECT_EQ(Bytes.size(), Expected.size());
    std::filesystem::remove(Path);
  }
}

}  // namespace
