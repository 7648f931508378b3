#pragma once
// Model formulas of the linear models: factors and covariates joined by operators that join (+),
// remove (-, -* and -/), cross (*), nest (/) and multiply (.) terms, words POLY(...) and I(...),
// and computed variables [NAME := expression]. ParseModel turns a formula into its term list,
// in canonical order without repeats, and the list of the names it uses.
//
// Operator meanings (A, B the term lists of the operands; a term b "occurs in" a term a when
// every factor of b is a factor of a, factors being the pieces of a name split at "."):
//   A + B   the terms of A, then those of B      A . B   every a.b
//   A * B   every a, b, a.b                       A / B   A, then F.b for each b, with F the
//   A - B   the terms of A not equal to one of B          factors of all terms of A joined by "."
//   A -* B  the terms of A in which no b occurs   A -/ B  the terms of A in which no b other
//                                                         than themselves occurs
// Every list an operator builds is normalised: a factor repeated in a term keeps its last
// place (A.B.A is B.A), a term equal to an earlier one (case ignored) is dropped, and with
// OrderByDegree terms of fewer factors come first (stable). Internal names follow the final
// positions.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qxExceptions.h"

class TqxTermList;
class TqxDataSet;

// A formula the scanner cannot read, or an empty formula.
class EqxModel : public Exception {
public:
  explicit EqxModel(std::string Msg = {}) : Exception(std::move(Msg)) {}
};

// One name a formula uses, in upper case: an identifier, or the text of a bracketed definition
// (Definition true).
struct TqxModelName {
  std::string Text;
  bool Definition = false;
};

// Parses Text (at most 253 characters; longer raises EIntOverflow) into Terms (new, the caller's)
// and Names (each once, case ignored, in order of first appearance).
// Failures:
//  - empty Text: EqxModel "Modelo não especificado";
//  - a character no token begins with (digits included), or a "[" without "]":
//    EqxModel "Erro no modelo < text >\rPosição: n" (text upper-cased up to the character after
//    the offending one, n 1-based);
//  - operators that would build more than 4096 terms before repeats are dropped (the crossing of
//    twelve factors): EqxModel "Modelo com termos demais: N", N the terms they would build;
//  - grammar, through RaiseCodedError: 1001 text left over, 1002 a word without "(" or whose
//    inner expression fails, 1003 a missing ")", 1004 a missing name, 1008 a failing
//    parenthesised expression;
//  - definitions, checked after Terms and Names were handed out (so they are set): Exception
//    "Falta o Operador de Atribuição < := > na Expressão: text", "< NAME > não é uma Variável
//    Válida", "Variável redefinida: NAME", or, with DataSet, the evaluator's compile error of
//    the expression over the data set's columns.
// Scanning, grammar and term-count errors leave Terms and Names untouched.
void ParseModel(std::string_view Text, std::unique_ptr<TqxTermList>& Terms, std::vector<TqxModelName>& Names,
                bool OrderByDegree, const TqxDataSet* DataSet);
