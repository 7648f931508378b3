/*
 * Fills a seven-column grid with one row per instruction of a compiled script. The constructor
 * fixes the columns, widths and titles once, and Fill only resizes the rows and writes text.
 * Colours are not stored: while painting, the grid's font callback reads the mnemonic back from
 * column 1 and hands it to ByteCodeRowColor, so the text Fill puts there decides the colour of the
 * row.
 */
#include "ByteCodeDLG.h"

#include <QPainter>
#include <QVBoxLayout>

#include "kpStringGrids.h"
#include "psCORE.h"

QColor ByteCodeRowColor(const std::string& M) {
  if (M == "IF" || M == "GOTO") return Qt::red;
  if (M == ":=") return Qt::blue;
  if (M == "ADD PAR") return QColor(128, 0, 0);
  static const char* const Green[] = {"+", "-", "*", "/", "!", "=", "<>", "<", "<=", ">", ">=", "DIV", "MOD", "AND", "OR"};
  for (const char* G : Green)
    if (M == G) return QColor(0, 128, 0);
  // Calls, halts, creations and the rest are black.
  return Qt::black;
}

TByteCode_DLG::TByteCode_DLG(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral(" ByteCode"));
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  // Closing the dialog deletes it, so it must be created with new and not be used after it is
  // closed.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(739, 550);
  IC = new TkpStringAlignGrid(this);
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->addWidget(IC);
  IC->SetColCount(7);
  IC->SetRowCount(2);
  IC->SetFixedRows(1);
  IC->SetFixedCols(1);
  const int Widths[] = {64, 82, 146, 139, 85, 82, 103};
  for (int C = 0; C < 7; ++C) IC->State().SetColWidths(C, Widths[C]);
  IC->State().SetDefaultRowHeight(18);
  const char* const Titles[] = {"Linha", "Operação", "Operando 1", "Operando 2", "i_Op 1", "i_Op 2", "Resultado"};
  for (int C = 0; C < 7; ++C) IC->SetCell(C, 0, Titles[C]);
  IC->OnChooseFont = [](TkpStringAlignGrid* G, int Col, int Row, TGridDrawState) {
    if (!G->Canvas()) return;
    // Titles and line numbers stay black; a "GOTO" row is red from column 1 to 6.
    const QColor C = Row == 0 || Col == 0 ? QColor(Qt::black) : ByteCodeRowColor(G->GetCell(1, Row));
    G->Canvas()->setPen(C);
  };
}

void TByteCode_DLG::Fill(const psCORE::TByteCode& Code) {
  IC->SetRowCount(Code.Count() + 1);
  for (int I = 0; I < Code.Count(); ++I) {
    const psCORE::TLineCode& L = Code.GetInstruction(I);
    std::string M;
    psCORE::TByteCode::Mnemonic(L.Op, M);
    IC->SetCell(0, I + 1, std::to_string(I));
    IC->SetCell(1, I + 1, M);
    IC->SetCell(2, I + 1, L.Operand1);
    IC->SetCell(3, I + 1, L.Operand2);
    // An index of -1 gives an empty cell, while 0 is printed.
    IC->SetCell(4, I + 1, L.IOp1 == -1 ? std::string() : std::to_string(L.IOp1));
    IC->SetCell(5, I + 1, L.IOp2 == -1 ? std::string() : std::to_string(L.IOp2));
    IC->SetCell(6, I + 1, L.Result ? L.Result->Name : std::string());
  }
}
