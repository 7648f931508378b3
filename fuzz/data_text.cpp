// Text data files: the self-describing reader, and the round trip of what it accepts (saved,
// read again: the same name, label, identifier, columns and cells, and the second save writes
// the same bytes); then the plain-text import in fixed columns and in free format (with ';',
// TAB and blanks between values, as other programs write them).
#include <cmath>

#include "FuzzSupport.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetText.h"

namespace {

void Compare(const TqxDataSet& A, const TqxDataSet& B, const std::string& Saved) {
  qxfuzz::Check(A.GetName() == B.GetName(), "data set name changed", Saved);
  qxfuzz::Check(A.GetMLab() == B.GetMLab(), "data set label changed", Saved);
  qxfuzz::Check(A.GetIdentVar() == B.GetIdentVar(), "identifier variable changed", Saved);
  qxfuzz::Check(A.GetNRows() == B.GetNRows() && A.GetNCols() == B.GetNCols(), "data set shape changed", Saved);
  for (int j = 1; j <= A.GetNCols(); ++j) {
    qxfuzz::Check(A.GetColName(j) == B.GetColName(j), "column name changed", Saved);
    qxfuzz::Check(A.GetCol(j)->GetKind() == B.GetCol(j)->GetKind(), "column kind changed", Saved);
    qxfuzz::Check(A.GetCol(j)->GetLabel() == B.GetCol(j)->GetLabel(), "column label changed", Saved);
  }
  for (int i = 1; i <= A.GetNRows(); ++i) {
    if (!A.GetIdentVar().empty()) qxfuzz::Check(A.GetRowName(i) == B.GetRowName(i), "identifier changed", Saved);
    for (int j = 1; j <= A.GetNCols(); ++j) {
      if (A.GetCol(j)->IsFactor())
        qxfuzz::Check(A.CellAsText(i, j) == B.CellAsText(i, j), "level changed", Saved);
      else
        qxfuzz::Check(A.Get(i, j) == B.Get(i, j), "number changed", Saved);
    }
  }
}

void RoundTrip(const TqxDataSet& DS) {
  const std::string& Path = qxfuzz::ScratchPath(".txt");
  if (SaveDataSetText(DS, Path) != 0) return;   // refused by the writer
  const std::string First = qxfuzz::ReadScratch(Path);
  int Err = 0;
  auto Again = LoadDataSetText(Path, Err);
  qxfuzz::Check(Err == 0 && Again != nullptr, "a saved data set does not read back", First);
  Compare(DS, *Again, First);
  qxfuzz::Check(SaveDataSetText(*Again, Path) == 0 && qxfuzz::ReadScratch(Path) == First,
                "the second save wrote other bytes", First);
}

void Import(const std::string& Path) {
  const TqxRecFixFreeList Specs = {
      {"id", "", 'I', 'F', 4, 1}, {"x", "peso", 'N', 'F', 10, 5}, {"g", "", 'A', 'F', 14, 11}, {"o", "", 'O', 'A', 20, 15}};
  for (int Mode = 0; Mode <= 1; ++Mode) {
    int Err = 0, Rows = 0;
    auto DS = ImportTextFile(Path, Specs, Mode, Mode == 0 ? '.' : ',', '\n', Mode == 0 ? ' ' : ';', "\r\"", Err, Rows);
    qxfuzz::Check(DS != nullptr, "an import gave no data set");
  }
  // Free format as the import dialog reads it (quotes kept for the reader to unwrap), with each
  // separator it offers for the values: empty fields, quoted fields and a first line of names.
  for (const char FieldSep : {';', '\t', ' '}) {
    int Err = 0, Rows = 0;
    TqxTextReadReport Report;
    auto DS = ImportTextFile(Path, Specs, 1, ',', '\n', FieldSep, "\n\r", Err, Rows, &Report);
    qxfuzz::Check(DS != nullptr, "an import gave no data set");
    qxfuzz::Check(Err != 0 || Rows == DS->GetNRows(), "an import counted other rows than it read");
  }
}

}  // namespace

QX_FUZZ_TARGET(data_text) {
  qxfuzz::TNoticeReset Reset;
  const std::string& Path = qxfuzz::ScratchPath(".dat");
  qxfuzz::WriteScratch(Path, qxfuzz::AsText(Data, Size));
  int Err = 0;
  std::unique_ptr<TqxDataSet> DS;
  try {
    DS = LoadDataSetText(Path, Err);
  } catch (const Exception& E) {
    qxfuzz::Finding("the text data reader raised instead of giving its error code", E.Message());
  }
  if (Err == 0) {
    qxfuzz::Check(DS != nullptr, "a text data file read as nothing without an error");
    RoundTrip(*DS);
  }
  try {
    Import(Path);
  } catch (const Exception& E) {
    qxfuzz::Finding("the text import raised instead of giving its error code", E.Message());
  }
  return 0;
}
