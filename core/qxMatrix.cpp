#include "qxMatrix.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "MessageManager.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxMatrixKinds.h"
#include "qxNumText.h"
#include "qxStopRequest.h"

namespace {

constexpr int MaxPrintField = 255;  // the print widths are single bytes

// Text right-aligned in Width characters, never cut.
std::string AlignRight(const std::string& Text, int Width) {
  const int Len = Utf8Length(Text);
  return Len >= Width ? Text : std::string(static_cast<std::size_t>(Width - Len), ' ') + Text;
}

std::string DefaultColName(int j) { return "Col" + std::to_string(j); }

// The names of a matrix being made: up to a hundred million of them, so a stop is asked for
// as they go.
std::vector<std::string> DefaultColNames(int NCols) {
  std::vector<std::string> Names;
  Names.reserve(static_cast<std::size_t>(NCols));
  for (int j = 1; j <= NCols; ++j) {
    Names.push_back(DefaultColName(j));
    if (j % 65536 == 0) CheckStopRequest();
  }
  return Names;
}

// Runs of characters outside the delimiter set (the delimiters are single bytes).
std::vector<std::string> Tokens(std::string_view Text, std::string_view Delimiters) {
  std::vector<std::string> Out;
  std::size_t P = 0;
  while (P < Text.size()) {
    while (P < Text.size() && Delimiters.find(Text[P]) != std::string_view::npos) ++P;
    const std::size_t Start = P;
    while (P < Text.size() && Delimiters.find(Text[P]) == std::string_view::npos) ++P;
    if (P > Start) Out.emplace_back(Text.substr(Start, P - Start));
  }
  return Out;
}

// The integer positions of Index when each lies in 1..Limit, else nothing.
std::optional<std::vector<int>> ValidPositions(const TqxVec& Index, int Limit) {
  std::vector<int> Pos;
  Pos.reserve(static_cast<std::size_t>(Index.GetLen()));
  for (int k = 1; k <= Index.GetLen(); ++k) {
    const double X = Index.Get(k);
    if (!(X >= 1 && X <= Limit) || X != static_cast<double>(static_cast<int>(X))) return std::nullopt;
    Pos.push_back(static_cast<int>(X));
  }
  return Pos;
}

// Filled with this library's kinds on first use (a function-local static: once, and safe when
// threads race to it); the data layer registers the data set itself.
std::array<TqxMatrixFactory, mkDataSet + 1>& KindRegistry() {
  static std::array<TqxMatrixFactory, mkDataSet + 1> Registry = [] {
    std::array<TqxMatrixFactory, mkDataSet + 1> Makers;
    for (int Kind = mkGeneral; Kind < mkDataSet; ++Kind) Makers[static_cast<std::size_t>(Kind)] = BuiltInMatrixKind(Kind);
    return Makers;
  }();
  return Registry;
}

[[noreturn]] void RaiseReadError(const std::string& Path) {
  throw Exception("Erro de leitura do arquivo: \r\n" + Path);
}

}  // namespace

// ---- Creation ---------------------------------------------------------------------------------

TqxMatrix::TqxMatrix(int NRows, int NCols) {
  if (NRows < 0 || NCols < 0 || NRows > MaxMatrixRows || NCols > MaxMatrixElements ||
      static_cast<long long>(NRows) * NCols > MaxMatrixElements)
    throw ERangeError("Dimensões inválidas para a matriz: " + std::to_string(NRows) + " x " +
                      std::to_string(NCols));
  FNRows = NRows;
  FNCols = NCols;
  if (NCols > 0) FColNames = DefaultColNames(NCols);
  SetMLab("");  // a new matrix counts as modified
}

TqxMatrix::~TqxMatrix() = default;

std::string TqxMatrix::GetObjectClassName() const { return "TqxMatrix"; }
std::string TqxMatrix::GetBlockName() const { return "qxMatrix"; }
std::string TqxMatrix::GetBlockDescription() const {
  return "Estilo de formatação para Matrizes do tipo TqxMatrix";
}
bool TqxMatrix::PrintDescVars() const { return false; }

// ---- Elements -----------------------------------------------------------------------------------

std::string TqxMatrix::GetAsString(int i, int j) const {
  const double X = Get(i, j);
  if (::IsMissValue(X)) return AlignRight("-", FColWidth);
  return AlignRight(FormatFloat(X, FPrecision, 3), FColWidth);
}

void TqxMatrix::SetAsString(int i, int j, std::string_view Text) {
  FModified = true;
  Set(i, j, StrToValue(TrimBlanks(Text)));
}

bool TqxMatrix::IsMissValue(int i, int j, double& Value) const {
  Value = Get(i, j);
  return ::IsMissValue(Value);
}

std::string TqxMatrix::AsLiteral() const {
  std::string S = "`" + FName + " = [";
  for (int i = 1; i <= FNRows; ++i) {
    if (i > 1) S += ',';
    S += '[';
    for (int j = 1; j <= FNCols; ++j) {
      if (j > 1) S += ',';
      S += TrimBlanks(GetAsString(i, j));
    }
    S += ']';
  }
  return S + "]`";
}

// ---- Names --------------------------------------------------------------------------------------

void TqxMatrix::SetName(std::string_view Text) {
  FModified = true;
  FName = IsValidDottedName(Text) ? std::string(Text) : MakeIdentifier(Text);
  WidenMaxIDSize(Utf8Length(FName));
}

void TqxMatrix::SetMLab(std::string_view Text) {
  FMLab = Text;
  FModified = true;
}

std::string TqxMatrix::GroupName() const {
  static constexpr std::string_view Key = "Grupo:";
  const auto P = FMLab.find(Key);
  return P == std::string::npos ? std::string() : FMLab.substr(P + Key.size());
}

std::string TqxMatrix::GetRowName(int i) const {
  const TqxRowSlot& S = Slot(i);
  return S.Vec() ? std::string(S.Vec()->Name) : std::string();  // a row without its object has no name
}

void TqxMatrix::SetRowName(int i, std::string_view Text) {
  FModified = true;
  if (!Text.empty() || Slot(i).Vec()) GetRow(i)->Name = Text;
  WidenMaxIDSize(Utf8Length(Text) + 3);
}

std::string TqxMatrix::GetColName(int j) const {
  if (!FColNames || j < 1 || j > static_cast<int>(FColNames->size())) return "Índice de coluna incorreto";
  return (*FColNames)[static_cast<std::size_t>(j - 1)];
}

void TqxMatrix::SetColName(int j, std::string_view Text) {
  if (j < 1 || j > FNCols)
    throw Exception("Classe: " + GetObjectClassName() + "\rPropriedade: ColName\rErro: Índice de coluna [" +
                    std::to_string(j) + "] inválido");
  std::string Name = TrimBlanks(Text);
  if (!IsValidDottedName(Name)) Name = MakeIdentifier(Name);
  // A matrix that lost its list (or has a short one) gets default names for the others.
  if (!FColNames) FColNames.emplace();
  for (int k = static_cast<int>(FColNames->size()) + 1; k <= FNCols; ++k) FColNames->push_back(DefaultColName(k));
  const int Len = Utf8Length(Name);
  (*FColNames)[static_cast<std::size_t>(j - 1)] = std::move(Name);
  if (Len >= FColWidth) FColWidth = static_cast<std::uint8_t>(std::min(Len + 2, MaxPrintField));
  FModified = true;
}

void TqxMatrix::SetColNamesFromTokens(std::string_view Text, std::string_view Delimiters) {
  std::vector<std::string> Tok = Tokens(Text, Delimiters);
  std::vector<std::string> Names;
  Names.reserve(static_cast<std::size_t>(FNCols));
  for (int j = 1; j <= FNCols; ++j)
    Names.push_back(j <= static_cast<int>(Tok.size()) ? std::move(Tok[static_cast<std::size_t>(j - 1)])
                                                      : DefaultColName(j));
  // Through the virtual setter, so that a data set renames its column objects too.
  SetColNames(std::move(Names));
}

void TqxMatrix::SetRowNamesFromTokens(std::string_view Text, std::string_view Delimiters) {
  FModified = true;
  const std::vector<std::string> Tok = Tokens(Text, Delimiters);
  for (int i = 1; i <= RowCount(); ++i)
    SetRowName(i, i <= static_cast<int>(Tok.size()) ? Tok[static_cast<std::size_t>(i - 1)] : "L" + std::to_string(i));
}

void TqxMatrix::SetColNames(std::vector<std::string> Names) {
  if (static_cast<int>(Names.size()) != FNCols)
    throw ERangeError("Número de nomes de colunas (" + std::to_string(Names.size()) + ") diferente de " +
                      std::to_string(FNCols));
  FColNames = std::move(Names);
  FModified = true;
}

int TqxMatrix::IndexByName(std::string_view Text) const {
  if (FColNames)
    for (std::size_t k = 0; k < FColNames->size(); ++k)
      if (SameTextFold((*FColNames)[k], Text)) return static_cast<int>(k) + 1;
  throw Exception("Classe: " + GetObjectClassName() + "\rMétodo: IndexByName\r< " + std::string(Text) +
                  " > Não é um identificador válido");
}

std::unique_ptr<TqxLIVec> TqxMatrix::IndexCols(std::string_view Text) const {
  static const std::vector<std::string> NoNames;
  return qxIndexCols(std::string(Text), FColNames ? *FColNames : NoNames);
}

std::unique_ptr<TqxLIVec> TqxMatrix::IndexColsFromStrings(const std::vector<std::string>& List) const {
  auto Index = std::make_unique<TqxLIVec>(static_cast<int>(List.size()));
  for (std::size_t k = 0; k < List.size(); ++k) {
    int Pos = 0;
    if (FColNames)
      for (std::size_t c = 0; c < FColNames->size() && Pos == 0; ++c)
        if (SameTextFold((*FColNames)[c], List[k])) Pos = static_cast<int>(c) + 1;
    if (Pos == 0)
      throw Exception("Classe: " + GetObjectClassName() + "\rMétodo: IndexColsFromStrings\rErro: Variável < " +
                      List[k] + " > não existe");
    Index->SetInt(static_cast<int>(k) + 1, Pos);
  }
  return Index;
}

// ---- Size ---------------------------------------------------------------------------------------

void TqxMatrix::SetNRows(int N) noexcept {
  if (N >= 0 && N <= MaxMatrixRows) FNRows = N;
}

void TqxMatrix::SetNCols(int N) {
  if (N < 0) throw ERangeError("Número de colunas inválido: " + std::to_string(N));
  FNCols = N;
}

// ---- Rows and columns ---------------------------------------------------------------------------

void TqxMatrix::CheckRowIndex(int i) const {
  if (i < 1 || i > RowCount()) throw ERangeError("Índice de linha fora dos limites (" + std::to_string(i) + ")");
}

void TqxMatrix::WidenMaxIDSize(int Width) noexcept {
  if (Width > FMaxIDSize) FMaxIDSize = static_cast<std::uint8_t>(std::min(Width, MaxPrintField));
}

TqxMatrix::TqxRowSlot& TqxMatrix::Slot(int i) const {
  CheckRowIndex(i);
  return FRows[static_cast<std::size_t>(i - 1)];
}

void TqxMatrix::TqxFreeBlock::operator()(double* P) const noexcept { std::free(P); }

TqxDFVec* TqxMatrix::GetRow(int i) const {
  TqxRowSlot& S = Slot(i);
  // The row's object is made the first time it is asked for, over the numbers where they lie.
  if (!S.Vec()) S.SetVec(TqxDFVec::CreateOver(S.Numbers, S.Len));
  return S.Vec();
}

double* TqxMatrix::RowNumbers(int i) const {
  const TqxRowSlot& S = Slot(i);
  return S.Vec() ? S.Vec()->Data() : S.Numbers;
}

const TqxDFVec* TqxMatrix::RowObjectIfMade(int i) const { return Slot(i).Vec(); }

int TqxMatrix::RowLength(int i) const {
  const TqxRowSlot& S = Slot(i);
  return S.Vec() ? S.Vec()->GetLen() : S.Len;
}

void TqxMatrix::PushRow(std::unique_ptr<TqxDFVec> v) {
  TqxRowSlot S;
  S.SetVec(std::move(v));
  FRows.push_back(std::move(S));
}

void TqxMatrix::PushBlockRow(double* Numbers, int Len) {
  TqxRowSlot S;
  S.Numbers = Numbers;
  S.Len = Len;
  FRows.push_back(std::move(S));
}

void TqxMatrix::PutRow(int i, std::unique_ptr<TqxDFVec> v) {
  Slot(i).SetVec(std::move(v));
}

void TqxMatrix::RoomForMoreRows(std::size_t Count) {
  // Grown geometrically: a loader may add many small blocks one after another.
  const std::size_t Wanted = FRows.size() + Count;
  if (Wanted > FRows.capacity()) FRows.reserve(std::max(Wanted, 2 * FRows.capacity()));
}

double* TqxMatrix::NewBlock(std::size_t Numbers) {
  if (Numbers > static_cast<std::size_t>(MaxMatrixElements)) throw Exception("Falta de memória ao alocar a matriz " + NameInMessage(FName));
  // calloc: a large block comes zeroed from the system, its pages taken only when written.
  std::unique_ptr<double, TqxFreeBlock> Block(static_cast<double*>(std::calloc(Numbers, sizeof(double))));
  if (!Block) throw Exception("Falta de memória ao alocar a matriz " + NameInMessage(FName));
  AdviseLargePages(Block.get(), Numbers * sizeof(double));
  FBlocks.push_back({std::move(Block), Numbers});
  return FBlocks.back().Numbers.get();
}

void TqxMatrix::AppendBlockRows(int Count, int Len) {
  if (Count <= 0) return;
  if (Len <= 0) {
    for (int r = 0; r < Count; ++r) PushRow(TqxDFVec::Create(0));
    return;
  }
  ReserveBlockRows(static_cast<std::size_t>(Count), Len);
  for (int r = 0; r < Count; ++r) AppendBlockRow(Len);
}

void TqxMatrix::ReserveBlockRows(std::size_t Count, int Len) {
  if (Count == 0 || Len <= 0 || (FSpareLen == Len && FSpareRows >= Count)) return;
  RoomForMoreRows(Count);
  // A block holds at most MaxMatrixElements numbers: more rows than that take several.
  Count = std::min(Count, static_cast<std::size_t>(std::max<long long>(1, MaxMatrixElements / Len)));
  FSpare = NewBlock(Count * static_cast<std::size_t>(Len));
  FSpareRows = Count;
  FSpareLen = Len;
}

double* TqxMatrix::AppendBlockRow(int Len) {
  // Rows added one by one take blocks that grow with the rows held (a few rows after a row of
  // another length).
  if (FSpareRows == 0 || FSpareLen != Len)
    ReserveBlockRows(FSpareLen == Len ? std::max<std::size_t>(64, FRows.size() / 8) : 64, Len);
  PushBlockRow(FSpare, Len);
  FSpare += Len;
  --FSpareRows;
  return FRows.back().Numbers;
}

void TqxMatrix::ExtendStoredRows(int Count) {
  if (Count > 0) RelayStoredRows(Count, -1);
}

void TqxMatrix::SetStoredRowLengths(int Len) { RelayStoredRows(0, std::max(Len, 0)); }

void TqxMatrix::RelayStoredRows(int Count, int Len) {
  auto NewLen = [&](int Old) { return Len < 0 ? Old + Count : Len; };
  // The rows without an object, as they will lie: cut rows stay where they are; when any row
  // grows, all of them move, in their order, into new blocks (all taken before a row changes),
  // so that the old blocks can go.
  std::size_t Numbers = 0;
  bool Grows = false;
  for (const TqxRowSlot& S : FRows)
    if (!S.Vec()) {
      Numbers += static_cast<std::size_t>(NewLen(S.Len));
      Grows = Grows || NewLen(S.Len) > S.Len;
    }
  std::vector<TqxBlock> Fresh;
  if (Grows) {
    std::size_t Room = 0, Left = Numbers;
    for (const TqxRowSlot& S : FRows) {
      const std::size_t N = S.Vec() ? 0 : static_cast<std::size_t>(NewLen(S.Len));
      if (N == 0) continue;
      if (Room < N) {
        Room = std::max(std::min(Left, static_cast<std::size_t>(MaxMatrixElements)), N);
        NewBlock(Room);
        Fresh.push_back(std::move(FBlocks.back()));
        FBlocks.pop_back();
      }
      Room -= N;
      Left -= N;
    }
  }
  // The matrix owns the new blocks before any row points into them.
  std::vector<std::pair<double*, std::size_t>> Blocks;
  FBlocks.reserve(FBlocks.size() + Fresh.size());
  for (TqxBlock& B : Fresh) {
    Blocks.emplace_back(B.Numbers.get(), B.Count);
    FBlocks.push_back(std::move(B));
  }
  std::size_t Next = 0;  // the new block being filled
  double* P = Blocks.empty() ? nullptr : Blocks[0].first;
  std::size_t Room = Blocks.empty() ? 0 : Blocks[0].second;
  for (TqxRowSlot& S : FRows) {
    if (TqxDFVec* V = S.Vec()) {
      V->SetLen(NewLen(V->GetLen()));  // a lent row over a block's numbers moves them out when it grows
      continue;
    }
    const int N = NewLen(S.Len);
    if (Grows) {
      if (N == 0) {
        S.Numbers = nullptr;
      } else {
        if (Room < static_cast<std::size_t>(N)) {
          ++Next;
          P = Blocks[Next].first;
          Room = Blocks[Next].second;
        }
        std::copy_n(S.Numbers, std::min(S.Len, N), P);
        S.Numbers = P;
        P += N;
        Room -= static_cast<std::size_t>(N);
      }
    }
    S.Len = N;
  }
  FModified = true;
  if (Grows) FreeUnusedBlocks();
}

void TqxMatrix::FreeUnusedBlocks() {
  // The spare room is no row's: it goes with its block.
  FSpare = nullptr;
  FSpareRows = 0;
  FSpareLen = 0;
  std::vector<std::size_t> Order(FBlocks.size());
  for (std::size_t b = 0; b < Order.size(); ++b) Order[b] = b;
  const auto Start = [&](std::size_t b) { return reinterpret_cast<std::uintptr_t>(FBlocks[b].Numbers.get()); };
  std::sort(Order.begin(), Order.end(), [&](std::size_t a, std::size_t b) { return Start(a) < Start(b); });
  std::vector<bool> Used(FBlocks.size(), false);
  for (const TqxRowSlot& S : FRows) {
    const std::uintptr_t At = reinterpret_cast<std::uintptr_t>(S.Vec() ? S.Vec()->Data() : S.Numbers);
    // The last block starting at or before At holds it, when At lies within it.
    auto It = std::upper_bound(Order.begin(), Order.end(), At, [&](std::uintptr_t A, std::size_t b) { return A < Start(b); });
    if (It == Order.begin()) continue;
    const std::size_t b = *(It - 1);
    if (At < Start(b) + FBlocks[b].Count * sizeof(double)) Used[b] = true;
  }
  std::size_t Kept = 0;
  for (std::size_t b = 0; b < FBlocks.size(); ++b)
    if (Used[b]) {
      if (Kept != b) FBlocks[Kept] = std::move(FBlocks[b]);
      ++Kept;
    }
  FBlocks.resize(Kept);
}

void TqxMatrix::ReadRowRecords(TqxStreamReader& Reader, std::size_t Rows, int Width) {
  std::string Name;
  std::string Head;           // how an unnamed row's record begins
  double* Free = nullptr;     // the next unused row of the newest block
  std::size_t FreeRows = 0;
  std::size_t BlockFrom = 0;  // the first stored row read since the newest block was made
  while (!Reader.EndOfList()) {
    // A row more than the header counts, or of another length, is refused at once: nothing is
    // taken for the rest of such a file.
    if (FRows.size() >= Rows) throw EReadError("Invalid property value");
    const std::size_t At = Reader.Position();
    const std::int32_t N = TqxVec::ReadRecordHead(Reader, Name);
    if (Width < 0) Width = N;
    if (N != Width) throw EReadError("Invalid property value");
    if (Name.empty() && N > 0) {
      if (FreeRows == 0) {
        // A block for the rows still counted that the bytes left can hold, were they all written
        // as this record is (its head and numbers as read): never more than the file holds, and
        // one block for a file the system wrote.
        const std::size_t Numbers = 8 * static_cast<std::size_t>(N);
        const std::size_t Fit = 1 + (Reader.Remaining() - Numbers) / (Reader.Position() - At + Numbers);
        FreeRows = std::min({Fit, Rows - FRows.size(),
                             std::max<std::size_t>(1, static_cast<std::size_t>(MaxMatrixElements / N))});
        Free = NewBlock(FreeRows * static_cast<std::size_t>(N));
        BlockFrom = FRows.size();
        RoomForMoreRows(FreeRows);
        if (Head.empty()) Head = TqxVec::RecordHeadBytes(N);
      }
      TqxVec::ReadRecordNumbers(Reader, Free, N);
      PushBlockRow(Free, N);
      Free += N;
      --FreeRows;
      // The records after it written as it is (unnamed, this length) go into the block in a
      // run, without the steps of a record read item by item.
      const std::size_t Got = Reader.ReadRecordRun(Head, static_cast<std::size_t>(N), Free, FreeRows, MissValue);
      for (std::size_t r = 0; r < Got; ++r, Free += N) {
        TqxRowSlot Row;  // written out: a call per row adds a twentieth to the load's instructions
        Row.Numbers = Free;
        Row.Len = N;
        FRows.push_back(std::move(Row));
      }
      FreeRows -= Got;
    } else {
      auto V = TqxDFVec::Create(N);
      V->Name = Name;
      TqxVec::ReadRecordNumbers(Reader, V->Data(), N);
      V->Modified = false;
      PushRow(std::move(V));
    }
  }
  // Named rows, read as objects, leave the newest block partly unused: when more of it is unused
  // than used, its rows move to a block of their size and it goes.
  std::size_t Held = 0;
  for (std::size_t r = BlockFrom; FreeRows > 0 && r < FRows.size(); ++r) Held += FRows[r].Vec() ? 0 : 1;
  if (FreeRows > Held) {
    double* To = NewBlock(Held * static_cast<std::size_t>(Width));
    for (std::size_t r = BlockFrom; r < FRows.size(); ++r)
      if (!FRows[r].Vec()) {
        To = std::copy_n(FRows[r].Numbers, Width, To);
        FRows[r].Numbers = To - Width;
      }
    FBlocks.erase(FBlocks.end() - 2);
  }
  FModified = true;
}

void TqxMatrix::ReorderRows(std::vector<int>& From) {
  // In place, one cycle of the permutation at a time: no second row list.
  const int n = static_cast<int>(From.size());
  for (int s = 0; s < n; ++s) {
    if (From[static_cast<std::size_t>(s)] < 0 || From[static_cast<std::size_t>(s)] == s) continue;
    TqxRowSlot First = std::move(FRows[static_cast<std::size_t>(s)]);
    int j = s;
    for (;;) {
      const int k = From[static_cast<std::size_t>(j)];
      From[static_cast<std::size_t>(j)] = -1;
      if (k == s) break;
      FRows[static_cast<std::size_t>(j)] = std::move(FRows[static_cast<std::size_t>(k)]);
      j = k;
    }
    FRows[static_cast<std::size_t>(j)] = std::move(First);
  }
}

void TqxMatrix::GatherElements(const std::vector<int>& Cols, int n, double* Out) const {
  const std::size_t K = Cols.size();
  for (int r = 0; r < n; ++r, Out += K) {
    int Len = 0;
    const double* X = r < RowCount() ? StoredNumbers(static_cast<std::size_t>(r), Len) : nullptr;
    for (std::size_t k = 0; k < K; ++k) {
      const int c = Cols[k];
      Out[k] = c >= 1 && c <= Len ? X[c - 1] : Get(r + 1, c);
    }
  }
}

int TqxMatrix::CollectColumn(int j, bool WithMissing, double* Out) const {
  const bool Stored = dynamic_cast<const TqxGeneral*>(this) != nullptr;
  const int Rows = Stored ? std::min(FNRows, RowCount()) : 0;
  int n = 0;
  for (int r = 0; r < Rows; ++r) {
    int Len = 0;
    const double* X = StoredNumbers(static_cast<std::size_t>(r), Len);
    const double V = j <= Len ? X[j - 1] : Get(r + 1, j);
    if (WithMissing || !::IsMissValue(V)) Out[n++] = V;
  }
  for (int i = Rows + 1; i <= FNRows; ++i) {
    const double V = Get(i, j);
    if (WithMissing || !::IsMissValue(V)) Out[n++] = V;
  }
  return n;
}

void TqxMatrix::WriteRowRecord(TqxStreamWriter& Writer, int i) const {
  const TqxRowSlot& S = Slot(i);
  if (S.Vec())
    S.Vec()->SaveToStream(Writer);
  else
    TqxVec::WriteRecord(Writer, std::string_view(), S.Numbers, S.Len);
}

void TqxMatrix::SetRow(int i, std::unique_ptr<TqxDFVec> v) {
  FModified = true;
  const bool Stored = v && i >= 1 && i <= RowCount() && FRows[static_cast<std::size_t>(i - 1)].Vec() == v.get();
  // The row already at i stays where it is, owned by the matrix, whatever follows.
  if (Stored) static_cast<void>(v.release());
  if (!Stored && (!v || i < 1 || i > FNRows || i > RowCount() || v->GetLen() != FNCols))
    throw Exception("Linha inválida passada para a matriz " + NameInMessage(FName));
  if (!Stored) PutRow(i, std::move(v));
}

void TqxMatrix::AttachRow(std::unique_ptr<TqxDFVec> v) {
  if (!v) throw Exception("Linha inválida passada para a matriz " + NameInMessage(FName));
  FModified = true;
  PushRow(std::move(v));
}

void TqxMatrix::Add(std::unique_ptr<TqxDFVec> v) {
  if (!v) throw Exception("Linha inválida passada para a matriz " + NameInMessage(FName));
  const int NameLen = Utf8Length(v->Name);
  AttachRow(std::move(v));
  WidenMaxIDSize(NameLen);
  ++FNRows;
}

void TqxMatrix::Insert(int i, std::unique_ptr<TqxDFVec> v) {
  if (i < 1 || i > RowCount() + 1) throw ERangeError("Índice de linha fora dos limites (" + std::to_string(i) + ")");
  if (!v) throw Exception("Linha inválida passada para a matriz " + NameInMessage(FName));
  FModified = true;
  WidenMaxIDSize(Utf8Length(v->Name));
  TqxRowSlot S;
  S.SetVec(std::move(v));
  FRows.insert(FRows.begin() + (i - 1), std::move(S));
  ++FNRows;
}

void TqxMatrix::Delete(int i) {
  CheckRowIndex(i);
  FModified = true;
  FRows.erase(FRows.begin() + (i - 1));
  if (FNRows > 0) --FNRows;
}

void TqxMatrix::ReplaceRow(int i, std::unique_ptr<TqxDFVec> v) {
  TqxRowSlot& S = Slot(i);
  if (v && S.Vec() == v.get()) {
    static_cast<void>(v.release());  // already there: nothing to free
    return;
  }
  if (!v) throw Exception("Linha inválida passada para a matriz " + NameInMessage(FName));
  FModified = true;
  PutRow(i, std::move(v));
}

void TqxMatrix::Exchange(int i, int j) {
  CheckRowIndex(i);
  CheckRowIndex(j);
  FModified = true;
  std::swap(FRows[static_cast<std::size_t>(i - 1)], FRows[static_cast<std::size_t>(j - 1)]);
}

void TqxMatrix::DeleteCol(int j) {
  if (j < 1 || j > FNCols) return;
  FModified = true;
  for (TqxRowSlot& S : FRows) {
    if (S.Vec()) {
      if (S.Vec()->GetLen() >= j) S.Vec()->Delete(j, 1);
    } else if (S.Len >= j) {
      // In place: the row keeps its place in the block, one number shorter.
      std::copy(S.Numbers + j, S.Numbers + S.Len, S.Numbers + (j - 1));
      --S.Len;
    }
  }
  --FNCols;
  // The names follow their data: keeping name j would shift every later name onto the wrong column.
  if (FColNames && static_cast<int>(FColNames->size()) >= j) FColNames->erase(FColNames->begin() + (j - 1));
}

void TqxMatrix::DeleteColData(const TqxVec& Index) {
  const auto Pos = ValidPositions(Index, FNCols);
  if (!Pos) return;
  FModified = true;
  std::vector<bool> Drop(static_cast<std::size_t>(FNCols) + 1, false);
  for (int p : *Pos) Drop[static_cast<std::size_t>(p)] = true;
  // In place: each row keeps its place (and a row's object stays the one lent), shorter.
  for (TqxRowSlot& S : FRows) {
    TqxDFVec* V = S.Vec();
    double* X = V ? V->Data() : S.Numbers;
    const int Len = V ? V->GetLen() : S.Len;
    int Kept = 0;
    for (int k = 1; k <= Len; ++k)
      if (k > FNCols || !Drop[static_cast<std::size_t>(k)]) X[Kept++] = X[k - 1];
    if (V)
      V->SetLen(Kept);
    else
      S.Len = Kept;
  }
}

void TqxMatrix::PermuteCols(const TqxVec& Index) {
  const auto Pos = ValidPositions(Index, FNCols);
  if (!Pos) return;
  FModified = true;
  const int N = static_cast<int>(Pos->size());
  std::vector<double> Old;
  for (int i = 1; i <= RowCount(); ++i) {
    if (RowLength(i) != N) continue;
    double* X = RowNumbers(i);
    Old.assign(X, X + N);
    for (int k = 0; k < N; ++k) X[k] = Old[static_cast<std::size_t>((*Pos)[static_cast<std::size_t>(k)] - 1)];
  }
}

std::unique_ptr<TqxDFVec> TqxMatrix::CopyCol(int j, bool WithMissing) const {
  if (j < 1 || j > FNCols) throw ERangeError("Índice de coluna fora dos limites (" + std::to_string(j) + ")");
  std::unique_ptr<TqxDFVec> Col;
  if (WithMissing) {
    Col = TqxDFVec::CreateForOverwrite(FNRows);
    CollectColumn(j, true, Col->Data());
  } else {
    const std::unique_ptr<double[]> Values(new double[static_cast<std::size_t>(FNRows)]);
    const int n = CollectColumn(j, false, Values.get());
    Col = TqxDFVec::CreateForOverwrite(n);
    std::copy_n(Values.get(), n, Col->Data());
  }
  Col->Name = GetColName(j);
  Col->Modified = Col->GetLen() > 0;  // as element-wise Set leaves it
  return Col;
}

// ---- Printing -----------------------------------------------------------------------------------

void TqxMatrix::PrintHeader(std::vector<std::string>& Out) const {
  Out.push_back("Nome:    " + FName);
  Out.push_back("Linhas:  " + std::to_string(FNRows));
  Out.push_back("Colunas: " + std::to_string(FNCols));
}

// ---- Locking and notification -------------------------------------------------------------------

void TqxMatrix::Lock() {
  ++FLockCount;
  if (FLockCount == 1 && OnChange) OnChange(*this, mcLockState);
}

void TqxMatrix::Unlock() {
  if (FLockCount <= 0) {
    FLockCount = 0;
    throw Exception("TqxMatrix: Unlock syncronize error");
  }
  --FLockCount;
  if (FLockCount == 0 && OnChange) OnChange(*this, mcLockState);
}

void TqxMatrix::NotifyChange(TqxMatrixChanges Changes) {
  GetMessageManager().Broadcast(MatrixChangeMessageId(), {MessageParam(this)});
  if (OnChange) OnChange(*this, Changes);
}

int MatrixChangeMessageId() {
  static const int Id = GetMessageManager().RegisterOrGetMessageId("qxm_MatrixChange");
  return Id;
}

// ---- Binary files -------------------------------------------------------------------------------

void TqxMatrix::SetVersion(std::string_view V) {
  const std::u32string Chars = Utf8Decode(V);
  FVersion = Chars.size() > 10 ? Utf8Encode(std::u32string_view(Chars).substr(0, 10)) : std::string(V);
}

std::string TqxMatrix::FileExtension() const { return ".mat"; }

void TqxMatrix::WriteSignature(TqxStreamWriter& Writer) const {
  Writer.WriteSignature();
  Writer.WriteInteger(FKind);
}

void TqxMatrix::WriteHeader(TqxStreamWriter& Writer) const {
  Writer.WriteString(FVersion);
  Writer.WriteRaw(std::string_view(reinterpret_cast<const char*>(Reserved.data()), Reserved.size()));
  Writer.WriteString(FName);
  Writer.WriteString(FMLab);
  Writer.WriteInteger(Reserved1);
  Writer.WriteInteger(Reserved2);
  Writer.WriteInteger(FNRows);
  Writer.WriteInteger(FMaxIDSize);
  WriteColNames(Writer);
}

void TqxMatrix::WriteColNames(TqxStreamWriter& Writer) const {
  Writer.WriteListBegin();
  if (FColNames)
    for (const auto& Name : *FColNames) Writer.WriteString(Name);
  Writer.WriteListEnd();
}

void TqxMatrix::ReadHeader(TqxStreamReader& Reader) {
  SetVersion(Reader.ReadString());
  const std::string Bytes = Reader.ReadRaw(Reserved.size());
  std::copy(Bytes.begin(), Bytes.end(), Reserved.begin());
  FName = Reader.ReadString();  // as stored: the file's name is the object's identity
  SetMLab(Reader.ReadString());
  Reserved1 = Reader.ReadInteger();
  Reserved2 = Reader.ReadInteger();
  SetNRows(Reader.ReadInteger());
  const std::int32_t IDSize = Reader.ReadInteger();
  if (IDSize < 0 || IDSize > MaxPrintField) throw EReadError("Invalid property value");
  FMaxIDSize = static_cast<std::uint8_t>(IDSize);
  ReadColNames(Reader);
}

void TqxMatrix::ReadColNames(TqxStreamReader& Reader) {
  std::vector<std::string> Names;
  std::unordered_set<std::string> Taken;            // folded names already in the list
  std::unordered_map<std::string, int> NextSuffix;  // per folded stored name: the next digit to try
  Reader.ReadListBegin();
  while (!Reader.EndOfList()) {
    const std::string Stored = Reader.ReadString();
    std::string Name = Stored;
    std::string Folded = FoldCase(Name);
    if (Taken.count(Folded)) {
      const std::string Base = FoldCase(Stored);
      int& K = NextSuffix.try_emplace(Base, 2).first->second;
      do {
        Name = Stored + std::to_string(K++);
        Folded = FoldCase(Name);
      } while (Taken.count(Folded));
    }
    Taken.insert(std::move(Folded));
    Names.push_back(std::move(Name));
  }
  Reader.ReadListEnd();
  FNCols = static_cast<int>(Names.size());
  // An empty list is how a matrix without names was written: it comes back without one.
  if (Names.empty())
    FColNames.reset();
  else
    FColNames = std::move(Names);
}

void TqxMatrix::SaveToStream(TqxStreamWriter& Writer) {
  // A file the loader would refuse is not written (nor does it replace a good one).
  if (!StoredShapeIsValid())
    throw Exception("Matriz " + NameInMessage(FName) + " inconsistente: as linhas não conferem com " + std::to_string(FNRows) +
                    " x " + std::to_string(FNCols));
  WriteSignature(Writer);
  WriteHeader(Writer);
  WriteData(Writer);
}

void TqxMatrix::SaveToFile(const std::string& Path) {
  std::string Target = Path;
  if (!std::filesystem::path(Target).has_extension()) Target += FileExtension();
  WriteStreamToFile(Target, [this](TqxStreamWriter& Writer) { SaveToStream(Writer); });
  FModified = false;
  FFileName = Target;
}

std::int32_t TqxMatrix::ReadSignature(TqxStreamReader& Reader) {
  Reader.ReadSignature();
  return Reader.ReadInteger();
}

std::unique_ptr<TqxMatrix> TqxMatrix::LoadFromStream(TqxStreamReader& Reader, std::int16_t& ErrCode) {
  ErrCode = 0;
  const int Kind = ReadSignature(Reader) & 127;
  std::unique_ptr<TqxMatrix> M = CreateMatrixOfKind(Kind);
  if (!M) {
    ErrCode = qxFileReadError;
    return nullptr;
  }
  try {
    M->ReadHeader(Reader);
    M->ReadData(Reader);
    if (!M->StoredShapeIsValid()) ErrCode = qxFileReadError;
  } catch (const Exception&) {
    ErrCode = qxFileReadError;
  } catch (const std::bad_alloc&) {
    ErrCode = qxFileReadError;
  }
  if (ErrCode != 0) return nullptr;
  M->FModified = false;
  return M;
}

std::unique_ptr<TqxMatrix> TqxMatrix::LoadFromFile(const std::string& Path) {
  TqxStreamReader Reader(TqxFileSource{Path});
  std::int16_t ErrCode = 0;
  std::unique_ptr<TqxMatrix> M;
  try {
    M = LoadFromStream(Reader, ErrCode);
  } catch (const EReadError&) {
    RaiseReadError(Path);  // no signature or kind: the same message as any other unreadable file
  }
  if (ErrCode != 0 || !M) RaiseReadError(Path);
  M->FModified = false;
  M->FFileName = Path;
  return M;
}

// ---- Kind registry ------------------------------------------------------------------------------

void RegisterMatrixKind(int Kind, TqxMatrixFactory Factory) {
  if (Kind < 0 || Kind > mkDataSet) throw ERangeError("Tipo de matriz inválido: " + std::to_string(Kind));
  KindRegistry()[static_cast<std::size_t>(Kind)] = std::move(Factory);
}

std::unique_ptr<TqxMatrix> CreateMatrixOfKind(int Kind) {
  if (Kind < 0 || Kind > 127) throw ERangeError("Tipo de matriz inválido: " + std::to_string(Kind));
  if (Kind > mkDataSet) throw Exception("Método \"UserCreate\" não definido");
  const TqxMatrixFactory& Make = KindRegistry()[static_cast<std::size_t>(Kind)];
  return Make ? Make() : nullptr;
}
