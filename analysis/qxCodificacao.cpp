/*
 * Turns rule forms into text, reads such text back into TCodVar records, and applies those records
 * to one column of a data set. BuildRuleText and ParseRuleText share one layout, a six-character
 * prefix, values ended by ";" and a level ended by ")", so a change to either must be matched in
 * the other. RecodeVariable takes rules already parsed and leaves the recoding to RecodeColumn.
 */
#include "qxCodificacao.h"

#include "SysUtilsEx.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxMatrix.h"
#include "qxNumText.h"

namespace {

constexpr int CodificacaoMaxRules = 256;
constexpr std::size_t CodificacaoMaxLength = 255;

double CodificacaoValue(const std::u32string& Piece) {
  const std::string Text = Utf8Encode(Piece);
  double X = 0;
  if (!TryParseFloat(TrimBlanks(Text), X)) throw EConvertError("'" + Text + "' não é um valor de ponto flutuante válido");
  return X;
}

}  // namespace

std::string BuildRuleText(int Form, std::string_view V1, std::string_view V2, std::string_view Level) {
  const std::string L(Level), A = TrimBlanks(V1), B = TrimBlanks(V2);
  switch (Form) {
    case 0: return "Igual(" + A + ";" + L + ")";
    case 1: return "Entre(" + A + ";" + B + ";" + L + ")";
    case 2: return "Menor(" + A + ";" + L + ")";
    case 3: return "Maior(" + A + ";" + L + ")";
    default: return "Senão(" + L + ")";
  }
}

TCodVar ParseRuleText(std::string_view Text) {
  // Decoded so that positions count characters: "Senão(" is six characters but seven bytes in
  // UTF-8.
  const std::u32string S = Utf8Decode(Text);
  const auto TooLong = [&] { return Exception("Codificação muito longa: " + std::string(Text)); };
  TCodVar R;
  if (S.empty()) throw TooLong();
  switch (S[0]) {
    case U'E': R.Kind = 1; break;
    case U'I': R.Kind = 0; break;
    case U'M': R.Kind = S.size() > 1 && S[1] == U'e' ? 2 : 3; break;
    default: R.Kind = 4; break;
  }
  std::size_t Pos = 6;  // right after the six characters of the prefix
  // Each call consumes one piece and its delimiter, so call order matters. In "Entre(1;5;Baixo)"
  // the stops are at 7, 9 and 15, giving 1, 5 and "Baixo". A text shorter than the prefix finds no
  // stop and throws.
  const auto UpTo = [&](char32_t Stop) {
    const std::size_t End = S.find(Stop, Pos);
    if (End == std::u32string::npos || End >= CodificacaoMaxLength) throw TooLong();
    std::u32string Piece = S.substr(Pos, End - Pos);
    Pos = End + 1;
    return Piece;
  };
  if (R.Kind != 4) R.V1 = CodificacaoValue(UpTo(U';'));
  if (R.Kind == 1) R.V2 = CodificacaoValue(UpTo(U';'));
  R.Level = Utf8Encode(UpTo(U')'));
  return R;
}

std::vector<TCodVar> ParseRuleTexts(const std::vector<std::string>& Texts) {
  if (Texts.empty()) throw Exception("Nenhuma codificação definida");
  if (Texts.size() > CodificacaoMaxRules) throw Exception("Mais de 256 codificações definidas");
  std::vector<TCodVar> Rules;
  for (const std::string& T : Texts) Rules.push_back(ParseRuleText(T));
  return Rules;
}

void RecodeVariable(TqxDataSet& DataSet, std::string_view Variable, bool Ordered, const std::vector<TCodVar>& Rules,
                    const std::string& Label, const std::string& Name) {
  const int Col = DataSet.GetStruct().IndexOf(TrimBlanks(Variable));
  // Checked before anything is recoded; an index below 1 means no such column.
  if (Col < 1) throw Exception("Variável < " + std::string(Variable) + " > Desconhecida");
  RecodeColumn(DataSet, Col, Ordered, Rules, Label, Name);
  // Comes last, so an exception from RecodeColumn sends no notification.
  DataSet.NotifyChange(mcChange3);
}
