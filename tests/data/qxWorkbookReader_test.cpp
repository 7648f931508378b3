// The workbook reader of the workbook importer over the "dados" fixture, in both file formats.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

#include "../fixtures/WorkbookDados.h"
#include "qxNumText.h"
#include "qxWorkbookFiles.h"
#include "qxWorkbookReader.h"

namespace fs = std::filesystem;

namespace {

class WorkbookReaderTest : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("qx_workbook_reader_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    Xlsx = (Dir / "dados.xlsx").string();
    ASSERT_TRUE(qxfix::WriteDadosXlsx(Xlsx));
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string File() const { return std::string(GetParam()) == "xls" ? qxfix::DadosXls().string() : Xlsx; }
  fs::path Dir;
  std::string Xlsx;
};

}  // namespace

TEST_P(WorkbookReaderTest, ReadsSheetsAndCellTextsOfTheTable) {
  TWorkbookReader R;
  R.OpenWorkbook(File());
  ASSERT_EQ(R.SheetCount(), 2);
  EXPECT_EQ(R.SheetName(1), "Dados");
  EXPECT_EQ(R.SheetName(2), "Longa");
  EXPECT_EQ(R.SheetName(3), "");
  EXPECT_EQ(R.SelectedSheet(), 1);
  int Rows = 0, Cols = 0;
  R.Dimensions(Rows, Cols);
  EXPECT_EQ(Rows, 10);  // by construction: last row 10, last column C
  EXPECT_EQ(Cols, 3);
  for (const qxfix::TDadosCell& C : qxfix::DadosCells()) EXPECT_EQ(R.GetCell(C.Row, C.Col), C.Text) << C.Row << "," << C.Col;
  // Empty cells and cells outside the sheet read "".
  for (auto [Row, Col] : {std::pair{5, 1}, {9, 3}, {1, 4}, {11, 1}, {0, 1}, {1, 0}, {1048577, 1}})
    EXPECT_EQ(R.GetCell(Row, Col), "") << Row << "," << Col;

  EXPECT_FALSE(R.SelectSheet(3));
  EXPECT_EQ(R.SelectedSheet(), 1);
  ASSERT_TRUE(R.SelectSheet(2));
  R.Dimensions(Rows, Cols);
  EXPECT_EQ(Rows, qxfix::LongaRows);
  EXPECT_EQ(Cols, 1);
  EXPECT_EQ(R.GetCell(300, 1), "300");  // A300 = 300 by construction
  EXPECT_EQ(R.GetCell(44, 1), "44");
  R.CloseWorkbook();
  EXPECT_EQ(R.SheetCount(), 0);
  EXPECT_EQ(R.GetCell(1, 1), "");
}

INSTANTIATE_TEST_SUITE_P(Formats, WorkbookReaderTest, ::testing::Values("xls", "xlsx"));

// Numbers come back to the last digit with "." and text in UTF-8, through our own ".xlsx" writer.
TEST(WorkbookReader, NumbersReadBackExactlyAndTextStaysUtf8) {
  const fs::path P = fs::temp_directory_path() / ("qx_workbook_reader_num_" + std::to_string(::getpid()) + ".xlsx");
  // Values chosen by hand: 0.1 and 1/3 need 17 significant digits to read back, 1e300 is
  // written in scientific form, -0.000123 below 1E-4.
  const double Values[] = {0.1, 1.0 / 3.0, -1234567.875, 1e300, -0.000123, 2.5};
  TqxWorkbook B;
  B.AddSheet("Plan1");
  for (int I = 0; I < 6; ++I) B.Sheet(0).SetNumber(I, 0, Values[I]);
  B.Sheet(0).SetText(0, 1, "ação Ω");
  SaveXlsxFile(B, P.string());
  TWorkbookReader R;
  R.OpenWorkbook(P.string());
  for (int I = 0; I < 6; ++I) {
    const std::string T = R.GetCell(I + 1, 1);
    EXPECT_EQ(T.find(','), std::string::npos) << T;
    double Back = 0;
    ASSERT_TRUE(TryParseFloat(T, Back, '.')) << T;
    EXPECT_EQ(Back, Values[I]) << T;
  }
  EXPECT_EQ(R.GetCell(1, 2), "ação Ω");
  fs::remove(P);
}

TEST(WorkbookReader, UnreadableFilesRaiseTheReadersReason) {
  const fs::path Dir = fs::temp_directory_path() / ("qx_workbook_reader_bad_" + std::to_string(::getpid()));
  fs::create_directories(Dir);
  const std::string Xlsx = (Dir / "dados.xlsx").string();
  ASSERT_TRUE(qxfix::WriteDadosXlsx(Xlsx));
  auto Truncated = [&](const fs::path& From, const std::string& Name) {
    std::ifstream In(From, std::ios::binary);
    std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    std::ofstream Out(Dir / Name, std::ios::binary);
    Out << Bytes.substr(0, Bytes.size() / 2);
    return (Dir / Name).string();
  };
  const std::string Files[] = {(Dir / "nada.xls").string(), Truncated(qxfix::DadosXls(), "meio.xls"),
                               Truncated(Xlsx, "meio.xlsx"), [&] {
                                 std::ofstream(Dir / "texto.xlsx") << "não é uma planilha\n";
                                 return (Dir / "texto.xlsx").string();
                               }()};
  for (const std::string& F : Files) {
    TWorkbookReader R;
    EXPECT_THROW(R.OpenWorkbook(F), EqxWorkbookFile) << F;
    EXPECT_FALSE(R.IsOpen());
  }
  fs::remove_all(Dir);
}

// Date cells of an ".xls" read as an ".xlsx" holds them: their serial numbers (libfreexl gives
// ISO texts, read back); the values are those make_dados_xls.py wrote. A sheet window keeps a date
// format with each.
TEST(WorkbookReader, XlsDatesReadAsSerialNumbers) {
  const std::string Path = (fs::path(QX_FIXTURES_DIR) / "workbook" / "datas.xls").string();
  TWorkbookReader R;
  R.OpenWorkbook(Path);
  EXPECT_EQ(R.GetCell(1, 1), "45322");  // R: as.numeric(as.Date("2024-01-31") - as.Date("1899-12-30"))
  // python: 36525 + (13 * 3600 + 45 * 60 + 30) / 86400, 36525 the serial of 1999-12-31 as above
  EXPECT_EQ(R.GetCell(2, 1), "36525.57326388889");
  const auto Book = LoadWorkbookFile(Path);
  EXPECT_EQ(Book->Sheet(0).Find(0, 0)->Style.NumberFormat, "yyyy-mm-dd");
  EXPECT_EQ(Book->Sheet(0).Find(1, 0)->Style.NumberFormat, "yyyy-mm-dd hh:mm:ss");
}

// Damaged ".xls" files (found by fuzzing) on which libfreexl reads past a stack buffer
// (danificado.xls) or dies of a segmentation fault (derruba.xls): the reading runs apart, so
// each file is only refused and the next one reads as usual.
TEST(WorkbookReader, DamagedXlsIsRefusedNotACrash) {
  for (const char* Name : {"danificado.xls", "derruba.xls"}) {
    TWorkbookReader R;
    EXPECT_THROW(R.OpenWorkbook((fs::path(QX_FIXTURES_DIR) / "workbook" / Name).string()), EqxWorkbookFile) << Name;
    EXPECT_FALSE(R.IsOpen());
    R.OpenWorkbook(qxfix::DadosXls().string());
    EXPECT_EQ(R.GetCell(2, 2), "déf");
  }
}

// A reading that does not end (here the child waits for a writer on a named pipe) stops when the
// wait of the user interface answers so: the child is killed, nothing is left behind, and the
// refusal says the reading was cancelled.
TEST(WorkbookReader, XlsReadingStopsWhenTheUserCancels) {
  const fs::path Fifo = fs::temp_directory_path() / ("qx_workbook_fifo_" + std::to_string(::getpid()) + ".xls");
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  struct TWait : IqxWorkbookWait {
    int& Asked;
    bool& Gone;
    TWait(int& A, bool& G) : Asked(A), Gone(G) {}
    ~TWait() override { Gone = true; }
    bool KeepWaiting() override { return ++Asked < 3; }
  };
  int Asked = 0;
  bool Gone = false;
  std::string Named;
  TqxWorkbookWaitHook Previous = SetWorkbookWaitHook([&](const std::string& File) -> std::unique_ptr<IqxWorkbookWait> {
    Named = File;
    return std::make_unique<TWait>(Asked, Gone);
  });
  std::string Message;
  try {
    LoadXlsFile(Fifo.string());
  } catch (const EqxWorkbookCancelled& E) {
    Message = E.Message();
  }
  SetWorkbookWaitHook(std::move(Previous));
  fs::remove(Fifo);
  EXPECT_EQ(Message, "Leitura da planilha \"" + Fifo.string() + "\" cancelada.");
  EXPECT_EQ(Named, Fifo.string());
  EXPECT_EQ(Asked, 3);
  EXPECT_TRUE(Gone);
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);  // no child left, not even a zombie
}
