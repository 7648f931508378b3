#ifndef QX_IMPORTER_PLUGIN_H
#define QX_IMPORTER_PLUGIN_H
/* The importer plug-in protocol, shared by the host and every importer plug-in: plain C, no Qt,
   no C++ object and no exception ever crosses it.

   A plug-in is a shared library exporting seven C functions by name (below). The host hands it
   three object factories; each crosses as a handle (Self) plus a table of C function pointers:
   reference counting first (AddRef, Release: both return the new count), then the operations
   in their fixed slot order, each returning a status (qxImportOk or qxImportFailed), and last
   LastError, the message of the factory's last failure (owned by the factory, valid until its
   next call). Texts are zero-terminated UTF-8 (bytes that are not valid UTF-8 are read as
   Windows-1252); numbers are int32_t and double. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { qxImportOk = 0, qxImportFailed = 1 };

/* Base of the three factories: hands the object built last to the object tree. */
typedef struct IqxObjectFactoryTable {
  int32_t (*AddRef)(void* Self);
  int32_t (*Release)(void* Self);
  int32_t (*Publish)(void* Self);
} IqxObjectFactoryTable;

/* Kind 0 single precision, 1 double, 2 16-bit integers, 3 32-bit integers, other double.
   SetValue: Index from 1; an index outside 1..length changes nothing. */
typedef struct IqxVectorFactoryTable {
  int32_t (*AddRef)(void* Self);
  int32_t (*Release)(void* Self);
  int32_t (*Publish)(void* Self);
  int32_t (*CreateVector)(void* Self, const char* Name, int32_t Kind, int32_t Length);
  int32_t (*SetValue)(void* Self, int32_t Index, double Value);
  const char* (*LastError)(void* Self);
} IqxVectorFactoryTable;

/* Kind 0 general Rows x Cols; 1 symmetric, 2 diagonal, 3 triangular, 4 Vandermonde, 5 Toeplitz
   of order Cols (Rows ignored); other kinds general. Rows and columns from 1. */
typedef struct IqxMatrixFactoryTable {
  int32_t (*AddRef)(void* Self);
  int32_t (*Release)(void* Self);
  int32_t (*Publish)(void* Self);
  int32_t (*CreateMatrix)(void* Self, const char* Name, const char* Label, int32_t Kind, int32_t Rows,
                          int32_t Cols);
  int32_t (*SetColumnName)(void* Self, int32_t Index, const char* Name);
  int32_t (*SetValue)(void* Self, int32_t Row, int32_t Col, double Value);
  const char* (*LastError)(void* Self);
} IqxMatrixFactoryTable;

/* AddColumn kinds: 0 numeric, 1 qualitative, 2 quantitative, 3 ordered factor, other numeric;
   Size (and Precision of a numeric column) in 0..255. AddRow stores the new row's number (from 1)
   in *Row when Row is not NULL. Rows are filled at the end: add a row, then name and fill it. */
typedef struct IqxDataSetFactoryTable {
  int32_t (*AddRef)(void* Self);
  int32_t (*Release)(void* Self);
  int32_t (*Publish)(void* Self);
  int32_t (*CreateDataSet)(void* Self, const char* Name, const char* Label);
  int32_t (*AddColumn)(void* Self, const char* Name, const char* Label, int32_t Kind, int32_t Size,
                       int32_t Precision);
  int32_t (*AddLevel)(void* Self, const char* Level, double Value);
  int32_t (*AddRow)(void* Self, int32_t* Row);
  int32_t (*SetRowName)(void* Self, const char* Name);
  int32_t (*SetCellValue)(void* Self, int32_t Col, double Value);
  int32_t (*SetCellText)(void* Self, int32_t Col, const char* Text);
  const char* (*LastError)(void* Self);
} IqxDataSetFactoryTable;

typedef struct IqxVectorFactory {
  void* Self;
  const IqxVectorFactoryTable* Table;
} IqxVectorFactory;

typedef struct IqxMatrixFactory {
  void* Self;
  const IqxMatrixFactoryTable* Table;
} IqxMatrixFactory;

typedef struct IqxDataSetFactory {
  void* Self;
  const IqxDataSetFactoryTable* Table;
} IqxDataSetFactory;

/* The host's status procedure: the text and line number of the file being read. */
typedef void (*TImportStatusProc)(const char* Text, int32_t LineNo);

/* The seven exports. Texts returned belong to the plug-in and stay valid while it is loaded.
   setFactories: the plug-in takes a counted reference (AddRef) to each factory it keeps and
   releases them when it is unloaded or handed new ones. Import: NULL on success, else an error
   text owned by the plug-in and valid until its next call. */
typedef const char* (*TqxImporterTextProc)(void);
typedef void (*TqxSetFactoriesProc)(IqxVectorFactory VectorFactory, IqxMatrixFactory MatrixFactory,
                                    IqxDataSetFactory DataSetFactory);
typedef void (*TqxSetStatusCallbackProc)(TImportStatusProc StatusProc);
typedef const char* (*TqxImportProc)(const char* FileName);

#if defined(QX_IMPORTER_PLUGIN)
#define QX_IMPORTER_EXPORT __attribute__((visibility("default")))
QX_IMPORTER_EXPORT const char* getName(void);
QX_IMPORTER_EXPORT const char* getVersion(void);
QX_IMPORTER_EXPORT const char* getDescription(void);
QX_IMPORTER_EXPORT const char* getFilter(void);
QX_IMPORTER_EXPORT void setFactories(IqxVectorFactory VectorFactory, IqxMatrixFactory MatrixFactory,
                                     IqxDataSetFactory DataSetFactory);
QX_IMPORTER_EXPORT void setStatusCallback(TImportStatusProc StatusProc);
QX_IMPORTER_EXPORT const char* Import(const char* FileName);
#endif

#ifdef __cplusplus
}
#endif

#endif
