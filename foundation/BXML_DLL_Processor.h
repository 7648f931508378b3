#pragma once
/* The processor plug-in contract, shared by the output converter (host) and every processor
   plug-in. Host and plug-in are built apart and share no heap, so only C types cross:
   - texts are zero-terminated UTF-8; a text a module returns stays its own and is valid until
     the next call on the same object (the receiver copies it);
   - the output line list crosses as a handle with its own table, whose functions run in the
     module that made the list; a list keeps its own copy of every line added;
   - no C++ exception crosses: Process returns NULL on success or the failure's message, and
     the setters return 0 when they could not store the value.
   A plug-in "<prefix>.so" exports one C function, NewProcessor, which makes a new processor.
   The plug-in keeps every processor it made and frees them all when it is unloaded; the host
   never frees one. Plain C on purpose: this header must not pull anything into a plug-in. */
#ifdef __cplusplus
extern "C" {
#endif

/* ---- line list ------------------------------------------------------------------------- */

typedef struct TBXML_Lines TBXML_Lines;

typedef struct TBXML_LinesTable {
  /* Appends a copy of Line (one item; it may hold line breaks). 0 when it could not. */
  int (*Add)(TBXML_Lines* List, const char* Line);
  int (*Count)(const TBXML_Lines* List);
  /* Line Index (0-based), or NULL outside 0 .. Count - 1; valid until the list changes. */
  const char* (*Line)(const TBXML_Lines* List, int Index);
} TBXML_LinesTable;

/* Every line list begins with its table; the maker lays its own data after it. */
struct TBXML_Lines {
  const TBXML_LinesTable* Table;
};

/* ---- processor ------------------------------------------------------------------------- */

typedef struct TBXML_ProcessorHandle TBXML_ProcessorHandle; /* opaque, the plug-in's object */

/* The operations, in this order: the three of the processor (Process, GetName,
   GetOutputFileName), then the field accessors. */
typedef struct TBXML_ProcessorTable {
  /* Renders the block in the XML field into Buffer: NULL on success, else the message. */
  const char* (*Process)(TBXML_ProcessorHandle* P);
  const char* (*GetName)(TBXML_ProcessorHandle* P);
  /* The HTML file the conversion shows: by default the OutputFileName field. */
  const char* (*GetOutputFileName)(TBXML_ProcessorHandle* P);

  TBXML_Lines* (*GetBuffer)(TBXML_ProcessorHandle* P); /* NULL while there is none */
  int (*SetBuffer)(TBXML_ProcessorHandle* P, TBXML_Lines* Buffer); /* lent, never freed */
  const char* (*GetXML)(TBXML_ProcessorHandle* P);
  int (*SetXML)(TBXML_ProcessorHandle* P, const char* XML); /* one block element as text */
  const char* (*GetInputFileName)(TBXML_ProcessorHandle* P);
  int (*SetInputFileName)(TBXML_ProcessorHandle* P, const char* FileName); /* the .bxml file */
  int (*SetOutputFileName)(TBXML_ProcessorHandle* P, const char* FileName);
  /* The folder (ending in "/") where every file of the conversion is written. */
  int (*SetOutputFolder)(TBXML_ProcessorHandle* P, const char* Folder);
} TBXML_ProcessorTable;

/* What NewProcessor returns: Handle NULL when no processor could be made. */
typedef struct TBXML_Processor {
  TBXML_ProcessorHandle* Handle;
  const TBXML_ProcessorTable* Table;
} TBXML_Processor;

typedef TBXML_Processor (*TBXML_NewProcessorFunc)(void);

#define BXML_NEW_PROCESSOR_EXPORT "NewProcessor"

#ifdef __cplusplus
}
#endif
