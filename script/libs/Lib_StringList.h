#pragma once
// The script class TStringList: scripts create string lists and use every list they meet
// (results of the string library, lists of other objects) through its methods.
#include "psBase.h"

// Registers the script class TStringList (creatable, category "Listas") into Lib.
void RegisterStringListClass(TLib& Lib);
