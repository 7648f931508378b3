/*
 * Wires five buttons to numeric routines, where a click loads its own fixed sample file, runs one
 * computation and registers what it yields through SimSaveObject. The clicks share no data: the
 * loaded input and the work objects are local to the handler. Results therefore have to be moved
 * out of a decomposition or list before the handler returns. Failures leave a handler as
 * exceptions, and the slots are wrapped in GuardedSlot.
 */
#include "foGeral_ProgrammDiv.h"

#include <QPushButton>

#include "qxApplication.h"
#include "qxCrossProducts.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDecomp.h"
#include "qxDerivedData.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxGuard.h"
#include "qxSimulacaoComum.h"
#include "qxVec.h"

namespace {

// A file that cannot be opened or read gives the reader's message for an unreadable file.
std::unique_ptr<TqxMatrix> ProgDivLoad(const std::string& Name) {
  const std::string Path = TfoGeral_ProgrammDiv::SamplePath(Name);
  try {
    return TqxMatrix::LoadFromFile(Path);
  } catch (const std::exception&) {
    throw Exception("Erro de leitura do arquivo: \r\n" + Path);
  }
}

std::unique_ptr<TqxDataSet> ProgDivLoadDataSet(const std::string& Name) {
  auto M = ProgDivLoad(Name);
  // The type is tested while M still owns the matrix, so a file holding another kind of matrix is
  // freed by the throw. After the test, release and the static_cast hand over the same object.
  if (!dynamic_cast<TqxDataSet*>(M.get()))
    throw Exception("Erro de leitura do arquivo: \r\n" + TfoGeral_ProgrammDiv::SamplePath(Name));
  return std::unique_ptr<TqxDataSet>(static_cast<TqxDataSet*>(M.release()));
}

// Registers every matrix of the list that is still there.
void ProgDivSaveItems(TqxDataSets& L, std::initializer_list<int> Items) {
  // Items are zero-based positions, registered in the order given. A position past the end of the
  // list, or one that TakeAs gives nothing for, is skipped without a message.
  for (int i : Items)
    if (i < L.Count())
      if (auto M = L.TakeAs<TqxMatrix>(i)) SimSaveObject(std::move(M));
}

// Both ends are included: (2, 7) gives 2, 3, 4, 5, 6, 7. From greater than To gives an empty
// vector.
std::unique_ptr<TqxLIVec> ProgDivRange(int From, int To) {
  std::vector<std::int32_t> V;
  for (int j = From; j <= To; ++j) V.push_back(j);
  return TqxLIVec::CreateFromArray(V);
}

}  // namespace

TfoGeral_ProgrammDiv::TfoGeral_ProgrammDiv(QWidget* Parent) : TfoSimulacao_Base_II(Parent) {
  setObjectName("foGeral_ProgrammDiv");
  setWindowTitle("Programas Diversos");
  btnPreencher = AddRowButton("Preencher", "btnPreencher");
  btnPearce = AddRowButton("Pearce", "btnPearce");
  btnDecTriangular = AddRowButton("Dec Triangular", "btnDecTriangular");
  btnHouseholder = AddRowButton("Householder", "btnHouseholder");
  // F is captured by value because the parameter is gone by the time a click arrives.
  auto Run = [this](void (TfoGeral_ProgrammDiv::*F)()) { return GuardedSlot([this, F] { (this->*F)(); }); };
  connect(btnAplicar, &QPushButton::clicked, this, Run(&TfoGeral_ProgrammDiv::btnAplicarClick));
  connect(btnPreencher, &QPushButton::clicked, this, Run(&TfoGeral_ProgrammDiv::btnPreencherClick));
  connect(btnPearce, &QPushButton::clicked, this, Run(&TfoGeral_ProgrammDiv::btnPearceClick));
  connect(btnDecTriangular, &QPushButton::clicked, this, Run(&TfoGeral_ProgrammDiv::btnDecTriangularClick));
  connect(btnHouseholder, &QPushButton::clicked, this, Run(&TfoGeral_ProgrammDiv::btnHouseholderClick));
  resize(600, 300);
}

std::string TfoGeral_ProgrammDiv::SamplePath(const std::string& Name) {
  const TqxApplication* App = ApplicationModule();
  // No separator is added, so ProgramFolder has to end with one. Without an application the path
  // is relative to the current directory.
  return (App ? App->ProgramFolder : std::string()) + "Amostras/" + Name;
}

// Compares each row with the one before it and copies both rows of a matching pair to D. With six
// columns, if rows 4, 5 and 6 agree in columns 1 to 5 and hold 9, 4, 2 in column 6, D receives
// rows 4, 5, 5, 6, since row 5 belongs to two pairs.
void TfoGeral_ProgrammDiv::btnAplicarClick() {
  const auto S = ProgDivLoadDataSet("Diferencas.dst");
  const int Cols = S->GetNCols();
  auto D = std::make_unique<TqxDataSet>("NoName");
  // Column 1 holds the source row number, so source column j lands in column j + 1 of D.
  D->AppendCol(std::make_unique<TqxNumeric>("Linha", "Linha onde ocorre a diferenca negativa", 8, 15));
  for (int j = 1; j <= Cols; ++j) D->AppendCol(CloneColumn(*S->GetStruct().GetCol(j)));
  auto Append = [&](int r) {
    const int Row = D->GetNRows() + 1;
    // The row must exist before its cells are set, so the count grows first.
    D->SetRowCount(Row);
    D->Set(Row, 1, r);
    for (int j = 1; j <= Cols; ++j) D->Set(Row, j + 1, S->Get(r, j));
  };
  for (int r = 2; r <= S->GetNRows(); ++r) {
    bool Same = true;
    for (int j = 1; j < Cols && Same; ++j) Same = FloatEquals(S->Get(r - 1, j), S->Get(r, j));
    // Cols >= 6 is tested before column 6 is read, so a narrower file yields no pairs.
    if (Same && Cols >= 6 && S->Get(r, 6) < S->Get(r - 1, 6)) {
      Append(r - 1);
      Append(r);
    }
  }
  if (D->GetNRows() > 0) SimSaveObject(std::move(D));
}

void TfoGeral_ProgrammDiv::btnPreencherClick() {
  const auto S = ProgDivLoadDataSet("Preencher.dst");
  std::unique_ptr<TqxDataSets> Equations;
  std::unique_ptr<TqxMissingLists> Missing;
  auto Filled = FillMissingByRegression(*S, *ProgDivRange(2, 7), 7, 0.25, TqxAddNoise::No, Equations, Missing);
  // The equations are registered before Filled is tested, so they reach the tree even when no
  // filled data set comes back.
  if (Equations)
    for (int i = 0; i < Equations->Count(); ++i)
      if (auto E = Equations->TakeAs<TqxDataSet>(i)) SimSaveObject(std::move(E));
  if (!Filled) return;
  // The return value is unused and Filled itself is registered next: with TqxOnCopy::No the
  // standardizing is done in place.
  StandardizeColumns(*Filled, *ProgDivRange(1, 6), 0, TqxOnCopy::No);
  SimSaveObject(std::move(Filled));
}

void TfoGeral_ProgrammDiv::btnPearceClick() {
  const auto A = ProgDivLoad("Pearce.mat");
  std::unique_ptr<TqxGeneral> ColRes, RowRes;
  bool Proportional = false, RowsEqual = false, ColsEqual = false;
  ComputePearceCondition(*A, ColRes, RowRes, Proportional, RowsEqual, ColsEqual);
  // The conversion to a TqxMatrix pointer picks the matrix overload of SimSaveObject, which
  // ignores a null result. The three flags are received but not shown.
  SimSaveObject(std::unique_ptr<TqxMatrix>(std::move(ColRes)));
  SimSaveObject(std::unique_ptr<TqxMatrix>(std::move(RowRes)));
}

void TfoGeral_ProgrammDiv::btnDecTriangularClick() {
  const auto A = ProgDivLoad("DecTriangular.mat");
  TqxTrDecomp D(*A, 4);
  ProgDivSaveItems(D, {0, 1, 2, 3});
}

void TfoGeral_ProgrammDiv::btnHouseholderClick() {
  const auto A = ProgDivLoad("Householder.mat");
  TqxHouseLSP H(*A, 6);
  // A nonzero code from the constructor ends the click with nothing registered.
  if (H.GetErrCode() != 0) return;
  H.Solve();
  H.InvertR();
  // Taken after Solve and InvertR have run; item 4 is registered before item 3.
  ProgDivSaveItems(H, {4, 3});
}
