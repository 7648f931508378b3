#include "CellbridgeImport.h"

#include <QApplication>
#include <QInputDialog>

#include <new>
#include <vector>

#include "qxExceptions.h"
#include "qxWorkbookReader.h"

namespace {

// What the dialog gathered, copied out so that it is gone before the factory works.
struct TCellbridgeColumn {
  std::string Title, Comment;
  int Kind = 0, Size = CellbridgeDefaultSize, Precision = CellbridgeDefaultPrecision;
};

std::string CellbridgeUtf8(const QString& S) { return S.toUtf8().toStdString(); }

std::optional<QString> CellbridgeAskName(QWidget* Parent) {
  bool Ok = false;
  const QString Name = QInputDialog::getText(Parent, QStringLiteral("Importador do Excel"),
                                             QStringLiteral("Digite o nome do novo DataSet"), QLineEdit::Normal,
                                             QString::fromUtf8(CellbridgeDefaultName), &Ok);
  if (!Ok) return std::nullopt;
  return Name;
}

std::string CellbridgeImportBody(const std::string& FileName, IqxDataSetFactory F, const TCellbridgeHooks& Hooks) {
  TWorkbookReader Reader;
  try {
    Reader.OpenWorkbook(FileName);
  } catch (const Exception& E) {
    return "Não foi possível abrir o arquivo: " + FileName + " (" + E.Message() + ")";
  }
  if (QApplication::instance() == nullptr || qobject_cast<QApplication*>(QApplication::instance()) == nullptr)
    return "A importação de planilhas precisa da janela do programa";

  bool Confirmed = false;
  std::vector<TCellbridgeColumn> Columns;
  std::vector<std::vector<std::string>> Rows;
  {
    TDlgExcel Dialog(Reader, Hooks);
    if (Hooks.Exec)
      Hooks.Exec(Dialog);
    else
      Dialog.exec();
    Confirmed = Dialog.ImportConfirmed();
    if (Confirmed) {
      for (int C = 0; C < Dialog.GridCols(); ++C)
        Columns.push_back({CellbridgeUtf8(Dialog.GridText(C, 0)), CellbridgeUtf8(Dialog.ColumnComment(C)),
                           Dialog.ColumnKind(C), Dialog.ColumnSize(C), Dialog.ColumnPrecision(C)});
      for (int R = 1; R < Dialog.GridRows(); ++R) {
        std::vector<std::string> Row;
        for (int C = 0; C < Dialog.GridCols(); ++C) Row.push_back(CellbridgeUtf8(Dialog.GridText(C, R)));
        Rows.push_back(std::move(Row));
      }
    }
  }
  Reader.CloseWorkbook();
  if (!Confirmed) return {};

  const std::optional<QString> Answer = Hooks.AskDataSetName ? Hooks.AskDataSetName(nullptr) : CellbridgeAskName(nullptr);
  const std::string Name = Answer ? CellbridgeUtf8(*Answer) : std::string(CellbridgeDefaultName);

  const IqxDataSetFactoryTable* T = F.Table;
  void* S = F.Self;
  auto Failed = [&] { return std::string(T->LastError(S) ? T->LastError(S) : "Erro na fábrica de DataSets"); };
  const std::string Label = "DataSet importado do arquivo " + FileName;
  if (T->CreateDataSet(S, Name.c_str(), Label.c_str()) != qxImportOk) return Failed();
  for (const TCellbridgeColumn& C : Columns)
    if (T->AddColumn(S, C.Title.c_str(), C.Comment.c_str(), C.Kind, C.Size, C.Precision) != qxImportOk)
      return Failed();
  for (const std::vector<std::string>& Row : Rows) {
    if (T->AddRow(S, nullptr) != qxImportOk) return Failed();
    for (std::size_t C = 0; C < Row.size(); ++C)
      if (T->SetCellText(S, static_cast<int32_t>(C + 1), Row[C].c_str()) != qxImportOk) return Failed();
  }
  if (T->Publish(S) != qxImportOk) return Failed();
  return {};
}

}  // namespace

std::string ImportWorkbook(const std::string& FileName, IqxDataSetFactory DataSetFactory,
                           const TCellbridgeHooks& Hooks) {
  if (DataSetFactory.Table == nullptr) return "Nenhuma fábrica definida";
  try {
    return CellbridgeImportBody(FileName, DataSetFactory, Hooks);
  } catch (const Exception& E) {
    return E.Message();
  } catch (const std::bad_alloc&) {
    return "Memória insuficiente";
  } catch (const std::exception& E) {
    return E.what();
  } catch (...) {
    return "Erro na importação da planilha";
  }
}
