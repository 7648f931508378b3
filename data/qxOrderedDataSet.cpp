/*
 * Keeps a bounded, ranked set of rows by filtering and placing each one as it is added.
 */
#include "qxOrderedDataSet.h"

#include <string>

#include "qxExceptions.h"
#include "qxGlib.h"

TqxOrderedDataSet::TqxOrderedDataSet(std::string_view Name, int MaxRows, int KeyCol, TqxKeyOrder Order)
    : TqxDataSet(Name), FAscending(Order == TqxKeyOrder::Ascending), FMaxRows(MaxRows), FKeyCol(KeyCol) {
  if (MaxRows < 1)
    throw ERangeError("Conjunto de dados ordenado " + GetName() + ": o número máximo de linhas deve ser ao menos 1 (" +
                      std::to_string(MaxRows) + ")");
}

void TqxOrderedDataSet::Add(std::unique_ptr<TqxDFVec> Row) {
  if (!Row || Row->GetLen() != GetNCols())
    throw Exception("Linha inválida passada para a matriz " + NameInMessage(GetName()));
  if (FKeyCol < 1 || FKeyCol > GetNCols())
    throw ERangeError("Coluna chave inválida <" + std::to_string(FKeyCol) + "> no conjunto " + GetName());
  const double K = Row->Get(FKeyCol);
  if (::IsMissValue(K)) return;
  const int N = GetNRows();
  if (N >= FMaxRows) {
    const double Last = Get(N, FKeyCol);
    // On a tie the full descending set takes the newcomer and the ascending one refuses it: with
    // last key 3, an offered 3 enters only when descending.
    if (!(FAscending ? K < Last : K >= Last)) return;
    Delete(N);
  }
  int Pos = 0;
  // Searched after the Delete, so Pos refers to the rows that remain.
  SearchCol(FKeyCol, Pos, FAscending, K);
  Insert(Pos + 1, std::move(Row));
}
