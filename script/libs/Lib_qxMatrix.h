#pragma once
// The matrix library of the script language: the script class over TqxMatrix (cells, rows,
// names, products, Kronecker products, files) and the creatable class of general matrices.
// No Qt here.
//
// Ownership: results documented as new belong to the script. GetRow lends the stored row: its
// handle is borrowed from the matrix and goes invalid when the matrix drops that row or goes.
// Add, Insert and SetRow take over a vector the script owns (its handle goes invalid) and copy
// any other vector (a host's, another matrix's row), so no vector ever has two owners.
// Every method first checks the rows and columns the matrix really holds, so counts changed by
// SetNRows/SetNCols or a row resized through its vector raise instead of reaching past storage.
#include <cstdint>
#include <memory>

#include "Lib_qxVec.h"
#include "psBase.h"
#include "qxGeneral.h"
#include "qxMatrix.h"

QX_SCRIPT_CLASS(TqxMatrix, void, TObjectClass())
QX_SCRIPT_CLASS(TqxGeneral, TqxMatrix, TScriptClassOf<TqxMatrix>::Desc())

// Hands M to the script (a general matrix under TqxGeneral, any other kind under TqxMatrix);
// 0 for an empty pointer.
std::uint32_t RegisterScriptMatrix(std::unique_ptr<TqxMatrix> M);

// Registers the classes TqxMatrix and TqxGeneral, in this order.
void RegisterMatrixLibrary(TLib& Lib);
