#pragma once
// Counting techniques of the combinatorics dialog: combinations, arrangements, permutations,
// permutations with repetitions and the number of possibilities of a choice in stages.
#include <string>

namespace qxac {
inline constexpr int Combinations = 0, Arrangements = 1, Permutations = 2, Repetitions = 3, Possibilities = 4;
}

inline constexpr const char* AnaliseCombTooLarge = "Valor muito grande para ser representado";

// The count of technique Item with N and K (items 0 and 1), N (items 2 and 3) and the list of
// counts List (items 3 and 4: integers and ranges a-b). Refused inputs and a count beyond the
// range of a double raise EqxProbCalcInfo with the user's message; an unreadable list raises
// EConvertError.
double CombinatoricsCount(int Item, int N, int K, const std::string& List);
