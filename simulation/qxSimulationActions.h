#pragma once
// The actions of the inference simulations: regression ("actn_Simul_RegLin"), interval coverage
// ("actn_Simul_IC"), one- and two-way classifications ("actn_simul_oneway", "actn_simul_TwoWay")
// and the one- and two-sample tests ("actn_simul_one", "act_simul_two"). Coverage and the
// classifications are modal and freed when closed; the others are modeless, on top, and free
// themselves when closed. The developer's test form ("actn_geral_progdiv") is modal too.
class TqxActionManager;

void RegisterSimulationActions(TqxActionManager& Manager);
