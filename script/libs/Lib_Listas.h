#pragma once
// The list library of the script language: creatable classes over the typed lists of Booleans,
// integers and reals (indexed from 0, unlike vectors). No Qt here.
#include "Lists.h"
#include "psBase.h"

QX_SCRIPT_CLASS(TBooleanList, void, TObjectClass())
QX_SCRIPT_CLASS(TIntegerList, void, TObjectClass())
QX_SCRIPT_CLASS(TDoubleList, void, TObjectClass())

// Registers the classes TBooleanList, TIntegerList and TDoubleList, in this order.
void RegisterListsLibrary(TLib& Lib);
