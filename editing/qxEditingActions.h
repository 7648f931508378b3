#pragma once
// The actions of the data-editing library, registered with the action manager by the program at
// start-up.
#include <vector>

class TqxActionManager;
class TBaseSheet;
class TqxVec;
class TSpreadSheetBook;
class TfoDataSet_Editor;
class TfoGeral_Expressoes;

// "actnArquivo_Importar_TF" and "actnArquivo_Importar_TNF": ImportText in mode 0 and mode 1;
// "actnArquivo_InserePlan", "ViewSelectionAsSheet" and "FiveNumberSummary": the sheet books below;
// "actnArquivo_NovoDS" and "EditDataSets": the data-set editor; "EditColumn": a column dialog;
// "actnArquivo_NovaMatriz", "actnArquivo_NovoVetor", "EditMatrices", "EditVectors": the creation
// dialogs (modal; their editors as MDI children) and the editors; the "actnEditar_Mat_*" and
// "actnEditar_Vet_Copiar*" operations: their matrix-operation dialogs (modeless, freed on close);
// "actnGeral_Expressoes": the calculator; "actnDS_Imprimir": printing the selected data set.
void RegisterEditingActions(TqxActionManager& Manager);

// The expression calculator over the main window, modeless, freed when closed.
TfoGeral_Expressoes* OpenExpressionCalculator();
// The print dialog on the selected data set, modal; nothing without one.
void PrintSelectedDataSet();

// Asks for a text file (title " Importar Texto Formatado" in mode 0, " Importar Arquivo Texto"
// in mode 1; filter "Arquivos Texto (*.txt)|*.txt"; starting in LastDir) and shows the text
// import dialog on it modally in Mode. A cancelled choice opens nothing.
void ImportText(int Mode);

// A new empty spreadsheet book shown as an MDI child (its window owns it).
TSpreadSheetBook* InsertSheetBook();
// A new book, shown as an MDI child: the selected data sets and matrices in selection order, one
// sheet each named after it (the first names the book's first sheet), headers shown; the book's
// caption "Matrizes/Conjuntos de Dados".
TSpreadSheetBook* ViewSelectionAsSheet();
// A new book, shown as an MDI child: bold labels "Mínimo" .. "Máximo" in rows 2 to 6 of column 1;
// for each selected vector in order, from column 2, its heading bold and centred in row 1 and its
// five-number summary with 3 decimals below (missing results leave their cells empty).
TSpreadSheetBook* FiveNumberSummarySheet();

// Registers a new empty data set "SemNome" and opens it in the data-set editor as an MDI child.
TfoDataSet_Editor* NewDataSet();
// For each selected data set: refused with the lock message when locked; the window that shows
// it brought up when there is one; else a new editor as an MDI child.
void EditDataSets();
// The first selected column: refused when its data set is locked; the window that shows it
// brought up when there is one; else its attribute dialog (not modal, freed on close).
void EditColumn();
// For each selected matrix (or vector): the window that shows it brought up, else its editor as
// an MDI child.
void EditMatrices();
void EditVectors();
// The summary itself: labels in column 1, then each vector in order from column 2, headed by its
// name or "Vet" + its position when it has none.
void WriteFiveNumberSummary(TBaseSheet& Sheet, const std::vector<const TqxVec*>& Vectors);
