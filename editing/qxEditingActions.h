#pragma once
// The actions of the data-editing library, registered with the action manager by the program at
// start-up.
class TqxActionManager;

// "actnArquivo_Importar_TF" and "actnArquivo_Importar_TNF": ImportText in mode 0 and mode 1.
void RegisterEditingActions(TqxActionManager& Manager);

// Asks for a text file (title " Importar Texto Formatado" in mode 0, " Importar Arquivo Texto"
// in mode 1; filter "Arquivos Texto (*.txt)|*.txt"; starting in LastDir) and shows the text
// import dialog on it modally in Mode. A cancelled choice opens nothing.
void ImportText(int Mode);
