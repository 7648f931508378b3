/*
 * Ties action names to the simulation windows they open. Registration builds no window: each
 * handler creates its form when it runs, through one of two helpers that differ in who owns the
 * form and whether the caller waits.
 */
#include "qxSimulationActions.h"

#include "Simulacao_Amostras.h"
#include "Simulacao_Classificacoes.h"
#include "Simulacao_IC.h"
#include "Simulacao_Probabilidades.h"
#include "Simulacao_RegLin.h"
#include "Simulacao_Testes.h"
#include "foGeral_ProgrammDiv.h"
#include "qxActionManager.h"

namespace {

// The form lives on the stack and is destroyed once exec returns, so a form that deletes itself on
// closing must not be opened this way.
template <class TForm>
void SimulationRunModal() {
  TForm Form;
  Form.exec();
}

// Made without owner; the window frees itself when it closes.
template <class TForm>
void SimulationShowModeless() {
  // The pointer is dropped on return, so nothing here can reach or free the form later, and
  // running the handler again opens another one beside it.
  auto* Form = new TForm;
  Form->show();
}

}  // namespace

// The names are passed exactly as spelled, mixed case and the differing prefix of "act_simul_two"
// included; tidying one would register another name.
void RegisterSimulationActions(TqxActionManager& Manager) {
  Manager.RegisterHandler("actn_Simul_RegLin", [] { SimulationShowModeless<TfoSimulacao_RegLin>(); });
  Manager.RegisterHandler("actn_Simul_IC", [] { SimulationRunModal<TfoSimulacao_IC>(); });
  Manager.RegisterHandler("actn_simul_oneway", [] { SimulationRunModal<TfoSimulacao_OneWay>(); });
  Manager.RegisterHandler("actn_simul_TwoWay", [] { SimulationRunModal<TfoSimulacao_TwoWay>(); });
  Manager.RegisterHandler("actn_simul_one", [] { SimulationShowModeless<TfoSimulacao_OSamp>(); });
  Manager.RegisterHandler("act_simul_two", [] { SimulationShowModeless<TfoSimulacao_TSamp>(); });
  Manager.RegisterHandler("actn_geral_progdiv", [] { SimulationRunModal<TfoGeral_ProgrammDiv>(); });
  Manager.RegisterHandler("actn_simul_MDPM", [] { SimulationShowModeless<TfoSimulacao_MDPM>(); });
  Manager.RegisterHandler("actn_simul_PFR", [] { SimulationRunModal<TfoSimulacao_PFR>(); });
  Manager.RegisterHandler("actn_simul_NorBin", [] { SimulationRunModal<TfoSimulacao_NorBin>(); });
  Manager.RegisterHandler("actn_simul_tcl", [] { SimulationRunModal<TfoSimulacao_TCL>(); });
  Manager.RegisterHandler("actn_pdisc", [] { SimulationShowModeless<TfoSimulacao_PDisc>(); });
  Manager.RegisterHandler("actn_simul_norprob", [] { SimulationRunModal<TfoSimulacao_NorProb>(); });
  Manager.RegisterHandler("actn_simul_ftq", [] { SimulationRunModal<TfoSimulacao_FTQ>(); });
}
