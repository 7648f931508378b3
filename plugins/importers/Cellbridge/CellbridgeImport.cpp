/*
 * Turns one workbook file into a published data set. The entry point refuses a missing factory and
 * converts exceptions to messages, while the body opens the file, runs the dialog and copies the
 * chosen grid into plain strings before closing the workbook. Only then is the name asked for and
 * the factory driven in order: create, columns, rows with their cells, publish. An empty result
 * stands for success or a declined dialog, and the first factory call that fails ends the import
 * with its message.
 */
#include "CellbridgeImport.h"

#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>

#include <new>
#include <vector>

#include "qxExceptions.h"
#include "qxWorkbookFiles.h"
#include "qxWorkbookReader.h"
#include "qxWorkbookWaitBox.h"

namespace {

// What the dialog gathered, copied out so that it is gone before the factory works.
struct TCellbridgeColumn {
  std::string Title, Comment;
  int Kind = 0, Size = CellbridgeDefaultSize, Precision = CellbridgeDefaultPrecision;
};

std::string CellbridgeUtf8(const QString& S) { return S.toUtf8().toStdString(); }

// An empty optional means the box was cancelled, and the caller then takes the default name; an
// empty name that was accepted is passed on as typed.
std::optional<QString> CellbridgeAskName(QWidget* Parent, const QString& Default) {
  bool Ok = false;
  const QString Name = QInputDialog::getText(Parent, QStringLiteral("Importador do Excel"),
                                             QStringLiteral("Digite o nome do novo DataSet"), QLineEdit::Normal,
                                             Default, &Ok);
  if (!Ok) return std::nullopt;
  return Name;
}

std::string CellbridgeImportBody(const std::string& FileName, IqxDataSetFactory F, const TCellbridgeHooks& Hooks) {
  const bool Windows = qobject_cast<QApplication*>(QApplication::instance()) != nullptr;
  TWorkbookReader Reader;
  {
    // This module holds its own copy of the readers: a slow reading shows its own wait box.
    struct TWaitHook {
      TqxWorkbookWaitHook Previous;
      // Restoring in the destructor covers the early returns and exceptions below as well as the
      // normal path.
      ~TWaitHook() { SetWorkbookWaitHook(std::move(Previous)); }
    } Hook{SetWorkbookWaitHook(Windows ? TqxWorkbookWaitBox::Hook() : TqxWorkbookWaitHook())};
    try {
      Reader.OpenWorkbook(FileName);
    } catch (const EqxWorkbookLimit& E) {
      return E.Message();  // too large, out of memory, cancelled: a message for the user as it is
    } catch (const Exception& E) {
      return "Não foi possível abrir o arquivo: " + FileName + " (" + E.Message() + ")";
    }
  }
  // Tested after the open, so a file that cannot be read reports its own error even without a
  // window.
  if (!Windows) return "A importação de planilhas precisa da janela do programa";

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
      // Grid row 0 holds the titles already copied into Columns, so data starts at row 1: a grid
      // of 4 rows gives 3 data rows.
      for (int R = 1; R < Dialog.GridRows(); ++R) {
        std::vector<std::string> Row;
        for (int C = 0; C < Dialog.GridCols(); ++C) Row.push_back(CellbridgeUtf8(Dialog.GridText(C, R)));
        Rows.push_back(std::move(Row));
      }
    }
  }
  Reader.CloseWorkbook();
  if (!Confirmed) return {};

  // The file's name without its extension; the object tree makes it unique when it takes the data set.
  const QString Default = CellbridgeDefaultDataSetName(QString::fromStdString(FileName));
  const std::optional<QString> Answer =
      Hooks.AskDataSetName ? Hooks.AskDataSetName(nullptr, Default) : CellbridgeAskName(nullptr, Default);
  const std::string Name = CellbridgeUtf8(Answer ? *Answer : Default);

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
    // Cells carry no row number, so AddRow must come first. The factory's columns count from 1:
    // Row[0] goes to column 1.
    for (std::size_t C = 0; C < Row.size(); ++C)
      if (T->SetCellText(S, static_cast<int32_t>(C + 1), Row[C].c_str()) != qxImportOk) return Failed();
  }
  // Reached only when every earlier call succeeded, so a partly filled data set is not published
  // from here.
  if (T->Publish(S) != qxImportOk) return Failed();
  return {};
}

}  // namespace

QString CellbridgeDefaultDataSetName(const QString& FileName) {
  // Just the last extension is dropped: "a.b.xlsx" gives "a.b", while ".xlsx" leaves nothing and
  // takes the default.
  const QString Base = QFileInfo(FileName).completeBaseName();
  return Base.isEmpty() ? QString::fromUtf8(CellbridgeDefaultName) : Base;
}

std::string ImportWorkbook(const std::string& FileName, IqxDataSetFactory DataSetFactory,
                           const TCellbridgeHooks& Hooks) {
  if (DataSetFactory.Table == nullptr) return "Nenhuma fábrica definida";
  try {
    return CellbridgeImportBody(FileName, DataSetFactory, Hooks);
  } catch (const Exception& E) {
    // Nothing may leave through the caller, and bad_alloc must be caught before std::exception,
    // its base class.
    return E.Message();
  } catch (const std::bad_alloc&) {
    return "Memória insuficiente";
  } catch (const std::exception& E) {
    return E.what();
  } catch (...) {
    return "Erro na importação da planilha";
  }
}
