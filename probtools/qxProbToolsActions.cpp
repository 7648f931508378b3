/*
 * Ties action names to modal dialogs through the action manager. Registration only stores
 * captureless lambdas; the form class is fixed by each template argument, and its object is
 * constructed when the handler runs.
 */
#include "qxProbToolsActions.h"

#include "Prob_AnaliseComb.h"
#include "Prob_CalculoDeIntegrais.h"
#include "Prob_CalculoDeProbabilidade.h"
#include "Prob_TabelasDeDistribuicoes.h"
#include "Prob_Usuario.h"
#include "qxActionManager.h"
#include "qxProbDistNodes.h"
#include "qxValueGenerationNodes.h"

namespace {

// The dialog made without owner, shown modally, then freed.
template <class TForm>
void ProbToolsRunModal() {
  // The form lives on the stack, so TForm needs a default constructor. exec() blocks until the
  // dialog closes, and its result is dropped.
  TForm Form;
  Form.exec();
}

}  // namespace

void RegisterProbToolsActions(TqxActionManager& Manager) {
  Manager.RegisterHandler("actnProb_CalculoDeDistribuicoes", [] { ProbToolsRunModal<TfoProb_CalculoDeProbabilidade>(); });
  Manager.RegisterHandler("actnProb_TabDist", [] { ProbToolsRunModal<TfoProb_TabelasDeDistribuicoes>(); });
  Manager.RegisterHandler("actnProb_AnaliseComb", [] { ProbToolsRunModal<TfoProb_AnaliseComb>(); });
  Manager.RegisterHandler("actnProb_CalculoDeIntegrais", [] { ProbToolsRunModal<TfoProb_CalculoDeIntegrais>(); });
  Manager.RegisterHandler("actnProb_ProbUsuario", [] { ProbToolsRunModal<TfoProb_Usuario>(); });
  // The names ending in _2 open different forms from the same names without the suffix, so the two
  // are not interchangeable.
  Manager.RegisterHandler("actnProb_CalculoDeDistribuicoes_2", [] { ProbToolsRunModal<TfoGeral_Gerente_ProbDist>(); });
  Manager.RegisterHandler("actnProb_GerarAmostra_2", [] { ProbToolsRunModal<TfoGeral_Gerente_GeradorAmostral>(); });
  Manager.RegisterHandler("actnProb_GerarAmostra", [] { ProbToolsRunModal<TfoProb_GerarAmostra>(); });
}
