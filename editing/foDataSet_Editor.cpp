// Sheet layout: cell (row 0, column 0) "Obs."; row 0 the headers "name (kind)" of the variables
// at column j + offset; column 0 the row numbers; with an identifier variable, column 1 its name
// and the row names. Row 0 and column 0 are bold, wrapped and cannot be typed over.
//
// Writing back: the data set and its entry in the variable table are renamed together (one name,
// unique among the other entries); its label is set; it takes a copy of the editor's structure;
// its rows become the sheet's observations (texts stored as the columns read them: a text that is
// no number is the missing value of a numeric column); unused factor levels go; one change
// notification with elements 1, 2 and 3.
#include "foDataSet_Editor.h"

#include <algorithm>

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QHBoxLayout>

#include "Principal.h"
#include "SpreadSheetBook.h"
#include "foDataSetCol.h"
#include "qxApplication.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxGlib.h"
#include "HTMLHelpViewer.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxPrompts.h"
#include "qxSheetModel.h"
#include "qxSheetView.h"
#include "qxVars.h"
#include "qxWaitCursor.h"
#include "qxWinUtils.h"
#include "qxWorkbookFiles.h"

namespace {

// "Numérica", "Quantitativa", "Qualitativa", "Ordenada" by column kind.
const char* DataSetEditorKindText(int Kind) {
  // A kind outside the four gives an empty text, so HeaderOf would then show the name followed by
  // empty parentheses.
  switch (Kind) {
    case ckNumeric: return "Numérica";
    case ckQuantitative: return "Quantitativa";
    case ckQualitative: return "Qualitativa";
    case ckOrdered: return "Ordenada";
    default: return "";
  }
}

// Pixels, used twice in Load: the starting width of the row number column and the height of the
// heading row.
constexpr int DataSetEditorHeaderSize = 40;

// A heading wraps at its blanks: its column is widened to its widest word, so that
// "extra (Numérica)" shows whole on two lines instead of cut.
void EditorFitHeading(QTableView& View, int Col, const std::string& Text) {
  // Measured in bold because WriteCell sets every cell of row 0 in bold, and bold words are wider
  // than the same words in the view's plain font.
  QFont Font = View.font();
  Font.setBold(true);
  const QFontMetrics Metrics(Font);
  int Need = 0;
  // For "extra (Numérica)" the words are "extra" and "(Numérica)"; the wider of the two sets Need.
  // An empty heading has no words and leaves Need at 0.
  for (const QString& Word : QString::fromStdString(Text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
    Need = std::max(Need, Metrics.horizontalAdvance(Word));
  Need += 2 * Metrics.averageCharWidth();
  // Only ever widens: a column the user has dragged wider, or one that held a longer heading
  // before, keeps its width.
  if (Need > View.columnWidth(Col)) View.setColumnWidth(Col, Need);
}

}  // namespace

// Builds the widgets, menu and connections, then fills the sheet from the data set and locks it.
// DataSet is kept by reference and must outlive the editor, since the destructor still unlocks it.
// Vars may be null, in which case WriteBack names the data set directly instead of going through
// the variable table.
TfoDataSet_Editor::TfoDataSet_Editor(TqxDataSet& DataSet, TqxTabVar* Vars, QWidget* Parent)
    : QWidget(Parent), FDataSet(DataSet), FVars(Vars) {
  setObjectName("foDataSet_Editor");
  setWindowTitle(QString::fromUtf8(" Editor de Observações"));
  // The tag is the address of the data set seen as a TqxMatrix. A cast to a base class can shift
  // the address, so code comparing this tag must convert its pointer the same way.
  SetFormTag(this, reinterpret_cast<std::intptr_t>(static_cast<const TqxMatrix*>(&DataSet)));
  // Every method works on Sheet(0), so the sheet has to exist before the model is built and before
  // Load writes to it.
  FBook.AddSheet("Dados");

  auto* Top = new QHBoxLayout;
  labNome = new QLabel(QString::fromUtf8("Nome:"), this);
  edNome = new QLineEdit(QString::fromUtf8("Dados_1"), this);
  edNome->setObjectName("edNome");
  edNome->setFrame(false);
  labRotulo = new QLabel(QString::fromUtf8("Rótulo:"), this);
  edRotulo = new QLineEdit(this);
  edRotulo->setObjectName("edRotulo");
  edRotulo->setFrame(false);
  btnHelp = new QPushButton(QString::fromUtf8("A&juda"), this);
  btnHelp->setObjectName("btnHelp");
  Top->addWidget(labNome);
  Top->addWidget(edNome, 1);
  Top->addWidget(labRotulo);
  Top->addWidget(edRotulo, 2);
  Top->addWidget(btnHelp);
  labInstrucao = new QLabel(
      QString::fromUtf8("Utilize a tabela abaixo para criar ou editar observações. Utilize o botão direito na primeira "
                        "linha para criar novas variáveis ou editar atributos. Utilize o botão direito no restante da "
                        "planilha para funções de edição e gravação. Importante: é obrigatória a definição do nome e "
                        "do tipo de variável."),
      this);
  labInstrucao->setWordWrap(true);
  labInstrucao->setAutoFillBackground(true);
  labInstrucao->setStyleSheet("background-color: #FFFFE0; padding: 4px;");
  FModel = new TqxSheetModel(FBook, this);
  FModel->CanEdit = [](int Row, int Col) { return Row > 0 && Col > 0; };
  // The observations of numeric variables and quantitative factors are numbers, shown as such.
  FModel->NumberTexts = [this](int Row, int Col) {
    // Turns a sheet column into a variable number: with an identifier (FOffset 1), sheet column 3
    // is variable 2, and column 1 gives 0, which the test below rejects. FStruct is tested as well
    // because this function is installed before Load creates the structure.
    const int J = Col - FOffset;
    if (Row < 1 || !FStruct || J < 1 || J > FStruct->Count()) return false;
    const int Kind = FStruct->GetCol(J)->GetKind();
    return Kind == ckNumeric || Kind == ckQuantitative;
  };
  FModel->OnEdited = [this](int Row, int) {
    // The row's number goes into column 0 as soon as one of its cells is typed; a typed cell is
    // a change even when the active cell has not moved since.
    WriteCell(Row, 0, std::to_string(Row), true);
    Changed();
  };
  p = new TqxSheetView(this);
  p->setObjectName("p");
  // Headings and row numbers stay in view while the observations scroll.
  p->FreezeFirstRowAndColumn();
  p->setModel(FModel);
  p->horizontalHeader()->setMinimumSectionSize(1);
  p->verticalHeader()->setMinimumSectionSize(1);
  p->horizontalHeader()->setDefaultSectionSize(qxWorkbookDefaultColWidth);
  p->verticalHeader()->setDefaultSectionSize(qxWorkbookDefaultRowHeight);
  p->setContextMenuPolicy(Qt::CustomContextMenu);
  Progress = new QProgressBar(this);
  Progress->setObjectName("Progress");
  // Outside WriteBack the bar shows nothing; WriteBack sets its range, advances it row by row and
  // resets it again.
  Progress->reset();   // empty, without a percentage, while nothing runs

  Menu_Planilha = new QMenu(this);
  auto Item = [](QMenu* M, const char* Name, const char* Text) {
    QAction* A = M->addAction(QString::fromUtf8(Text));
    A->setObjectName(Name);
    return A;
  };
  Menu_Editar = Item(Menu_Planilha, "Menu_Editar", "Editar ...");
  Menu_CriarVariavel = Menu_Planilha->addMenu(QString::fromUtf8("Criar Variável ..."));
  Menu_CriarVariavel->setObjectName("Menu_CriarVariavel");
  Menu_CriarVarivelNumerica = Item(Menu_CriarVariavel, "Menu_CriarVarivelNumerica", "Variável Numérica");
  Menu_CriarFatorQuantitativo = Item(Menu_CriarVariavel, "Menu_CriarFatorQuantitativo", "Fator Quantitativo");
  Menu_CriarFatorQualitativo = Item(Menu_CriarVariavel, "Menu_CriarFatorQualitativo", "Fator Qualitativo");
  Menu_CriarFatorOrdenado = Item(Menu_CriarVariavel, "Menu_CriarFatorOrdenado", "Fator Ordenado");
  Menu_Planilha->addSeparator();
  Menu_PossuiVI = Item(Menu_Planilha, "Menu_PossuiVI", "Possui Variável Identificadora");
  // Qt flips the mark of a checkable action before it emits triggered, which is why
  // ToggleIdentifier goes by FOffset and sets the mark itself.
  Menu_PossuiVI->setCheckable(true);
  Menu_Planilha->addSeparator();
  Menu_SalvarComo = Item(Menu_Planilha, "Menu_SalvarComo", "&Exportar como Planilha ...");
  Menu_Planilha->addSeparator();
  Menu_Copiar = Item(Menu_Planilha, "Menu_Copiar", "&Copiar");
  Menu_Copiar->setShortcut(QKeySequence("Ctrl+C"));
  Menu_Recortar = Item(Menu_Planilha, "Menu_Recortar", "&Recortar");
  Menu_Recortar->setShortcut(QKeySequence("Ctrl+X"));
  Menu_Colar = Item(Menu_Planilha, "Menu_Colar", "C&olar");
  Menu_Colar->setShortcut(QKeySequence("Ctrl+V"));
  Menu_Planilha->addSeparator();
  Menu_RemoverVarivel = Item(Menu_Planilha, "Menu_RemoverVarivel", "Remover &Variável");
  Menu_InserirLinha = Item(Menu_Planilha, "Menu_InserirLinha", "&Inserir Linha");
  Menu_Planilha->addSeparator();
  Menu_Fechar = Item(Menu_Planilha, "Menu_Fechar", "&Fechar");

  // Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+S work anywhere in the window.
  for (QAction* A : {Menu_Copiar, Menu_Recortar, Menu_Colar}) {
    A->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action has to belong to the editor as well as to the menu: the shortcut context covers
    // the widget an action was added to and its children, so this is what makes the keys work
    // while the sheet or an edit box has the focus.
    addAction(A);
  }
  // A separate action that is not in the menu; it runs the same Export as Menu_SalvarComo.
  auto* SaveKey = new QAction(this);
  SaveKey->setShortcut(QKeySequence("Ctrl+S"));
  SaveKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(SaveKey);
  connect(SaveKey, &QAction::triggered, this, [this] { Export(); });
  connect(Menu_Editar, &QAction::triggered, this, [this] { EditAttributes(); });
  connect(Menu_CriarVarivelNumerica, &QAction::triggered, this, [this] { CreateVariable(1); });
  connect(Menu_CriarFatorQuantitativo, &QAction::triggered, this, [this] { CreateVariable(2); });
  connect(Menu_CriarFatorQualitativo, &QAction::triggered, this, [this] { CreateVariable(3); });
  connect(Menu_CriarFatorOrdenado, &QAction::triggered, this, [this] { CreateVariable(4); });
  connect(Menu_PossuiVI, &QAction::triggered, this, [this] { ToggleIdentifier(); });
  connect(Menu_SalvarComo, &QAction::triggered, this, [this] { Export(); });
  connect(Menu_Copiar, &QAction::triggered, this, [this] { CopyCells(); });
  connect(Menu_Recortar, &QAction::triggered, this, [this] { CutCells(); });
  connect(Menu_Colar, &QAction::triggered, this, [this] { PasteCells(); });
  connect(Menu_RemoverVarivel, &QAction::triggered, this, [this] { RemoveVariable(); });
  connect(Menu_InserirLinha, &QAction::triggered, this, [this] { InsertRow(); });
  connect(Menu_Fechar, &QAction::triggered, this, [this] { close(); });
  connect(p, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    // The enabled entries depend on the active cell, so they are worked out each time just before
    // the menu opens.
    UpdateMenu();
    // A scroll area reports the position of a context menu request in viewport coordinates, so it
    // is mapped from the viewport and not from the view, whose frame and headers would shift the
    // menu.
    Menu_Planilha->popup(p->viewport()->mapToGlobal(At));
  });
  // textEdited fires for typing but not for setText, so the texts that Load and WriteBack put into
  // the boxes do not count as changes.
  connect(edNome, &QLineEdit::textEdited, this, [this] { Changed(); });
  connect(edRotulo, &QLineEdit::textEdited, this, [this] { Changed(); });
  connect(btnHelp, &QPushButton::clicked, this, [] { HelpDisplayContext(1007); });

  auto* Main = new QVBoxLayout(this);
  Main->addLayout(Top);
  Main->addWidget(labInstrucao);
  Main->addWidget(p, 1);
  Main->addWidget(Progress);

  Load();
  // The view gets its selection model from setModel, so this connection has to come after it.
  // Moving the active cell is enough to mark the editor as changed, except while Load is running.
  connect(p->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (!FLoading) Changed();
  });
  // Held for the whole life of the editor and released in the destructor.
  FDataSet.Lock();
}

TfoDataSet_Editor::~TfoDataSet_Editor() {
  try {
    FDataSet.Unlock();
  } catch (const Exception&) {
    // Unlocked by someone else already: nothing left to release.
  }
}

// FModified decides whether closeEvent asks its question and whether Export writes back first.
// Load and WriteBack clear it.
void TfoDataSet_Editor::Changed() { FModified = true; }

std::string TfoDataSet_Editor::HeaderOf(const TqxDataSetCol& Col) const {
  return Col.GetName() + " (" + DataSetEditorKindText(Col.GetKind()) + ")";
}

// A cell that does not exist reads as an empty text. A numeric cell is turned into text, so
// ObservationCount and WriteBack can treat all cells alike.
std::string TfoDataSet_Editor::CellText(int Row, int Col) const {
  const TqxCell* C = FBook.Sheet(0).Find(Row, Col);
  if (!C) return {};
  return C->IsNumber ? ShortestFloatText(C->Number) : C->Text.str();
}

// Stores the text, centres it and tells the model about this one cell. Row 0 and column 0 are bold
// whatever Bold says, and passing false does not remove bold from a cell that already has it.
void TfoDataSet_Editor::WriteCell(int Row, int Col, const std::string& Text, bool Bold) {
  TqxWorksheet& S = FBook.Sheet(0);
  TqxCell& C = S.At(Row, Col);
  // CellText looks at this flag first; left set from an earlier number, it would hide the new
  // text.
  C.IsNumber = false;
  C.Text = Text;
  C.Style.HAlign = TqxHAlign::Center;
  C.Style.VAlign = TqxVAlign::Center;
  if (Bold || Row == 0 || Col == 0) {
    C.Style.Bold = true;
    C.Style.WordWrap = true;
  }
  FModel->CellsChanged({Row, Col, Row, Col});
  if (Row == 0 && p != nullptr) EditorFitHeading(*p, Col, Text);
}

void TfoDataSet_Editor::Load() {
  TWaitCursorGuard Wait;
  FLoading = true;
  FModel->BeginUpdate();
  // The editor works on its own copy, so creating, editing or removing variables does not touch
  // the data set's structure until WriteBack hands one over.
  FStruct = FDataSet.GetStruct().Copy();
  edNome->setText(QString::fromStdString(FDataSet.GetName()));
  edRotulo->setText(QString::fromStdString(FDataSet.GetMLab()));
  FBook.Sheet(0).Clear();
  WriteCell(0, 0, "Obs.");
  const bool HasIdent = !FDataSet.GetIdentVar().empty();
  Menu_PossuiVI->setChecked(HasIdent);
  // FOffset is the shift between variable numbers and sheet columns: variable J sits in column J +
  // FOffset. With an identifier, variable 1 is in column 2; without one, in column 1. It must be
  // set before the headers and rows are written.
  FOffset = HasIdent ? 1 : 0;
  if (HasIdent) WriteCell(0, 1, FDataSet.GetIdentVar(), true);
  for (int J = 1; J <= FStruct->Count(); ++J) WriteCell(0, J + FOffset, HeaderOf(*FStruct->GetCol(J)));
  for (int I = 1; I <= FDataSet.GetNRows(); ++I) {
    WriteCell(I, 0, std::to_string(I));
    if (HasIdent) WriteCell(I, 1, FDataSet.GetRowName(I));
    for (int J = 1; J <= FStruct->Count(); ++J) {
      // A number with every digit it has: the text is what writing back reads.
      const double X = FDataSet.Get(I, J);
      WriteCell(I, J + FOffset, FStruct->GetCol(J)->IsFactor() || IsMissValue(X) ? FDataSet.CellAsText(I, J) : ShortestFloatText(X));
    }
  }
  FModel->EndUpdate();
  // Set before the headings are fitted, since fitting only widens: the other way round, this line
  // could cut "Obs." again.
  p->setColumnWidth(0, DataSetEditorHeaderSize);
  for (int J = 0; J <= FStruct->Count() + FOffset; ++J) EditorFitHeading(*p, J, CellText(0, J));
  p->setRowHeight(0, DataSetEditorHeaderSize);
  FLoading = false;
  FModified = false;
}

// The number of the last row with text in an identifier or variable column. With texts in rows 1,
// 2 and 5 it returns 5, so the blank rows 3 and 4 count as observations too. Column 0 is left out,
// so a row that has only its number does not count. Returns 0 for a sheet without observations.
int TfoDataSet_Editor::ObservationCount() const {
  const TqxWorksheet& S = FBook.Sheet(0);
  const int Last = FStruct->Count() + FOffset;
  // UsedRowCount includes the heading row 0, so the last row is one less than the count.
  for (int R = S.UsedRowCount() - 1; R >= 1; --R)
    for (int C = 1; C <= Last; ++C)
      if (!CellText(R, C).empty()) return R;
  return 0;
}

// Moves name, label, structure and rows from the sheet into the data set, in that order, and
// notifies once at the end, when all of it is consistent. Called by closeEvent when the answer is
// yes and by Export when there are changes.
void TfoDataSet_Editor::WriteBack() {
  const int R = ObservationCount();
  const int N = FStruct->Count();
  const std::string Name = TrimBlanks(edNome->text().toStdString());
  if (FVars)
    FVars->RenameObject(FDataSet, Name);
  else
    FDataSet.SetName(Name);
  // Read back because the name finally given may differ from the typed one, for instance to stay
  // unique in the variable table.
  edNome->setText(QString::fromStdString(FDataSet.GetName()));
  FDataSet.SetMLab(TrimBlanks(edRotulo->text().toStdString()));
  // Another copy is passed, so FStruct remains the editor's own and editing can go on after an
  // export.
  FDataSet.SetStruct(FStruct->Copy());
  {
    TWaitCursorGuard Wait;
    // With a range of 0 to 0 a QProgressBar shows its endless busy animation, so an empty sheet
    // uses 1 as the upper end.
    Progress->setRange(0, std::max(R, 1));
    // Row count and row width are adjusted after the new structure is in place and before any cell
    // is set, because the loop below writes to every row up to R and every column up to N.
    FDataSet.SetRowCount(R);
    FDataSet.FitRowsToColumns();
    for (int I = 1; I <= R; ++I) {
      if (FOffset == 1) FDataSet.SetRowName(I, CellText(I, 1));
      for (int J = 1; J <= N; ++J) FDataSet.SetAsString(I, J, CellText(I, J + FOffset));
      Progress->setValue(I);
    }
  }
  // Runs after all cells are stored, since only then is it known which levels are in use. It works
  // on the data set's columns, not on those of FStruct.
  for (int J = 1; J <= N; ++J)
    if (auto* F = dynamic_cast<TqxFactor*>(FDataSet.GetCol(J))) F->RemoveUnusedLevels();
  FDataSet.NotifyChange(mcChange1 | mcChange2 | mcChange3);
  FModified = false;
  Progress->reset();
}

// Gives 0 when there is no current cell. That is also the heading row, so InsertRow and PasteCells
// refuse both cases with one test.
int TfoDataSet_Editor::ActiveRow() const {
  const QModelIndex I = p->currentIndex();
  return I.isValid() ? I.row() : 0;
}

int TfoDataSet_Editor::ActiveCol() const {
  const QModelIndex I = p->currentIndex();
  return I.isValid() ? I.column() : 0;
}

void TfoDataSet_Editor::SetActiveCell(int Row, int Col) { p->setCurrentIndex(FModel->index(Row, Col)); }

// C is the variable number under the active cell. With 3 variables and an identifier, sheet
// columns 2 to 4 allow editing and removing, and column 5, the first free one, allows creating.
// Creating anywhere else would put the header in a column that does not match the variable's place
// in FStruct.
void TfoDataSet_Editor::UpdateMenu() {
  const int C = ActiveCol() - FOffset, R = ActiveRow(), N = FStruct->Count();
  Menu_Editar->setEnabled(C >= 1 && C <= N);
  Menu_RemoverVarivel->setEnabled(C >= 1 && C <= N);
  Menu_CriarVariavel->setEnabled(C == N + 1);
  Menu_CriarVariavel->menuAction()->setEnabled(C == N + 1);
  Menu_InserirLinha->setEnabled(R > 0);
}

// Needs the active cell in the first free column, which UpdateMenu ensures for the menu: the
// variable is appended as number N + 1, and both the header below and EditAttributes locate it
// through the active column.
void TfoDataSet_Editor::CreateVariable(int Kind) {
  // Menu tags differ from the column kinds: 1 numeric, 2 quantitative, 3 qualitative, 4 ordered.
  std::unique_ptr<TqxDataSetCol> Col;
  switch (Kind) {
    case 1: Col = std::make_unique<TqxNumeric>("Y", "", 10, 8); break;
    case 2: Col = std::make_unique<TqxQuantitative>("A", "", 10); break;
    case 3: Col = std::make_unique<TqxQualitative>("A", "", 10); break;
    case 4: Col = std::make_unique<TqxOrdered>("A", "", 10); break;
    default: return;
  }
  // Appended under a default name before the dialog opens, so the variable is there even if the
  // dialog is not accepted.
  TqxDataSetCol* Added = FStruct->AppendCol(std::move(Col));
  WriteCell(0, ActiveCol(), HeaderOf(*Added));
  EditAttributes();
}

// Works on the variable under the active cell and does nothing when the cell is in column 0, the
// identifier column or beyond the last variable.
void TfoDataSet_Editor::EditAttributes() {
  const int Col = ActiveCol(), J = Col - FOffset;
  if (J < 1 || J > FStruct->Count()) return;
  TqxDataSetCol* C = FStruct->GetCol(J);
  // The levels are read-only in the dialog, so the texts already typed in a factor's column are
  // added as levels first. Blank cells add none.
  if (auto* F = dynamic_cast<TqxFactor*>(C)) {
    const TqxWorksheet& S = FBook.Sheet(0);
    for (int R = 1; R < S.UsedRowCount(); ++R) {
      const std::string T = CellText(R, Col);
      if (!T.empty()) F->AddLevel(T);
    }
  }
  // Modal, a child of the editor (hidden on close, freed with it), levels read-only; its column
  // is in the private structure, so it neither locks nor notifies.
  TfoDataSetCol_Base* D = TfoDataSetCol_Base::Create(*C, true, false, false, this);
  if (D->result() == QDialog::Accepted) {
    // The name may have changed in the dialog, and the header is built from it.
    WriteCell(0, Col, HeaderOf(*C));
    Changed();
  }
}

void TfoDataSet_Editor::RemoveVariable() {
  const int Col = ActiveCol(), J = Col - FOffset;
  if (J < 1 || J > FStruct->Count()) return;
  if (!GetPrompt().Confirm("Voce tem certeza ?")) return;
  // The sheet column and the structure column go together; otherwise each later variable would be
  // read from its neighbour's column. With an identifier, active column 3 removes sheet column 3
  // and variable 2.
  FBook.Sheet(0).DeleteCol(Col);
  FStruct->DeleteCol(J);
  FModel->Reset();
  Changed();
}

// Rewrites column 0 after rows have moved: 1 up to the last observation, and nothing below it.
// Blank rows between observations are numbered as well. With three observations and a row inserted
// at 2, the last one moves to row 4 and the numbers run from 1 to 4.
void TfoDataSet_Editor::Renumber() {
  FModel->BeginUpdate();
  const int R = ObservationCount();
  TqxWorksheet& S = FBook.Sheet(0);
  for (int I = 1; I < S.UsedRowCount(); ++I) {
    if (I <= R)
      WriteCell(I, 0, std::to_string(I));
    else
      S.Erase(I, 0);
  }
  FModel->EndUpdate();
}

// The active row and those under it move down, carrying their old numbers with them, hence the
// call to Renumber. Row 0 is refused so the headings stay on top.
void TfoDataSet_Editor::InsertRow() {
  const int R = ActiveRow();
  if (R <= 0) return;
  FBook.Sheet(0).InsertRow(R);
  FModel->Reset();
  Renumber();
  Changed();
}

// Adds or removes the identifier column 1, shifting all variable columns by one. FOffset has to
// change together with the sheet, because each translation between sheet columns and variables
// uses it. The identifier goes straight to the data set and does not wait for WriteBack.
void TfoDataSet_Editor::ToggleIdentifier() {
  TqxWorksheet& S = FBook.Sheet(0);
  if (FOffset == 0) {
    bool Ok = false;
    const QString Name = QInputDialog::getText(this, QString::fromUtf8("Indique o nome da Variável Identificadora"),
                                               QString::fromUtf8("Variável Identificadora:"), QLineEdit::Normal,
                                               QString(), &Ok);
    if (!Ok) {
      // Nothing inserted: the mark and the offset stay off, so the variables keep their columns.
      Menu_PossuiVI->setChecked(false);
      return;
    }
    FDataSet.SetIdentVar(Name.toStdString());
    S.InsertCol(1);
    FOffset = 1;
    Menu_PossuiVI->setChecked(true);
    FModel->BeginUpdate();
    WriteCell(0, 1, FDataSet.GetIdentVar(), true);
    // Names come from the data set, so only as many rows are filled as it holds now; rows typed
    // since the last write-back get an empty identifier cell.
    for (int I = 1; I <= FDataSet.GetNRows(); ++I) WriteCell(I, 1, FDataSet.GetRowName(I));
    FModel->EndUpdate();
  } else {
    FOffset = 0;
    Menu_PossuiVI->setChecked(false);
    FDataSet.SetIdentVar("");
    // The names are taken from column 1 before DeleteCol removes it; after that, column 1 holds
    // the first variable.
    for (int I = 1; I <= FDataSet.GetNRows(); ++I) FDataSet.SetRowName(I, CellText(I, 1));
    S.DeleteCol(1);
  }
  FModel->Reset();
}

// Saves the sheet itself as a workbook, after writing pending changes to the data set. Cancelling
// the file dialog leaves both untouched. If saving fails, the error is reported but the data set
// keeps what was written back.
void TfoDataSet_Editor::Export() {
  TqxApplication* App = ApplicationModule();
  const auto File = GetFileChooser().ChooseFileToSave(" Salvar Como", qxSheetSaveFilter, App ? App->LastDir : "",
                                                       qxSheetSaveExt);
  if (!File) return;
  if (FModified) WriteBack();
  const std::string Written = WorkbookSaveName(*File);
  try {
    SaveXlsxFile(FBook, Written);
  } catch (const EqxWorkbookFile&) {
    GetNotifier().error(qxSheetNotWritten + Written);
    return;
  }
  // WorkbookSaveName may return another name than the chosen one, and the user is then told where
  // the sheet went.
  if (Written != *File) GetNotifier().info(qxSheetWrittenAs + Written);
}

namespace {
// The selected rectangle of a view (its current cell when nothing is selected).
TqxCellRange DataSetEditorSelection(const QTableView& View) {
  // The result is the smallest rectangle around all selected cells: with (2,1) and (5,3) selected
  // it covers rows 2 to 5 and columns 1 to 3, including cells between them that are not selected.
  // Without selection or current cell it is cell (0,0).
  const QModelIndex Cur = View.currentIndex();
  TqxCellRange R{Cur.isValid() ? Cur.row() : 0, Cur.isValid() ? Cur.column() : 0, 0, 0};
  R.Row2 = R.Row1;
  R.Col2 = R.Col1;
  const QModelIndexList Sel = View.selectionModel()->selectedIndexes();
  // Restarts from a selected cell, because the current cell can lie outside the selection and
  // would stretch the rectangle.
  if (!Sel.isEmpty()) R = {Sel.first().row(), Sel.first().column(), Sel.first().row(), Sel.first().column()};
  for (const QModelIndex& I : Sel) {
    R.Row1 = std::min(R.Row1, I.row());
    R.Col1 = std::min(R.Col1, I.column());
    R.Row2 = std::max(R.Row2, I.row());
    R.Col2 = std::max(R.Col2, I.column());
  }
  return R;
}
}  // namespace

void TfoDataSet_Editor::CopyCells() {
  QGuiApplication::clipboard()->setText(QString::fromStdString(WorksheetRangeText(FBook.Sheet(0), DataSetEditorSelection(*p))));
}

void TfoDataSet_Editor::CutCells() {
  const TqxCellRange R = DataSetEditorSelection(*p);
  CopyCells();
  // Headers and row numbers stay.
  TqxWorksheet& S = FBook.Sheet(0);
  // The copy takes the full rectangle, the erasing starts at row 1 and column 1. For rows 0 to 3
  // and columns 0 to 2, headings and numbers reach the clipboard but only rows 1 to 3 of columns 1
  // and 2 are emptied.
  for (int Row = std::max(R.Row1, 1); Row <= R.Row2; ++Row)
    for (int Col = std::max(R.Col1, 1); Col <= R.Col2; ++Col) S.Erase(Row, Col);
  FModel->CellsChanged(R);
  Changed();
}

void TfoDataSet_Editor::PasteCells() {
  const int Row = ActiveRow(), Col = ActiveCol();
  if (Row < 1 || Col < 1) return;  // not over the headers or the row numbers
  const TqxCellRange R = PasteWorksheetText(FBook.Sheet(0), Row, Col, QGuiApplication::clipboard()->text().toStdString());
  // Pasting can reach rows that had no number yet; if it covers rows 4 and 5, column 0 gets "4"
  // and "5".
  for (int I = R.Row1; I <= R.Row2; ++I) WriteCell(I, 0, std::to_string(I));
  FModel->CellsChanged(R);
  Changed();
}

// Yes writes back and closes, No closes without writing the pending changes, and Cancel ignores
// the event and returns before accept, so the editor stays open with its changes.
void TfoDataSet_Editor::closeEvent(QCloseEvent* Event) {
  if (FModified) {
    switch (GetPrompt().Ask(qxEditorChangedQuestion)) {
      case TqxAnswer::Yes: WriteBack(); break;
      case TqxAnswer::No: break;
      case TqxAnswer::Cancel: Event->ignore(); return;
    }
  }
  Event->accept();
}

// Opens an editor that deletes itself on closing. The modal form returns only after that and gives
// nullptr, as the editor no longer exists; otherwise the caller gets a pointer that is valid until
// the window closes.
TfoDataSet_Editor* OpenDataSetEditor(TqxDataSet& DataSet, bool Modal) {
  TqxApplication* App = ApplicationModule();
  auto* E = new TfoDataSet_Editor(DataSet, App ? &App->NameTable() : nullptr);
  // The modal branch depends on this: its loop ends on destroyed, which a window that was merely
  // hidden on closing would not emit.
  E->setAttribute(Qt::WA_DeleteOnClose, true);
  if (Modal) {
    E->setWindowModality(Qt::ApplicationModal);
    QEventLoop Loop;
    QObject::connect(E, &QObject::destroyed, &Loop, &QEventLoop::quit);
    E->show();
    Loop.exec();
    return nullptr;
  }
  if (App) {
    // With an application the editor becomes a child of the main window's MDI area; without one it
    // is a window of its own, of the same size.
    ShowMdiChild(App->MainWindow().MdiArea(), E, QSize(700, 620));
  } else {
    E->resize(700, 620);
    E->show();
  }
  return E;
}
