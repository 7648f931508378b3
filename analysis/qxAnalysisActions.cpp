/*
 * Ties the names of the analysis actions to handlers that open the matching dialog on the selected
 * data set. The handlers capture nothing and ask the application for the selection at the moment
 * they run, so what was selected at registration doesn't matter. All but one name share a template
 * that differs only in the dialog class; recoding has its own function because it checks the lock
 * first and refreshes the tree afterwards.
 */
#include "qxAnalysisActions.h"

#include <memory>

#include "foDataSet_AnaliseDeCorrelacoes.h"
#include "foDataSet_AnaliseDeFrequencias.h"
#include "foDataSet_ListaPorTabela.h"
#include "foDataSet_MedianasMoveis.h"
#include "foDataSet_RamosFolhas.h"
#include "foDataSet_ValoresLetras.h"
#include "foDataSet_CodificarVariaveis.h"
#include "foDataSet_EstatisticaDescritiva.h"
#include "foDataSet_ModelosLineares.h"
#include "foDataSet_ModelosNaoLineares.h"
#include "foDataSet_TesteT_DuasAmostras.h"
#include "foDataSet_TesteT_UmaAmostra.h"
#include "qxActionManager.h"
#include "qxApplication.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetGroups.h"
#include "qxExceptions.h"
#include "qxFrequencias.h"
#include "qxGraphicNodes.h"
#include "qxVec.h"

namespace {

// A data-set dialog of class TForm on the selected data set, shown modally, then freed.
template <class TForm>
void RunDataSetDialog() {
  TqxApplication* App = ApplicationModule();
  TqxDataSet* DataSet = App ? App->SelectedDataSet() : nullptr;
  // No application or no selection ends the action silently, before a dialog exists.
  if (!DataSet) return;
  // The unique_ptr frees the dialog when the function is left, also when exec throws.
  std::unique_ptr<TForm> Form = TfoDataSet_Base::Create<TForm>(DataSet);
  Form->exec();
}

// The recoding dialog after the lock check; a closing with OK refreshes the data set's tree node.
void AnalysisActionsRecode() {
  TqxApplication* App = ApplicationModule();
  TqxDataSet* DataSet = App ? App->SelectedDataSet() : nullptr;
  if (!DataSet) return;
  // The lock is checked before the dialog is built, so a data set reported as locked never reaches
  // the recoding form.
  if (TqxActionManager* M = ActionManager(); M && M->CheckLocked(*DataSet)) return;
  std::unique_ptr<TfoDataSet_CodificarVariaveis> Form = TfoDataSet_Base::Create<TfoDataSet_CodificarVariaveis>(DataSet);
  // App cannot be null here, since DataSet was obtained from it. Any other way of closing the
  // dialog skips the refresh.
  if (Form->exec() == QDialog::Accepted) App->RefreshDataSet(DataSet);
}

}  // namespace

void RegisterAnalysisActions(TqxActionManager& Manager) {
  Manager.RegisterHandler("actnAnalise_EstsDescs", [] { RunDataSetDialog<TfoDataSet_EstatisticaDescritiva>(); });
  Manager.RegisterHandler("actnAnalise_Frequencias", [] { RunDataSetDialog<TfoDataSet_AnaliseDeFrequencias>(); });
  Manager.RegisterHandler("actnAnalise_TT_umaAmostra", [] { RunDataSetDialog<TfoDataSet_TesteT_UmaAmostra>(); });
  Manager.RegisterHandler("actnAnalise_TT_duasAmostras", [] { RunDataSetDialog<TfoDataSet_TesteT_DuasAmostras>(); });
  Manager.RegisterHandler("actnDS_ModelosLineares", [] { RunDataSetDialog<TfoDataSet_ModelosLineares>(); });
  Manager.RegisterHandler("actnDS_ModelosNaoLineares", [] { RunDataSetDialog<TfoDataSet_ModelosNaoLineares>(); });
  Manager.RegisterHandler("actnAnalise_Correlacoes", [] { RunDataSetDialog<TfoDataSet_AnaliseDeCorrelacoes>(); });
  Manager.RegisterHandler("actnAnaliseExp_RamosFolhas", [] { RunDataSetDialog<TfoDataSet_RamosFolhas>(); });
  Manager.RegisterHandler("actnAnaliseExp_ValoresLetra", [] { RunDataSetDialog<TfoDataSet_ValoresLetras>(); });
  Manager.RegisterHandler("actnAnaliseExp_MedianasMoveis", [] { RunDataSetDialog<TfoDataSet_MedianasMoveis>(); });
  Manager.RegisterHandler("actnDS_ListarComoTabela", [] { RunDataSetDialog<TfoDataSet_ListaPorTabela>(); });
  Manager.RegisterHandler("actnDS_Recodificar", [] { AnalysisActionsRecode(); });
}
