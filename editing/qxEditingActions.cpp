#include "qxEditingActions.h"

#include "foDataSet_LeituraDeArquivos.h"
#include "qxActionManager.h"
#include "qxApplication.h"
#include "qxPrompts.h"

void ImportText(int Mode) {
  TqxApplication* App = ApplicationModule();
  const std::string Title = Mode == 0 ? " Importar Texto Formatado" : " Importar Arquivo Texto";
  const auto Files = GetFileChooser().ChooseFilesToOpen(Title, "Arquivos Texto (*.txt)|*.txt", App ? App->LastDir : "");
  if (Files.empty()) return;
  auto Form = TfoDataSet_LeituraDeArquivos::Create(Mode, Files.front());
  Form->exec();
}

void RegisterEditingActions(TqxActionManager& Manager) {
  Manager.RegisterHandler("actnArquivo_Importar_TF", [] { ImportText(0); });
  Manager.RegisterHandler("actnArquivo_Importar_TNF", [] { ImportText(1); });
}
