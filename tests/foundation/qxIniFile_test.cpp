/*
 * Tests an INI store that looks up sections and keys without regard to case and keeps the rest of
 * the text as it was. Most tests work in memory, from LoadFromText through ReadString and
 * WriteString to ToText; the last goes through a real file with ChangeFile.
 */
#include "qxIniFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "qxExceptions.h"
#include "qxFileUtils.h"

namespace {

TEST(IniFile, SectionAndKeyIgnoreCaseAndValuesAreVerbatim) {
  TqxIniFile Ini("");
  // by hand: a value is everything after the first "=", blanks included
  Ini.LoadFromText("[Paths]\r\nLastDir= /a b/c=d \r\n[Outra]\nchave=valor\n");
  // The CR of the line end is dropped, but the trailing blank and the second "=" belong to the
  // value.
  EXPECT_EQ(Ini.ReadString("paths", "LASTDIR", "x"), " /a b/c=d ");
  EXPECT_EQ(Ini.ReadString("outra", "Chave", "x"), "valor");
  EXPECT_EQ(Ini.ReadString("Paths", "chave", "padrão"), "padrão");   // key of another section
  EXPECT_EQ(Ini.ReadString("Nada", "LastDir", "padrão"), "padrão");
  EXPECT_TRUE(Ini.ValueExists("PATHS", "lastdir"));
  EXPECT_FALSE(Ini.ValueExists("Paths", "BXML_Plugins"));
}

TEST(IniFile, WritingKeepsOtherLinesAndTheKeysSpelling) {
  TqxIniFile Ini("");
  Ini.LoadFromText("; comentário\n[outra]\nchave=valor\n\n[paths]\nlastdir=velho\n# fim\n");
  // An existing key is rewritten in its place under its old spelling "lastdir". A new key goes
  // after the section's last key, before "# fim", and a new section goes at the end.
  Ini.WriteString("Paths", "LastDir", "/novo, ção  ");
  Ini.WriteString("Paths", "BXML_Plugins", "/p");
  Ini.WriteString("Nova", "k", "v");
  EXPECT_EQ(Ini.ToText(),
            "; comentário\n[outra]\nchave=valor\n\n[paths]\nlastdir=/novo, ção  \nBXML_Plugins=/p\n# fim\n"
            "[Nova]\nk=v\n");
}

TEST(IniFile, ValueWithALineBreakIsRefused) {
  TqxIniFile Ini("");
  EXPECT_THROW(Ini.WriteString("Paths", "LastDir", "a\nb"), ERangeError);
  // The refusal comes before any change: not even the section header was added.
  EXPECT_EQ(Ini.ToText(), "");
}

TEST(IniFile, FileRoundTripsByteForByte) {
  const std::string Dir = MakeUniqueFileName(GetTempDirWithSlash(), "ini", "");
  const std::string Name = Dir + "/sub/Quantix.ini";   // the folder is created on writing
  // The file does not exist yet, so the callback starts from an empty store and reads defaults;
  // its changes are saved after it returns.
  TqxIniFile::ChangeFile(Name, [](TqxIniFile& Missing) {
    EXPECT_EQ(Missing.ReadString("Paths", "LastDir", "d"), "d");
    Missing.WriteString("Paths", "LastDir", "C:/a, b ção");
  });
  // Binary mode, so that no line-end translation hides a difference in the bytes.
  std::ifstream In(Name, std::ios::binary);
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Bytes, "[Paths]\nLastDir=C:/a, b ção\n");
  EXPECT_EQ(TqxIniFile(Name).ReadString("Paths", "LastDir", ""), "C:/a, b ção");
  std::filesystem::remove_all(Dir);
}

}  // namespace
