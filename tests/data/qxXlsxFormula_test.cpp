// A shared formula's text moved to another cell of its range: relative references move by the
// distance, absolute parts stay, and what is no reference stands. Expected texts by hand from the
// fill rule (a formula filled down one row names the next row, across one column the next column);
// the first two rows also as openpyxl translates shared formulas (fixtures/workbook/esperado.txt,
// formas.xlsx D4 and B5).
#include <gtest/gtest.h>

#include <string>

#include "qxXlsxFormula.h"

TEST(XlsxFormula, ReferencesMoveAsAFilledFormulaDoes) {
  struct TCase {
    const char* Formula;
    int Rows, Cols;
    const char* Moved;
  };
  const TCase Cases[] = {
      {"SUM($A4:A$4)", 0, 1, "SUM($A4:B$4)"},       // openpyxl, formas.xlsx D4
      {"A4*2+$A$4", 1, 0, "A5*2+$A$4"},             // openpyxl, formas.xlsx B5
      {"B2+C2", 3, 2, "D5+E5"},
      {"$B$2+B$2+$B2", 1, 1, "$B$2+C$2+$B3"},
      {"SUM(A:A)", 5, 1, "SUM(B:B)"},               // whole columns move across, not down
      {"SUM($A:B)", 0, 2, "SUM($A:D)"},
      {"SUM(1:1)", 2, 3, "SUM(3:3)"},               // whole rows move down, not across
      {"SUM($2:3)", 1, 0, "SUM($2:4)"},
      {"Dados!B2*2", 1, 0, "Dados!B3*2"},           // another sheet's cells move too
      {"'Folha 2'!A1+'O''Neil'!$C$3", 1, 1, "'Folha 2'!B2+'O''Neil'!$C$3"},
      {"\"A1\"&A1&\"x\"\"B2\"", 1, 0, "\"A1\"&A2&\"x\"\"B2\""},  // texts stand
      {"LOG10(A1)+ATAN2(B1,C1)", 1, 0, "LOG10(A2)+ATAN2(B2,C2)"},  // function names stand
      {"_xlfn.STDEV.S(A1:A3)", 0, 1, "_xlfn.STDEV.S(B1:B3)"},
      {"Tabela1[[#This Row],[A1]]+A1", 1, 0, "Tabela1[[#This Row],[A1]]+A2"},  // brackets stand
      {"IF(A1>0,TRUE,#N/A)", 1, 0, "IF(A2>0,TRUE,#N/A)"},
      {"1E+5*A1+1.5", 1, 0, "1E+5*A2+1.5"},          // numbers stand
      {"Taxa*A1", 0, 1, "Taxa*B1"},                   // a name stands
      {"XFD1+A1048576", 1, 1, "#REF!+#REF!"},         // moved outside the sheet
      {"A1 B1:C1", 0, 0, "A1 B1:C1"},
  };
  for (const TCase& C : Cases) {
    std::string Out;
    ASSERT_TRUE(XlsxMoveFormula(C.Formula, C.Rows, C.Cols, Out)) << C.Formula;
    EXPECT_EQ(Out, C.Moved) << C.Formula;
  }
  std::string Out;
  for (const char* Open : {"\"A1", "'Folha!A1", "T[[A]"}) EXPECT_FALSE(XlsxMoveFormula(Open, 1, 0, Out)) << Open;
}
