// The INI reader: a document read, written and read again writes the same text; and a setting
// written into it reads back as written, also after the document is written and read again.
// The input's first line is the value to store, the rest the document.
#include "FuzzSupport.h"
#include "qxIniFile.h"

QX_FUZZ_TARGET(ini_file) {
  std::string Pieces[2];
  qxfuzz::SplitLines(qxfuzz::AsText(Data, Size), Pieces);
  const std::string& Value = Pieces[0];

  TqxIniFile Ini("");
  Ini.LoadFromText(Pieces[1]);
  const std::string First = Ini.ToText();
  TqxIniFile Again("");
  Again.LoadFromText(First);
  qxfuzz::Check(Again.ToText() == First, "an INI document does not read back as written", First);

  try {
    Ini.WriteString("Paths", "LastDir", Value);
  } catch (const ERangeError&) {
    return 0;   // a value that cannot be stored on one line
  }
  qxfuzz::Check(Ini.ReadString("Paths", "LastDir", "") == Value, "a stored setting reads back changed");
  TqxIniFile Saved("");
  Saved.LoadFromText(Ini.ToText());
  qxfuzz::Check(Saved.ReadString("Paths", "LastDir", "") == Value, "a saved setting reads back changed",
                Ini.ToText());
  return 0;
}
