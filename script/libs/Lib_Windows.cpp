/*
 * Gives scripts dialogs, colour codes, directory checks, a way to raise exceptions and the text
 * output class. Dialogs go through a user interface service that the host installs; while there is
 * none, questions behave as if cancelled and messages are dropped. The service, the stand-alone
 * flag and the run loop are process-wide settings, so the host should set them before a script
 * that relies on them runs. KeepRun needs both of the last two: the flag set and a loop installed.
 */
#include "Lib_Windows.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string_view>
#include <variant>

#include "OutPutClass.h"
#include "SysUtilsEx.h"
#include "StringList.h"
#include "qxExceptions.h"
#include "qxFileUtils.h"
#include "psLibTable.h"

namespace {

// Returns a reference to the pointer itself, so the getter and the setter below share one slot.
// Being local to the function, it is ready on first use, whatever the order in which other globals
// start up. Null means no user interface; nothing here deletes the service.
IpsUIService*& LibWindowsService() {
  static IpsUIService* Service = nullptr;
  return Service;
}

// False until the host says otherwise, which leaves KeepRun without effect by default.
bool& LibWindowsStandAlone() {
  static bool Flag = false;
  return Flag;
}

// The stand-alone runner's loop; installed by the Qt layer (RunTimeForm).
void (*&LibWindowsKeepRunHook())() {
  // Null until a loop is installed; KeepRun tests for that before calling.
  static void (*Hook)() = nullptr;
  return Hook;
}

TClassRef LibWindowsOutPutClass() { return TScriptClassOf<TOutPut>::Desc(); }

// Resolves the document a method was called on; the handlers use the result without testing it.
TOutPut* LibWindowsOut(TexeStack& S) { return GetSelfObject<TOutPut>(S); }

// Describes the output document to the script engine. All its methods are procedures: none of the
// rows declares a result.
class TpsOutPut_Class : public TpsClass {
public:
  explicit TpsOutPut_Class(const TClassList& List)
      : TpsClass(LibWindowsOutPutClass(), nullptr, "Saída Padrão", "Sistema", {}, {}, {}, true, List) {}

  std::uint32_t CreateObject(TexeStack&) override {
    // The new document starts in the okText kind. ScriptOwned allows the script to release it with
    // FreeObject.
    return ObjectHandles::RegisterObject(new TOutPut(okText), TObjectOwnership::ScriptOwned);
  }

  // Write and WriteLN share one routine of the document and differ only in the flag that ends the
  // line.
  void AddMethods() override {
    const TpsRoutine<TpsStackHandler> Rows[] = {
        {.Name = "Clear", .Handler = [](TexeStack& S) { LibWindowsOut(S)->Lines.Clear(); }},
        {.Name = "Save", .Handler = [](TexeStack& S) { LibWindowsOut(S)->Save(); }},
        {.Name = "SetFileName", .Description = "Dir ao objeto qual o nome do arquivo a ser salvo",
         .Params = {pvtString},
         .Handler = [](TexeStack& S) { LibWindowsOut(S)->FileName = GetStringParam(S, 1); }},
        {.Name = "Write", .Description = "Escreve uma String na Saída (OutPut) indicada sem pular linha",
         .Params = {pvtString},
         .Handler = [](TexeStack& S) { LibWindowsOut(S)->WriteLn(GetStringParam(S, 1), false); }},
        {.Name = "WriteLN", .Description = "Escreve uma String na Saída (OutPut) indicada e pula uma linha",
         .Params = {pvtString},
         .Handler = [](TexeStack& S) { LibWindowsOut(S)->WriteLn(GetStringParam(S, 1), true); }},
        {.Name = "WriteCenter",
         .Description = "Escreve uma string de forma centrada e pula uma linha\rParâmetros: \r  - Texto (String)\r"
                        "  - Tamanho da Linha (Inteiro)",
         .Params = {pvtString, pvtInteger},
         .Handler = [](TexeStack& S) {
           // Checked while still an int, because the conversion below would hide the error: 65536
           // would become 0 and -1 would become 65535.
           const int Width = GetIntParam(S, 2);
           // The document's width is a 16-bit count: anything outside it is refused, not wrapped.
           if (Width < 0 || Width > 65535) throw ERangeError();
           LibWindowsOut(S)->WriteCenter(GetStringParam(S, 1), static_cast<std::uint16_t>(Width));
         }},
        {.Name = "WriteLine", .Description = "Pula Linhas no texto\rParâmetro: Quantidade de linhas",
         .Params = {pvtInteger},
         .Handler = [](TexeStack& S) { LibWindowsOut(S)->WriteBlankLines(GetIntParam(S, 1)); }},
        {.Name = "WriteStrings", .Description = "Mostra o conteúdo de uma lista de strings",
         .Params = {VarParam(pvtObject, TScriptClassOf<TStringList>::Desc())},
         .Handler = [](TexeStack& S) { LibWindowsOut(S)->WriteStrings(*GetObjectParam<TStringList>(S, 1)); }},
        {.Name = "Show", .Description = "Mostra a Saída (OutPut) indicada",
         .Handler = [](TexeStack& S) {
           // Every shown document goes to one fixed file of the private temporary folder.
           TOutPut* Out = LibWindowsOut(S);
           // This replaces any name given through SetFileName, so a Save after Show goes to the
           // temporary file too until the script sets a name again.
           Out->FileName = GetTempDirWithSlash() + "OutPut_Script.txt";
           // Saving comes before showing so that the file holds the current lines when ShowByKind
           // runs.
           Out->Save();
           Out->ShowByKind(true);
         }},
    };
    AddRoutines(*this, Rows);
  }
};

// Shared start of the help for InputBox and InputQuery, which each append their own last
// parameter. "\r" separates the lines of a description.
const char* const LibWindowsDialogHead =
    "Mostra um diálogo que permite ao usuário entrar uma string\rParâmetros:\r  - aCaption : Texto da janela\r  - "
    "aPrompt  : Texto que fica em cima da caixa de edição\r";
const char* const LibWindowsBoolReturn =
    "  - Retorna \"TRUE\" ou \"falso\" dependendo se o usuário pressionar o botão \"OK\" ou \"CANCELAR\".";

}  // namespace

IpsUIService* GetScriptUIService() { return LibWindowsService(); }

// Returns the service it replaces, so a caller can install its own for a while and put the old one
// back. Null removes it. The service stays the caller's and must live as long as it is installed.
IpsUIService* SetScriptUIService(IpsUIService* Service) {
  IpsUIService* Old = LibWindowsService();
  LibWindowsService() = Service;
  return Old;
}

bool IsStandAloneRunner() { return LibWindowsStandAlone(); }
void SetStandAloneRunner(bool Value) { LibWindowsStandAlone() = Value; }

// Null removes the loop, after which KeepRun returns at once.
void SetKeepRunLoop(void (*Loop)()) { LibWindowsKeepRunHook() = Loop; }

// Returns the colour with red in the lowest byte, then green, then blue: "red" gives 0x0000FF =
// 255 and "navy" gives 0x800000 = 8388608. An unknown name gives 0, the same as "black", so the
// result cannot show that a name was wrong.
int ScriptColorOf(const std::string& Name) {
  struct Entry {
    std::string_view Name;
    std::uint32_t Value;
  };
  // Names must be written in the form FoldCase yields, or they are never found. The count must
  // follow the entries: too small does not compile, too large leaves blank rows. "teecolor" has
  // its top bit set and so comes back as a negative int, -16777216.
  static constexpr std::array<Entry, 17> Table{{{"teecolor", 0xFF000000u},
                                                {"red", 0x0000FFu},
                                                {"green", 0x008000u},
                                                {"blue", 0xFF0000u},
                                                {"white", 0xFFFFFFu},
                                                {"black", 0x000000u},
                                                {"yellow", 0x00FFFFu},
                                                {"silver", 0xC0C0C0u},
                                                {"teal", 0x808000u},
                                                {"lime", 0x00FF00u},
                                                {"maroon", 0x000080u},
                                                {"fuchsia", 0xFF00FFu},
                                                {"gray", 0x808080u},
                                                {"aqua", 0xFFFF00u},
                                                {"olive", 0x008080u},
                                                {"purple", 0x800080u},
                                                {"navy", 0x800000u}}};
  const std::string Key = FoldCase(Name);
  for (const Entry& E : Table)
    if (Key == E.Name) return static_cast<int>(E.Value);
  return 0;
}

void RegisterWindowsLibrary(TLib& Lib) {
  // A std::string, because the descriptions below are joined with + and two plain character
  // pointers cannot be added.
  const std::string Head = LibWindowsDialogHead;
  const TpsRoutine<TpsStackHandler> Rows[] = {
      {.Name = "GetColor", .Description = "Obtém um código de cor", .Category = "Sistema", .Params = {pvtString},
       .Result = pvtInteger, .Handler = [](TexeStack& S) { ReturnInt(S, ScriptColorOf(GetStringParam(S, 1))); }},
      {.Name = "InputBox", .Description = Head + "  - Default  : Indica o texto inicial\rRetorna o texto digitado.",
       .Category = "Diálogos", .Params = {pvtString, pvtString, pvtString}, .Result = pvtString,
       .Handler = [](TexeStack& S) {
         // Kept apart from Value, which the dialog receives by reference and could change even
         // when the user cancels.
         const std::string Default = GetStringParam(S, 3);
         std::string Value = Default;
         IpsUIService* UI = GetScriptUIService();
         // Without a service the test stops at UI, no dialog is tried and the default text is
         // returned.
         const bool Ok = UI && UI->InputQuery(GetStringParam(S, 1), GetStringParam(S, 2), Value);
         ReturnString(S, Ok ? Value : Default);
       }},
      {.Name = "InputQuery",
       .Description = Head +
                      "  - Value    : Parâmetro passado por referência, indica o texto inicial e final editado\r"
                      "Retorno:\r" + LibWindowsBoolReturn,
       .Category = "Diálogos", .Params = {pvtString, pvtString, VarParam(pvtString)}, .Result = pvtBoolean,
       .Handler = [](TexeStack& S) {
         TVariable* V = GetVariableParam(S, 3);
         // The variable may hold something other than a string; get_if then gives null and the
         // dialog starts with an empty text.
         const std::string* Held = std::get_if<std::string>(&V->Value);
         std::string Value = Held ? *Held : std::string();
         IpsUIService* UI = GetScriptUIService();
         const bool Ok = UI && UI->InputQuery(GetStringParam(S, 1), GetStringParam(S, 2), Value);
         // The dialog edits a copy, so after a cancel the script's variable keeps its former value
         // and type.
         if (Ok) V->Value = Value;
         ReturnBool(S, Ok);
       }},
      {.Name = "SelectDirectory",
       .Description = std::string("Permite ao usuário escolher um diretório\rParâmetros:\r"
                                  "  - aCaption  : Texto da janela\r  - Root      : Diretório raiz inicial\r"
                                  "  - Directory : Parâmetro passado por referência, indica o diretório escolhido\r"
                                  "Retorno:\r") +
                      LibWindowsBoolReturn,
       .Category = "Diálogos", .Params = {pvtString, pvtString, VarParam(pvtString)}, .Result = pvtBoolean,
       .Handler = [](TexeStack& S) {
         TVariable* V = GetVariableParam(S, 3);
         std::string Dir;
         IpsUIService* UI = GetScriptUIService();
         const bool Ok = UI && UI->SelectDirectory(GetStringParam(S, 1), GetStringParam(S, 2), Dir);
         // Unlike InputQuery, a cancel empties the variable, and its former content is never
         // offered to the dialog.
         V->Value = Ok ? Dir : std::string();
         ReturnBool(S, Ok);
       }},
      {.Name = "DirectoryExists", .Description = "Verifica a existência de um diretório", .Category = "Arquivos",
       .Params = {pvtString}, .Result = pvtBoolean,
       .Handler = [](TexeStack& S) {
         // With an error code, a missing or unreadable path answers false instead of throwing. A
         // path that names a file is false as well.
         std::error_code E;
         ReturnBool(S, std::filesystem::is_directory(GetStringParam(S, 1), E));
       }},
      {.Name = "ForceDirectories", .Description = "Força a existência de um diretório", .Category = "Arquivos",
       .Params = {pvtString}, .Result = pvtBoolean,
       .Handler = [](TexeStack& S) {
         const std::string Dir = GetStringParam(S, 1);
         std::error_code E;
         // An empty name is answered here, before the file system is asked to create anything.
         if (Dir.empty()) {
           ReturnBool(S, false);
           return;
         }
         // Its return value is no measure of success: it is false when the directory already
         // exists. The error code and the check below decide instead, so an existing directory
         // gives true.
         std::filesystem::create_directories(Dir, E);
         // E must be tested first, since is_directory writes its own outcome into it.
         ReturnBool(S, !E && std::filesystem::is_directory(Dir, E));
       }},
      {.Name = "ShowMessage", .Description = "Mostra uma mensagem em uma janela de diálogo", .Category = "Diálogos",
       .Params = {pvtString},
       .Handler = [](TexeStack& S) {
         // Without a service the message is lost and the script carries on.
         if (IpsUIService* UI = GetScriptUIService()) UI->ShowMessage(GetStringParam(S, 1));
       }},
      {.Name = "CreateException", .Description = "Gera uma exceção com uma determinada mansagem.",
       .Category = "Diálogos", .Params = {pvtString},
       .Handler = [](TexeStack& S) { throw Exception(GetStringParam(S, 1)); }},
      {.Name = "KeepRun",
       .Description = "Permite que a execução de um Script funcione como uma aplicação, isto é, \r"
                      "Mantém em atividade todas as janelas criadas dinamicamente.",
       .Category = "Sistema",
       .Handler = [](TexeStack&) {
         if (!IsStandAloneRunner()) return;
         // The script does not go on until the loop returns.
         if (void (*Loop)() = LibWindowsKeepRunHook()) Loop();
       }},
  };
  AddRoutines(Lib, Rows);
  // The class goes into the library's class list, apart from the routines above, and the list
  // takes ownership.
  Lib.Classes.AddClass(std::make_unique<TpsOutPut_Class>(Lib.Classes));
}
