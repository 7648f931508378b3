// The three text imports: a refused file adds nothing and its message names the file and the
// line; a file read with values taken as missing ends in one notice.
#include <QAction>

#include "ActionsTestSupport.h"
#include "qxDataSet.h"
#include "qxObjectNodes.h"

namespace fs = std::filesystem;

namespace {

// Drives the window's import and save-as actions as a user would, with the files and answers set
// beforehand, and checks the notices that result. The import test runs a table of file contents
// through one loop: write the file, trigger the action, then compare the notices and the number of
// registered objects. The save test builds a data set in memory and expects an error in place of a
// file. Both compare the whole notice list, so a second or missing notice fails them too.
const std::string TextPart = "Erro durante a leitura do arquivo texto.\rA operação será abortada.";

TEST_F(ActionsTest, BadTextFilesGiveTheirMessageWithFileAndLineAndAddNothing) {
  StartActions();
  struct Case {
    const char* What;
    const char* Action;
    std::string Bytes;
    TqxNoticeKind Kind;
    std::string Text;     // "%s" stands for the file name
    int Added;            // objects registered (data sets, matrices and vectors together)
  };
  const std::string Head = "SEPDEC = .\r\n<VARIAVEIS>\r\nx = NUMER\r\ny = NUMER\r\n<DADOS>\r\n";   // rows from line 6
  const std::string Refused = TextPart + "\n%s, linha ";
  // The binary case passes its length, 7, because a string built from the bare literal would end
  // at the null byte the case is about.
  const Case Cases[] = {
      {"letter in a numeric column", "actnArquivo_Importar_TCC", Head + "1 2\r\n3 abc\r\n4 x\r\n", TqxNoticeKind::Info,
       "2 valores não numéricos lidos como ausentes; o primeiro na linha 7, coluna 2\n%s", 1},
      {"short row", "actnArquivo_Importar_TCC", Head + "1 2\r\n3\r\n", TqxNoticeKind::Info,
       "1 linha com menos valores que variáveis, a linha 7; os que faltam foram lidos como ausentes\n%s", 1},
      {"empty file", "actnArquivo_Importar_TCC", "", TqxNoticeKind::Error,
       Refused + "1: esperado o cabeçalho de um arquivo de dados; o arquivo está vazio", 0},
      {"header only", "actnArquivo_Importar_TCC", "Tipo = NaoFormatado\r\nNome = h\r\n", TqxNoticeKind::Error,
       Refused + "2: fim do arquivo sem a linha <VARIAVEIS>: esperado um cabeçalho de linhas chave = valor terminado "
                 "por <VARIAVEIS>, com as variáveis e os dados depois (a linha 1 é \"Tipo = NaoFormatado\")",
       0},
      {"binary file", "actnArquivo_Importar_TCC", std::string("TPF0\x06\x00\x01", 7), TqxNoticeKind::Error,
       Refused + "1: esperado texto; o arquivo contém bytes nulos (é um arquivo binário?)", 0},
      {"CSV with ;", "actnArquivo_Importar_TCC", "a;b\r\n1;2\r\n", TqxNoticeKind::Error,
       Refused + "2: fim do arquivo sem a linha <VARIAVEIS>: esperado um cabeçalho de linhas chave = valor terminado "
                 "por <VARIAVEIS>, com as variáveis e os dados depois (a linha 1 é \"a;b\")",
       0},
      {"vector file of plain numbers", "actnArquivo_Importar_VecText", "1 2 3\r\n4 5 6\r\n", TqxNoticeKind::Error,
       "Erro durante a leitura do arquivo de vetores.\n%s, linha 1: esperado um registro da forma nome = valores; "
       "(encontrado \"1 2 3\")",
       0},
      // The first matrix is good; the file is refused whole.
      {"matrix rows of unequal length", "actnArquivo_Importar_MatText", "A=1;2/\r\nTIPO=GERAL/\r\nB=1 2;\r\n3/\r\n",
       TqxNoticeKind::Error,
       "Linha inválida passada para a matriz B\n%s, linha 3: esperado um comando de dados \"nome=linha;linha/\" cujas "
       "linhas formem uma matriz do tipo declarado",
       0},
  };
  int Count = 0;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    const fs::path File = Folder / ("caso" + std::to_string(++Count) + ".txt");
    WriteFile(File, C.Bytes);
    // Objects imported by earlier cases stay registered, so each case is measured from its own
    // starting count.
    const int Before = App->DataSetFolder->childCount() + App->MatrixFolder->childCount() +
                       App->VectorFolder->childCount();
    Notices.Clear();
    Saves.Files = {File.string()};
    Window().Action(C.Action)->trigger();
    std::string Text = C.Text;
    // Only the first "%s" is replaced. Every Text needs one: without it find gives npos and
    // replace throws.
    Text.replace(Text.find("%s"), 2, File.string());
    EXPECT_EQ(Notices.Notices(), (std::vector<TqxNotice>{{C.Kind, Text}}));
    EXPECT_EQ(App->DataSetFolder->childCount() + App->MatrixFolder->childCount() + App->VectorFolder->childCount(),
              Before + C.Added);
  }
}

TEST_F(ActionsTest, SavingAsTextAValueThatCannotReadBackShowsWhyAndWritesNothing) {
  StartActions();
  auto D = std::make_unique<TqxDataSet>("D");
  D->GetStruct().AddCol(std::make_unique<TqxQualitative>("g", "", 15));
  D->SetRowCount(2);
  D->SetAsString(1, 1, "a");
  // Holds all seven separators the message lists, so none is left to set the value apart. Row 1 is
  // harmless, which makes the expected "linha 2" show that the right row is named.
  D->SetAsString(2, 1, "a b;c\td/e\\f\"g'h");
  // The data set is moved away here, so its column and values must be filled in before.
  Select({Add(std::move(D))});
  Notices.Clear();
  SavesAs.Choices = {{(Folder / "d").string(), 2}};
  Window().Action("actnArquivo_SalvarComo")->trigger();
  EXPECT_EQ(Notices.Notices(),
            (std::vector<TqxNotice>{{TqxNoticeKind::Error,
                                     "O valor \"a b;c\td/e\\f\"g'h\" da coluna g, linha 2, contém todos os separadores "
                                     "aceitos (espaço, tab, ; / \\ \" ') e não pode ser salvo em modo texto."}}));
  // The chosen name was "d", without extension. A file begun before the values were checked would
  // be left here.
  EXPECT_FALSE(fs::exists(Folder / "d.txt"));
}

}  // namespace
