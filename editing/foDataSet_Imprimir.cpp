/*
 * Lets the user choose which variables and observations of a data set to print and which colours
 * mark observations that meet a condition. Colour codes are entered in a sub-dialog with its own
 * colour box and are stored in the table sgCores, whose first CodeCount rows are the valid ones.
 * SetCodeRow writes a code into the table and Codes reads them back, both for editing and for
 * printing. Applying gathers the choices into TqxPrintOptions and passes them with the codes to
 * PrintDataSetWithColours, which writes to a new output of the application.
 */
#include "foDataSet_Imprimir.h"

#include <algorithm>

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "foDataSet_EditorDeExpressoes.h"
#include "qxApplication.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxDescricoes.h"
#include "qxExceptions.h"
#include "qxGuard.h"
#include "qxNotifier.h"

namespace {

QString PrnText(const char* Utf8) { return QString::fromUtf8(Utf8); }

// The 16 basic colours (0xRRGGBB) with their names.
const std::pair<std::uint32_t, const char*> PrnBasicColours[] = {
    {0x000000, "Preto"},    {0x800000, "Marrom"},     {0x008000, "Verde"},  {0x808000, "Oliva"},
    {0x000080, "Azul Marinho"}, {0x800080, "Roxo"},   {0x008080, "Azul Petróleo"}, {0x808080, "Cinza"},
    {0xC0C0C0, "Prata"},    {0xFF0000, "Vermelho"},   {0x00FF00, "Lima"},   {0xFFFF00, "Amarelo"},
    {0x0000FF, "Azul"},     {0xFF00FF, "Fúcsia"},     {0x00FFFF, "Água"},   {0xFFFFFF, "Branco"}};

// Colours are kept as 0xRRGGBB numbers: 0x808000 splits into red 128, green 128 and blue 0.
QColor PrnColor(std::uint32_t C) { return QColor((C >> 16) & 0xFF, (C >> 8) & 0xFF, C & 0xFF); }
// The inverse of PrnColor. Transparency is not carried over, so the number compares equal to the
// entries of the basic table.
std::uint32_t PrnRgb(const QColor& C) {
  return (static_cast<std::uint32_t>(C.red()) << 16) | (static_cast<std::uint32_t>(C.green()) << 8) |
         static_cast<std::uint32_t>(C.blue());
}

QIcon PrnSwatch(std::uint32_t C) {
  QPixmap P(16, 12);
  P.fill(PrnColor(C));
  return QIcon(P);
}

// The colour cell of a code row: a rectangle of the code's colour, 5 pixels inside the cell.
class TPrnColourCellDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    // The normal cell is drawn first, so that the selection background stays visible as a frame
    // around the rectangle.
    QStyledItemDelegate::paint(Painter, Option, Index);
    const QVariant C = Index.data(Qt::UserRole);
    // The blank row of an empty table has no colour item and therefore no data under this role;
    // nothing more is drawn there.
    if (!C.isValid()) return;
    Painter->fillRect(Option.rect.adjusted(5, 5, -5, -5), PrnColor(C.toUInt()));
  }
};

}  // namespace

// ---- Colour box ---------------------------------------------------------------------------------------------

TqxColourCombo::TqxColourCombo(QWidget* Parent) : QWidget(Parent) {
  Combo = new QComboBox(this);
  Combo->setObjectName("cbCorCombo");
  // The number is stored as the data of the entry. Colour and SetColour work with that data, and
  // the names are for display.
  for (const auto& [C, Name] : PrnBasicColours) Combo->addItem(PrnSwatch(C), PrnText(Name), C);
  // This entry carries no colour and must stay the last one: Chosen recognises it by its position.
  Combo->addItem(PrnText("Outra ..."));
  auto* L = new QHBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->addWidget(Combo);
  // The activated signal comes from a choice by the user and not from setCurrentIndex, so
  // SetColour can change the selection without calling Chosen again.
  connect(Combo, &QComboBox::activated, this, [this](int I) { Chosen(I); });
}

// Handles a choice by the user. A real colour is remembered in FLast; the last entry opens the
// colour dialog instead.
void TqxColourCombo::Chosen(int Index) {
  if (Index != Combo->count() - 1) {
    FLast = Index;
    return;
  }
  // The box already shows the last entry at this point, but Colour goes by FLast, so the dialog
  // starts from the colour that was valid before.
  const QColor C = QColorDialog::getColor(PrnColor(Colour() ), this);
  // A cancelled colour dialog returns an invalid colour; the box then goes back to the earlier
  // entry.
  if (C.isValid())
    SetColour(PrnRgb(C));
  else
    Combo->setCurrentIndex(FLast);
}

// Reads the remembered entry and not the one displayed. An entry without data gives 0, which is
// black.
std::uint32_t TqxColourCombo::Colour() const {
  const QVariant V = Combo->itemData(FLast);
  return V.isValid() ? V.toUInt() : 0;
}

void TqxColourCombo::SetColour(std::uint32_t C) {
  // A colour already in the list is selected and not added a second time.
  int I = Combo->findData(C);
  if (I < 0) {
    // A new colour goes just before the last entry, which keeps its place at the end. With the
    // initial 17 entries it gets index 16 and the last entry moves to 17. Its label is the number
    // in six hexadecimal digits, so 0x0A0B0C reads #0A0B0C.
    I = Combo->count() - 1;
    Combo->insertItem(I, PrnSwatch(C), QString("#%1").arg(C, 6, 16, QChar('0')).toUpper(), C);
  }
  Combo->setCurrentIndex(I);
  // FLast must follow the selection, because Colour depends on it.
  FLast = I;
}

// ---- Colour-code sub-dialog -----------------------------------------------------------------------------------

TfoGeral_DadosCodigoDeCores::TfoGeral_DadosCodigoDeCores(const TqxDataSet& DataSet, QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(PrnText(" Código de Cores Para Impressão"));
  cbNome = new QComboBox(this);
  cbNome->setObjectName("cbNome");
  cbNome->setToolTip(PrnText("Selecione uma variável"));
  std::vector<std::string> Names;
  ListColumnNames(Names, DataSet);
  for (const std::string& N : Names) cbNome->addItem(QString::fromStdString(N));
  // Adding entries selects the first one. Clearing the selection forces a deliberate choice, which
  // btnOKClick checks for.
  cbNome->setCurrentIndex(-1);
  edExp = new QLineEdit(this);
  edExp->setObjectName("edExp");
  edComent = new QLineEdit(this);
  edComent->setObjectName("edComent");
  cbCor = new TqxColourCombo(this);
  cbCor->setObjectName("cbCor");
  btnOK = new QPushButton(PrnText("&OK"), this);
  btnCancelar = new QPushButton(PrnText("&Cancelar"), this);
  btnAjuda = new QPushButton(PrnText("A&juda"), this);
  auto* G = new QGridLayout(this);
  const std::pair<const char*, QWidget*> Rows[] = {{"&Variável para condição:", cbNome},
                                                   {"C&ondição para definição da cor:", edExp},
                                                   {"Comentários:", edComent},
                                                   {"Co&r desejada para destacar os valores:", cbCor}};
  // R counts the field rows and ends at 4, the row in which the buttons are then placed across
  // both columns.
  int R = 0;
  for (const auto& [Caption, W] : Rows) {
    auto* L = new QLabel(PrnText(Caption), this);
    L->setBuddy(W);
    G->addWidget(L, R, 0);
    G->addWidget(W, R, 1);
    ++R;
  }
  auto* B = new QHBoxLayout;
  B->addStretch(1);
  for (QPushButton* P : {btnOK, btnCancelar, btnAjuda}) B->addWidget(P);
  G->addLayout(B, R, 0, 1, 2);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1022); });
}

void TfoGeral_DadosCodigoDeCores::btnOKClick() {
  // A variable is the one thing required; the condition and the comment are accepted as typed,
  // even when empty.
  if (cbNome->currentIndex() < 0) {
    GetNotifier().error("Escolha uma Variável, por favor");
    return;
  }
  accept();
}

// The values follow the member order of TqxColourCode: variable, condition, comment, colour.
TqxColourCode TfoGeral_DadosCodigoDeCores::Code() const {
  return {cbNome->currentText().toStdString(), edExp->text().toStdString(), edComent->text().toStdString(),
          cbCor->Colour()};
}

void TfoGeral_DadosCodigoDeCores::SetCode(const TqxColourCode& C) {
  // A name that is not in the list gives -1 and so no selection; OK then asks for a variable
  // before it closes.
  cbNome->setCurrentIndex(cbNome->findText(QString::fromStdString(C.Variable)));
  edExp->setText(QString::fromStdString(C.Condition));
  edComent->setText(QString::fromStdString(C.Comment));
  // A colour outside the basic ones is added to the box by this call, so editing a code does not
  // lose it.
  cbCor->SetColour(C.Colour);
}

// ---- Print dialog -------------------------------------------------------------------------------------------------

TfoDataSet_Imprimir::TfoDataSet_Imprimir(QWidget* Parent) : TfoDataSet_Base(Parent) {
  setObjectName("foDataSet_Imprimir");
  setWindowTitle(PrnText("Imprimir Conjunto de Dados com Filtros"));
  auto* Right = new QVBoxLayout;

  gbVariaveis = new QGroupBox(PrnText(" Variáveis Para Inclusão na Saída: "), Panel1);
  rbvTodas = Named<QRadioButton>("rbvTodas", PrnText("Todas"), gbVariaveis);
  rbvTodas->setToolTip(PrnText("Imprime todas as variáveis"));
  // Both groups start on their first option. The option handlers are connected further down, so
  // these calls do not run them.
  rbvTodas->setChecked(true);
  rbvSelecao = Named<QRadioButton>("rbvSelecao", PrnText("Somente"), gbVariaveis);
  rbvSelecao->setToolTip(PrnText("Imprime as variáveis selecionadas"));
  EditSelecao = Named<QLineEdit>("EditSelecao", gbVariaveis);
  EditSelecao->setToolTip(PrnText("Variáveis selecionadas para saída"));
  btnSelecao = SpeedButton(gbVariaveis, "btnSelecao", Qt::RightArrow, PrnText("Insere variável selecionada"));
  auto* GV = new QGridLayout(gbVariaveis);
  GV->addWidget(rbvTodas, 0, 0);
  GV->addWidget(rbvSelecao, 1, 0);
  GV->addWidget(btnSelecao, 1, 1);
  GV->addWidget(EditSelecao, 1, 2);
  Right->addWidget(gbVariaveis);

  gbObservacoes = new QGroupBox(PrnText(" Observações Para Inclusão na Saída: "), Panel1);
  rboTodas = Named<QRadioButton>("rboTodas", PrnText("Todas"), gbObservacoes);
  rboTodas->setToolTip(PrnText("Imprime todas as observações"));
  rboTodas->setChecked(true);
  rboSe = Named<QRadioButton>("rboSe", PrnText("Se ..."), gbObservacoes);
  EditSe = Named<QLineEdit>("EditSe", gbObservacoes);
  EditSe->setToolTip(PrnText("Condição para inclusão das observações na saída"));
  btnFiltro = Named<QPushButton>("btnFiltro", PrnText("Filtro ..."), gbObservacoes);
  btnFiltro->setToolTip(PrnText("Define expressão para a seleção das observações"));
  rboIndice = Named<QRadioButton>("rboIndice", PrnText("Índice(s)"), gbObservacoes);
  edIndices = Named<QLineEdit>("edIndices", gbObservacoes);
  edIndices->setToolTip(PrnText("Índices das observações para saída"));
  auto* GO = new QGridLayout(gbObservacoes);
  GO->addWidget(rboTodas, 0, 0);
  GO->addWidget(rboSe, 1, 0);
  GO->addWidget(EditSe, 1, 1);
  GO->addWidget(btnFiltro, 1, 2);
  GO->addWidget(rboIndice, 2, 0);
  GO->addWidget(edIndices, 2, 1);
  Right->addWidget(gbObservacoes);

  gbCores = new QGroupBox(PrnText(" Código de Cores: "), Panel1);
  // The table starts with one blank row while CodeCount is 0, so its row count alone does not tell
  // how many codes there are.
  sgCores = Named<QTableWidget>("sgCores", 1, 4, gbCores);
  sgCores->setHorizontalHeaderLabels({PrnText("Variável"), PrnText("Condição"), PrnText("Comentário"), PrnText("Cor")});
  sgCores->setSelectionBehavior(QAbstractItemView::SelectRows);
  sgCores->setSelectionMode(QAbstractItemView::SingleSelection);
  sgCores->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgCores->setToolTip(PrnText("Definições para destaque nas observações"));
  // All four columns in view: the colour column is the one that must not scroll away.
  sgCores->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Stretched columns share the width equally: the table is wide enough for the widest title in
  // each of them.
  int Widest = 0;
  // The equal columns must each hold the widest title, so the widest one counts for every column.
  // If it needs 90 pixels, the four columns ask for 360, to which the frame, the row titles and
  // the scroll bar are added.
  for (int C = 0; C < sgCores->columnCount(); ++C) Widest = std::max(Widest, sgCores->horizontalHeader()->sectionSizeHint(C));
  const int TitlesWidth = 2 * sgCores->frameWidth() + sgCores->verticalHeader()->sizeHint().width() +
                          sgCores->verticalScrollBar()->sizeHint().width() + sgCores->columnCount() * Widest;
  sgCores->setMinimumWidth(TitlesWidth);
  // Column 3 shows its colour through the delegate, which reads it from Qt::UserRole. The table is
  // the delegate's parent and deletes it.
  sgCores->setItemDelegateForColumn(3, new TPrnColourCellDelegate(sgCores));
  btnAdicionar = Named<QPushButton>("btnAdicionar", PrnText("A&dicionar"), gbCores);
  btnAdicionar->setToolTip(PrnText("Insere informações para destaque nas linhas impressas"));
  btnEditar = Named<QPushButton>("btnEditar", PrnText("&Editar"), gbCores);
  btnRemover = Named<QPushButton>("btnRemover", PrnText("E&xcluir"), gbCores);
  // There is no code yet; SetCodeRow enables these two buttons and btnRemoverClick disables them
  // again.
  btnEditar->setEnabled(false);
  btnRemover->setEnabled(false);
  auto* GC = new QVBoxLayout(gbCores);
  GC->addWidget(sgCores, 1);
  GC->addLayout(ButtonRow({btnAdicionar, btnEditar, btnRemover}));
  Right->addWidget(gbCores, 1);
  FPanelColumns->addLayout(Right, 2);

  btnOk = Named<QPushButton>("btnOk", PrnText("&Aplicar"), this);
  btnCancelar = Named<QPushButton>("btnCancelar", PrnText("&Cancelar"), this);
  btnAjuda = Named<QPushButton>("btnAjuda", PrnText("A&juda"), this);
  FMainLayout->addLayout(ButtonRow({btnOk, btnCancelar, btnAjuda}));

  // The handlers have not run yet, so the state that belongs to the two starting options is set by
  // hand here.
  EditSe->setEnabled(false);
  edIndices->setEnabled(false);
  btnFiltro->setEnabled(false);
  btnSelecao->setEnabled(false);
  EditSelecao->setEnabled(false);

  // Changing an option emits toggled twice, for the button switched off and for the one switched
  // on. The handlers work out the full state from isChecked, so running twice does no harm.
  for (QRadioButton* R : {rbvTodas, rbvSelecao}) connect(R, &QRadioButton::toggled, this, [this] { VariablesOptionClick(); });
  for (QRadioButton* R : {rboTodas, rboSe, rboIndice}) connect(R, &QRadioButton::toggled, this, [this] { RowsOptionClick(); });
  connect(btnSelecao, &QToolButton::clicked, this, [this] { btnSelecaoClick(); });
  connect(btnFiltro, &QPushButton::clicked, this, GuardedSlot([this] { btnFiltroClick(); }));
  connect(btnAdicionar, &QPushButton::clicked, this, GuardedSlot([this] { btnAdicionarClick(); }));
  connect(btnEditar, &QPushButton::clicked, this, GuardedSlot([this] { btnEditarClick(); }));
  connect(btnRemover, &QPushButton::clicked, this, [this] { btnRemoverClick(); });
  connect(btnOk, &QPushButton::clicked, this, GuardedSlot([this] { btnOkClick(); }));
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1014); });
}

void TfoDataSet_Imprimir::VariablesOptionClick() {
  // Everything is disabled first and then enabled for the chosen option, so the result does not
  // depend on the earlier state. The typed text is kept while the field is disabled.
  btnSelecao->setEnabled(false);
  EditSelecao->setEnabled(false);
  if (rbvSelecao->isChecked()) {
    btnSelecao->setEnabled(true);
    EditSelecao->setEnabled(true);
  }
}

void TfoDataSet_Imprimir::RowsOptionClick() {
  // The same scheme for three options: the condition needs its field and the filter button, the
  // indexes need one field, and the option for all observations needs neither.
  EditSe->setEnabled(false);
  edIndices->setEnabled(false);
  btnFiltro->setEnabled(false);
  if (rboSe->isChecked()) {
    EditSe->setEnabled(true);
    btnFiltro->setEnabled(true);
  } else if (rboIndice->isChecked()) {
    edIndices->setEnabled(true);
  }
}

void TfoDataSet_Imprimir::btnSelecaoClick() {
  // An item can stay current after it has been deselected, so being current is not enough and the
  // selection is tested too.
  const QListWidgetItem* Item = lbVariaveis->currentItem();
  if (!Item || !Item->isSelected()) return;
  // The names form a list separated by commas: choosing A and then B gives "A,B". Text the user
  // typed is kept, and a name chosen twice appears twice.
  EditSelecao->setText(EditSelecao->text().isEmpty() ? Item->text() : EditSelecao->text() + "," + Item->text());
}

void TfoDataSet_Imprimir::btnFiltroClick() {
  // The editor is destroyed on return. An accepted expression replaces the whole condition; a
  // cancel leaves it as it was.
  std::unique_ptr<TfoDataSet_EditorDeExpressoes> Editor = Create<TfoDataSet_EditorDeExpressoes>(nullptr, this);
  Editor->SetDataSet(DataSet);
  if (Editor->exec() == QDialog::Accepted) EditSe->setText(QString::fromStdString(Editor->Expression));
}

// Writes a code into the given row, or appends it when Row is negative.
void TfoDataSet_Imprimir::SetCodeRow(int Row, const TqxColourCode& Code) {
  if (Row < 0) {
    ++CodeCount;
    // The first code uses the blank row that is already there; from the second on, the table grows
    // to one row per code. The index of the new row is CodeCount - 1, as the titles are not a row
    // of this table.
    if (CodeCount > 1) sgCores->setRowCount(CodeCount);
    Row = CodeCount - 1;
    btnEditar->setEnabled(true);
    btnRemover->setEnabled(true);
  }
  const QString Texts[] = {QString::fromStdString(Code.Variable), QString::fromStdString(Code.Condition),
                           QString::fromStdString(Code.Comment)};
  // The table takes ownership of each item and deletes the one it replaces, so editing a row does
  // not leak the old items.
  for (int c = 0; c < 3; ++c) sgCores->setItem(Row, c, new QTableWidgetItem(Texts[c]));
  auto* Colour = new QTableWidgetItem;
  // The colour is stored as data without text; both the delegate and Codes read it under this
  // role.
  Colour->setData(Qt::UserRole, Code.Colour);
  sgCores->setItem(Row, 3, Colour);
}

std::vector<TqxColourCode> TfoDataSet_Imprimir::Codes() const {
  std::vector<TqxColourCode> L;
  // Goes by CodeCount, so the blank row of an empty table does not become a code.
  for (int r = 0; r < CodeCount; ++r) {
    // A cell without an item counts as an empty text, and a missing colour item counts as 0,
    // black.
    auto Text = [&](int c) { return sgCores->item(r, c) ? sgCores->item(r, c)->text().toStdString() : std::string(); };
    const QTableWidgetItem* C = sgCores->item(r, 3);
    L.push_back({Text(0), Text(1), Text(2), C ? C->data(Qt::UserRole).toUInt() : 0u});
  }
  return L;
}

void TfoDataSet_Imprimir::btnAdicionarClick() {
  if (!DataSet) return;
  TfoGeral_DadosCodigoDeCores D(*DataSet, this);
  // The -1 asks SetCodeRow for a new row.
  if (D.exec() == QDialog::Accepted) SetCodeRow(-1, D.Code());
}

void TfoDataSet_Imprimir::btnEditarClick() {
  const int Row = sgCores->currentRow();
  // The current row is -1 when there is none, and with an empty table it can be the blank row 0;
  // both are turned away here before Codes is indexed.
  if (!DataSet || Row < 0 || Row >= CodeCount) return;
  TfoGeral_DadosCodigoDeCores D(*DataSet, this);
  D.SetCode(Codes()[static_cast<std::size_t>(Row)]);
  if (D.exec() == QDialog::Accepted) SetCodeRow(Row, D.Code());
}

void TfoDataSet_Imprimir::btnRemoverClick() {
  if (CodeCount == 0) return;
  // After this CodeCount is also the index of the last filled row, which the removal below relies
  // on.
  --CodeCount;
  if (CodeCount == 0) {
    // The last code is cleared and one blank row is kept, the state the table had at the start.
    sgCores->clearContents();
    sgCores->setRowCount(1);
    btnEditar->setEnabled(false);
    btnRemover->setEnabled(false);
  } else {
    // With 3 codes and the third row current, CodeCount is now 2 and min(2, 2) removes row 2. With
    // no current row the -1 is raised to 0 and the first code is removed.
    sgCores->removeRow(std::max(0, std::min(sgCores->currentRow(), CodeCount)));
  }
}

void TfoDataSet_Imprimir::btnOkClick() {
  TqxApplication* App = ApplicationModule();
  // The output belongs to the application, so nothing can be printed without it. The test comes
  // before NewOutput, so no empty output is created when the data set is missing.
  if (!DataSet || !App) return;
  TqxBXML_Output& Out = App->NewOutput(DataSet->GetName() + " (como HTML - Impressão Condicional)");
  TqxPrintOptions O;
  O.AllVariables = rbvTodas->isChecked();
  O.Selection = EditSelecao->text().toStdString();
  // The condition and the indexes are both copied below, whatever the option; Rows tells which of
  // them applies.
  O.Rows = rboSe->isChecked() ? TqxPrintRows::Condition : rboIndice->isChecked() ? TqxPrintRows::Indexes : TqxPrintRows::All;
  O.Condition = EditSe->text().toStdString();
  O.Indexes = edIndices->text().toStdString();
  // The dialog is not closed here, so the user can change the options and apply again, which
  // creates another output.
  PrintDataSetWithColours(Out, *DataSet, O, Codes());
}
