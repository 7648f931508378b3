/*
 * Lets scripts create a sheet window and work with it through a class whose methods forward to
 * TPlanilha. Creation registers the sheet under a handle and then ties its window to that handle,
 * so that the script and the user can each bring the sheet to an end. A method call finds the
 * sheet from the handle, reads its parameters from the stack counting from 1 and hands any result
 * back. Whole columns and rows travel as TqxVec objects: the script passes in its own vector for
 * writing and receives a newly registered one when reading.
 */
#include "Lib_Sheet.h"

#include <QCoreApplication>

#include "Lib_qxVec.h"
#include "qxExceptions.h"
#include "qxScriptWindows.h"
#include "qxVec.h"
#include "psLibTable.h"

namespace {

// Numbers written by scripts carry two decimals ("#.##").
constexpr int LibSheetDecimals = 2;

// Handlers call this before reading their parameters, so a sheet whose handle has ended stops the
// call before anything else is done.
TPlanilha* LibSheet(TexeStack& S) { return GetSelfObject<TPlanilha>(S); }

// Describes TPlanilha to the script: CreateObject makes the sheet and its handle, AddMethods lists
// what can be called on it.
class Tps_Planilha : public TpsClass {
public:
  explicit Tps_Planilha(const TClassList& List)
      : TpsClass(TScriptClassOf<TPlanilha>::Desc(), nullptr, "Classe que encapsula a funcionalidade de uma Planilha",
                 "Planilhas", {}, {}, {}, true, List) {}

  // The steps depend on each other: the sheet must exist to be registered, and the window can be
  // tracked only when the handle is known. The sheet keeps a copy of its handle, which the release
  // function below resets.
  std::uint32_t CreateObject(TexeStack&) override {
    auto* P = new TPlanilha;
    // The script's sheet: freed by FreeObject or at program end; the user may free it earlier by
    // closing a window that destroys itself.
    P->Handle = ObjectHandles::Register(P, TScriptClassOf<TPlanilha>::Desc(), TObjectOwnership::ScriptOwned,
                                        [](void* O) {
                                          auto* Sheet = static_cast<TPlanilha*>(O);
                                          // Cleared before the delete, so that the sheet does not
                                          // carry a handle that is already ending while it is
                                          // destroyed.
                                          Sheet->Handle = 0;
                                          // Qt widgets cannot be properly destroyed once the
                                          // application object is gone. A sheet released that late
                                          // is left to the end of the process.
                                          if (QCoreApplication::instance()) delete Sheet;
                                        });
    // Needs the handle from Register, so it cannot move above it.
    TrackScriptWindow(P->Form, P->Handle);
    return P->Handle;
  }

  void AddMethods() override {
    // The script class of vectors, named both for the parameters that accept a vector and for the
    // results that return one.
    const TClassRef Vec = TScriptClassOf<TqxVec>::Desc();
    // Kept in a variable because two rows of the table share it.
    const TpsStackHandler Cut = [](TexeStack& S) { LibSheet(S)->Cut(); };
    // A row without .Result is a procedure, and its handler returns nothing. Rows that return a
    // vector name .ResultClass as well, since pvtObject alone does not say which class the object
    // has. The types in .Params must match the getters used in the handler, position by position.
    const TpsRoutine<TpsStackHandler> Rows[] = {
        {.Name = "Write", .Description = "Escreve um texto em uma célula[Linha, Coluna]\rLinha e Coluna começam em 1",
         .Params = {pvtInteger, pvtInteger, pvtString},
         .Handler = [](TexeStack& S) {
           // Cells are addressed by row and then column, both counted from 1: Write(2, 3, T) fills
           // the third cell of the second row.
           LibSheet(S)->WriteText(GetIntParam(S, 1), GetIntParam(S, 2), GetStringParam(S, 3));
         }},
        {.Name = "WriteFloat", .Description = "Escreve um número com duas casas decimais em uma célula[Linha, Coluna]",
         .Params = {pvtInteger, pvtInteger, pvtReal},
         .Handler = [](TexeStack& S) {
           // The decimals come before the value in WriteNumber, so the script's third parameter is
           // passed as the fourth argument.
           LibSheet(S)->WriteNumber(GetIntParam(S, 1), GetIntParam(S, 2), LibSheetDecimals, GetRealParam(S, 3));
         }},
        {.Name = "WriteCenter", .Description = "Escreve um texto centralizado em uma célula[Linha, Coluna]",
         .Params = {pvtInteger, pvtInteger, pvtString},
         .Handler = [](TexeStack& S) {
           LibSheet(S)->WriteTextCentered(GetIntParam(S, 1), GetIntParam(S, 2), GetStringParam(S, 3));
         }},
        {.Name = "WriteFloatCenter", .Description = "Escreve um número centralizado em uma célula[Linha, Coluna]",
         .Params = {pvtInteger, pvtInteger, pvtReal},
         .Handler = [](TexeStack& S) {
           // No number of decimals is passed here, so LibSheetDecimals has no effect on centred
           // numbers and their format is left to the sheet.
           LibSheet(S)->WriteNumberCentered(GetIntParam(S, 1), GetIntParam(S, 2), GetRealParam(S, 3));
         }},
        {.Name = "WriteVecInCol",
         .Description = "Escreve um vetor em uma coluna\rParâmetros: Vetor, Coluna, Linha inicial",
         .Params = {{pvtObject, Vec}, pvtInteger, pvtInteger},
         .Handler = [](TexeStack& S) {
           TPlanilha* Sheet = LibSheet(S);
           TqxVec* V = GetScriptVecParam<TqxVec>(S, 1);
           // The column comes first and the starting row second, the reverse of the cell methods:
           // WriteVecInCol(V, 3, 2) fills column 3 from row 2. The vector is only lent to the
           // sheet for the call and remains the script's object.
           Sheet->WriteVecInCol(*V, GetIntParam(S, 2), GetIntParam(S, 3), LibSheetDecimals);
         }},
        {.Name = "WriteVecInRow",
         .Description = "Escreve um vetor em uma linha\rParâmetros: Vetor, Linha, Coluna inicial",
         .Params = {{pvtObject, Vec}, pvtInteger, pvtInteger},
         .Handler = [](TexeStack& S) {
           TPlanilha* Sheet = LibSheet(S);
           TqxVec* V = GetScriptVecParam<TqxVec>(S, 1);
           // Here the fixed line is the row, so the order is row and then starting column:
           // WriteVecInRow(V, 3, 2) fills row 3 from column 2.
           Sheet->WriteVecInRow(*V, GetIntParam(S, 2), GetIntParam(S, 3), LibSheetDecimals);
         }},
        {.Name = "SetCellFont",
         .Description = "Características do texto de uma célula[Linha, Coluna]\rLinha e Coluna começam em 1\r"
                        "Parâmetros:\r  - Linha\r  - Coluna\r  - Nome da fonte\r  - Tamanho\r  - Cor\r  - Negrito\r"
                        "  - Itálico\r  - Sublinhado",
         .Params = {pvtInteger, pvtInteger, pvtString, pvtInteger, pvtInteger, pvtBoolean, pvtBoolean, pvtBoolean},
         .Handler = [](TexeStack& S) {
           // Size and colour are both integers, and bold, italic and underline are all Booleans.
           // The compiler would not notice two of them exchanged, so the positions have to follow
           // the order given in the description.
           LibSheet(S)->SetCellFont(GetIntParam(S, 1), GetIntParam(S, 2), GetStringParam(S, 3), GetIntParam(S, 4),
                                    GetIntParam(S, 5), GetBoolParam(S, 6), GetBoolParam(S, 7), GetBoolParam(S, 8));
         }},
        {.Name = "Cut", .Description = "Recorta as células selecionadas", .Handler = Cut},
        {.Name = "Copy", .Description = "Copia as células selecionadas",
         .Handler = [](TexeStack& S) { LibSheet(S)->Copy(); }},
        {.Name = "Paste", .Description = "Cola o conteúdo da área de transferência",
         .Handler = [](TexeStack& S) { LibSheet(S)->Paste(); }},
        {.Name = "Clear", .Description = "Limpa a planilha",
         .Handler = [](TexeStack& S) { LibSheet(S)->Clear(); }},
        {.Name = "Print", .Description = "Imprime a planilha",
         .Handler = [](TexeStack& S) { LibSheet(S)->Print(false); }},
        // Registered twice on purpose; the first entry is the one found.
        {.Name = "Cut", .Description = "Recorta o conteúdo da planilha", .Handler = Cut},
        {.Name = "Show", .Description = "Mostra a planilha",
         .Handler = [](TexeStack& S) { LibSheet(S)->Show(); }},
        {.Name = "LoadFromFile", .Description = "Lê o conteúdo da planilha de um arquivo", .Params = {pvtString},
         .Handler = [](TexeStack& S) { LibSheet(S)->LoadFromFile(GetStringParam(S, 1)); }},
        {.Name = "SaveToFile",
         .Description = "Salva o conteúdo da planilha em um arquivo\r"
                        "Parâmetros: Nome do arquivo, Tipo do Arquivo (\"TXT\" ou \"XLS\")",
         .Params = {pvtString, pvtString},
         .Handler = [](TexeStack& S) { LibSheet(S)->SaveToFile(GetStringParam(S, 1), GetStringParam(S, 2)); }},
        {.Name = "SetNRows", .Description = "Número de linhas da planilha", .Params = {pvtInteger},
         .Handler = [](TexeStack& S) { LibSheet(S)->SetMaxRow(GetIntParam(S, 1)); }},
        {.Name = "SetNCols", .Description = "Número de colunas da planilha", .Params = {pvtInteger},
         .Handler = [](TexeStack& S) { LibSheet(S)->SetMaxCol(GetIntParam(S, 1)); }},
        {.Name = "GetFloat", .Description = "Obtém o valor numérico de uma célula.\rParâmetros: Linha e Coluna.",
         .Params = {pvtInteger, pvtInteger}, .Result = pvtReal,
         .Handler = [](TexeStack& S) { ReturnReal(S, LibSheet(S)->GetNumber(GetIntParam(S, 1), GetIntParam(S, 2))); }},
        {.Name = "GetEntry", .Description = "Obtém o texto entrado em uma célula.\rParâmetros: Linha e Coluna.",
         .Params = {pvtInteger, pvtInteger}, .Result = pvtString,
         .Handler = [](TexeStack& S) { ReturnString(S, LibSheet(S)->GetEntry(GetIntParam(S, 1), GetIntParam(S, 2))); }},
        {.Name = "GetText", .Description = "Obtém o texto visualizado em uma célula.\rParâmetros: Linha e Coluna.",
         .Params = {pvtInteger, pvtInteger}, .Result = pvtString,
         .Handler = [](TexeStack& S) { ReturnString(S, LibSheet(S)->GetText(GetIntParam(S, 1), GetIntParam(S, 2))); }},
        {.Name = "GetNRows", .Description = "Número de linhas da planilha", .Result = pvtInteger,
         .Handler = [](TexeStack& S) { ReturnInt(S, LibSheet(S)->GetMaxRow()); }},
        {.Name = "GetNCols", .Description = "Número de colunas da planilha", .Result = pvtInteger,
         .Handler = [](TexeStack& S) { ReturnInt(S, LibSheet(S)->GetMaxCol()); }},
        {.Name = "ColToVec", .Description = "Lê uma coluna em um vetor\rParâmetros: Coluna, Linha inicial, Linha final",
         .Params = {pvtInteger, pvtInteger, pvtInteger}, .Result = pvtObject, .ResultClass = Vec,
         .Handler = [](TexeStack& S) {
           TPlanilha* Sheet = LibSheet(S);
           // The vector read from the sheet is registered as a script object before its handle is
           // returned, which gives the script something it can use and free. ColToVec(2, 1, 10)
           // takes column 2 from row 1 to row 10.
           ReturnObject(S, RegisterScriptVec(Sheet->ColToVec(GetIntParam(S, 1), GetIntParam(S, 2), GetIntParam(S, 3))));
         }},
        {.Name = "RowToVec", .Description = "Lê uma linha em um vetor\rParâmetros: Linha, Coluna inicial, Coluna final",
         .Params = {pvtInteger, pvtInteger, pvtInteger}, .Result = pvtObject, .ResultClass = Vec,
         .Handler = [](TexeStack& S) {
           TPlanilha* Sheet = LibSheet(S);
           // The mirror of ColToVec, with the row first and then the first and last columns:
           // RowToVec(2, 1, 10) reads along row 2.
           ReturnObject(S, RegisterScriptVec(Sheet->RowToVec(GetIntParam(S, 1), GetIntParam(S, 2), GetIntParam(S, 3))));
         }},
        {.Name = "ColToVec2",
         .Description = "Lê uma coluna em um vetor até a primeira célula vazia\rParâmetros: Coluna, Linha inicial",
         .Params = {pvtInteger, pvtInteger}, .Result = pvtObject, .ResultClass = Vec,
         .Handler = [](TexeStack& S) {
           // Takes no last row, because the sheet itself decides where the column ends: as
           // described to the script, at the first empty cell. A gap in the data therefore cuts
           // the vector short.
           ReturnObject(S, RegisterScriptVec(LibSheet(S)->ColToVecToEnd(GetIntParam(S, 1), GetIntParam(S, 2))));
         }},
        {.Name = "RowToVec2",
         .Description = "Lê uma linha em um vetor até a última coluna usada\rParâmetros: Linha, Coluna inicial",
         .Params = {pvtInteger, pvtInteger}, .Result = pvtObject, .ResultClass = Vec,
         .Handler = [](TexeStack& S) {
           // The end is found differently from ColToVec2: the description gives the last used
           // column as the limit, not the first empty cell. The two are not interchangeable for
           // data with gaps.
           ReturnObject(S, RegisterScriptVec(LibSheet(S)->RowToVecToEnd(GetIntParam(S, 1), GetIntParam(S, 2))));
         }},
    };
    AddRoutines(*this, Rows);
  }
};

}  // namespace

// Only the class is registered, so a script has to create a sheet before it can call any of these
// methods.
void RegisterSheetLibrary(TLib& Lib) { Lib.Classes.AddClass(std::make_unique<Tps_Planilha>(Lib.Classes)); }
