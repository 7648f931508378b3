#pragma once
// Recoding a numeric variable into a factor: the rule texts of the rule dialog ("Menor(10;Baixo)"),
// their builder and parser, and the recoding of a data set's column. Plain code.
#include <string>
#include <string_view>
#include <vector>

#include "qxFrequencias.h"

class TqxDataSet;

// The five rule forms in the order of the rule dialog's choices: 0 equal, 1 between, 2 less than,
// 3 greater than, 4 otherwise (the rule kinds of TCodVar).
// The rule text of Form with the values V1, V2 (trimmed; unused ones ignored) and Level as typed:
// "Igual(v;l)", "Entre(v1;v2;l)", "Menor(v;l)", "Maior(v;l)", "Senão(l)".
std::string BuildRuleText(int Form, std::string_view V1, std::string_view V2, std::string_view Level);

// One rule text as a rule: the kind from the first character ("E" between, "I" equal, "M" then "e"
// less than, other "M" greater than, "S" otherwise); values from character 7 up to each ";",
// read with "." as the decimal separator (EConvertError "'v' não é um valor de ponto flutuante
// válido" otherwise); the level up to the next ")". Exception "Codificação muito longa: " + text
// when that ")" is missing or lies beyond character 255 (characters, not bytes).
TCodVar ParseRuleText(std::string_view Text);
// Every text in order; "Nenhuma codificação definida" for none, "Mais de 256 codificações
// definidas" for more than 256.
std::vector<TCodVar> ParseRuleTexts(const std::vector<std::string>& Texts);

// Appends the factor Name (ordered when Ordered), labelled Label, recoded from the numeric column
// Variable by Rules (RecodeColumn), then NotifyChange with bit 3. Exception "Variável < name >
// Desconhecida" for an unknown column.
void RecodeVariable(TqxDataSet& DataSet, std::string_view Variable, bool Ordered, const std::vector<TCodVar>& Rules,
                    const std::string& Label, const std::string& Name);
