#include "Lib_Sheet.h"

#include <QCoreApplication>

#include "Lib_qxVec.h"
#include "qxExceptions.h"
#include "qxScriptWindows.h"
#include "qxVec.h"

namespace {

// Numbers written by scripts carry two decimals ("#.##").
constexpr int LibSheetDecimals = 2;

class Tps_Planilha : public TpsClass {
public:
  explicit Tps_Planilha(const TClassList& List)
      : TpsClass(TScriptClassOf<TPlanilha>::Desc(), nullptr, "Classe que encapsula a funcionalidade de uma Planilha",
                 "Planilhas", {}, {}, {}, true, List) {}

  std::uint32_t CreateObject(TexeStack&) override {
    auto* P = new TPlanilha;
    // The script's sheet: freed by FreeObject or at program end; the user may free it earlier by
    // closing a window that destroys itself.
    P->Handle = ObjectHandles::Register(P, TScriptClassOf<TPlanilha>::Desc(), TObjectOwnership::ScriptOwned,
                                        [](void* O) {
                                          auto* Sheet = static_cast<TPlanilha*>(O);
                                          Sheet->Handle = 0;
                                          if (QCoreApplication::instance()) delete Sheet;
                                        });
    TrackScriptWindow(P->Form, P->Handle);
    return P->Handle;
  }

  void AddMethods() override {
    auto P = [](TexeStack& S) { return GetSelfObject<TPlanilha>(S); };
    const TClassRef Vec = TScriptClassOf<TqxVec>::Desc();
    auto Proc = [this](const char* Name, const char* Desc, std::vector<TVariableType> Types, TRoutineHandler H,
                       std::vector<TClassRef> Classes = {}) {
      Procedures.AddFunction(Name, Desc, "", Types, Classes, {}, pvtNull, nullptr, std::move(H));
    };
    auto Func = [this](const char* Name, const char* Desc, std::vector<TVariableType> Types, TVariableType R,
                       TClassRef RC, TRoutineHandler H) {
      Functions.AddFunction(Name, Desc, "", Types, {}, {}, R, RC, std::move(H));
    };
    const std::vector<TVariableType> RC = {pvtInteger, pvtInteger};
    Proc("Write", "Escreve um texto em uma célula[Linha, Coluna]\rLinha e Coluna começam em 1",
         {pvtInteger, pvtInteger, pvtString}, [P](const std::string&, TexeStack& S) {
           P(S)->WriteText(GetIntParam(S, 1), GetIntParam(S, 2), GetStringParam(S, 3));
         });
    Proc("WriteFloat", "Escreve um número com duas casas decimais em uma célula[Linha, Coluna]",
         {pvtInteger, pvtInteger, pvtReal}, [P](const std::string&, TexeStack& S) {
           P(S)->WriteNumber(GetIntParam(S, 1), GetIntParam(S, 2), LibSheetDecimals, GetRealParam(S, 3));
         });
    Proc("WriteCenter", "Escreve um texto centralizado em uma célula[Linha, Coluna]",
         {pvtInteger, pvtInteger, pvtString}, [P](const std::string&, TexeStack& S) {
           P(S)->WriteTextCentered(GetIntParam(S, 1), GetIntParam(S, 2), GetStringParam(S, 3));
         });
    Proc("WriteFloatCenter", "Escreve um número centralizado em uma célula[Linha, Coluna]",
         {pvtInteger, pvtInteger, pvtReal}, [P](const std::string&, TexeStack& S) {
           P(S)->WriteNumberCentered(GetIntParam(S, 1), GetIntParam(S, 2), GetRealParam(S, 3));
         });
    Proc("WriteVecInCol", "Escreve um vetor em uma coluna\rParâmetros: Vetor, Coluna, Linha inicial",
         {pvtObject, pvtInteger, pvtInteger}, [P](const std::string&, TexeStack& S) {
           TPlanilha* Sheet = P(S);
           TqxVec* V = GetScriptVecParam<TqxVec>(S, 1);
           Sheet->WriteVecInCol(*V, GetIntParam(S, 2), GetIntParam(S, 3), LibSheetDecimals);
         }, {Vec});
    Proc("WriteVecInRow", "Escreve um vetor em uma linha\rParâmetros: Vetor, Linha, Coluna inicial",
         {pvtObject, pvtInteger, pvtInteger}, [P](const std::string&, TexeStack& S) {
           TPlanilha* Sheet = P(S);
           TqxVec* V = GetScriptVecParam<TqxVec>(S, 1);
           Sheet->WriteVecInRow(*V, GetIntParam(S, 2), GetIntParam(S, 3), LibSheetDecimals);
         }, {Vec});
    Proc("SetCellFont",
         "Características do texto de uma célula[Linha, Coluna]\rLinha e Coluna começam em 1\rParâmetros:\r  - "
         "Linha\r  - Coluna\r  - Nome da fonte\r  - Tamanho\r  - Cor\r  - Negrito\r  - Itálico\r  - Sublinhado",
         {pvtInteger, pvtInteger, pvtString, pvtInteger, pvtInteger, pvtBoolean, pvtBoolean, pvtBoolean},
         [P](const std::string&, TexeStack& S) {
           P(S)->SetCellFont(GetIntParam(S, 1), GetIntParam(S, 2), GetStringParam(S, 3), GetIntParam(S, 4),
                             GetIntParam(S, 5), GetBoolParam(S, 6), GetBoolParam(S, 7), GetBoolParam(S, 8));
         });
    auto CutH = [P](const std::string&, TexeStack& S) { P(S)->Cut(); };
    Proc("Cut", "Recorta as células selecionadas", {}, CutH);
    Proc("Copy", "Copia as células selecionadas", {}, [P](const std::string&, TexeStack& S) { P(S)->Copy(); });
    Proc("Paste", "Cola o conteúdo da área de transferência", {},
         [P](const std::string&, TexeStack& S) { P(S)->Paste(); });
    Proc("Clear", "Limpa a planilha", {}, [P](const std::string&, TexeStack& S) { P(S)->Clear(); });
    Proc("Print", "Imprime a planilha", {}, [P](const std::string&, TexeStack& S) { P(S)->Print(false); });
    // Registered twice on purpose; the first entry is the one found.
    Proc("Cut", "Recorta o conteúdo da planilha", {}, CutH);
    Proc("Show", "Mostra a planilha", {}, [P](const std::string&, TexeStack& S) { P(S)->Show(); });
    Proc("LoadFromFile", "Lê o conteúdo da planilha de um arquivo", {pvtString},
         [P](const std::string&, TexeStack& S) { P(S)->LoadFromFile(GetStringParam(S, 1)); });
    Proc("SaveToFile",
         "Salva o conteúdo da planilha em um arquivo\rParâmetros: Nome do arquivo, Tipo do Arquivo (\"TXT\" ou "
         "\"XLS\")",
         {pvtString, pvtString},
         [P](const std::string&, TexeStack& S) { P(S)->SaveToFile(GetStringParam(S, 1), GetStringParam(S, 2)); });
    Proc("SetNRows", "Número de linhas da planilha", {pvtInteger},
         [P](const std::string&, TexeStack& S) { P(S)->SetMaxRow(GetIntParam(S, 1)); });
    Proc("SetNCols", "Número de colunas da planilha", {pvtInteger},
         [P](const std::string&, TexeStack& S) { P(S)->SetMaxCol(GetIntParam(S, 1)); });

    Func("GetFloat", "Obtém o valor numérico de uma célula.\rParâmetros: Linha e Coluna.", RC, pvtReal, nullptr,
         [P](const std::string&, TexeStack& S) { ReturnReal(S, P(S)->GetNumber(GetIntParam(S, 1), GetIntParam(S, 2))); });
    Func("GetEntry", "Obtém o texto entrado em uma célula.\rParâmetros: Linha e Coluna.", RC, pvtString, nullptr,
         [P](const std::string&, TexeStack& S) { ReturnString(S, P(S)->GetEntry(GetIntParam(S, 1), GetIntParam(S, 2))); });
    Func("GetText", "Obtém o texto visualizado em uma célula.\rParâmetros: Linha e Coluna.", RC, pvtString, nullptr,
         [P](const std::string&, TexeStack& S) { ReturnString(S, P(S)->GetText(GetIntParam(S, 1), GetIntParam(S, 2))); });
    Func("GetNRows", "Número de linhas da planilha", {}, pvtInteger, nullptr,
         [P](const std::string&, TexeStack& S) { ReturnInt(S, P(S)->GetMaxRow()); });
    Func("GetNCols", "Número de colunas da planilha", {}, pvtInteger, nullptr,
         [P](const std::string&, TexeStack& S) { ReturnInt(S, P(S)->GetMaxCol()); });
    const std::vector<TVariableType> Three = {pvtInteger, pvtInteger, pvtInteger};
    Func("ColToVec", "Lê uma coluna em um vetor\rParâmetros: Coluna, Linha inicial, Linha final", Three, pvtObject, Vec,
         [P](const std::string&, TexeStack& S) {
           ReturnObject(S, RegisterScriptVec(P(S)->ColToVec(GetIntParam(S, 1), GetIntParam(S, 2), GetIntParam(S, 3))));
         });
    Func("RowToVec", "Lê uma linha em um vetor\rParâmetros: Linha, Coluna inicial, Coluna final", Three, pvtObject, Vec,
         [P](const std::string&, TexeStack& S) {
           ReturnObject(S, RegisterScriptVec(P(S)->RowToVec(GetIntParam(S, 1), GetIntParam(S, 2), GetIntParam(S, 3))));
         });
    Func("ColToVec2", "Lê uma coluna em um vetor até a primeira célula vazia\rParâmetros: Coluna, Linha inicial", RC,
         pvtObject, Vec, [P](const std::string&, TexeStack& S) {
           ReturnObject(S, RegisterScriptVec(P(S)->ColToVecToEnd(GetIntParam(S, 1), GetIntParam(S, 2))));
         });
    Func("RowToVec2", "Lê uma linha em um vetor até a última coluna usada\rParâmetros: Linha, Coluna inicial", RC,
         pvtObject, Vec, [P](const std::string&, TexeStack& S) {
           ReturnObject(S, RegisterScriptVec(P(S)->RowToVecToEnd(GetIntParam(S, 1), GetIntParam(S, 2))));
         });
  }
};

}  // namespace

void RegisterSheetLibrary(TLib& Lib) { Lib.Classes.AddClass(std::make_unique<Tps_Planilha>(Lib.Classes)); }
