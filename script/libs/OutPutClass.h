#pragma once
// The script-class descriptor of the output document, shared by every library that takes a
// document as a parameter (vector and matrix printing) and by its own script class.
#include "OutPut.h"
#include "psBase.h"

QX_SCRIPT_CLASS(TOutPut, void, TObjectClass())
