#pragma once
// Helpers shared by the variable-table, evaluator and term-parser tests.
#include <functional>
#include <string>

#include "qxExceptions.h"

// The message of the Exception that F raises, or "<no exception>".
inline std::string ExceptionText(const std::function<void()>& F) {
  try {
    F();
  } catch (const Exception& E) {
    return E.Message();
  }
  return "<no exception>";
}
