#pragma once
// The variable table: named numbers, vectors, matrices and data sets in insertion order. It is
// the symbol table against which expressions are compiled; the application keeps one global
// table and every expression evaluator a private one.
//
// Ownership: the table owns its variables and each variable owns the object it holds, so
// removing a variable or freeing the table frees the object. The Set operations hand the
// previously held object back to the caller.
//
// Bus: the table listens to "QXM_REMOVER_OBJETO" (parameter 0: the object that leaves the
// program) and lets go of that object; each variable listens to "QXM_NOME_MUDOU" (parameters 0
// and 1: addresses of std::string old and new names) and follows the renaming.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MessageManager.h"
#include "SysUtilsEx.h"

class TqxDFVec;
class TqxMatrix;
class TqxDataSet;

// Kind of a variable; also the operand kind of the expression evaluator (3: invalid).
enum TqxEnumVarType : std::uint8_t {
  vtNumeric = 0,
  vtMatrix = 1,
  vtVector = 2,
  vtNull = 3,
  vtDataSet = 4,
  vtAll = 5,   // any kind, in kind sets only
  vtStr = 6    // text; no variable holds it
};

// Ids of the two messages on the process-wide bus, registered on first use.
int RemoverObjetoMessageId();   // "QXM_REMOVER_OBJETO"
int NomeMudouMessageId();       // "QXM_NOME_MUDOU"

class TqxVariable : public T_NRC_InterfacedObject, public IMessageListener {
public:
  ~TqxVariable() override;   // unsubscribes, frees the held object
  TqxVariable(const TqxVariable&) = delete;
  TqxVariable& operator=(const TqxVariable&) = delete;

  std::string Name;

  TqxEnumVarType Kind() const noexcept { return FKind; }
  // False at creation; the As and Set operations make it true (GetLabel does not).
  bool Used() const noexcept { return FUsed; }
  // The held object (vector, matrix or data set), borrowed; nullptr for a number.
  const T_NRC_InterfacedObject* Obj() const noexcept { return FObj.get(); }
  // Lets go of the held object without freeing it (its new owner is whoever sent it away).
  void ReleaseObj() noexcept { (void)FObj.release(); }

  // Each kind provides only its own As/Set pair; the others raise EAbstractError and change
  // nothing. The held objects stay owned by the variable.
  virtual TqxDataSet* AsDataSet();
  virtual TqxMatrix* AsMatrix();
  virtual TqxDFVec* AsVector();
  virtual double AsNumeric();
  // Label of the held value: the matrix's or data set's label, empty for numbers and vectors.
  virtual std::string GetLabel() const;
  // Hold another object; the one held before comes back to the caller.
  virtual std::unique_ptr<TqxDataSet> SetDataSet(std::unique_ptr<TqxDataSet> DataSet);
  virtual std::unique_ptr<TqxMatrix> SetMatrix(std::unique_ptr<TqxMatrix> Matrix);
  virtual std::unique_ptr<TqxDFVec> SetVector(std::unique_ptr<TqxDFVec> Vector);
  virtual void SetNumeric(double Value);

  // "QXM_NOME_MUDOU": when Name equals the old name exactly, it becomes the new one (the held
  // object keeps its own name). Other messages are ignored. The answer is always false.
  bool ReceiveMessage(TadvMessage& Msg) override;

protected:
  TqxVariable(std::string Name, TqxEnumVarType Kind, std::unique_ptr<T_NRC_InterfacedObject> Obj);
  void MarkUsed() noexcept { FUsed = true; }
  T_NRC_InterfacedObject* HeldObject() const noexcept { return FObj.get(); }
  // Stores Obj and returns the object held before.
  std::unique_ptr<T_NRC_InterfacedObject> SwapObj(std::unique_ptr<T_NRC_InterfacedObject> Obj);

private:
  TqxEnumVarType FKind;
  bool FUsed = false;
  std::unique_ptr<T_NRC_InterfacedObject> FObj;
};

class TqxNumericVar : public TqxVariable {
public:
  TqxNumericVar(std::string Name, double Value);
  double AsNumeric() override;
  std::string GetLabel() const override;
  void SetNumeric(double Value) override;
  double Value;
};

class TqxVectorVar : public TqxVariable {
public:
  TqxVectorVar(std::string Name, std::unique_ptr<TqxDFVec> Vector);
  TqxDFVec* AsVector() override;
  std::string GetLabel() const override;
  std::unique_ptr<TqxDFVec> SetVector(std::unique_ptr<TqxDFVec> Vector) override;
};

class TqxMatrixVar : public TqxVariable {
public:
  TqxMatrixVar(std::string Name, std::unique_ptr<TqxMatrix> Matrix);
  TqxMatrix* AsMatrix() override;
  std::string GetLabel() const override;
  std::unique_ptr<TqxMatrix> SetMatrix(std::unique_ptr<TqxMatrix> Matrix) override;
};

class TqxDataSetVar : public TqxVariable {
public:
  TqxDataSetVar(std::string Name, std::unique_ptr<TqxDataSet> DataSet);
  TqxDataSet* AsDataSet() override;
  std::string GetLabel() const override;
  std::unique_ptr<TqxDataSet> SetDataSet(std::unique_ptr<TqxDataSet> DataSet) override;
};

class TqxTabVar : public T_NRC_InterfacedObject, public IMessageListener {
public:
  TqxTabVar();    // empty; subscribes to "QXM_REMOVER_OBJETO"
  ~TqxTabVar() override;   // unsubscribes, frees every variable (and so its object) in order
  TqxTabVar(const TqxTabVar&) = delete;
  TqxTabVar& operator=(const TqxTabVar&) = delete;

  // When true, Find compares names exactly instead of ignoring ASCII letter case.
  bool CaseSensitive = false;
  // The number of variables last reported by Count.
  int LastCount = 0;

  int Count();
  // First variable whose name equals Name (no trimming); Index its position or -1.
  bool Find(std::string_view Name, int& Index) const;
  // The variable named Name trimmed of blanks and tabs; EUnknownVariable
  // "Classe: Tabela de Variáveis\rErro: Variável < Name > Desconhecida" (Name as passed).
  TqxVariable& VarByName(std::string_view Name) const;
  // 0-based; EInvalidIndexVar "Classe: Tabela de Variáveis\rErro: Índice Inválido" outside.
  TqxVariable& VarByIndex(int Index) const;
  // 0-based; nullptr outside 0 .. Count-1.
  TqxVariable* GetVar(int Index) const;

  // Each makes Name unique (MakeUniqueName), gives it to the object, appends the variable and
  // returns its 0-based position. The table takes the object over. A missing object (nullptr)
  // raises EInvalidParam here and in the Set operations.
  int AddNumeric(std::string_view Name, double Value);
  int AddVector(std::string_view Name, std::unique_ptr<TqxDFVec> Vector);
  int AddMatrix(std::string_view Name, std::unique_ptr<TqxMatrix> Matrix);
  int AddDataSet(std::string_view Name, std::unique_ptr<TqxDataSet> DataSet);

  // The variable's SetNumeric, found as VarByName finds it (and failing as it does);
  // EAbstractError when that variable is not numeric.
  void SetNumeric(std::string_view Name, double Value);
  // The same by 0-based position; ERangeError outside 0 .. Count-1.
  void SetNumericAt(int Index, double Value);
  // Frees the variable named Name (trimmed) and its object; false when there is none.
  bool Remove(std::string_view Name);

  // Trimmed, made a valid dotted name, then suffixed 1, 2, ... while the name is taken.
  void MakeUniqueName(std::string& Name) const;
  // Renames Obj and the variable holding it together: NewName trimmed and made a valid dotted
  // name, then suffixed 1, 2, ... while another variable has it; the object takes the same name.
  // An object no variable holds only takes the cleaned name. Returns the name settled.
  std::string RenameObject(TqxMatrix& Obj, std::string_view NewName);
  // The same rule for the variable holding Held (a vector, say): returns the name it settled,
  // which the caller gives the object; the cleaned name when no variable holds it.
  std::string RenameHeld(const T_NRC_InterfacedObject* Held, std::string_view NewName);

  // "QXM_REMOVER_OBJETO": the first variable holding the object lets go of it and is removed.
  // Other messages are ignored. The answer is always false.
  bool ReceiveMessage(TadvMessage& Msg) override;

private:
  int Append(std::unique_ptr<TqxVariable> Var);
  std::vector<std::unique_ptr<TqxVariable>> FItems;
};
