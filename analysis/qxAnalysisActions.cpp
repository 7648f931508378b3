#include "qxAnalysisActions.h"

#include <memory>

#include "foDataSet_EstatisticaDescritiva.h"
#include "qxActionManager.h"
#include "qxApplication.h"

namespace {

// A data-set dialog of class TForm on the selected data set, shown modally, then freed.
template <class TForm>
void RunDataSetDialog() {
  TqxApplication* App = ApplicationModule();
  TqxDataSet* DataSet = App ? App->SelectedDataSet() : nullptr;
  if (!DataSet) return;
  std::unique_ptr<TForm> Form = TfoDataSet_Base::Create<TForm>(DataSet);
  Form->exec();
}

}  // namespace

void RegisterAnalysisActions(TqxActionManager& Manager) {
  Manager.RegisterHandler("actnAnalise_EstsDescs", [] { RunDataSetDialog<TfoDataSet_EstatisticaDescritiva>(); });
}
