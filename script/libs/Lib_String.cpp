#include "Lib_String.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "StringList.h"
#include "SysUtilsEx.h"
#include "psCORE.h"
#include "qxExceptions.h"
#include "qxNumText.h"
#include "psLibTable.h"
#include "qxStopRequest.h"

int ScriptPos(std::string_view Sub, std::string_view S) {
  if (Sub.empty()) return 0;
  const std::size_t P = S.find(Sub);
  if (P == std::string_view::npos) return 0;
  return Utf8Length(S.substr(0, P)) + 1;
}

// Copy, Delete and Insert find the byte offsets of their characters and copy whole runs of
// bytes, in storage asked for once and with stop questions between blocks: a long text is
// neither decoded nor grown piece by piece.
std::string ScriptCopy(std::string_view S, int Index, int Count) {
  const std::size_t From = Utf8Advance(S, 0, Index < 1 ? 0 : static_cast<std::size_t>(Index) - 1);
  if (Count <= 0 || From >= S.size()) return {};
  return ConcatStoppable({S.substr(From, Utf8Advance(S, From, static_cast<std::size_t>(Count)) - From)});
}

void ScriptDelete(std::string& S, int Index, int Count) {
  if (Index < 1 || Count <= 0) return;
  const std::size_t From = Utf8Advance(S, 0, static_cast<std::size_t>(Index) - 1);
  if (From >= S.size()) return;
  const std::size_t To = Utf8Advance(S, From, static_cast<std::size_t>(Count));
  const std::string_view T = S;
  S = ConcatStoppable({T.substr(0, From), T.substr(To)});
}

void ScriptInsert(std::string_view Source, std::string& S, int Index) {
  const std::size_t At = Utf8Advance(S, 0, Index < 1 ? 0 : static_cast<std::size_t>(Index) - 1);
  const std::string_view T = S;
  S = ConcatStoppable({T.substr(0, At), Source, T.substr(At)});
}

namespace {

// S with the bytes From..To moved by Shift (ASCII letters, characters of their own), in storage
// asked for once and a block at a time with stop questions between.
std::string LibStringShiftCase(std::string_view S, char From, char To, int Shift) {
  std::string R;
  R.reserve(S.size());
  ForEachBlockStoppable(S, [&](std::string_view Block) {
    const std::size_t At = R.size();
    R.append(Block);
    for (std::size_t I = At; I < R.size(); ++I)
      if (R[I] >= From && R[I] <= To) R[I] = static_cast<char>(R[I] + Shift);
  });
  return R;
}

}  // namespace

std::string ScriptUpperCase(std::string_view S) { return LibStringShiftCase(S, 'a', 'z', 'A' - 'a'); }
std::string ScriptLowerCase(std::string_view S) { return LibStringShiftCase(S, 'A', 'Z', 'a' - 'A'); }

namespace {

// The byte as the comparison reads it: a-z as A-Z when FoldAZ. These bytes are always characters
// of their own, so folding bytes folds the characters and leaves the others as they are.
unsigned char LibStringCompareByte(char C, bool FoldAZ) {
  const unsigned char B = static_cast<unsigned char>(C);
  return FoldAZ && B >= 'a' && B <= 'z' ? static_cast<unsigned char>(B - 32) : B;
}

// The eight bytes of W with a-z read as A-Z, all at once: a byte below 0x80 whose low seven bits
// lie from 'a' to 'z' loses its 0x20 bit (no sum below carries into the next byte).
std::uint64_t LibStringUpperAZ(std::uint64_t W) {
  constexpr std::uint64_t Ones = 0x0101010101010101ull, High = 0x8080808080808080ull;
  const std::uint64_t Low = W & ~High;
  const std::uint64_t FromA = Low + Ones * (0x80 - 'a'), AfterZ = Low + Ones * (0x80 - 'z' - 1);
  return W ^ (((FromA & ~AfterZ & ~W) & High) >> 2);
}

// The first byte offset at which A and B differ as LibStringCompareByte reads them, the shorter
// one's length when none; block by block with stop questions between.
std::size_t LibStringFirstDifference(std::string_view A, std::string_view B, bool FoldAZ) {
  const std::string_view Common = A.substr(0, std::min(A.size(), B.size()));
  std::size_t D = Common.size();
  // One text read twice (a variable passed as both arguments is lent to both): equal throughout.
  if (A.data() == B.data()) return D;
  ForEachBlockStoppable(Common, [&](std::string_view Block) {
    const std::size_t From = static_cast<std::size_t>(Block.data() - A.data());
    const char* Other = B.data() + From;
    if (std::memcmp(Block.data(), Other, Block.size()) == 0) return true;
    std::size_t I = 0;
    // Eight bytes at a time up to the word that differs (texts that differ only in case are read
    // whole), then byte by byte.
    for (std::uint64_t WA = 0, WB = 0; I + 8 <= Block.size(); I += 8) {
      std::memcpy(&WA, Block.data() + I, 8);
      std::memcpy(&WB, Other + I, 8);
      if (WA != WB && (!FoldAZ || LibStringUpperAZ(WA) != LibStringUpperAZ(WB))) break;
    }
    for (; I < Block.size(); ++I)
      if (LibStringCompareByte(Block[I], FoldAZ) != LibStringCompareByte(Other[I], FoldAZ)) {
        D = From + I;
        return false;
      }
    return true;
  });
  return D;
}

// The difference of the first unequal characters (a-z read as A-Z when FoldAZ), else of the
// lengths in characters. The texts agree up to their first unequal byte, found block by block;
// only the characters around it are decoded, and the characters after it counted when one text
// ends there.
int LibStringCompare(std::string_view A, std::string_view B, bool FoldAZ) {
  const std::size_t D = LibStringFirstDifference(A, B, FoldAZ);
  // A character's start both texts share at or before D: a byte that does not continue a
  // sequence always starts a character, and a byte after three that continue one starts one too
  // (no sequence reaches it). Before it, both texts hold the same characters.
  std::size_t K = D >= 4 ? D - 1 : 0;
  for (std::size_t Q = D; Q > 0 && D - Q < 4; --Q)
    if ((static_cast<unsigned char>(A[Q - 1]) & 0xC0) != 0x80) {
      K = Q - 1;
      break;
    }
  // The character over D ends within three bytes of it: differing bytes are differing characters.
  const std::u32string UA = Utf8Decode(A.substr(K, std::min(A.size(), D + 4) - K)),
                       UB = Utf8Decode(B.substr(K, std::min(B.size(), D + 4) - K));
  const std::size_t N = std::min(UA.size(), UB.size());
  for (std::size_t I = 0; I < N; ++I) {
    char32_t CA = UA[I], CB = UB[I];
    if (FoldAZ) {
      if (CA >= U'a' && CA <= U'z') CA -= 32;
      if (CB >= U'a' && CB <= U'z') CB -= 32;
    }
    if (CA != CB) return static_cast<int>(CA) - static_cast<int>(CB);
  }
  // One text ended at D; both hold as many characters before K.
  return Utf8Length(A.substr(K)) - Utf8Length(B.substr(K));
}

// The first character of a character parameter; 0 for an empty text. A character takes at most
// four bytes: a long text is not decoded for it.
char32_t LibStringChar(TexeStack& S, int Index) {
  const std::u32string U = Utf8Decode(std::string_view(GetStringParamRef(S, Index)).substr(0, 4));
  return U.empty() ? U'\0' : U[0];
}

// The text a by-reference String parameter holds, to be changed where it lies (a variable
// without a text is given an empty one).
std::string& LibStringVarText(TVariable* V) {
  if (!std::holds_alternative<std::string>(V->Value)) V->Value = std::string();
  return std::get<std::string>(V->Value);
}

}  // namespace

void ScriptSplitInto(TStringList& L, std::string_view Text, std::string_view Delimiters) {
  // The pieces are counted first, and the room asked for when their number is known.
  L.AddMany(0, [&](TStringList::TPut& Put) {
    SplitPieces(
        Text, Delimiters, [&Put](std::size_t N) { Put.Reserve(N); }, [&Put](std::string_view P) { Put(P); });
  });
}

std::unique_ptr<TStringList> ScriptRemoveDuplicates(const TStringList& L) {
  const auto Line = [&L](std::size_t I) { return L.View(static_cast<int>(I)); };
  const std::vector<std::size_t> Kept = FirstOccurrences(static_cast<std::size_t>(L.Count()), Line);
  auto R = std::make_unique<TStringList>();
  R->AddMany(Kept.size(), [&](TStringList::TPut& Put) {
    for (const std::size_t I : Kept) Put(Line(I));
  });
  return R;
}

int ScriptCompareStr(std::string_view A, std::string_view B) { return LibStringCompare(A, B, false); }
int ScriptCompareText(std::string_view A, std::string_view B) { return LibStringCompare(A, B, true); }

std::string ScriptTrim(std::string_view S, bool Left, bool Right) {
  std::size_t B = 0, E = S.size();
  if (Left)
    while (B < E && static_cast<unsigned char>(S[B]) <= 32) ++B;
  if (Right)
    while (E > B && static_cast<unsigned char>(S[E - 1]) <= 32) --E;
  return std::string(S.substr(B, E - B));
}

std::string ScriptQuotedStr(std::string_view S) {
  // Each quote doubled, with the quotes around, in storage sized once.
  return ReplaceSubStrBetween("'", S, "'", "''", "'");
}

void RegisterStringLibrary(TLib& Lib) {
  const std::string Conv = "Conversão de Valores", Str = "Strings";
  const TClassRef SL = TScriptClassOf<TStringList>::Desc();
  // Most routines take texts and give a text.
  auto S1 = [&](const char* Name, const char* Desc, std::string (*Fn)(const std::string&)) -> TpsRoutine<> {
    return {.Name = Name, .Description = Desc, .Category = Str, .Params = {pvtString}, .Result = pvtString,
            .Handler = [Fn](const std::string&, TexeStack& S) { ReturnString(S, Fn(GetStringParamRef(S, 1))); }};
  };
  auto SI = [&](const char* Name, const char* Desc, std::string (*Fn)(const std::string&, int)) -> TpsRoutine<> {
    return {.Name = Name, .Description = Desc, .Category = Str, .Params = {pvtString, pvtInteger},
            .Result = pvtString, .Handler = [Fn](const std::string&, TexeStack& S) {
              ReturnString(S, Fn(GetStringParamRef(S, 1), GetIntParam(S, 2)));
            }};
  };
  auto NumberText = [](const std::string&, TexeStack& S) {
    ReturnString(S, psCORE::TVirtualMachine::NumberText(GetRealParam(S, 1)));
  };
  const std::string CmpTail = "\rRetorno:\r  0 se forem iguais\r  Menor que 0 se S1 for menor que S2\r  Maior que 0 se "
                              "S1 for maior que S2";
  const std::string StartEnd = "\rParâmetros: String, Caracter Inicial, Caracter Final";
  const TpsRoutine<> Rows[] = {
      {.Name = "ValToStr", .Description = "Transforma um numérico em String", .Category = Conv, .Params = {pvtReal},
       .Result = pvtString, .Handler = NumberText},
      {.Name = "toString", .Description = "Transforma um numérico em String", .Category = Conv, .Params = {pvtReal},
       .Result = pvtString, .Handler = NumberText},
      {.Name = "BooleanToStr", .Description = "Transforma um Booleano em String", .Category = Conv,
       .Params = {pvtBoolean}, .Result = pvtString,
       .Handler = [](const std::string&, TexeStack& S) { ReturnString(S, BooleanToStr(GetBoolParam(S, 1))); }},
      {.Name = "Pos",
       .Description = "Retorna o índice do primeiro caracter da sub-string que ocorre na string passada\rParâmetros: "
                      "Sub-String, String",
       .Category = Str, .Params = {pvtString, pvtString}, .Result = pvtInteger,
       .Handler = [](const std::string&, TexeStack& S) {
         ReturnInt(S, ScriptPos(GetStringParamRef(S, 1), GetStringParamRef(S, 2)));
       }},
      {.Name = "Length", .Description = "Retorna o tamanho de uma string\rParâmetros: String", .Category = Str,
       .Params = {pvtString}, .Result = pvtInteger,
       .Handler = [](const std::string&, TexeStack& S) { ReturnInt(S, Utf8Length(GetStringParamRef(S, 1))); }},
      {.Name = "Copy",
       .Description = "Retorna uma sub-string de uma string\rParâmetros: String, Posição Inicial, Quantidade",
       .Category = Str, .Params = {pvtString, pvtInteger, pvtInteger}, .Result = pvtString,
       .Handler = [](const std::string&, TexeStack& S) {
         ReturnString(S, ScriptCopy(GetStringParamRef(S, 1), GetIntParam(S, 2), GetIntParam(S, 3)));
       }},
      S1("LowerCase", "Converte todos os caracteres de uma string para minúsculo",
         [](const std::string& T) { return ScriptLowerCase(T); }),
      S1("UpperCase", "Converte todos os caracteres de uma string para maiúsculo",
         [](const std::string& T) { return ScriptUpperCase(T); }),
      {.Name = "CompareStr",
       .Description = "Faz a comparação entre S1 e S2 diferenciando maiúsculas de minúsculas" + CmpTail,
       .Category = Str, .Params = {pvtString, pvtString}, .Result = pvtInteger,
       .Handler = [](const std::string&, TexeStack& S) {
         ReturnInt(S, ScriptCompareStr(GetStringParamRef(S, 1), GetStringParamRef(S, 2)));
       }},
      {.Name = "CompareText",
       .Description = "Faz a comparação entre S1 e S2 não diferenciando maiúsculas de minúsculas" + CmpTail,
       .Category = Str, .Params = {pvtString, pvtString}, .Result = pvtInteger,
       .Handler = [](const std::string&, TexeStack& S) {
         ReturnInt(S, ScriptCompareText(GetStringParamRef(S, 1), GetStringParamRef(S, 2)));
       }},
      S1("Trim", "Remove os espaços em branco e os caracteres de controle a esquerda e a direita de uma string",
         [](const std::string& T) { return ScriptTrim(T, true, true); }),
      S1("TrimLeft", "Remove os espaços em branco e os caracteres de controle a esquerda de uma string",
         [](const std::string& T) { return ScriptTrim(T, true, false); }),
      S1("TrimRight", "Remove os espaços em branco e os caracteres de controle a direita de uma string",
         [](const std::string& T) { return ScriptTrim(T, false, true); }),
      S1("QuotedStr", "Retorna a string passada entre aspas", [](const std::string& T) { return ScriptQuotedStr(T); }),
      {.Name = "FormatFloat", .Description = "Formata um valor usando uma máscara específica", .Category = Str,
       .Params = {pvtString, pvtReal}, .Result = pvtString,
       .Handler = [](const std::string&, TexeStack& S) {
         ReturnString(S, FormatFloatMask(GetStringParamRef(S, 1), GetRealParam(S, 2)));
       }},
      {.Name = "StrToFloat", .Description = "Converte uma string em um valor real", .Category = Str,
       .Params = {pvtString}, .Result = pvtReal,
       .Handler = [](const std::string&, TexeStack& S) {
         const std::string& T = GetStringParamRef(S, 1);
         double V = 0;
         if (!TryParseFloat(TrimBlanks(T), V))
           throw EConvertError("'" + T + "' não é um valor de ponto flutuante válido");
         ReturnReal(S, V);
       }},
      S1("LTrimZeros", "Remove os caracteres \"0\" a esquerda de uma string",
         [](const std::string& T) { return LTrimZeros(T); }),
      SI("RightStr", "Retorna os N caracteres a direita de uma string",
         [](const std::string& T, int N) { return RightStr(T, N); }),
      {.Name = "RTrim", .Category = Str, .Params = {pvtString, pvtString}, .Result = pvtString,
       .Handler = [](const std::string&, TexeStack& S) {
         ReturnString(S, RTrim(GetStringParamRef(S, 1), GetStringParamRef(S, 2)));
       }},
      {.Name = "DeleteSubStr",
       .Description = "Remove uma Sub-String que se encontra entre os caracteres de Inicio e de Fim" + StartEnd,
       .Category = Str, .Params = {pvtString, pvtString, pvtString}, .Result = pvtString,
       .Handler = [](const std::string&, TexeStack& S) {
         ReturnString(S, DeleteSubStr(GetStringParamRef(S, 1), LibStringChar(S, 2), LibStringChar(S, 3)));
       }},
      {.Name = "ReplaceSubStr",
       .Description = "Troca uma Sub-String por outra\rParâmetros: String, Sub-String antiga, Sub-String nova",
       .Category = Str, .Params = {pvtString, pvtString, pvtString}, .Result = pvtString,
       .Handler = [](const std::string&, TexeStack& S) {
         ReturnString(S, ReplaceSubStr(GetStringParamRef(S, 1), GetStringParamRef(S, 2), GetStringParamRef(S, 3)));
       }},
      {.Name = "SubString",
       .Description = "Retorna a Sub-String que se encontra entre os caracteres de Inicio e de Fim" + StartEnd,
       .Category = Str, .Params = {pvtString, pvtString, pvtString}, .Result = pvtString,
       .Handler = [](const std::string&, TexeStack& S) {
         ReturnString(S, SubString(GetStringParamRef(S, 1), LibStringChar(S, 2), LibStringChar(S, 3)));
       }},
      {.Name = "Split", .Description = "Quebra uma string em pedaços\rParâmetros: String, Caracter separador",
       .Category = Str, .Params = {pvtString, pvtString}, .Result = pvtObject, .ResultClass = SL,
       .Handler = [](const std::string&, TexeStack& S) {
         const std::string Sep = Utf8Encode(LibStringChar(S, 2));
         auto L = std::make_unique<TStringList>();
         ScriptSplitInto(*L, GetStringParamRef(S, 1), Sep);
         ReturnObject(S, ObjectHandles::RegisterObject(L.release(), TObjectOwnership::ScriptOwned));
       }},
      {.Name = "RemoveDuplicates", .Description = "Remove as Strings repetidas de uma Lista de Strings",
       .Category = Str, .Params = {VarParam(pvtObject, SL)}, .Result = pvtObject, .ResultClass = SL,
       .Handler = [](const std::string&, TexeStack& S) {
         std::unique_ptr<TStringList> R = ScriptRemoveDuplicates(*GetObjectParam<TStringList>(S, 1));
         ReturnObject(S, ObjectHandles::RegisterObject(R.release(), TObjectOwnership::ScriptOwned));
       }},
      {.Name = "StrCenter", .Description = "Centraliza uma string em um determinado número de espaços", .Category = Str,
       .Params = {pvtString, pvtInteger}, .Result = pvtString,
       .Handler = [](const std::string&, TexeStack& S) {
         ReturnString(S, StrCenter(GetStringParamRef(S, 1), GetIntParam(S, 2)));
       }},
      {.Name = "ChangeChar",
       .Description = "Troca um caracter por outro\rParâmetros: String, Caracter antigo, Caracter novo",
       .Category = Str, .Params = {pvtString, pvtString, pvtString}, .Result = pvtString,
       .Handler = [](const std::string&, TexeStack& S) {
         ReturnString(S, ChangeChar(GetStringParamRef(S, 1), LibStringChar(S, 2), LibStringChar(S, 3)));
       }},
      SI("Encrypt", "Codifica um string usando uma determinada chave",
         [](const std::string& T, int K) { return Encrypt(T, K); }),
      SI("Decrypt", "Decodifica um string usando uma determinada chave",
         [](const std::string& T, int K) { return Decrypt(T, K); }),
      {.Name = "AddCharL", .Description = "Adiciona um caracter N vezes a esquerda de uma string", .Category = Str,
       .Params = {pvtString, pvtString, pvtInteger}, .Result = pvtString,
       .Handler = [](const std::string&, TexeStack& S) {
         ReturnString(S, AddCharL(LibStringChar(S, 1), GetStringParamRef(S, 2), GetIntParam(S, 3)));
       }},
      {.Name = "AddCharR", .Description = "Adiciona um caracter N vezes a direita de uma string", .Category = Str,
       .Params = {pvtString, pvtString, pvtInteger}, .Result = pvtString,
       .Handler = [](const std::string&, TexeStack& S) {
         ReturnString(S, AddCharR(LibStringChar(S, 1), GetStringParamRef(S, 2), GetIntParam(S, 3)));
       }},
      SI("LeftStr", "Retorna os N caracteres a esquerda de uma string",
         [](const std::string& T, int N) { return LeftStr(T, N); }),
      SI("StrPadZeroL", "Adiciona \"0\"s a esquerda de uma string",
         [](const std::string& T, int N) { return StrPadZeroL(T, N); }),
      S1("DelSpace1", "Normaliza os espaços em branco de uma string\rEx: \"abc   def  gh\" -->  \"abc def gh\"",
         [](const std::string& T) { return DelSpace1(T); }),
      S1("DelSpaces", "Remove os espaços em branco de uma string\rEx: \"  ab c d ef \" --> \"abcdef\"",
         [](const std::string& T) { return DelSpaces(T); }),
      {.Name = "Delete", .Category = Str, .Params = {VarParam(pvtString), pvtInteger, pvtInteger},
       .Handler = [](const std::string&, TexeStack& S) {
         TVariable* V = GetVariableParam(S, 1);
         const int Index = GetIntParam(S, 2), Count = GetIntParam(S, 3);
         ScriptDelete(LibStringVarText(V), Index, Count);
       }},
      {.Name = "Insert", .Category = Str, .Params = {pvtString, VarParam(pvtString), pvtInteger},
       .Handler = [](const std::string&, TexeStack& S) {
         TVariable* V = GetVariableParam(S, 2);
         const int Index = GetIntParam(S, 3);
         ScriptInsert(GetStringParamRef(S, 1), LibStringVarText(V), Index);
       }},
      {.Name = "Split", .Description = "Quebra uma String em n pedaços de acordo com os separadores", .Category = Str,
       .Params = {pvtString, VarParam(pvtObject, SL), pvtString},
       .Handler = [](const std::string&, TexeStack& S) {
         const std::string& Text = GetStringParamRef(S, 1);
         if (Text.empty()) return;
         TVariable* V = GetVariableParam(S, 2);
         TStringList* L = nullptr;
         if (V->Handle() != 0) {
           L = GetObjectParam<TStringList>(S, 2);
         } else {
           L = new TStringList;
           V->Value = static_cast<double>(ObjectHandles::RegisterObject(L, TObjectOwnership::ScriptOwned));
         }
         L->Clear();
         ScriptSplitInto(*L, Text, GetStringParamRef(S, 3));
       }},
  };
  AddRoutines(Lib, Rows);
}
