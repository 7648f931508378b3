#include "Lib_System.h"

#include <limits>
#include <memory>
#include <random>

#include "qxCodePage.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "psLibTable.h"

namespace {

// A seed taken from a new generator of the run-time randomiser, so that its test hook and its
// clock seeding hold here too.
std::uint64_t LibSystemNewSeed() {
  TqxLinear G;
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(-static_cast<std::int64_t>(G.Seed)));
}

std::mt19937_64& LibSystemGenerator() {
  static std::mt19937_64 G(LibSystemNewSeed());
  return G;
}

}  // namespace

double ScriptRandom(int Range) {
  std::mt19937_64& G = LibSystemGenerator();
  if (Range <= 0) return static_cast<double>(G() >> 11) * 0x1.0p-53;
  // Rejection below the largest multiple of Range: every value equally likely.
  const std::uint64_t N = static_cast<std::uint64_t>(Range);
  const std::uint64_t Limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % N;
  std::uint64_t X;
  do X = G();
  while (X >= Limit);
  return static_cast<double>(X % N);
}

void ScriptRandomize() { LibSystemGenerator().seed(LibSystemNewSeed()); }

void RegisterSystemLibrary(TLib& Lib) {
  const TClassRef Obj = TObjectClass();
  const TpsRoutine<TpsStackHandler> Rows[] = {
      // A stale handle must reach it: telling those apart is its purpose.
      {.Name = "ObjectIsValid", .Description = "Verifica se um objeto é válido", .Category = "Sistema",
       .Params = {VarParam(pvtObject, Obj)}, .Result = pvtBoolean, .TakesStaleObjects = true,
       .Handler = [](TexeStack& S) { ReturnBool(S, ObjectHandles::IsValid(GetObjectHandleParam(S, 1))); }},
      {.Name = "Random",
       .Description = "Gera um número aleatório x onde 0 >= x < 1 se o intervalo for igual a 0 e um número aleatório "
                      "x onde 0 >= x < intervalo se intervalo maior que 0",
       .Category = "Sistema", .Params = {pvtInteger}, .Result = pvtReal,
       .Handler = [](TexeStack& S) { ReturnReal(S, ScriptRandom(GetIntParam(S, 1))); }},
      {.Name = "toASCII", .Description = "Converte um código ASCII para um caracter",
       .Category = "Conversão de Valores", .Params = {pvtInteger}, .Result = pvtString,
       .Handler = [](TexeStack& S) {
         // The code page's character of Code mod 256, as "#nnn" gives it.
         const int Code = GetIntParam(S, 1);
         const char Byte = static_cast<char>(static_cast<unsigned>(Code) & 0xFFu);
         ReturnString(S, Win1252ToUtf8(std::string_view(&Byte, 1)));
       }},
      {.Name = "FreeObject", .Description = "Libera a memória de um Objeto", .Category = "Sistema",
       .Params = {VarParam(pvtObject, Obj)},
       .Handler = [](TexeStack& S) {
         TVariable* V = GetVariableParam(S, 1);
         const std::uint32_t H = V->Handle();
         if (const TObjectEntry* E = ObjectHandles::Find(H)) {
           // Objects of the host, or parts of another object, are not the script's to free.
           if (E->Ownership != TObjectOwnership::ScriptOwned)
             throw Exception("O objeto não pertence ao script e não pode ser liberado");
           ObjectHandles::FreeObject(H);
         }
         V->Value = 0.0;
       }},
      {.Name = "Randomize", .Description = "Inicia o gerenciador de números aleatórios", .Category = "Sistema",
       .Handler = [](TexeStack&) { ScriptRandomize(); }},
  };
  AddRoutines(Lib, Rows);
}
