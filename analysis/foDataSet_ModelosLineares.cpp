/*
 * Runs a wizard that takes a data set and a model formula through regression or analysis of
 * variance, with one TqxLMManager holding the state of the analysis. The constructor builds seven
 * stacked pages and the option boxes, whose states are copied into the manager's option bits.
 * btnAvancarClick calls PageAction for the page shown and then advances FStep, which RoutePage
 * turns into a page by way of FRoute. The route is known only after page 1 has evaluated the
 * model. In the univariate analysis of variance, NextGroup sends the wizard round again for each
 * group of the data set.
 */
#include "foDataSet_ModelosLineares.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "SysUtilsEx.h"
#include "foDataSet_EditorDeExpressoes.h"
#include "foDataSet_GraficoDoModeloDeRegressao.h"
#include "foGeral_DadosDeComparacoesMedias.h"
#include "foMatriz_Editor.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxAnova.h"
#include "qxApplication.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxGlibText.h"
#include "qxGuard.h"
#include "qxModelList.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxQtText.h"
#include "qxTerms.h"
#include "qxVars.h"

namespace {

constexpr const char* LMWizTitle = "Análise de Modelos Lineares";
constexpr const char* LMWizModelCaption = "Modelos Lineares: Definição do Modelo";

// Steps 0 .. 6 of each route: the page shown, -1 past the end.
constexpr int LMWizRoutes[4][7] = {
    {0, 1, 2, -1, -1, -1, -1},   // univariate regression
    {0, 1, 3, 4, -1, -1, -1},    // univariate analysis of variance
    {0, 1, 5, -1, -1, -1, -1},   // multivariate regression
    {0, 1, 6, -1, -1, -1, -1},   // multivariate analysis of variance
};

// The option check boxes: page, caption, print bit, store bit (0: none), default state.
struct TLMWizBox {
  int Page;
  const char* Text;
  int Print;
  int Store;
  bool On;
};
// The order of the rows within a page is the order of its boxes on screen. Printing and storing
// are separate bits: "Coeficientes" of page 2 prints with bit 8 and stores with bit 9, while a
// store bit of 0 gives the row no second box. Bit 40 stands on both page 2 and page 4, so a bit
// alone does not identify a box. A doubled && in a caption is how Qt shows one ampersand.
constexpr TLMWizBox LMWizBoxes[] = {
    {1, " Intercepto", 1, 0, true},
    {1, " Univariado", 2, 0, true},
    {1, " Ordenado", 3, 0, true},
    {2, " Estatísticas", 4, 0, true},
    {2, " Correlações", 5, 0, true},
    {2, " Inversa X´X", 6, 0, false},
    {2, " Colinearidade", 7, 0, false},
    {2, "Gráficos", 40, 0, true},
    {2, "Coeficientes", 8, 9, true},
    {2, "Cov. entre estimativas", 10, 0, false},
    {2, "Corr. entre estimativas", 11, 0, false},
    {2, "Análise da Variação", 12, 13, true},
    {2, "Influência (Resumida)", 14, 15, true},
    {2, "Influência (Completa)", 16, 17, false},
    {2, "Dados do Modelo", 18, 19, false},
    {2, "Matriz do Modelo", 56, 57, false},
    {2, "Matriz de Incidência", 58, 0, false},
    {3, "Quadro de Análise", 20, 21, true},
    {3, "Coeficientes", 22, 23, false},
    {3, "Matriz do Modelo", 24, 25, false},
    {3, "Estimativas Ortogonais", 31, 0, false},
    {3, "Dados do Modelo + Resíduos", 27, 28, false},
    {3, "Médias de Combinações", 29, 39, false},
    {3, "Incidência variáveis nos termos", 26, 0, false},
    {3, "Valor Esperado dos QM's", 60, 0, false},
    {3, "Médias de Mínimos Quadrados", 77, 0, false},
    {4, "Comparações Pareadas", 33, 34, true},
    {4, "Contrastes", 35, 36, true},
    {4, "Regressão Polinomial", 37, 38, true},
    {4, "Gráficos", 40, 0, true},
    {5, "Inversa de X' X", 45, 0, false},
    {5, "Estimativas dos Parâmetros", 46, 0, true},
    {5, "Somas de Quadrados e Produtos", 43, 0, false},
    {5, "Autovalores e Autovetores", 48, 0, true},
    {5, "Matrizes das Hipóteses", 49, 0, false},
    {5, "Dados do Modelo", 47, 51, false},
    {5, "Matriz do Modelo", 52, 53, false},
    {5, "Matriz de Incidência", 54, 0, false},
    {5, "Hipótese geral C' B W", 41, 44, true},
    {5, "Intervalos de Confiança", 42, 50, false},
    {6, "Matriz SQ && P", 61, 62, true},
    {6, "Testes Multivariados", 63, 64, false},
    {6, "Análise Canônica", 73, 74, false},
    {6, "Análises Univariadas", 75, 0, false},
    {6, "Correlações Parciais", 76, 0, false},
    {6, "Matriz do Modelo", 65, 66, false},
    {6, "Dados do Modelo", 67, 68, false},
    {6, "Médias de Combinações", 69, 70, false},
    {6, "Matriz de incidência", 71, 0, false},
    {6, "Valor Esperado dos QM's", 72, 0, false},
};

// Indexed by page number, not by step. A 0 means that the page has no help topic, as for pages 5
// and 6, and btnAjudaClick then does nothing.
constexpr int LMWizHelp[] = {1049, 1050, 1045, 1044, 1052, 0, 0};

void LMWizHeaders(TkpStringAlignGrid& G, const std::vector<const char*>& Heads) {
  // The column count is set first so that every heading has a column to go into.
  G.SetColCount(static_cast<int>(Heads.size()));
  for (std::size_t c = 0; c < Heads.size(); ++c) G.SetCell(static_cast<int>(c), 0, Heads[c]);
  G.FitColsToTitles();
}

// Clears a data grid to its header row and one empty row.
void LMWizClearGrid(TkpStringAlignGrid& G) {
  const int Cols = G.ColCount();
  // The headings are read out before ClearCells and written back once the row count is reset, so
  // one function serves every grid whatever its titles.
  std::vector<std::string> Heads;
  for (int c = 0; c < Cols; ++c) Heads.push_back(G.GetCell(c, 0));
  G.ClearCells(true);
  G.SetRowCount(2);
  for (int c = 0; c < Cols; ++c) G.SetCell(c, 0, Heads[static_cast<std::size_t>(c)]);
}

std::string LMWizUpper(std::string T) {
  // std::toupper is undefined for negative values, which a plain char can hold for the bytes of
  // accented letters; hence the step through unsigned char. The change is made byte by byte, so it
  // is meant for comparing names with each other, both sides converted, and not for display.
  for (char& C : T) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return T;
}

TkpStringAlignGrid* LMWizGrid(QWidget* Parent, const char* Name) {
  auto* G = new TkpStringAlignGrid(Parent);
  G->setObjectName(Name);
  G->SetRowCount(2);
  G->setMinimumHeight(90);
  return G;
}

QPushButton* LMWizButton(QWidget* Parent, const char* Name, const char* Text) {
  auto* B = new QPushButton(U(Text), Parent);
  B->setObjectName(Name);
  return B;
}

}  // namespace

TfoDataSet_ModelosLineares::TfoDataSet_ModelosLineares(QWidget* Parent) : TfoDataSet_Base_2(Parent) {
  setObjectName("foDataSet_ModelosLineares");
  setWindowTitle(U(LMWizTitle));
  // The plots window belongs to the manager; it is modal over this window only.
  auto Plots = std::make_unique<TfoDataSet_GraficoDoModeloDeRegressao>(this);
  // FPlots is a plain pointer taken before the move on the next line gives the window to the
  // manager. It does not own the window and is valid only while FManager lives.
  FPlots = Plots.get();
  FManager = std::make_unique<TqxLMManager>(std::move(Plots));
  TqxApplication* App = ApplicationModule();
  // With an application module the results go to an output registered there, and the manager can
  // look names up in the application's table. Without one the form owns a private output, and
  // FOutput points to it. Either way FOutput is set before it is handed to the manager and the
  // plots window below.
  if (App) {
    FOutput = &App->NewOutput(LMWizTitle);
    FManager->VarTable = &App->NameTable();
  } else {
    FOwnOutput = std::make_unique<TqxBXML_Output>();
    FOutput = FOwnOutput.get();
  }
  FManager->Output = FOutput;
  FPlots->Output = FOutput;
  // The manager hands over ownership of each result, and the form passes it on through its own
  // StoreObject. The callback captures this, which holds because the form also owns the manager.
  FManager->OnStoreObject = [this](const void* Sender, std::unique_ptr<T_NRC_InterfacedObject> Obj) {
    StoreObject(Sender, std::move(Obj));
  };
  AddAnovaMakers(*FManager);

  Book = Named<QStackedWidget>("Book", this);
  const char* PageNames[] = {"paDataSet", "paModelos", "paOpcoesReg", "paOpcoesVar", "paTestesVar_2", "paOpcoesRegMVar",
                             "paOpcoesVariacaoMVar"};
  for (int p = 0; p < 7; ++p) {
    Pages[p] = Named<QWidget>(PageNames[p]);
    Book->addWidget(Pages[p]);
  }
  // Page 0 has no builder of its own: it is given to PlaceOnTabSheet, while pages 1 to 6 are
  // filled by the BuildPage methods. These must run before the loop over LMWizBoxes, which looks
  // for the gbOpcoes box that each of them creates.
  PlaceOnTabSheet(Pages[0]);
  FMainLayout->addWidget(Book, 1);
  BuildPage1();
  BuildPage2();
  BuildPage3();
  BuildPage4();
  BuildPage5();
  BuildPage6();
  // The option boxes, each carrying its bit.
  std::vector<QGridLayout*> Grids(7, nullptr);
  // Counts the table rows already placed on each page. A print box and its store box share one
  // row, so the count goes up once for both.
  std::vector<int> RowsUsed(7, 0);
  for (const TLMWizBox& B : LMWizBoxes) {
    QWidget* P = Pages[B.Page];
    QGroupBox* Box = P->findChild<QGroupBox*>("gbOpcoes");
    if (!Box) continue;
    // The grid layout of a page is made when its first option turns up; a page without options
    // keeps a null entry, which the row stretch loop below skips.
    if (!Grids[static_cast<std::size_t>(B.Page)]) {
      Grids[static_cast<std::size_t>(B.Page)] = new QGridLayout(Box);
      Grids[static_cast<std::size_t>(B.Page)]->setVerticalSpacing(1);
    }
    QGridLayout* G = Grids[static_cast<std::size_t>(B.Page)];
    int& Row = RowsUsed[static_cast<std::size_t>(B.Page)];
    // The captions' leading blanks would push their text out of line with the other boxes'.
    auto* Print = new QCheckBox(U(B.Text).trimmed(), Box);
    Print->setChecked(B.On);
    // Two columns of boxes keep the long lists of pages 2, 3, 5 and 6 within a small screen.
    const int Half = B.Page == 1 ? 100 : 9;
    const int Col = (Row / Half) * 2;
    G->addWidget(Print, Row % Half, Col);
    FBoxes.push_back({Print, B.Page, B.Print});
    // The bit is copied into the lambda, since B refers to the table row of this pass only. The
    // clicked signal is used because it comes from the user alone; setChecked does not send it, so
    // code that changes a box must also update the manager's bit.
    connect(Print, &QCheckBox::clicked, this, [this, Print, Bit = B.Print] { OptionClick(Print, Bit); });
    if (B.Store) {
      auto* Store = new QCheckBox(U("Armazena"), Box);
      G->addWidget(Store, Row % Half, Col + 1);
      FBoxes.push_back({Store, B.Page, B.Store});
      connect(Store, &QCheckBox::clicked, this, [this, Store, Bit = B.Store] { OptionClick(Store, Bit); });
    }
    ++Row;
  }
  // Rows keep their height; what the page has to spare stays below them.
  for (std::size_t p = 0; p < Grids.size(); ++p)
    if (Grids[p]) Grids[p]->setRowStretch(std::min(RowsUsed[p], p == 1 ? 100 : 9), 1);

  // Here toggled is needed instead of clicked: OptionClick can uncheck box 16 from code, and the
  // plots box has to follow that change too.
  for (int Bit : {16, 17})
    connect(OptionBox(2, Bit), &QCheckBox::toggled, this, [this] { UpdateRegressionPlotsBox(); });
  UpdateRegressionPlotsBox();

  auto* Buttons = new QHBoxLayout;
  btnQuadro = LMWizButton(this, "btnQuadro", "&Quadro da Análise");
  btnQuadro->hide();
  btnVoltar = LMWizButton(this, "btnVoltar", "< &Voltar");
  btnAvancar = LMWizButton(this, "btnAvancar", "&Avançar >");
  btnCancelarW = LMWizButton(this, "btnCancelar", "&Cancelar");
  btnAjuda = LMWizButton(this, "btnAjuda", "&Ajuda");
  btnAvancar->setDefault(true);
  btnVoltar->setEnabled(false);
  Buttons->addWidget(btnQuadro);
  Buttons->addStretch();
  for (QPushButton* B : {btnVoltar, btnAvancar, btnCancelarW, btnAjuda}) Buttons->addWidget(B);
  FMainLayout->addLayout(Buttons);
  connect(btnAvancar, &QPushButton::clicked, this, [this] { btnAvancarClick(); });
  connect(btnVoltar, &QPushButton::clicked, this, [this] { btnVoltarClick(); });
  connect(btnCancelarW, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnAjuda, &QPushButton::clicked, this, [this] { btnAjudaClick(); });
  connect(btnQuadro, &QPushButton::clicked, this, [this] { btnQuadroClick(); });
  // Mouse events of a scrolling view arrive at its viewport, so the filter goes there and not on
  // the grid. The grids must exist by now, because eventFilter compares against their viewports
  // without testing for null.
  for (TkpStringAlignGrid* G : {TabTermos, TabCM, TabC, TabPO}) G->viewport()->installEventFilter(this);
  Book->setCurrentIndex(0);
}

bool TfoDataSet_ModelosLineares::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonDblClick) {
    TkpStringAlignGrid* Grids[] = {TabCM, TabC, TabPO};
    // A test grid without tests still shows an empty row 1. The test on FTestCount keeps a
    // double-click there from opening the editor, and the event goes on to the base class.
    for (int g = 0; g < 3; ++g)
      if (Watched == Grids[g]->viewport() && FTestCount[g] > 0) {
        // After the grid has moved its current row to the clicked one.
        QMetaObject::invokeMethod(this, GuardedSlot([this, g] { EditTestRow(g); }), Qt::QueuedConnection);
        // Returning false lets the grid handle the double-click as well. Returning true would stop
        // it from moving to the clicked row, and the queued call would edit whichever row was
        // current before.
        return false;
      }
    if (Watched == TabTermos->viewport()) {
      QMetaObject::invokeMethod(this, GuardedSlot([this] { EditTermRow(false); }), Qt::QueuedConnection);
      return false;
    }
  }
  return TfoDataSet_Base_2::eventFilter(Watched, Event);
}

TfoDataSet_ModelosLineares::~TfoDataSet_ModelosLineares() {
  // The term browser reads the manager's terms, so it has to go before the manager is destroyed.
  CloseTable();
  // The manager owns the plots window, a child of this one: it goes before Qt frees the children.
  FManager.reset();
}

// ---- pages -------------------------------------------------------------------------------------

void TfoDataSet_ModelosLineares::BuildPage1() {
  QWidget* P = Pages[1];
  auto* L = new QHBoxLayout(P);
  auto* Left = new QVBoxLayout;
  Left->addWidget(new QLabel(U("Variáveis:"), P));
  lbVariaveisModelo = Named<QListWidget>("lbVariaveisModelo", P);
  lbVariaveisModelo->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Left->addWidget(lbVariaveisModelo);
  L->addLayout(Left, 1);
  auto* Right = new QVBoxLayout;
  Right->addWidget(new QLabel(U("Modelo:"), P));
  edModelo = Named<QLineEdit>("edModelo", P);
  Right->addWidget(edModelo);
  auto* Ops = new QHBoxLayout;
  sbInsereVariavel = LMWizButton(P, "sbInsereVariavel", "Insere variável");
  Ops->addWidget(sbInsereVariavel);
  for (const char* Op : {"~", "+", "*", ".", "-/", "/", "-*", "-"}) {
    auto* B = new QPushButton(Op, P);
    B->setMaximumWidth(36);
    OperatorButtons.push_back(B);
    Ops->addWidget(B);
    // Op is captured as a pointer. It stays valid after the loop because it points to a string
    // literal, which lives as long as the program.
    connect(B, &QPushButton::clicked, this, [this, Op] { OperatorClick(Op); });
  }
  btnApaga = LMWizButton(P, "btnApaga", "Apaga");
  Ops->addWidget(btnApaga);
  Right->addLayout(Ops);
  auto* Opt = new QHBoxLayout;
  auto* Box = Named<QGroupBox>("gbOpcoes", P);
  Opt->addWidget(Box);
  auto* Ord = new QFormLayout;
  edOrdMax = Named<QLineEdit>("edOrdMax", P);
  Ord->addRow(U("Ord. Máx:"), edOrdMax);
  Opt->addLayout(Ord);
  btnExpressao = LMWizButton(P, "btnExpressao", "E&xpressão...");
  Opt->addWidget(btnExpressao);
  Right->addLayout(Opt);
  auto* List = new QGroupBox(U("Lista de Modelos"), P);
  auto* LL = new QGridLayout(List);
  cbListaModelos = Named<QComboBox>("cbListaModelos", List);
  btnInsereModelo = LMWizButton(List, "btnInsereModelo", "Insere modelo na lista");
  btnRetiraModelo = LMWizButton(List, "btnRetiraModelo", "Retira modelo da lista");
  btnRetiraModelo->setEnabled(false);
  btnSalva = LMWizButton(List, "btnSalva", "Salva...");
  btnRecupera = LMWizButton(List, "btnRecupera", "Recupera...");
  LL->addWidget(cbListaModelos, 0, 0, 1, 4);
  LL->addWidget(btnInsereModelo, 1, 0);
  LL->addWidget(btnRetiraModelo, 1, 1);
  LL->addWidget(btnSalva, 1, 2);
  LL->addWidget(btnRecupera, 1, 3);
  Right->addWidget(List);
  Right->addStretch();
  L->addLayout(Right, 2);
  connect(btnApaga, &QPushButton::clicked, this, [this] { edModelo->clear(); });
  connect(sbInsereVariavel, &QPushButton::clicked, this, [this] { sbInsereVariavelClick(); });
  connect(btnExpressao, &QPushButton::clicked, this, GuardedSlot([this] { btnExpressaoClick(); }));
  connect(btnInsereModelo, &QPushButton::clicked, this, [this] { btnInsereModeloClick(); });
  connect(btnRetiraModelo, &QPushButton::clicked, this, [this] { btnRetiraModeloClick(); });
  // The activated signal comes only from a choice made by the user. Changes of the list from code,
  // as in btnInsereModeloClick, therefore do not overwrite the formula being typed;
  // btnRecuperaClick, which does want that, sets edModelo itself.
  connect(cbListaModelos, &QComboBox::activated, this, [this] { cbListaModelosChange(); });
  connect(btnSalva, &QPushButton::clicked, this, [this] { btnSalvaClick(); });
  connect(btnRecupera, &QPushButton::clicked, this, [this] { btnRecuperaClick(); });
  connect(lbVariaveisModelo, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
    sbInsereVariavel->setToolTip(U("Adiciona a variável < ") + Item->text() + U(" > ao modelo"));
    lbVariaveisModelo->setToolTip(U("Atributos da variável < ") + Item->text() + " >");
  });
}

void TfoDataSet_ModelosLineares::BuildPage2() {
  QWidget* P = Pages[2];
  auto* L = new QHBoxLayout(P);
  L->addWidget(Named<QGroupBox>("gbOpcoes", P), 2);
  auto* Right = new QVBoxLayout;
  auto* Sel = new QGroupBox(U("Seleção de variáveis"), P);
  auto* SL = new QVBoxLayout(Sel);
  cbProcesso = Named<QComboBox>("cbProcesso", Sel);
  for (const char* T : {"Completo", "Backward", "Forward", "Stepwise", "Todas as Regressões"}) cbProcesso->addItem(U(T));
  SL->addWidget(cbProcesso);
  // Makes the parameter panel for entry i of cbProcesso and returns its form layout. The panel
  // number must equal the list index, since cbProcessoChange shows the panel with the current
  // index. Entry 0, "Completo", needs no parameters and has no panel. Fields are created with Sel
  // as parent, but adding them to the layout makes them children of the panel, so that they are
  // shown and hidden with it.
  auto Panel = [&](int i) {
    PS[i] = Named<QWidget>(("PS" + std::to_string(i)).c_str(), Sel);
    SL->addWidget(PS[i]);
    auto* F = new QFormLayout(PS[i]);
    F->setContentsMargins(0, 0, 0, 0);
    return F;
  };
  edBackward = Named<QLineEdit>("edBackward", Sel);
  Panel(1)->addRow(U("Probab. p/ saída:"), edBackward);
  edForward = Named<QLineEdit>("edForward", Sel);
  Panel(2)->addRow(U("Probab. p/ entrada:"), edForward);
  edStepEntrada = Named<QLineEdit>("edStepEntrada", Sel);
  edStepSaida = Named<QLineEdit>("edStepSaida", Sel);
  auto* F3 = Panel(3);
  F3->addRow(U("Entrada:"), edStepEntrada);
  F3->addRow(U("Saída:"), edStepSaida);
  edNumModelos = Named<QLineEdit>("edNumModelos", Sel);
  cbOrdenar = Named<QComboBox>("cbOrdenar", Sel);
  // In the order of the all-regressions criteria (index + 1).
  for (const char* T : {"Coeficiente de Determinação", "Coefic. de Determ. Ajustado", "Estatística F", "Valor p de F",
                        "Cp de Mallows", "Cp Ajustado"})
    cbOrdenar->addItem(U(T));
  auto* F4 = Panel(4);
  F4->addRow(U("Num. de Modelos:"), edNumModelos);
  F4->addRow(U("Ordenar modelos por:"), cbOrdenar);
  Right->addWidget(Sel);
  auto* Hyp = new QGroupBox(U("Hipótese Linear CB=0"), P);
  auto* HL = new QGridLayout(Hyp);
  edMatrizC = Named<QLineEdit>("edMatrizC", Hyp);
  edMatrizC->setReadOnly(true);
  btnAddC = LMWizButton(Hyp, "btnAddC", "Adicionar &C ...");
  btnRemC = LMWizButton(Hyp, "btnRemC", "Remover &C ...");
  HL->addWidget(new QLabel(U("Matriz C:"), Hyp), 0, 0);
  HL->addWidget(edMatrizC, 0, 1);
  HL->addWidget(btnAddC, 1, 0);
  HL->addWidget(btnRemC, 1, 1);
  Right->addWidget(Hyp);
  Right->addStretch();
  L->addLayout(Right, 1);
  // This signal is sent for changes from code as well, but only when the index really changes.
  // That is why the builder and FormShow also call cbProcessoChange directly.
  connect(cbProcesso, &QComboBox::currentIndexChanged, this, [this] { cbProcessoChange(); });
  connect(btnAddC, &QPushButton::clicked, this, [this] { btnAddCClick(); });
  connect(btnRemC, &QPushButton::clicked, this, [this] { btnRemCClick(); });
  cbProcessoChange();
}

void TfoDataSet_ModelosLineares::BuildPage3() { BuildTermsPage(false); }

void TfoDataSet_ModelosLineares::BuildTermsPage(bool Multi) {
  QWidget* P = Pages[Multi ? 6 : 3];
  // The four references stand for the members of one page, so the assignments below fill either
  // the univariate or the multivariate set. The lambdas at the end capture only this and Multi: a
  // captured reference to these locals would be a needless tie to this call.
  TkpStringAlignGrid*& Grid = Multi ? TabTermosMVar : TabTermos;
  QRadioButton*& Auto = Multi ? rbAutomaticoMV : rbAutomatico;
  QRadioButton*& User = Multi ? rbUsuarioMV : rbUsuario;
  QPushButton*& Edit = Multi ? btnEditarTermosMV : btnEditarTermos;
  auto* L = new QVBoxLayout(P);
  Grid = LMWizGrid(P, Multi ? "TabTermosMVar" : "TabTermos");
  L->addWidget(Grid, 1);
  auto* Row = new QHBoxLayout;
  // Both radio buttons have the page as parent, which is what makes them exclude each other. It
  // also means that a single connection to the toggled signal of User is enough, as it is sent on
  // checking and on unchecking.
  Auto = new QRadioButton(U("Automático"), P);
  User = new QRadioButton(U("Usuário"), P);
  Auto->setChecked(true);
  Edit = LMWizButton(P, Multi ? "btnEditarTermosMV" : "btnEditarTermos", "&Editar");
  Edit->setEnabled(false);
  Row->addWidget(Auto);
  Row->addWidget(User);
  Row->addWidget(Edit);
  // Only the univariate page offers the breakdown of treatment variation, since page 4, which it
  // leads to, is on that route alone.
  if (!Multi) {
    cbDiscriminacao = new QCheckBox(U("Discriminação da variação"), P);
    cbDiscriminacao->setObjectName("cbDiscriminacao");
    cbDiscriminacao->setChecked(true);
    Row->addWidget(cbDiscriminacao);
  }
  Row->addStretch();
  L->addLayout(Row);
  L->addWidget(Named<QGroupBox>("gbOpcoes", P));
  connect(Edit, &QPushButton::clicked, this, GuardedSlot([this, Multi] { EditTermRow(Multi); }));
  connect(User, &QRadioButton::toggled, this, [this, Multi] { TestModeChange(Multi); });
}

void TfoDataSet_ModelosLineares::BuildPage4() {
  QWidget* P = Pages[4];
  auto* L = new QVBoxLayout(P);
  const char* Titles[] = {"Comparações Pareadas de Médias", "Contrastes entre Médias", "Regressão Polinomial"};
  const char* Names[] = {"TabCM", "TabC", "TabPO"};
  // The index g names the same kind of test everywhere: 0 pairwise comparisons, 1 contrasts, 2
  // polynomial regression. It is used for the button arrays, FTestCount, TestGrid and the three
  // arguments of RunTests, so a change of order here has to be made in all of them.
  TkpStringAlignGrid** Grids[] = {&TabCM, &TabC, &TabPO};
  for (int g = 0; g < 3; ++g) {
    auto* Box = new QGroupBox(U(Titles[g]), P);
    auto* BL = new QHBoxLayout(Box);
    *Grids[g] = LMWizGrid(Box, Names[g]);
    BL->addWidget(*Grids[g], 1);
    auto* Btns = new QVBoxLayout;
    btnAdicionar[g] = LMWizButton(Box, "btnAdicionar", "A&dicionar");
    btnEditar[g] = LMWizButton(Box, "btnEditar", "&Editar");
    btnRemover[g] = LMWizButton(Box, "btnRemover", "&Remover");
    // Editing and removing stay off until AddTestRow has put a test in the grid; RemoveTestRow and
    // a newly evaluated model turn them off again.
    btnEditar[g]->setEnabled(false);
    btnRemover[g]->setEnabled(false);
    Btns->addWidget(btnAdicionar[g]);
    Btns->addWidget(btnEditar[g]);
    Btns->addWidget(btnRemover[g]);
    BL->addLayout(Btns);
    L->addWidget(Box, 1);
    connect(btnAdicionar[g], &QPushButton::clicked, this, GuardedSlot([this, g] { AddTestRow(g); }));
    connect(btnEditar[g], &QPushButton::clicked, this, GuardedSlot([this, g] { EditTestRow(g); }));
    connect(btnRemover[g], &QPushButton::clicked, this, [this, g] { RemoveTestRow(g); });
  }
  L->addWidget(Named<QGroupBox>("gbOpcoes", P));
}

void TfoDataSet_ModelosLineares::BuildPage5() {
  QWidget* P = Pages[5];
  auto* L = new QVBoxLayout(P);
  L->addWidget(Named<QGroupBox>("gbOpcoes", P));
  auto* F = new QFormLayout;
  edTaxaErro = Named<QLineEdit>("edTaxaErro", P);
  edTaxaErro->setText("0.05");
  F->addRow(U("Taxa de Erro Para Testes e IC:"), edTaxaErro);
  L->addLayout(F);
  auto* Row = new QHBoxLayout;
  TabMat = LMWizGrid(P, "TabMat");
  Row->addWidget(TabMat, 1);
  auto* Btns = new QVBoxLayout;
  btnAddC5 = LMWizButton(P, "btnAddC5", "Adicionar &C");
  btnAddW5 = LMWizButton(P, "btnAddW5", "Adicionar &W");
  btnRemMat = LMWizButton(P, "btnRemMat", "&Remover");
  // Enabled by AddHypothesisMatrix as soon as one matrix name is in the grid, even if the
  // hypothesis still lacks the other.
  btnRemMat->setEnabled(false);
  Btns->addWidget(btnAddC5);
  Btns->addWidget(btnAddW5);
  Btns->addWidget(btnRemMat);
  Row->addLayout(Btns);
  L->addLayout(Row, 1);
  connect(btnAddC5, &QPushButton::clicked, this, [this] { AddHypothesisMatrix(true, ChooseMatrixName()); });
  connect(btnAddW5, &QPushButton::clicked, this, [this] { AddHypothesisMatrix(false, ChooseMatrixName()); });
  connect(btnRemMat, &QPushButton::clicked, this, [this] { RemoveHypothesis(); });
}

void TfoDataSet_ModelosLineares::BuildPage6() { BuildTermsPage(true); }

// ---- showing, options --------------------------------------------------------------------------

void TfoDataSet_ModelosLineares::FormShow() {
  edBackward->setText("0.1");
  edForward->setText("0.5");
  edStepEntrada->setText("0.15");
  edStepSaida->setText("0.15");
  edNumModelos->setText("2");
  cbOrdenar->setCurrentIndex(1);
  cbProcesso->setCurrentIndex(0);
  // When the index is already 0 the line above sends no signal, so the panels are brought into
  // line by a direct call.
  cbProcessoChange();
  LMWizHeaders(*TabTermos, {" Termos", " Teste F", " Expr. Numerador", " Expr. Denominador"});
  // The headings are written for the full set of columns first, and then the grid is cut down to
  // those of the mode in use: two of four here, three of five for the multivariate grid if
  // "Automático" is checked.
  TestModeChange(false);
  LMWizHeaders(*TabTermosMVar, {" Termos", " Testes", " Matriz W", " Expr. Numerador", " Expr. Denominador"});
  TestModeChange(true);
  LMWizHeaders(*TabCM, {" Teste", " Fator", " Grupo", " Pr. Erro I", " Variância"});
  LMWizHeaders(*TabC, {" Teste", " Fator", " Grupo", " Variância", " Matriz Contrastes"});
  LMWizHeaders(*TabPO, {" Fator", " Grupo", " Variância", " Grau Máximo"});
  LMWizHeaders(*TabMat, {"Descrição", "Matriz C", "Matriz W"});
  TfoDataSet_Base_2::FormShow();
  // Cleared after the base class has run, so that each showing starts with no group variables and
  // no filter.
  lbGrupos->clear();
  edFiltro->clear();
  // With variables to show, the first is made current and handled like a click, and the cursor
  // goes to the filter. Otherwise the user must first choose a data set, so the focus goes to that
  // list.
  if (DataSet && lbVariaveis->count() > 0) {
    lbVariaveis->setCurrentRow(0);
    lbVariaveisClick();
    edFiltro->setFocus();
  } else {
    cbConjunto->setFocus();
  }
  // Every box into its bit: the boxes are where the options live between showings.
  for (const TOptionBox& B : FBoxes) FManager->Options.set(static_cast<std::size_t>(B.Bit), B.Box->isChecked());
  UpdateRegressionPlotsBox();
}

void TfoDataSet_ModelosLineares::UpdateRegressionPlotsBox() {
  QCheckBox* Plots = OptionBox(2, 40);
  // Nothing to do if page 2 has no plots box.
  if (!Plots) return;
  // Bits 16 and 17 print and store the full influence diagnostics, and either one is enough to
  // enable the plots. Only the enabled state changes here; the check mark is left alone, so the
  // user's choice is still there when the box becomes available again.
  const bool Influence = OptionBox(2, 16)->isChecked() || OptionBox(2, 17)->isChecked();
  Plots->setEnabled(Influence);
  Plots->setToolTip(Influence ? U("Abre a janela de gráficos de regressão após o diagnóstico de influência")
                              : U("Os gráficos de regressão usam o diagnóstico de influência completo: "
                                  "escolha \"Influência (Completa)\" para habilitá-los"));
}

void TfoDataSet_ModelosLineares::OptionClick(QCheckBox* Box, int Bit) {
  const bool On = Box->isChecked();
  FManager->Options.set(static_cast<std::size_t>(Bit), On);
  // The summary and the full influence print exclude each other.
  if (On && (Bit == 14 || Bit == 16)) {
    // Checking 14 clears 16 and the other way round; unchecking one does not check the other, so
    // both may be off. The manager's bit is reset explicitly because setChecked sends no clicked
    // signal and OptionClick is not called for the other box. The store bits 15 and 17 are not
    // touched.
    const int Other = Bit == 14 ? 16 : 14;
    if (QCheckBox* O = OptionBox(2, Other)) O->setChecked(false);
    FManager->Options.reset(static_cast<std::size_t>(Other));
  }
}

QCheckBox* TfoDataSet_ModelosLineares::OptionBox(int Page, int Bit) const {
  // Page and bit are compared together because bit 40 has a box on two pages. Returns null if
  // there is no such box.
  for (const TOptionBox& B : FBoxes)
    if (B.Page == Page && B.Bit == Bit) return B.Box;
  return nullptr;
}

// ---- moving through the pages --------------------------------------------------------------------

int TfoDataSet_ModelosLineares::RoutePage(int AStep) const {
  // Steps outside the table count as past the end, which lets btnAvancarClick ask about FStep + 1
  // without a check of its own. All four routes begin with pages 0 and 1 and have a third page, so
  // the value of FRoute does not matter until page 1 has chosen it.
  if (AStep < 0 || AStep > 6) return -1;
  return LMWizRoutes[FRoute][AStep];
}

int TfoDataSet_ModelosLineares::CurrentPage() const { return Book->currentIndex(); }

void TfoDataSet_ModelosLineares::ShowPage(int Page) {
  Book->setCurrentIndex(Page);
  if (Page == 1) edModelo->setFocus();
}

void TfoDataSet_ModelosLineares::btnAvancarClick() {
  // A page action may open windows and so let further events through while it runs. The flag stops
  // a second call from starting another action on the same manager.
  if (FBusy) return;
  FBusy = true;
  // Only the wizard's own controls: the plots window, a child window, must stay usable.
  const bool BackWas = btnVoltar->isEnabled();
  Book->setEnabled(false);
  for (QPushButton* B : {btnVoltar, btnAvancar, btnQuadro, btnAjuda}) B->setEnabled(false);
  // A page action can fail in two ways: by throwing, or by leaving a value other than 0 in Failed.
  // The counter is cleared here so that an earlier failure does not block this step.
  FManager->Failed = 0;
  bool Ok = true;
  try {
    PageAction(CurrentPage());
  } catch (...) {
    // The exception is shown and goes no further, so the lines that enable the controls again are
    // reached after a failure as well.
    Ok = false;
    ShowCurrentException();
  }
  Book->setEnabled(true);
  for (QPushButton* B : {btnAvancar, btnQuadro, btnAjuda}) B->setEnabled(true);
  btnVoltar->setEnabled(BackWas);
  FBusy = false;
  // After a failure the page and, unless the action itself changed it, the step stay as they are,
  // and the user can correct the input and try again.
  if (!Ok || FManager->Failed != 0) return;
  // Page actions steer by setting FStep to one less than the step wanted, because it is always
  // raised here. NextGroup sets 1 to reach step 2, the terms page, for the next group, and 0 to
  // reach step 1, the model page, after the last one.
  ++FStep;
  // The caption looks one step beyond the new one. On route 1, leaving page 1 gives FStep 2, and
  // step 3 is page 4, so it stays "Avançar"; leaving page 3 for page 4 gives FStep 3, step 4 is
  // -1, and it becomes "Finalizar".
  btnAvancar->setText(RoutePage(FStep + 1) < 0 ? U("Finalizar") : U("&Avançar >"));
  // Past the end the step is taken back and the last page stays on screen. Route 2 does this after
  // page 5: FStep goes from 2 to 3, finds -1 and returns to 2, so the analysis can be run again
  // with other options.
  if (RoutePage(FStep) < 0) --FStep;
  else ShowPage(RoutePage(FStep));
  btnVoltar->setEnabled(true);
}

void TfoDataSet_ModelosLineares::btnVoltarClick() {
  if (FStep <= 0) return;
  --FStep;
  if (FRoute == 2 && FStep == 2) FStep = 1;
  const int Page = RoutePage(FStep);
  ShowPage(Page);
  btnAvancar->setEnabled(true);
  btnAvancar->setText(U("&Avançar >"));
  btnQuadro->hide();
  // Must come before the switch: Reset and FreeFrames let go of data in the manager, and the
  // browser window reads the terms kept there.
  CloseTable();
  // Page 0 is the first page, so there is nothing to go back to.
  btnVoltar->setEnabled(Page != 0);
  switch (Page) {
    case 0:
      setWindowTitle(U("Conjunto de dados, filtro e variáveis de grupo"));
      // Going back undoes the manager's work to the matching depth: a full Reset on the data set
      // page, but only the frames on the model page, where the chosen data set is still needed.
      FManager->Reset();
      break;
    case 1:
      setWindowTitle(U(LMWizModelCaption));
      FManager->FreeFrames();
      break;
    case 2: setWindowTitle(U("Opções para Análise de Regressão")); break;
    case 3: setWindowTitle(U("Opções para Análise da Variação")); break;
    case 4: {
      // The group's cell means by the group's name, not by their copy's ("Mescola2").
      const int g = FManager->FrameIndex;
      const QString Group = FManager->CellMeansOf(g) ? Q(FManager->FrameCaption(g)) : QString();
      setWindowTitle(U("Teste F para os termos - ") + Group);
      break;
    }
    default: break;
  }
}

// Carries out what leaving the given page means. Bad input is reported by an exception or by
// M.Failed, and btnAvancarClick advances only if neither occurs. Actions that do not lead simply
// to the next page set FStep themselves.
void TfoDataSet_ModelosLineares::PageAction(int Page) {
  TqxLMManager& M = *FManager;
  switch (Page) {
    case 0: {
      // Checked before anything is passed on, so the manager is never given a null data set here.
      if (!DataSet) throw Exception(LMNoDataSetMessage);
      M.SetDataSet(DataSet);
      M.GroupVars = StringsToLine(EntryTexts(*lbGrupos));
      M.Filter = S(edFiltro->text());
      // The model page offers the variables of the data set just accepted, so its list is emptied
      // first; otherwise those of a former choice would remain.
      lbVariaveisModelo->clear();
      for (int i = 0; i < lbVariaveis->count(); ++i) lbVariaveisModelo->addItem(lbVariaveis->item(i)->text());
      setWindowTitle(U(LMWizModelCaption));
      break;
    }
    case 1: {
      if (TrimBlanks(S(edModelo->text())).empty()) throw Exception(LMNoFormulaMessage);
      M.ModelText = S(edModelo->text());
      M.WeightVar = S(edPeso->text());
      // EvaluateModel and the choice of route below depend on these two, so they are read straight
      // from the boxes before the call.
      M.Options.set(1, OptionBox(1, 1)->isChecked());
      M.Options.set(2, OptionBox(1, 2)->isChecked());
      M.EvaluateModel();
      // Returning here leaves the test grids and the route of the previous model unchanged.
      if (M.Failed != 0) return;
      // Groups are numbered from 0. NextGroup moves on from this value, so each evaluated model
      // starts with the first group.
      M.FrameIndex = 0;
      // Tests refer to factors and expressions of the former model and make no sense for a new
      // one. This is the only place that empties the three grids between models, so within one
      // model the same tests are offered again for each group.
      for (int g = 0; g < 3; ++g) {
        LMWizClearGrid(*TestGrid(g));
        FTestCount[g] = 0;
        btnEditar[g]->setEnabled(false);
        btnRemover[g]->setEnabled(false);
      }
      // Univariate as the manager's kinds decide it: one response, or "Univariado".
      const bool Univariate = M.Responses.size() == 1 || M.Option(2);
      // The route joins two choices. With responses Y1 and Y2 and "Univariado" unchecked,
      // Univariate is false: a regression design takes route 2 and any other takes route 3.
      // Checking "Univariado" turns these into 0 and 1.
      if (M.DesignClass == LMDesignRegression) FRoute = Univariate ? 0 : 2;
      else FRoute = Univariate ? 1 : 3;
      if (FRoute == 0) setWindowTitle(U("Análise de Regressão: Definição de variáveis e opções"));
      if (FRoute == 1) setWindowTitle(U("Análise da Variação: Teste F e opções de saída"));
      // Needs FRoute, which decides the grid to fill. The grid is filled once per model and not
      // for each group, so what the user chose for the first group also serves the later ones,
      // matched by term name in CopyTermGrid.
      FillTermGrids();
      break;
    }
    case 2: {
      btnAvancar->setEnabled(false);
      // With no current entry the index is -1, which is taken as 0, the complete model.
      const int Process = std::max(cbProcesso->currentIndex(), 0);
      double V1 = 0, V2 = 0;
      auto Num = [](const QLineEdit* E) { return StrToValue(TrimBlanks(S(E->text()))); };
      // V1 and V2 change their meaning with the process. Backward uses V1 as the probability to
      // leave and Forward uses V2 as the probability to enter; Stepwise needs both. For all
      // regressions V1 is the position in the sorting list, counted from 0, and V2 the number of
      // models. With the values set by FormShow, Backward passes 0.1 and 0, Forward 0 and 0.5.
      switch (Process) {
        case 1: V1 = Num(edBackward); break;
        case 2: V2 = Num(edForward); break;
        case 3: V1 = Num(edStepSaida); V2 = Num(edStepEntrada); break;
        case 4: V1 = cbOrdenar->currentIndex(); V2 = Num(edNumModelos); break;
        default: break;
      }
      const std::string C = TrimBlanks(S(edMatrizC->text()));
      // No name means no linear hypothesis, passed as null. A name that cannot be found makes
      // MatrixByName throw, and the regression is not started.
      const TqxMatrix* Hyp = C.empty() ? nullptr : MatrixByName(C);
      btnAvancar->setEnabled(true);
      M.RunRegression(Process, Hyp, V1, V2);
      if (M.Failed != 0) return;
      // Every group has run: back to the model page, as after the last group of an analysis of
      // variance, so that a second click cannot write the same results again.
      setWindowTitle(U(LMWizModelCaption));
      // btnAvancarClick raises this to 1, the model page.
      FStep = 0;
      break;
    }
    case 3: {
      // The grid's choices must be in the term list before TestTerms uses them.
      CopyTermGrid(false);
      M.CreateAnova();
      M.GetModel();
      M.TestTerms(rbUsuario->isChecked());
      // With the breakdown wanted, page 4 follows for the same group, so FrameIndex is not moved
      // yet; the page 4 action does that through NextGroup. Otherwise this group is finished and
      // the next one begins at once.
      if (cbDiscriminacao->isChecked()) {
        const QString Group = M.CellMeansOf(M.FrameIndex) ? Q(M.FrameCaption(M.FrameIndex)) : QString();
        setWindowTitle(U("Discriminação da Variação de Tratamentos - ") + Group);
        btnQuadro->show();
        btnVoltar->setEnabled(false);
        // Raised to 3 by btnAvancarClick, which on this route is page 4.
        FStep = 2;
      } else {
        NextGroup();
      }
      break;
    }
    case 4: {
      if (cbDiscriminacao->isChecked()) M.RunTests(ReadTestGrid(0), ReadTestGrid(1), ReadTestGrid(2));
      NextGroup();
      break;
    }
    case 5: {
      // The hypothesis is taken from row 1 of TabMat: column 0 is its description, 1 the matrix C
      // and 2 the matrix W. An empty name is passed on as a null matrix.
      auto Cell = [this](int c) { return TrimBlanks(TabMat->GetCell(c, 1)); };
      const std::string CName = Cell(1), WName = Cell(2);
      const TqxMatrix* C = CName.empty() ? nullptr : MatrixByName(CName);
      const TqxMatrix* W = WName.empty() ? nullptr : MatrixByName(WName);
      double Alpha = 0;
      // The rate must lie strictly between 0 and 1: 0.05 passes, 0, 1 and 5 do not. The condition
      // is written as a negated range so that a NaN, for which every comparison is false, is
      // refused too.
      if (!TryParseFloat(TrimBlanks(S(edTaxaErro->text())), Alpha) || !(Alpha > 0 && Alpha < 1)) {
        GetNotifier().error(LMErrorRateMessage);
        // The message has been shown already, so the failure is passed on by the flag instead of
        // an exception, and the wizard stays on this page.
        M.Failed = 1;
        return;
      }
      M.RunMultivariateRegression(C, W, Alpha, Cell(0));
      break;
    }
    case 6: {
      CopyTermGrid(true);
      M.CreateAnova();
      break;
    }
    default: break;
  }
}

void TfoDataSet_ModelosLineares::NextGroup() {
  TqxLMManager& M = *FManager;
  // With three groups and FrameIndex 0, the index becomes 1 and the title ends in "(2 de 3)". From
  // index 2 it becomes 3, which equals the frame count, and the wizard goes back to the model
  // page.
  ++M.FrameIndex;
  if (M.FrameIndex >= M.FrameCount()) {
    setWindowTitle(U(LMWizModelCaption));
    FStep = 0;
  } else {
    // Raised to 2 by the caller, which shows the terms page for the new group.
    FStep = 1;
    // The group by the data set chosen ("escola - grupo B"): the frame's own name ("escola2") may be
    // another data set's of the tree.
    setWindowTitle(Q(M.FrameCaption(M.FrameIndex) + " (" + std::to_string(M.FrameIndex + 1) + " de " +
                     std::to_string(M.FrameCount()) + ")"));
    btnAvancar->setEnabled(true);
    btnAvancar->setText(U("&Avançar >"));
  }
  btnQuadro->hide();
  // The browser shows terms of the model that the next line frees, so it is closed first.
  CloseTable();
  M.FreeModel();
}

// ---- term grids --------------------------------------------------------------------------------

void TfoDataSet_ModelosLineares::FillTermGrids() {
  const TqxTermList* T = FManager->CurrentTerms();
  if (FRoute == 1) {
    // Sets the number of columns for the current mode before the grid is cleared and filled.
    TestModeChange(false);
    LMWizClearGrid(*TabTermos);
    // The last two entries of the term list are left out, as in MainEffects. A list of 5 terms
    // gives N = 3 and 4 grid rows: the headings and terms 0 to 2 in rows 1 to 3. Without a term
    // list N is 0, and the lower limit of 2 rows keeps one empty row under the headings.
    const int N = T ? T->Count() - 2 : 0;
    TabTermos->SetRowCount(std::max(2, N + 1));
    for (int i = 0; i < N; ++i) {
      TabTermos->SetCell(0, i + 1, T->Name(i));
      TabTermos->SetCell(1, i + 1, BooleanToStr(T->GetTerm(i).Test));
    }
    btnEditarTermos->setEnabled(N > 0);
  } else if (FRoute == 3) {
    TestModeChange(true);
    LMWizClearGrid(*TabTermosMVar);
    const int N = T ? T->Count() - 2 : 0;
    TabTermosMVar->SetRowCount(std::max(2, N + 1));
    for (int i = 0; i < N; ++i) {
      TabTermosMVar->SetCell(0, i + 1, T->Name(i));
      // Every term of the multivariate grid starts as tested, while the univariate grid takes the
      // starting value from the term itself.
      TabTermosMVar->SetCell(1, i + 1, "Sim");
    }
    btnEditarTermosMV->setEnabled(N > 0);
  }
}

void TfoDataSet_ModelosLineares::TestModeChange(bool Multivariate) {
  TkpStringAlignGrid& G = Multivariate ? *TabTermosMVar : *TabTermos;
  const bool User = Multivariate ? rbUsuarioMV->isChecked() : rbUsuario->isChecked();
  // User mode adds the two expression columns, numerator and denominator. The multivariate grid
  // has one column more in either mode, for the matrix W.
  G.SetColCount(Multivariate ? (User ? 5 : 3) : (User ? 4 : 2));
}

void TfoDataSet_ModelosLineares::CopyTermGrid(bool Multivariate) {
  TqxTermList* T = FManager->CurrentTerms();
  // Without a term list there is nothing to write to.
  if (!T) return;
  const TkpStringAlignGrid& G = Multivariate ? *TabTermosMVar : *TabTermos;
  const bool User = Multivariate ? rbUsuarioMV->isChecked() : rbUsuario->isChecked();
  // The numerator column; the denominator is the one after it. The multivariate grid has them one
  // place further right because its column 2 holds the matrix W.
  const int NumCol = Multivariate ? 3 : 2;
  std::vector<std::string> Covariates;
  const TqxDataSet& Frame = FManager->MFrame(FManager->FrameIndex);
  for (int c : FManager->CovariateCols)
    if (c >= 1 && c <= Frame.GetNCols()) Covariates.push_back(LMWizUpper(Frame.GetColName(c)));
  // Rows are matched to terms by name; a covariate's row carries no test of its own.
  for (int i = 1; i < G.RowCount(); ++i) {
    const std::string Name = TrimBlanks(G.GetCell(0, i));
    if (Name.empty()) continue;
    // Both sides are in capitals, so the case used in the data set or the grid does not matter.
    if (std::find(Covariates.begin(), Covariates.end(), LMWizUpper(Name)) != Covariates.end()) continue;
    const int k = T->IndexOf(Name);
    // Skips names that the current term list lacks, and the residual with everything after it,
    // which cannot be tested as a model term.
    if (k < 0 || k >= T->ResidualIndex()) continue;
    TqxTerm& Term = T->GetTerm(k);
    Term.Test = TextToBoolean(TrimBlanks(G.GetCell(1, i)));
    if (!Term.Test) continue;
    // The usual test is the term against the residual. In user mode a filled cell replaces its
    // half of the quotient and an empty one keeps the default, so giving only a denominator is
    // enough. Expressions typed earlier have no effect in automatic mode.
    Term.NumExpr = Name;
    Term.DenExpr = "Residuo";
    if (User) {
      const std::string N = TrimBlanks(G.GetCell(NumCol, i)), D = TrimBlanks(G.GetCell(NumCol + 1, i));
      if (!N.empty()) Term.NumExpr = N;
      if (!D.empty()) Term.DenExpr = D;
    }
  }
}

void TfoDataSet_ModelosLineares::EditTermRow(bool Multivariate) {
  TkpStringAlignGrid& G = Multivariate ? *TabTermosMVar : *TabTermos;
  const int Row = G.CurrentRow();
  // Row 0 is the heading, and an empty first cell marks the placeholder row of a grid without
  // terms.
  if (Row < 1 || TrimBlanks(G.GetCell(0, Row)).empty()) return;
  std::unique_ptr<TfoGeral_DadosTabTermos> D = Multivariate ? std::make_unique<TfoGeral_DadosTabTermosMVar>(this)
                                                            : std::make_unique<TfoGeral_DadosTabTermos>(this);
  // The form offers every term but the total: the residual is a usual denominator.
  D->TermNames = TermNames();
  // The term box gets this one entry only, so the dialog edits the chosen row and cannot be turned
  // to another term.
  D->cbTermos->addItem(Q(G.GetCell(0, Row)));
  D->cbTermos->setCurrentIndex(0);
  (TextToBoolean(TrimBlanks(G.GetCell(1, Row))) ? D->rbExecutar : D->rbNaoExecutar)->setChecked(true);
  const int NumCol = Multivariate ? 3 : 2;
  D->Numerador->setText(Q(G.GetCell(NumCol, Row)));
  D->Denominador->setText(Q(G.GetCell(NumCol + 1, Row)));
  // Null for the univariate dialog, which has no field for the matrix W.
  auto* MV = dynamic_cast<TfoGeral_DadosTabTermosMVar*>(D.get());
  if (MV) MV->MatrizW->setText(Q(G.GetCell(2, Row)));
  // Up to here only the dialog has been changed, so cancelling leaves the grid and its mode
  // untouched.
  if (RunDialog(*D) != QDialog::Accepted) return;
  // The expressions need the user's columns.
  if (Multivariate) rbUsuarioMV->setChecked(true);
  else rbUsuario->setChecked(true);
  // The mode is switched above before any cell is written: checking the user button runs
  // TestModeChange at once, and that gives the grid the columns NumCol and NumCol + 1. The words
  // "Sim" and "Não" are read back by TextToBoolean in CopyTermGrid.
  G.SetCell(1, Row, D->rbExecutar->isChecked() ? "Sim" : "Não");
  G.SetCell(NumCol, Row, S(D->Numerador->text()));
  G.SetCell(NumCol + 1, Row, S(D->Denominador->text()));
  if (MV) G.SetCell(2, Row, S(MV->MatrizW->text()));
}

std::vector<std::string> TfoDataSet_ModelosLineares::TermNames() const {
  std::vector<std::string> N;
  if (const TqxTermList* T = FManager->CurrentTerms())
    for (int i = 0; i < T->Count(); ++i) N.push_back(T->Name(i));
  return N;
}

std::vector<std::string> TfoDataSet_ModelosLineares::MainEffects() const {
  // Terms are named in capitals; the user's own column names are shown and sent to the tests.
  std::vector<std::string> N;
  const TqxTermList* T = FManager->CurrentTerms();
  // Also empty before a model has been evaluated, when there is no frame to take column names
  // from.
  if (!T || FManager->FrameCount() == 0) return N;
  const TqxDataSet& Frame = FManager->MFrame(FManager->FrameIndex);
  // Stops before the last two entries of the term list; of the others, only terms of order 1 are
  // kept, so interactions are not offered as factors.
  for (int i = 0; i + 2 < T->Count(); ++i) {
    if (T->TermOrder(i) != 1) continue;
    // If a column matches without regard to case, its own spelling is used: the term "DOSE" with a
    // column "Dose" gives "Dose". A term without a matching column keeps the term's name.
    std::string Name = T->Name(i);
    for (int c = 1; c <= Frame.GetNCols(); ++c)
      if (LMWizUpper(Frame.GetColName(c)) == LMWizUpper(Name)) Name = Frame.GetColName(c);
    N.push_back(Name);
  }
  return N;
}

// ---- test grids of page 4 --------------------------------------------------------------------------

TkpStringAlignGrid* TfoDataSet_ModelosLineares::TestGrid(int Grid) const {
  TkpStringAlignGrid* G[] = {TabCM, TabC, TabPO};
  return G[Grid];
}

TqxTestGrid TfoDataSet_ModelosLineares::ReadTestGrid(int Grid) const {
  TqxTestGrid Rows;
  const TkpStringAlignGrid& G = *TestGrid(Grid);
  // FTestCount and not the row count tells how many tests there are, because an empty grid still
  // has a blank row 1 that must not be sent as a test.
  for (int i = 1; i <= FTestCount[Grid] && i < G.RowCount(); ++i) {
    std::vector<std::string> R;
    for (int c = 0; c < G.ColCount(); ++c) R.push_back(G.GetCell(c, i));
    Rows.push_back(std::move(R));
  }
  return Rows;
}

namespace {

// Row Row of a test grid from the accepted test dialog D: its columns in the grid's order.
void LMWizWriteTestRow(TkpStringAlignGrid& G, int Row, TfoGeral_DadosTesteMedias& D) {
  // The order of the cells must match the headings set in FormShow and the columns read in
  // EditTestRow. Comparisons have the error rate in column 3 and the variance in 4; contrasts have
  // the variance in 3 and the matrix in 4. Polynomial regression has no test name, so all its
  // cells start one column earlier.
  const std::string Factor = S(D.Fator->currentText()), Groups = D.GetGroupText(), Error = S(D.Variancia->text());
  std::vector<std::string> Cells;
  if (auto* C = dynamic_cast<TfoGeral_DadosDeComparacoesMedias*>(&D))
    Cells = {S(C->Teste->currentText()), Factor, Groups, S(C->Taxa->currentText()), Error};
  else if (auto* C = dynamic_cast<TfoGeral_DadosDeContraste*>(&D))
    Cells = {S(C->Teste->currentText()), Factor, Groups, Error, S(C->MatContr->text())};
  else if (auto* P = dynamic_cast<TfoGeral_DadosDeRegressaoPolinomial*>(&D))
    Cells = {Factor, Groups, Error, TrimBlanks(S(P->Grau->text()))};
  for (std::size_t c = 0; c < Cells.size(); ++c) G.SetCell(static_cast<int>(c), Row, Cells[c]);
}

}  // namespace

void TfoDataSet_ModelosLineares::AddTestRow(int Grid) {
  // Rows are counted from 1 below the headings, so the new test goes right after the last one.
  const int Row = FTestCount[Grid] + 1;
  std::unique_ptr<TfoGeral_DadosTesteMedias> D;
  if (Grid == 0) {
    auto C = std::make_unique<TfoGeral_DadosDeComparacoesMedias>(this);
    C->Teste->setCurrentIndex(0);
    C->Taxa->setCurrentIndex(1);
    D = std::move(C);
  } else if (Grid == 1) {
    auto C = std::make_unique<TfoGeral_DadosDeContraste>(this);
    C->Teste->setCurrentIndex(1);
    D = std::move(C);
  } else {
    D = std::make_unique<TfoGeral_DadosDeRegressaoPolinomial>(this);
  }
  // Factors and terms are those of the current group and must be set before a factor can be
  // selected below.
  D->SetFactors(MainEffects());
  D->TermNames = TermNames();
  D->Fator->setCurrentIndex(0);
  // Cancelling returns before the count or the grid is changed.
  if (RunDialog(*D) != QDialog::Accepted) return;
  TkpStringAlignGrid& G = *TestGrid(Grid);
  ++FTestCount[Grid];
  // The first test uses the blank row that the grid already has. The second needs FTestCount + 1 =
  // 3 rows: the headings and two tests.
  if (FTestCount[Grid] > 1) G.SetRowCount(FTestCount[Grid] + 1);
  btnEditar[Grid]->setEnabled(true);
  btnRemover[Grid]->setEnabled(true);
  LMWizWriteTestRow(G, Row, *D);
  G.SetCurrentRow(Row);
}

void TfoDataSet_ModelosLineares::EditTestRow(int Grid) {
  TkpStringAlignGrid& G = *TestGrid(Grid);
  const int Row = G.CurrentRow();
  // Ignores the headings and the blank row of a grid without tests.
  if (Row < 1 || Row > FTestCount[Grid]) return;
  std::unique_ptr<TfoGeral_DadosTesteMedias> D;
  // A text that is no longer in the list leaves the dialog's own selection as it is, instead of
  // clearing it.
  auto Select = [](QComboBox& Box, const std::string& Text) {
    const int i = Box.findText(Q(Text));
    if (i >= 0) Box.setCurrentIndex(i);
  };
  if (Grid == 0) D = std::make_unique<TfoGeral_DadosDeComparacoesMedias>(this);
  else if (Grid == 1) D = std::make_unique<TfoGeral_DadosDeContraste>(this);
  else D = std::make_unique<TfoGeral_DadosDeRegressaoPolinomial>(this);
  D->SetFactors(MainEffects());
  D->TermNames = TermNames();
  // The polynomial grid has no column for a test name, so its factor is in column 0; the groups
  // follow the factor in all three grids.
  const int FactorCol = Grid == 2 ? 0 : 1;
  Select(*D->Fator, G.GetCell(FactorCol, Row));
  D->SelectGroups(G.GetCell(FactorCol + 1, Row));
  if (auto* C = dynamic_cast<TfoGeral_DadosDeComparacoesMedias*>(D.get())) {
    Select(*C->Teste, G.GetCell(0, Row));
    Select(*C->Taxa, G.GetCell(3, Row));
    C->Variancia->setText(Q(G.GetCell(4, Row)));
  } else if (auto* C = dynamic_cast<TfoGeral_DadosDeContraste*>(D.get())) {
    Select(*C->Teste, G.GetCell(0, Row));
    C->Variancia->setText(Q(G.GetCell(3, Row)));
    C->MatContr->setText(Q(G.GetCell(4, Row)));
  } else if (auto* P = dynamic_cast<TfoGeral_DadosDeRegressaoPolinomial*>(D.get())) {
    P->Variancia->setText(Q(G.GetCell(2, Row)));
    P->Grau->setText(Q(G.GetCell(3, Row)));
  }
  if (RunDialog(*D) != QDialog::Accepted) return;
  LMWizWriteTestRow(G, Row, *D);
}

void TfoDataSet_ModelosLineares::RemoveTestRow(int Grid) {
  TkpStringAlignGrid& G = *TestGrid(Grid);
  if (FTestCount[Grid] <= 0) return;
  --FTestCount[Grid];
  // The last remaining row is cleared and not deleted, because AddTestRow expects to find a blank
  // row 1 for the first test.
  if (FTestCount[Grid] == 0) {
    LMWizClearGrid(G);
    btnEditar[Grid]->setEnabled(false);
    btnRemover[Grid]->setEnabled(false);
    return;
  }
  // Kept between 1 and the last row, so the headings can never be deleted, even if they are the
  // current row.
  const int Row = std::clamp(G.CurrentRow(), 1, G.RowCount() - 1);
  G.DeleteRows(Row, 1);
}

// ---- hypotheses of page 5 ----------------------------------------------------------------------------

void TfoDataSet_ModelosLineares::AddHypothesisMatrix(bool IsC, const std::string& Name) {
  if (Name.empty()) return;
  // FHypCount counts complete hypotheses, those with both C and W, so the row after them is the
  // one being filled. A first C goes to row 1 and the count stays 0; a W then goes to the same
  // row, completes it and raises the count to 1, and the next matrix opens row 2. A second C
  // before any W replaces the first.
  const int Row = FHypCount + 1;
  if (TabMat->RowCount() <= Row) TabMat->SetRowCount(Row + 1);
  TabMat->SetCell(IsC ? 1 : 2, Row, Name);
  btnRemMat->setEnabled(true);
  if (!TrimBlanks(TabMat->GetCell(IsC ? 2 : 1, Row)).empty()) ++FHypCount;
}

void TfoDataSet_ModelosLineares::RemoveHypothesis() {
  // Without a complete hypothesis at most one half-filled row exists, so the whole grid is
  // cleared.
  if (FHypCount == 0) {
    LMWizClearGrid(*TabMat);
    btnRemMat->setEnabled(false);
    return;
  }
  const int Last = TabMat->RowCount() - 1;
  const bool Complete = !TrimBlanks(TabMat->GetCell(1, Last)).empty() && !TrimBlanks(TabMat->GetCell(2, Last)).empty();
  TabMat->SetCell(1, Last, "");
  TabMat->SetCell(2, Last, "");
  if (!Complete) return;   // a pending row only loses its names
  // The only hypothesis leaves its emptied row in the grid, where the next matrix is written; with
  // more than one, the last row goes.
  if (FHypCount > 1) TabMat->DeleteRows(Last, 1);
  --FHypCount;
}

// ---- page 1 and 2 controls -------------------------------------------------------------------------

void TfoDataSet_ModelosLineares::OperatorClick(const QString& Op) { edModelo->setText(edModelo->text() + Op); }

void TfoDataSet_ModelosLineares::sbInsereVariavelClick() {
  QString T = edModelo->text();
  for (int i = 0; i < lbVariaveisModelo->count(); ++i)
    if (lbVariaveisModelo->item(i)->isSelected()) T += lbVariaveisModelo->item(i)->text();
  edModelo->setText(T);
}

void TfoDataSet_ModelosLineares::btnExpressaoClick() {
  // The editor writes to a temporary field, so the formula is touched only if an expression comes
  // back, and then it is added at the end after a blank.
  QLineEdit Tmp;
  EditExpressionInto(Tmp);
  if (!Tmp.text().isEmpty()) edModelo->setText(edModelo->text() + " " + Tmp.text());
}

std::vector<std::string> TfoDataSet_ModelosLineares::ModelList() const {
  std::vector<std::string> L;
  for (int i = 0; i < cbListaModelos->count(); ++i) L.push_back(S(cbListaModelos->itemText(i)));
  return L;
}

void TfoDataSet_ModelosLineares::btnInsereModeloClick() {
  const QString F = edModelo->text();
  // Blank formulas and those already listed are not inserted. findText compares exactly and with
  // case by default, so two spellings of one model count as two.
  if (F.trimmed().isEmpty() || cbListaModelos->findText(F) >= 0) return;
  cbListaModelos->insertItem(0, F);
  cbListaModelos->setCurrentIndex(0);
  btnRetiraModelo->setEnabled(true);
}

void TfoDataSet_ModelosLineares::btnRetiraModeloClick() {
  const int i = cbListaModelos->currentIndex();
  if (i < 0) {
    btnRetiraModelo->setEnabled(false);
    return;
  }
  cbListaModelos->removeItem(i);
  // The entry before the removed one becomes current: removing 2 selects 1, removing 0 selects the
  // new 0, and an emptied list has -1, which also turns the button off.
  cbListaModelos->setCurrentIndex(cbListaModelos->count() == 0 ? -1 : std::max(i - 1, 0));
  btnRetiraModelo->setEnabled(cbListaModelos->currentIndex() >= 0);
}

void TfoDataSet_ModelosLineares::cbListaModelosChange() {
  if (cbListaModelos->currentIndex() < 0) return;
  edModelo->setText(cbListaModelos->currentText());
  btnRetiraModelo->setEnabled(true);
}

std::string TfoDataSet_ModelosLineares::StartFolder() const {
  TqxApplication* App = ApplicationModule();
  // The folder used last is preferred; without an application module or such a folder the user's
  // documents folder is the start.
  if (App && !App->LastDir.empty()) return App->LastDir;
  return S(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void TfoDataSet_ModelosLineares::btnSalvaClick() {
  std::string Name;
  // If the AskModelFile hook is set, it supplies the name in place of the file dialog: true asks
  // for a file to save, false for one to open. An empty name means that nothing was chosen.
  if (AskModelFile) {
    Name = AskModelFile(true);
  } else {
    QFileDialog D(this, U("Salva"), Q(StartFolder()), U("Arquivo de funções (*.mdl *.MDL);;Todos (*)"));
    D.setAcceptMode(QFileDialog::AcceptSave);
    D.setDefaultSuffix("mdl");
    if (D.exec() == QDialog::Accepted && !D.selectedFiles().isEmpty()) Name = S(D.selectedFiles().front());
  }
  if (Name.empty()) return;
  if (!WriteModelListFile(Name, ModelList())) {
    GetNotifier().error(LMListWriteMessage);
    return;
  }
  // The folder is remembered only after the file has been written.
  if (TqxApplication* App = ApplicationModule()) App->LastDir = std::filesystem::path(Name).parent_path().string();
}

void TfoDataSet_ModelosLineares::btnRecuperaClick() {
  std::string Name;
  if (AskModelFile) {
    Name = AskModelFile(false);
  } else {
    Name = S(QFileDialog::getOpenFileName(this, U("Recuperação de Listas de Modelos Lineares"), Q(StartFolder()),
                                          U("Arquivo de funções (*.mdl *.MDL);;Todos (*)")));
  }
  if (Name.empty()) return;
  std::vector<std::string> Lines;
  if (!ReadModelListFile(Name, Lines)) {
    GetNotifier().error(LMListReadMessage);
    return;
  }
  if (TqxApplication* App = ApplicationModule()) App->LastDir = std::filesystem::path(Name).parent_path().string();
  // The models read are added to those already listed, without blank lines or duplicates, so
  // loading the same file twice changes nothing in the list.
  for (const std::string& L : Lines) {
    if (TrimBlanks(L).empty() || cbListaModelos->findText(Q(L)) >= 0) continue;
    cbListaModelos->addItem(Q(L));
  }
  // The first entry of the joined list becomes the formula; it is one that was there before the
  // load if the list was not empty.
  if (cbListaModelos->count() > 0) {
    cbListaModelos->setCurrentIndex(0);
    edModelo->setText(cbListaModelos->itemText(0));
    btnRetiraModelo->setEnabled(true);
  }
}

void TfoDataSet_ModelosLineares::cbProcessoChange() {
  for (int i = 1; i <= 4; ++i)
    if (PS[i]) PS[i]->setVisible(i == cbProcesso->currentIndex());
}

std::string TfoDataSet_ModelosLineares::ChooseMatrixName() {
  // Both the hook and the matrix dialog report a cancelled choice as an empty name, and the
  // callers then change nothing.
  if (AskMatrix) return AskMatrix();
  const TqxMatrix* M = ChooseMatrix();
  return M ? M->GetName() : std::string();
}

void TfoDataSet_ModelosLineares::btnAddCClick() {
  const std::string N = ChooseMatrixName();
  if (!N.empty()) edMatrizC->setText(Q(N));
}

void TfoDataSet_ModelosLineares::btnRemCClick() { edMatrizC->clear(); }

const TqxMatrix* TfoDataSet_ModelosLineares::MatrixByName(const std::string& Name) const {
  TqxApplication* App = ApplicationModule();
  if (!App) throw Exception("Matriz " + Name + " não encontrada");
  // Never returns null: a variable that is not a matrix raises the same exception as a missing
  // application module. The callers only borrow the matrix and must not delete it.
  const TqxMatrix* M = App->NameTable().VarByName(Name).AsMatrix();
  if (!M) throw Exception("Matriz " + Name + " não encontrada");
  return M;
}

// All dialogs for terms and tests run through here, so setting ExecDialog replaces the modal loop
// for each of them.
int TfoDataSet_ModelosLineares::RunDialog(QDialog& D) { return ExecDialog ? ExecDialog(D) : D.exec(); }

// ---- help and the table browser -------------------------------------------------------------------

void TfoDataSet_ModelosLineares::btnAjudaClick() {
  const int Page = CurrentPage();
  if (Page >= 0 && Page < 7 && LMWizHelp[Page] != 0) HelpDisplayContext(LMWizHelp[Page]);
}

void TfoDataSet_ModelosLineares::btnQuadroClick() {
  const TqxTermList* T = FManager->CurrentTerms();
  if (!T) return;
  // At most one browser is open, so an earlier one is closed before FTable is given the new
  // window.
  CloseTable();
  FTable = new TfoGeral_MostrarTermos(*T, FManager->Responses, FManager->GrandMeansOf(FManager->FrameIndex), this);
  // The window deletes itself when the user closes it, which is why CloseTable has to test FTable
  // before deleting.
  FTable->setAttribute(Qt::WA_DeleteOnClose);
  FTable->setModal(false);
  FTable->show();
}

void TfoDataSet_ModelosLineares::CloseTable() {
  // The browser reads the group's terms: it must not outlive them.
  if (FTable) delete FTable.data();
}
