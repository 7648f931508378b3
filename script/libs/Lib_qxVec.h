#pragma once
// The vector library of the script language: the four free functions of vector arithmetic, the
// script class over TqxVec with every vector method, and one creatable class per element kind.
// No Qt here.
//
// Ownership: every vector a routine returns as new belongs to the script (freed by FreeObject
// or when the handle table goes); a vector a method works on in place keeps its handle.
#include <cstdint>
#include <memory>

#include "psBase.h"
#include "qxVec.h"

QX_SCRIPT_CLASS(TqxVec, void, TObjectClass())
QX_SCRIPT_CLASS(TqxSFVec, TqxVec, TScriptClassOf<TqxVec>::Desc())
QX_SCRIPT_CLASS(TqxDFVec, TqxVec, TScriptClassOf<TqxVec>::Desc())
QX_SCRIPT_CLASS(TqxSIVec, TqxVec, TScriptClassOf<TqxVec>::Desc())
QX_SCRIPT_CLASS(TqxLIVec, TqxVec, TScriptClassOf<TqxVec>::Desc())

// Hands V to the script: registered under the class of its own element kind, so that scripts
// see its run-time kind, and deleted by the handle table. 0 for an empty pointer.
std::uint32_t RegisterScriptVec(std::unique_ptr<TqxVec> V);
// The same for a vector that stays with someone else (host-owned or borrowed).
std::uint32_t RegisterLentVec(TqxVec* V, TObjectOwnership Ownership, std::uint32_t Owner = 0);

// The vector of object parameter Index (self: GetScriptVecSelf), refused with "Objeto inválido ou
// já liberado" when it is a row its matrix no longer holds (the host changed the matrix while
// the script kept the row); its handle then ends.
template <class T = TqxVec> T* GetScriptVecParam(TexeStack& Stack, int Index);
TqxVec* GetScriptVecSelf(TexeStack& Stack);
// The check alone, for a vector handle.
void CheckLentVecHandle(std::uint32_t Handle);

template <class T> T* GetScriptVecParam(TexeStack& Stack, int Index) {
  CheckLentVecHandle(GetObjectHandleParam(Stack, Index));
  return GetObjectParam<T>(Stack, Index);
}

// Registers the free functions and the classes TqxVec, TqxSFVec, TqxDFVec, TqxSIVec, TqxLIVec.
void RegisterVectorLibrary(TLib& Lib);
