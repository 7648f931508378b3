/*
 * Copies cells of a workbook sheet into a preview grid, lets the user describe its columns as
 * variables, and settles whether to import them. Both fill actions take the same course:
 * EmptyGrid, then GrowGrid and SetGridText for the parts read, RemoveEmptyRowsAndCols, and last
 * Filled, which may turn the first row into titles. FSheetRows and FSheetCols follow the grid
 * through each row or column removed or put back, so messages can name cells as the workbook does.
 * A fill only marks the variable settings stale; BuildVariableRows renews them when the second
 * page is opened, and until then the column getters answer with defaults. OK and a Yes to the
 * closing question both pass through Confirm before FImportConfirmed is set.
 */
#include "DlgExcel.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "CellbridgeLists.h"
#include "SysUtilsEx.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxWorkbookReader.h"

// The place in this array is the kind's code: DefaultKind returns 0 or 1, NotNumberCells looks
// only at columns of kind 0, and the combo's index is stored as the kind. Reordering the names
// would change what those numbers mean.
const char* const CellbridgeKindNames[CellbridgeKindCount] = {"Numérica", "Qualitativa", "Quantitativa",
                                                               "Ordenada"};

namespace {

QString CellbridgeText(const std::string& S) { return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size())); }

// The sheet's column heading: A..Z, AA.. as workbook programs name columns.
QString CellbridgeColumnName(int Col) {
  // Letters come out last first, hence prepend. There is no zero digit, so 1 is taken off before
  // each remainder and division: 28 gives (27 % 26) = 1, "B", then 27 / 26 = 1 gives "A", so "AB".
  // 0 or less gives an empty name.
  QString Name;
  for (int N = Col; N > 0; N = (N - 1) / 26) Name.prepend(QChar(u'A' + (N - 1) % 26));
  return Name;
}

// A cell text the data set would not read as a number (empty cells are missing values, not texts).
bool CellbridgeIsText(const QString& Text) {
  // Trimming comes first so that a cell of blanks counts as empty and not as a text. Any other
  // cell is a text when StrToValue yields a missing value for it.
  const std::string T = TrimBlanks(Text.toStdString());
  return !T.empty() && IsMissValue(StrToValue(T));
}

// The most cells the question about texts in numeric columns lists in its own text.
constexpr int CellbridgeShownCells = 15;

}  // namespace

// The selected sheet of the reader, read-only, over its used extent.
class TCellbridgeSheetModel : public QAbstractTableModel {
public:
  TCellbridgeSheetModel(TWorkbookReader& Reader, QObject* Parent) : QAbstractTableModel(Parent), FReader(Reader) {
    Refresh();
  }
  // To be called after the reader has changed sheets: data() reads the reader's current sheet
  // directly, while the extent is a copy taken by Refresh. The reset also makes the view drop its
  // selection, so cells marked on the former sheet cannot be captured from the new one.
  void Reload() {
    beginResetModel();
    Refresh();
    endResetModel();
  }
  int rowCount(const QModelIndex& Parent = {}) const override { return Parent.isValid() ? 0 : FRows; }
  int columnCount(const QModelIndex& Parent = {}) const override { return Parent.isValid() ? 0 : FCols; }
  QVariant data(const QModelIndex& Index, int Role) const override {
    if (!Index.isValid() || Role != Qt::DisplayRole) return {};
    // Model indexes count from 0, the reader's rows and columns from 1.
    return CellbridgeText(FReader.GetCell(Index.row() + 1, Index.column() + 1));
  }
  QVariant headerData(int Section, Qt::Orientation O, int Role) const override {
    if (Role != Qt::DisplayRole) return {};
    return O == Qt::Horizontal ? QVariant(CellbridgeColumnName(Section + 1)) : QVariant(Section + 1);
  }
  Qt::ItemFlags flags(const QModelIndex& Index) const override {
    return Index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

private:
  void Refresh() { FReader.Dimensions(FRows, FCols); }
  TWorkbookReader& FReader;
  int FRows = 0, FCols = 0;
};

TDlgExcel::TDlgExcel(TWorkbookReader& Reader, TCellbridgeHooks Hooks, QWidget* Parent)
    : QDialog(Parent), FReader(Reader), FHooks(std::move(Hooks)) {
  setWindowTitle(QStringLiteral("Importação de Arquivos Excel"));
  setObjectName(QStringLiteral("DlgExcel"));
  auto* Main = new QVBoxLayout(this);

  FPages = new QTabWidget(this);
  FPages->setObjectName(QStringLiteral("PageControl1"));
  FPages->addTab(BuildSelectionPage(), QStringLiteral("Seleção"));
  FPages->addTab(BuildVariablesPage(), QStringLiteral("Variáveis"));
  Main->addWidget(FPages, 3);

  auto* Preview = new QGroupBox(QStringLiteral("Visualização:"), this);
  auto* PreviewLayout = new QVBoxLayout(Preview);
  FGrid = new QTableWidget(1, 1, Preview);
  FGrid->setObjectName(QStringLiteral("SgVisual"));
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrid->verticalHeader()->setVisible(false);
  FGrid->horizontalHeader()->setVisible(false);
  PreviewLayout->addWidget(FGrid);
  Main->addWidget(Preview, 2);

  // The maps must match the 1 x 1 grid just made: grid row 0 is the title row and stands for no
  // sheet row (0), grid column 0 stands for sheet column 1.
  FSheetRows = {0};
  FSheetCols = {1};
  FPages->setCurrentIndex(0);
  connect(FPages, &QTabWidget::currentChanged, this, [this](int I) { PageChanged(I); });

  // No variable rows exist yet, and with the flag down opening the second page builds none until a
  // fill raises it. The getters still give defaults, as their vectors are empty.
  FVariablesStale = false;
  RemoveEmptyRowsAndCols();
  FImportConfirmed = false;
  // Fits a 1280 x 720 screen with the window frame.
  resize(900, 640);
}

TDlgExcel::~TDlgExcel() = default;

QWidget* TDlgExcel::BuildSelectionPage() {
  auto* Page = new QWidget;
  Page->setObjectName(QStringLiteral("TabSheet1"));
  auto* Layout = new QHBoxLayout(Page);

  auto* Left = new QGridLayout;
  FEdColunas = new QLineEdit(Page);
  FEdColunas->setObjectName(QStringLiteral("EdColunas"));
  FEdLinhas = new QLineEdit(Page);
  FEdLinhas->setObjectName(QStringLiteral("EdLinhas"));
  auto* LbCols = new QLabel(QStringLiteral("Colunas:"), Page);
  LbCols->setBuddy(FEdColunas);
  auto* LbRows = new QLabel(QStringLiteral("Linhas:"), Page);
  LbRows->setBuddy(FEdLinhas);
  Left->addWidget(LbCols, 0, 0);
  Left->addWidget(FEdColunas, 0, 1);
  Left->addWidget(LbRows, 1, 0);
  Left->addWidget(FEdLinhas, 1, 1);

  auto* Radio = new QGroupBox(QStringLiteral("Identificação"), Page);
  Radio->setObjectName(QStringLiteral("RadioGroup1"));
  auto* RadioLayout = new QVBoxLayout(Radio);
  FByLetters = new QRadioButton(QStringLiteral("Por &Letras"), Radio);
  FByNumbers = new QRadioButton(QStringLiteral("Por &Números"), Radio);
  FByLetters->setChecked(true);
  RadioLayout->addWidget(FByLetters);
  RadioLayout->addWidget(FByNumbers);
  Left->addWidget(Radio, 2, 0, 1, 2);

  FBtSelect = new QPushButton(QStringLiteral("&Selecionar"), Page);
  FBtSelect->setObjectName(QStringLiteral("BtSelect"));
  FBtCapture = new QPushButton(QStringLiteral("&Capturar Seleção"), Page);
  FBtCapture->setObjectName(QStringLiteral("BtCapture"));
  // A push button in a QDialog is auto-default unless told otherwise, and Enter in one of the list
  // fields could then press it and refill the grid.
  FBtSelect->setAutoDefault(false);
  FBtCapture->setAutoDefault(false);
  Left->addWidget(FBtSelect, 3, 0, 1, 2);
  Left->addWidget(FBtCapture, 4, 0, 1, 2);
  FCbNames = new QCheckBox(QStringLiteral("Primeira linha com os nomes das variáveis"), Page);
  FCbNames->setObjectName(QStringLiteral("CbNomes"));
  // Stays disabled until Filled finds a first row that can serve as titles.
  FCbNames->setEnabled(false);
  FCbNames->setToolTip(QStringLiteral("Oferecida quando a primeira linha copiada é de textos sobre colunas de números"));
  Left->addWidget(FCbNames, 5, 0, 1, 2);
  Left->setRowStretch(6, 1);
  Layout->addLayout(Left, 0);

  auto* Right = new QVBoxLayout;
  auto* Head = new QHBoxLayout;
  Head->addWidget(new QLabel(QStringLiteral("Seleção:"), Page));
  FSheetCombo = new QComboBox(Page);
  FSheetCombo->setObjectName(QStringLiteral("CbFolha"));
  for (int I = 1; I <= FReader.SheetCount(); ++I) FSheetCombo->addItem(CellbridgeText(FReader.SheetName(I)));
  FSheetCombo->setVisible(FReader.SheetCount() > 1);
  Head->addWidget(FSheetCombo);
  Head->addStretch(1);
  Right->addLayout(Head);
  // The sheet has to be selected before the model is made, since the model's constructor already
  // asks the reader for the extent.
  FReader.SelectSheet(1);
  FSheetCombo->setCurrentIndex(0);
  FSheetModel = new TCellbridgeSheetModel(FReader, this);
  FSheetView = new QTableView(Page);
  FSheetView->setObjectName(QStringLiteral("VwFolha"));
  FSheetView->setModel(FSheetModel);
  FSheetView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FSheetView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Right->addWidget(FSheetView, 1);
  Layout->addLayout(Right, 1);

  // Connected only after the combo was filled, because adding the first item changes the current
  // index and would call ChooseSheet before the model exists.
  connect(FSheetCombo, &QComboBox::currentIndexChanged, this, [this](int I) { ChooseSheet(I); });
  connect(FBtSelect, &QPushButton::clicked, this, [this] { SelectFromLists(); });
  connect(FBtCapture, &QPushButton::clicked, this, [this] { CaptureSelection(); });
  // Uses clicked, not toggled: EmptyGrid and Filled set the box by code, which must not run
  // UseFirstRowAsNames again.
  connect(FCbNames, &QCheckBox::clicked, this, [this](bool Use) { UseFirstRowAsNames(Use); });
  return Page;
}

QWidget* TDlgExcel::BuildVariablesPage() {
  auto* Page = new QWidget;
  Page->setObjectName(QStringLiteral("TabSheet2"));
  auto* Layout = new QVBoxLayout(Page);
  FScrollBox = new QScrollArea(Page);
  FScrollBox->setObjectName(QStringLiteral("ScrollBox1"));
  FScrollBox->setWidgetResizable(true);
  FRowsHolder = new QWidget;
  FRowsLayout = new QGridLayout(FRowsHolder);
  const char* Captions[] = {"Título:", "Tipo:", "Comentários:", "Tamanho", "Precisão"};
  // Captions start at column 1; column 0 is kept for the "Variável n:" labels that
  // BuildVariableRows adds.
  for (int I = 0; I < 5; ++I) FRowsLayout->addWidget(new QLabel(QString::fromUtf8(Captions[I]), FRowsHolder), 0, I + 1);
  FRowsLayout->setRowStretch(1, 1);
  FScrollBox->setWidget(FRowsHolder);
  Layout->addWidget(FScrollBox, 1);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  FBtOK = new QPushButton(QStringLiteral("OK"), Page);
  FBtOK->setObjectName(QStringLiteral("BtOK"));
  Buttons->addWidget(FBtOK);
  Layout->addLayout(Buttons);
  // When Confirm fails the dialog stays open with its settings kept. The flag is set before
  // accept(), so ConfirmClose would no longer ask.
  connect(FBtOK, &QPushButton::clicked, this, [this] {
    if (!Confirm()) return;
    FImportConfirmed = true;
    accept();
  });
  return Page;
}

void TDlgExcel::ChooseSheet(int Index) {
  // The combo counts from 0, the reader from 1. If the reader refuses the sheet, the view is left
  // as it is. The preview grid keeps what it was filled with in either case.
  if (!FReader.SelectSheet(Index + 1)) return;
  FSheetModel->Reload();
}

// ---- The preview grid ----------------------------------------------------------------------------

int TDlgExcel::GridCols() const { return FGrid->columnCount(); }
int TDlgExcel::GridRows() const { return FGrid->rowCount(); }

// A cell that was never given a text has no item and reads as empty, which is what the emptiness
// tests in RemoveEmptyRowsAndCols rely on. Arguments are column first, while QTableWidget takes
// the row first.
QString TDlgExcel::GridText(int Col, int Row) const {
  const QTableWidgetItem* Item = FGrid->item(Row, Col);
  return Item ? Item->text() : QString();
}

void TDlgExcel::SetGridText(int Col, int Row, const QString& Text) {
  if (QTableWidgetItem* Item = FGrid->item(Row, Col)) {
    Item->setText(Text);
    return;
  }
  // No item is made for an empty text, as a missing one already reads as empty. An existing item
  // is still set to empty above, so clearing a title works.
  if (Text.isEmpty()) return;
  auto* Item = new QTableWidgetItem(Text);
  if (Row == 0) {
    // The title row reads as the grid's heading.
    QFont Bold = Item->font();
    Bold.setBold(true);
    Item->setFont(Bold);
  }
  FGrid->setItem(Row, Col, Item);
}

// Example: columns A and C with rows 2 to 3 leave FSheetRows {0, 2, 3} and FSheetCols {1, 3} once
// empty parts collapse, so grid row 1 is sheet row 2 and grid column 1 is sheet column 3. Outside
// the maps the uncollapsed place is given.
int TDlgExcel::SheetRowOf(int Row) const {
  return Row >= 0 && Row < static_cast<int>(FSheetRows.size()) ? FSheetRows[static_cast<std::size_t>(Row)] : Row;
}
int TDlgExcel::SheetColOf(int Col) const {
  return Col >= 0 && Col < static_cast<int>(FSheetCols.size()) ? FSheetCols[static_cast<std::size_t>(Col)] : Col + 1;
}

// A fill copies sheet row r, column c to grid cell (c - 1, r): the grid's places are the sheet's again.
void TDlgExcel::EmptyGrid() {
  // Clears the texts, titles included, but keeps the grid's size; the fill grows it if needed and
  // RemoveEmptyRowsAndCols trims the rest. The maps must go back to their plain order here,
  // because earlier collapses left gaps in them that would misplace the next fill's cells.
  FGrid->clearContents();
  FSheetRows.resize(static_cast<std::size_t>(FGrid->rowCount()));
  for (std::size_t R = 0; R < FSheetRows.size(); ++R) FSheetRows[R] = static_cast<int>(R);
  FSheetCols.resize(static_cast<std::size_t>(FGrid->columnCount()));
  for (std::size_t C = 0; C < FSheetCols.size(); ++C) FSheetCols[C] = static_cast<int>(C) + 1;
  FNamesRow.clear();
  FCbNames->setChecked(false);
  FCbNames->setEnabled(false);
}

// Only ever enlarges, so several ranges can be read one after another. The maps are extended by
// their own length, which gives the right sheet places only while they are in the plain order set
// by EmptyGrid, that is before any collapse.
void TDlgExcel::GrowGrid(int Cols, int Rows) {
  if (FGrid->columnCount() < Cols) FGrid->setColumnCount(Cols);
  if (FGrid->rowCount() < Rows) FGrid->setRowCount(Rows);
  while (static_cast<int>(FSheetRows.size()) < FGrid->rowCount()) FSheetRows.push_back(static_cast<int>(FSheetRows.size()));
  while (static_cast<int>(FSheetCols.size()) < FGrid->columnCount()) FSheetCols.push_back(static_cast<int>(FSheetCols.size()) + 1);
}

// Runs from the last row and column back, so a removal does not shift those still to be checked,
// and erases the same place from the map each time. Row 0 is never removed, even when it holds no
// titles. A cell of blanks counts as filled here.
void TDlgExcel::RemoveEmptyRowsAndCols() {
  for (int R = FGrid->rowCount() - 1; R >= 1; --R) {
    bool Empty = true;
    for (int C = 0; C < FGrid->columnCount() && Empty; ++C) Empty = GridText(C, R).isEmpty();
    if (!Empty) continue;
    FGrid->removeRow(R);
    if (R < static_cast<int>(FSheetRows.size())) FSheetRows.erase(FSheetRows.begin() + R);
  }
  if (FGrid->rowCount() < 1) FGrid->setRowCount(1);
  // One column always remains: in a wholly empty grid the loop stops at column 0, whose map entry
  // is still 1.
  for (int C = FGrid->columnCount() - 1; C >= 0 && FGrid->columnCount() > 1; --C) {
    bool Empty = true;
    for (int R = 0; R < FGrid->rowCount() && Empty; ++R) Empty = GridText(C, R).isEmpty();
    if (!Empty) continue;
    FGrid->removeColumn(C);
    if (C < static_cast<int>(FSheetCols.size())) FSheetCols.erase(FSheetCols.begin() + C);
  }
  if (FGrid->columnCount() < 1) FGrid->setColumnCount(1);
  // Asking for the present size adds no cells; it only fills up a map that is shorter than the
  // grid.
  GrowGrid(FGrid->columnCount(), FGrid->rowCount());
}

// After a fill: a first row of texts standing over a column of numbers is offered as the titles.
void TDlgExcel::Filled() {
  bool Offer = false;
  // Three rows are the least that can qualify: the title row, the candidate names and one row of
  // data. The names row may hold blanks but no number, and some column with a name must have a
  // number below it. "Nome", "Idade" over "Ana", "31" is offered; "Nome", "2020" is not, nor are
  // texts over texts only.
  if (FGrid->rowCount() >= 3) {
    bool AllText = true, AnyText = false;
    for (int C = 0; C < FGrid->columnCount(); ++C) {
      const QString T = GridText(C, 1);
      if (T.trimmed().isEmpty()) continue;
      if (CellbridgeIsText(T))
        AnyText = true;
      else
        AllText = false;
    }
    for (int C = 0; C < FGrid->columnCount() && AllText && AnyText && !Offer; ++C) {
      if (!CellbridgeIsText(GridText(C, 1))) continue;
      for (int R = 2; R < FGrid->rowCount() && !Offer; ++R) {
        const QString T = GridText(C, R);
        Offer = !T.trimmed().isEmpty() && !CellbridgeIsText(T);
      }
    }
  }
  FCbNames->setEnabled(Offer);
  if (Offer) {
    // Moves the row itself, since setChecked below does not emit clicked.
    UseFirstRowAsNames(true);
    FCbNames->setChecked(true);
  }
}

void TDlgExcel::UseFirstRowAsNames(bool Use) {
  // FNamesRow is non-empty exactly while the names stand as titles, so this skips a call that
  // would change nothing. The grid has at least one column, so even a row of empty texts leaves
  // entries in it.
  if (Use == !FNamesRow.isEmpty()) return;
  if (Use) {
    if (FGrid->rowCount() < 2) return;
    for (int C = 0; C < FGrid->columnCount(); ++C) FNamesRow.push_back(GridText(C, 1));
    // The sheet row must be noted before its map entry is erased. With FSheetRows {0, 1, 2, 3}
    // this keeps 1 and leaves {0, 2, 3}; unchecking inserts the 1 again, so the data rows keep
    // their sheet numbers throughout.
    FNamesSheetRow = SheetRowOf(1);
    FGrid->removeRow(1);
    if (FSheetRows.size() > 1) FSheetRows.erase(FSheetRows.begin() + 1);
    for (int C = 0; C < FGrid->columnCount(); ++C) SetGridText(C, 0, FNamesRow[C]);
  } else {
    FGrid->insertRow(1);
    FSheetRows.insert(FSheetRows.begin() + std::min<std::size_t>(1, FSheetRows.size()), FNamesSheetRow);
    // The names return as they were copied, not as edited since, and row 0 is emptied; titles
    // typed by the user are lost.
    for (int C = 0; C < FGrid->columnCount() && C < FNamesRow.size(); ++C) {
      SetGridText(C, 1, FNamesRow[C]);
      SetGridText(C, 0, QString());
    }
    FNamesRow.clear();
  }
  // Moving a row in or out of the data can change a column's default kind, so the settings are
  // built anew when the second page is next opened.
  FVariablesStale = true;
}

void TDlgExcel::SelectFromLists() {
  FVariablesStale = true;
  EmptyGrid();
  std::vector<TCellbridgeRange> Cols, Rows;
  const bool Letters = FByLetters->isChecked();
  // The letters choice applies to the columns only; rows are always numbers. If either list is
  // refused, or is empty, nothing is read and the grid shrinks to one empty cell.
  if (ParseCellList(FEdColunas->text().toStdString(), Letters, Cols) &&
      ParseCellList(FEdLinhas->text().toStdString(), false, Rows)) {
    int SheetRows = 0, SheetCols = 0;
    FReader.Dimensions(SheetRows, SheetCols);
    for (const TCellbridgeRange& CR : Cols)
      for (const TCellbridgeRange& RR : Rows) {
        // Nothing lies beyond the sheet's used extent: such parts read nothing and never grow the grid.
        const int C2 = std::min(CR.Last, SheetCols), R2 = std::min(RR.Last, SheetRows);
        if (CR.First > C2 || RR.First > R2) continue;
        // Column c goes to grid column c - 1 but row r to grid row r, as row 0 is for titles;
        // hence C2 columns and R2 + 1 rows. "A;C" with "2-3" grows the grid to 3 by 4 before
        // collapsing. Places follow the sheet, not the list: "C;A" gives the same order as "A;C",
        // and overlapping ranges write the same cells twice without doubling them.
        GrowGrid(C2, R2 + 1);
        for (int C = CR.First; C <= C2; ++C)
          for (int R = RR.First; R <= R2; ++R) SetGridText(C - 1, R, CellbridgeText(FReader.GetCell(R, C)));
      }
  }
  RemoveEmptyRowsAndCols();
  Filled();
}

void TDlgExcel::CaptureSelection() {
  FVariablesStale = true;
  EmptyGrid();
  const QItemSelection Selection = FSheetView->selectionModel()->selection();
  for (const QItemSelectionRange& Range : Selection) {
    // View row i, column j is sheet row i + 1, column j + 1.
    const int R1 = Range.top() + 1, R2 = Range.bottom() + 1, C1 = Range.left() + 1, C2 = Range.right() + 1;
    // Selecting B2:C5 gives rows 2 to 5 and columns 2 to 3, so 3 columns and 6 rows; the collapse
    // then drops row 1 and column A. Cells lying between separate selected blocks stay empty.
    GrowGrid(C2, R2 + 1);
    for (int R = R1; R <= R2; ++R)
      for (int C = C1; C <= C2; ++C) SetGridText(C - 1, R, CellbridgeText(FReader.GetCell(R, C)));
  }
  RemoveEmptyRowsAndCols();
  Filled();
}

// ---- Variables ------------------------------------------------------------------------------------

// A column of mostly numbers is numeric, its few texts reported before the import (a stray
// "faltou" must not turn 30 marks into 31 levels); a column of mostly texts, or as many texts as
// numbers, is a qualitative factor.
int TDlgExcel::DefaultKind(int Col) const {
  // Counting starts at row 1, so the title has no say. Three texts and three numbers give 1; a
  // column with no filled cell gives 0, because at least one text is required.
  int Numbers = 0, Texts = 0;
  for (int R = 1; R < FGrid->rowCount(); ++R) {
    const QString T = GridText(Col, R);
    if (CellbridgeIsText(T)) ++Texts;
    else if (!T.trimmed().isEmpty()) ++Numbers;
  }
  return Texts > 0 && Texts >= Numbers ? 1 : 0;
}

// Settings made for a grid filled since stand no more: the defaults until the rows are built again.
int TDlgExcel::ColumnKind(int Col) const {
  // The size check covers columns for which no settings were ever built; the stale flag covers
  // vectors that still describe the columns of an earlier fill.
  return !FVariablesStale && Col >= 0 && Col < static_cast<int>(FColumnKinds.size())
             ? FColumnKinds[static_cast<std::size_t>(Col)]
             : DefaultKind(Col);
}
QString TDlgExcel::ColumnComment(int Col) const {
  return !FVariablesStale && Col >= 0 && Col < static_cast<int>(FColumnComments.size())
             ? FColumnComments[static_cast<std::size_t>(Col)]
             : QString();
}
int TDlgExcel::ColumnSize(int Col) const {
  return !FVariablesStale && Col >= 0 && Col < static_cast<int>(FColumnSizes.size())
             ? FColumnSizes[static_cast<std::size_t>(Col)]
             : CellbridgeDefaultSize;
}
int TDlgExcel::ColumnPrecision(int Col) const {
  return !FVariablesStale && Col >= 0 && Col < static_cast<int>(FColumnPrecisions.size())
             ? FColumnPrecisions[static_cast<std::size_t>(Col)]
             : CellbridgeDefaultPrecision;
}

QStringList TDlgExcel::NotNumberCells() const {
  QStringList Cells;
  for (int C = 0; C < FGrid->columnCount(); ++C) {
    if (ColumnKind(C) != 0) continue;
    const QString Title = GridText(C, 0).trimmed();
    // Sheet places are used, not grid places, so the user can find the cell in the workbook after
    // a collapse, for example: Nota (coluna C), linha 7: "faltou".
    const QString Column = QStringLiteral("coluna ") + CellbridgeColumnName(SheetColOf(C));
    const QString Where = Title.isEmpty() ? Column : Title + QStringLiteral(" (") + Column + QStringLiteral(")");
    for (int R = 1; R < FGrid->rowCount(); ++R) {
      const QString T = GridText(C, R);
      if (CellbridgeIsText(T)) Cells << QStringLiteral("%1, linha %2: \"%3\"").arg(Where).arg(SheetRowOf(R)).arg(T);
    }
  }
  return Cells;
}

// Cells of numeric columns that are not numbers would become missing values: the user is told
// which before anything is made, and may go back to choose their columns' kinds.
bool TDlgExcel::Confirm() {
  const QStringList Cells = NotNumberCells();
  if (Cells.isEmpty()) return true;
  const QString Question =
      QStringLiteral("%1 célula(s) de colunas numéricas não são números e ficariam sem valor (ausentes). "
                     "Escolha \"Qualitativa\" na página \"Variáveis\" para guardar os textos como níveis de um fator.\n\n"
                     "Desejas importar assim mesmo?")
          .arg(Cells.size());
  TCellbridgeAnswer A = TCellbridgeAnswer::Dismissed;
  if (FHooks.AskNotNumbers) {
    A = FHooks.AskNotNumbers(this, Question, Cells);
  } else {
    // With 20 cells the box shows 15 lines and "... e mais 5"; the detailed text holds the full
    // list.
    QStringList Shown = Cells.mid(0, CellbridgeShownCells);
    if (Cells.size() > CellbridgeShownCells)
      Shown << QStringLiteral("... e mais %1").arg(Cells.size() - CellbridgeShownCells);
    QMessageBox Box(QMessageBox::Warning, windowTitle(), Shown.join(u'\n') + QStringLiteral("\n\n") + Question,
                    QMessageBox::NoButton, this);
    Box.setDetailedText(Cells.join(u'\n'));
    QAbstractButton* Yes = Box.addButton(QMessageBox::Yes);
    Box.addButton(QMessageBox::No);
    Box.exec();
    A = Box.clickedButton() == Yes ? TCellbridgeAnswer::Yes : TCellbridgeAnswer::No;
  }
  // Anything but Yes keeps the dialog open.
  return A == TCellbridgeAnswer::Yes;
}

// Null past the rows built. After a new fill the rows of the former one remain until the second
// page is opened.
QLineEdit* TDlgExcel::TitleEdit(int I) const {
  return I >= 0 && I < VariableRowCount() ? FRows[static_cast<std::size_t>(I)].Title : nullptr;
}
QComboBox* TDlgExcel::KindCombo(int I) const {
  return I >= 0 && I < VariableRowCount() ? FRows[static_cast<std::size_t>(I)].Kind : nullptr;
}
QLineEdit* TDlgExcel::CommentEdit(int I) const {
  return I >= 0 && I < VariableRowCount() ? FRows[static_cast<std::size_t>(I)].Comment : nullptr;
}
QLineEdit* TDlgExcel::SizeEdit(int I) const {
  return I >= 0 && I < VariableRowCount() ? FRows[static_cast<std::size_t>(I)].Size : nullptr;
}
QLineEdit* TDlgExcel::PrecisionEdit(int I) const {
  return I >= 0 && I < VariableRowCount() ? FRows[static_cast<std::size_t>(I)].Precision : nullptr;
}

void TDlgExcel::PageChanged(int Index) {
  // Rebuilds only after a fill or a change of the names row, so switching pages otherwise keeps
  // the user's settings.
  if (Index == 1 && FVariablesStale) BuildVariableRows();
}

void TDlgExcel::BuildVariableRows() {
  const int N = FGrid->columnCount();
  const auto Count = static_cast<std::size_t>(N);
  // The vectors get their new size before any row is made, as the handlers connected below index
  // them by column.
  FColumnKinds.assign(Count, 0);
  for (int I = 0; I < N; ++I) FColumnKinds[static_cast<std::size_t>(I)] = DefaultKind(I);
  FColumnComments.assign(Count, QString());
  FColumnSizes.assign(Count, CellbridgeDefaultSize);
  FColumnPrecisions.assign(Count, CellbridgeDefaultPrecision);
  for (TVariableRow& Row : FRows) {
    for (QWidget* W : {static_cast<QWidget*>(Row.Title), static_cast<QWidget*>(Row.Kind),
                       static_cast<QWidget*>(Row.Comment), static_cast<QWidget*>(Row.Size),
                       static_cast<QWidget*>(Row.Precision)})
      delete W;
  }
  FRows.clear();
  // Variable labels sit in column 0 of the rows layout; remove those of the previous rows.
  for (int R = FRowsLayout->rowCount() - 1; R >= 1; --R)
    if (QLayoutItem* Item = FRowsLayout->itemAtPosition(R, 0)) delete Item->widget();
  FRowsLayout->setRowStretch(FRowsLayout->rowCount() - 1, 0);

  for (int I = 0; I < N; ++I) {
    const int GridRow = I + 1;
    TVariableRow Row;
    auto* Label = new QLabel(QStringLiteral("Variável %1:").arg(I + 1), FRowsHolder);
    // Each field gets its first value before its signal is connected, so building a row writes
    // nothing back.
    Row.Title = new QLineEdit(GridText(I, 0), FRowsHolder);
    Row.Kind = new QComboBox(FRowsHolder);
    for (const char* Name : CellbridgeKindNames) Row.Kind->addItem(QString::fromUtf8(Name));
    // Every column shows the kind it will get, numeric ones included.
    Row.Kind->setCurrentIndex(FColumnKinds[static_cast<std::size_t>(I)]);
    Row.Comment = new QLineEdit(FRowsHolder);
    Row.Size = new QLineEdit(QString::number(CellbridgeDefaultSize), FRowsHolder);
    Row.Precision = new QLineEdit(QString::number(CellbridgeDefaultPrecision), FRowsHolder);
    Row.Size->setMaximumWidth(70);
    Row.Precision->setMaximumWidth(70);
    FRowsLayout->addWidget(Label, GridRow, 0);
    FRowsLayout->addWidget(Row.Title, GridRow, 1);
    FRowsLayout->addWidget(Row.Kind, GridRow, 2);
    FRowsLayout->addWidget(Row.Comment, GridRow, 3);
    FRowsLayout->addWidget(Row.Size, GridRow, 4);
    FRowsLayout->addWidget(Row.Precision, GridRow, 5);
    // Titles have no vector of their own: row 0 of the grid is their store, updated at each
    // keystroke. Size and precision are stored only when editing ends, since a half-typed number
    // may not be valid.
    connect(Row.Title, &QLineEdit::textChanged, this, [this, I](const QString& T) { SetGridText(I, 0, T); });
    connect(Row.Kind, &QComboBox::currentIndexChanged, this, [this, I](int K) {
      if (K >= 0) FColumnKinds[static_cast<std::size_t>(I)] = K;
    });
    connect(Row.Comment, &QLineEdit::textChanged, this,
            [this, I](const QString& T) { FColumnComments[static_cast<std::size_t>(I)] = T; });
    QLineEdit* Size = Row.Size;
    QLineEdit* Precision = Row.Precision;
    connect(Size, &QLineEdit::editingFinished, this, [this, Size, I] { IntegerEditLeft(Size, FColumnSizes, I); });
    connect(Precision, &QLineEdit::editingFinished, this,
            [this, Precision, I] { IntegerEditLeft(Precision, FColumnPrecisions, I); });
    FRows.push_back(Row);
  }
  // The stretch below the last variable keeps the rows together at the top.
  FRowsLayout->setRowStretch(N + 1, 1);
  // Lowered last: from here on the getters answer from the vectors.
  FVariablesStale = false;
}

void TDlgExcel::IntegerEditLeft(QLineEdit* Edit, std::vector<int>& Values, int I) {
  const auto Index = static_cast<std::size_t>(I);
  if (Index >= Values.size()) return;
  try {
    // If TextToInt throws, the assignment does not happen and the stored number is still the old
    // one. The edit is restored before the error is shown, so it holds a valid number should it
    // lose the focus to the box.
    Values[Index] = TextToInt(Edit->text().toStdString());
  } catch (const Exception& E) {
    // The previous value stays, and the edit shows it again.
    Edit->setText(QString::number(Values[Index]));
    const QString Message = CellbridgeText(E.Message());
    if (FHooks.ShowError)
      FHooks.ShowError(this, Message);
    else
      QMessageBox::critical(this, QStringLiteral("Erro"), Message);
  }
}

// ---- Closing ----------------------------------------------------------------------------------------

bool TDlgExcel::ConfirmClose() {
  if (FImportConfirmed) return true;
  const QString Question = QStringLiteral("Desejas efetuar a importação?");
  TCellbridgeAnswer A = TCellbridgeAnswer::Dismissed;
  if (FHooks.Ask) {
    A = FHooks.Ask(this, Question);
  } else {
    QMessageBox Box(QMessageBox::Question, windowTitle(), Question, QMessageBox::NoButton, this);
    QAbstractButton* Yes = Box.addButton(QMessageBox::Yes);
    QAbstractButton* No = Box.addButton(QMessageBox::No);
    Box.exec();
    A = Box.clickedButton() == Yes ? TCellbridgeAnswer::Yes
        : Box.clickedButton() == No ? TCellbridgeAnswer::No
                                    : TCellbridgeAnswer::Dismissed;
  }
  // Yes still has to pass Confirm, and a refusal there keeps the dialog open. No closes it with
  // FImportConfirmed left false; Dismissed returns to the dialog.
  if (A == TCellbridgeAnswer::Yes) {
    if (!Confirm()) return false;
    FImportConfirmed = true;
  }
  return A != TCellbridgeAnswer::Dismissed;
}

// The window's close button: the same question as Escape; reject() closes when answered.
void TDlgExcel::closeEvent(QCloseEvent* Event) {
  // The event is ignored because reject() hides the window itself; accepting it would close the
  // window even when ConfirmClose returns false.
  Event->ignore();
  reject();
}

void TDlgExcel::reject() {
  // QDialog::reject() gives the Rejected result even after a Yes to the import, so a caller must
  // ask ImportConfirmed() and not rely on the result code.
  if (ConfirmClose()) QDialog::reject();
}
