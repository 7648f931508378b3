/*
 * Collects blocks in memory and turns them into one Latin-1 document. BeginBlock and WriteObject
 * both store through Append, which makes the new block current; the open block is a separate
 * notion, set by BeginBlock and ended by EndBlock or Clear. SaveToBytes changes nothing in the
 * object, so a document can be saved, extended and saved again. Both file-saving methods take
 * their bytes from it and remember the file name only once the write has succeeded.
 */
#include "qxBXMLOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "SysUtilsEx.h"
#include "qxCodePage.h"
#include "qxExceptions.h"
#include "qxFileUtils.h"
#include "qxMatrix.h"
#include "qxTaggedStream.h"
#include "qxXMLWriter.h"

const char* const BXMLNotice = "2026 Quantix";

namespace {

const char* const ControlPrefix = "Control";
const char* const ControlDescription = "bloco de controle";

std::string OpeningLine(std::string_view Prefix) { return "  <" + std::string(Prefix) + ":block>"; }
std::string ClosingLine(std::string_view Prefix) { return "  </" + std::string(Prefix) + ":block>"; }

// One line of the document in the file's encoding. Characters up to U+00FF are single bytes and
// any other a character reference, so bytes and declaration agree. A CR or LF inside a line is a
// reference too, so that CR LF ends every line of the file and nothing else does; the other C0
// controls, which XML 1.0 forbids even as references, show as U+FFFD.
void AppendLatin1Line(std::string& Out, std::string_view Line) {
  for (const char32_t Ch : Utf8Decode(BytesToUtf8(Line))) {
    if (Ch == U'\r' || Ch == U'\n') {
      Out += "&#" + IntegerToStr(static_cast<long long>(Ch)) + ";";
    } else if (Ch < 0x20 && Ch != U'\t') {
      Out += "&#65533;";
    } else if (Ch <= 0xFF) {
      Out += static_cast<char>(static_cast<unsigned char>(Ch));
    } else {
      // The euro sign, U+20AC, becomes the seven bytes "&#8364;", whereas U+00E7 takes the branch
      // above and is the single byte 0xE7.
      Out += "&#" + IntegerToStr(static_cast<long long>(Ch)) + ";";
    }
  }
  Out += "\r\n";
}

struct TDeclaration {
  std::string Prefix;
  std::string Description;
};

// Control first, then each block's prefix the first time it appears (without regard to case);
// sorted under the system's case folding.
std::vector<TDeclaration> Declarations(const std::vector<const TBlockXML*>& Blocks) {
  // Control is seeded here because SaveToBytes writes control blocks at both ends of the document,
  // even when no other block exists.
  std::vector<TDeclaration> Result{{ControlPrefix, ControlDescription}};
  for (const TBlockXML* B : Blocks) {
    // The first block with a prefix supplies its description; a later block with the same prefix
    // and another description changes nothing.
    const bool Known = std::any_of(Result.begin(), Result.end(),
                                   [&](const TDeclaration& D) { return SameTextFold(D.Prefix, B->Prefix); });
    if (!Known) Result.push_back({B->Prefix, B->Description});
  }
  std::stable_sort(Result.begin(), Result.end(), [](const TDeclaration& A, const TDeclaration& B) {
    return CompareTextFold(A.Prefix, B.Prefix) < 0;
  });
  return Result;
}

}  // namespace

// The qualified name states which Clear runs: any derived part is already destroyed at this point,
// so an override could not be reached.
TBXML_Output::~TBXML_Output() { TBXML_Output::Clear(); }

// FCurrent and FOpen point into blocks that FBlocks owns, so they must be reset together with it.
// The remembered file name is kept.
void TBXML_Output::Clear() {
  FBlocks.clear();
  FCurrent = nullptr;
  FOpen = nullptr;
}

// The list holds pointers to blocks, so its growth moves the pointers and not the blocks.
// FCurrent, FOpen and the returned reference therefore stay valid until Clear.
TBlockXML& TBXML_Output::Append(std::string Name, std::unique_ptr<TBlockXML> Block) {
  FBlocks.push_back({std::move(Name), std::move(Block)});
  FCurrent = FBlocks.back().Block.get();
  return *FCurrent;
}

void TBXML_Output::BeginBlock(std::string_view Name, std::string_view Prefix, std::string_view Description) {
  EndBlock();
  std::vector<std::string> Lines{OpeningLine(Prefix)};
  // The unique name is settled before the entry is stored; looked up afterwards, the block would
  // find its own name taken.
  FOpen = &Append(UniqueBlockName(Name),
                  std::make_unique<TBlockXML>(std::string(Prefix), std::string(Description), std::move(Lines)));
}

// Leaves FCurrent on the block just closed, so CurrentBlock still returns it while OpenBlock
// returns nullptr.
void TBXML_Output::EndBlock() {
  if (FOpen == nullptr) return;
  FOpen->Lines.push_back(ClosingLine(FOpen->Prefix));
  FOpen = nullptr;
}

int TBXML_Output::WriteObject(const IqxBXMLBlock& Obj, std::string_view Name) {
  // With three blocks present an unnamed object becomes "BlockXML_3", the same number as the index
  // returned. If that name is taken, the next line makes it "BlockXML_3_2".
  std::string BlockName = Name.empty() ? "BlockXML_" + IntegerToStr(BlockCount()) : std::string(Name);
  BlockName = UniqueBlockName(BlockName);
  std::vector<std::string> Lines;
  // The object writes into a local list first, so an exception from it leaves the document without
  // a half-written block.
  Obj.WriteBlock(Lines, 2);
  Append(std::move(BlockName),
         std::make_unique<TBlockXML>(Obj.GetBlockName(), Obj.GetBlockDescription(), std::move(Lines)));
  return BlockCount() - 1;
}

std::string TBXML_Output::UniqueBlockName(std::string_view Name) const {
  const std::string Base = Name.empty() ? std::string("Block") : std::string(Name);
  auto Taken = [this](const std::string& Candidate) {
    return std::any_of(FBlocks.begin(), FBlocks.end(),
                       [&](const TEntry& E) { return SameTextFold(E.Name, Candidate); });
  };
  if (!Taken(Base)) return Base;
  // Ends because only finitely many names are taken. With "A" and "a_2" present, asking for "A"
  // skips "A_2" and gives "A_3".
  for (long long N = 2;; ++N) {
    std::string Candidate = Base + "_" + IntegerToStr(N);
    if (!Taken(Candidate)) return Candidate;
  }
}

const std::string& TBXML_Output::BlockName(int Index) const {
  if (Index < 0 || Index >= BlockCount()) throw ERangeError("Índice de bloco inválido");
  return FBlocks[static_cast<std::size_t>(Index)].Name;
}

const TBlockXML& TBXML_Output::Block(int Index) const {
  if (Index < 0 || Index >= BlockCount()) throw ERangeError("Índice de bloco inválido");
  return *FBlocks[static_cast<std::size_t>(Index)].Block;
}

std::string TBXML_Output::SaveToBytes() const {
  std::vector<const TBlockXML*> Blocks;
  for (const TEntry& E : FBlocks) Blocks.push_back(E.Block.get());
  const std::vector<TDeclaration> Decls = Declarations(Blocks);

  std::string Out;
  auto Line = [&Out](std::string_view Text) { AppendLatin1Line(Out, Text); };
  Line("<?xml version=\"1.0\"");
  Line("      encoding=\"ISO-8859-1\"?>");
  Line("");
  Line("<!--");
  Line("\t" + std::string(BXMLNotice));
  Line("-->");
  Line("");
  Line("<blocks");
  // Control is always declared, so the list is never empty and its last entry always carries the
  // ">" that ends the opening tag.
  for (std::size_t K = 0; K < Decls.size(); ++K)
    Line("  xmlns:" + Decls[K].Prefix + "=\"" + XMLEscape(Decls[K].Description, true) + "\"" +
         (K + 1 == Decls.size() ? ">" : ""));
  Line("");
  Line(OpeningLine(ControlPrefix));
  Line("    <NewDoc Name=\"A\"/> <ActiveDoc Name=\"A\"/>");
  Line(ClosingLine(ControlPrefix));
  Line("");
  for (std::size_t K = 0; K < Blocks.size(); ++K) {
    if (K > 0) Line("");
    for (const std::string& Text : Blocks[K]->Lines) Line(Text);
    // The closing line goes to the output only. The block stays open in memory, so later writes
    // continue it and EndBlock still adds its line just once.
    if (Blocks[K] == FOpen) Line(ClosingLine(FOpen->Prefix));
  }
  Line(OpeningLine(ControlPrefix));
  Line("    <SaveDoc Name=\"A\"/>");
  Line(ClosingLine(ControlPrefix));
  Line("</blocks>");
  return Out;
}

void TBXML_Output::SaveToFile(const std::string& FileName) {
  WriteFileBytes(FileName, SaveToBytes());
  FFileName = FileName;
}

std::string TBXML_Output::SaveToTempFile() {
  // The bytes are built once, before the loop, so a retry under another name writes the same
  // content.
  const std::string Bytes = SaveToBytes();
  for (;;) {
    const std::string Name = MakeUniqueFileName("", "qxop", "bxml");
    // Exclusive creation: a name taken between the look-up and here is skipped, never reused.
    const int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (Fd < 0) {
      if (errno == EEXIST) continue;
      throw EFCreateError("Não foi possível criar o arquivo \"" + Name + "\". " + SystemErrorText(errno));
    }
    std::size_t Done = 0;
    bool Ok = true;
    // A write may accept fewer bytes than offered, so Done advances by the number taken and the
    // next call offers the rest.
    while (Done < Bytes.size()) {
      const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
      if (N < 0) {
        // Interrupted by a signal before anything was transferred: the same range is offered
        // again.
        if (errno == EINTR) continue;
        Ok = false;
        break;
      }
      Done += static_cast<std::size_t>(N);
    }
    // Kept now because close and unlink may overwrite errno; the value matters only when Ok is
    // false.
    int Err = errno;
    // Close can report a write error that surfaced late. It counts as a failure, but does not
    // replace the code of an earlier one.
    if (::close(Fd) != 0 && Ok) {
      Ok = false;
      Err = errno;
    }
    if (!Ok) {
      ::unlink(Name.c_str());
      throw EFCreateError("Não foi possível criar o arquivo \"" + Name + "\". " + SystemErrorText(Err));
    }
    FFileName = Name;
    return Name;
  }
}

std::uint32_t ColorCycle(std::uint16_t Index, bool Extended) {
  // Black and white must stay last: the 12-colour cycle is simply the table without its final two
  // entries.
  static constexpr std::uint32_t Cycle[14] = {
      0xFF0000, 0x008000, 0x0000FF, 0x800000, 0x000080, 0x008080, 0xFF00FF,
      0xFFFF00, 0x00FFFF, 0x800080, 0x808000, 0x00FF00, 0x000000, 0xFFFFFF};
  const unsigned N = Extended ? 14u : 12u;
  // Index 12 wraps to 0 (red) in the short cycle but is black in the extended one, which wraps at
  // 14.
  return Cycle[Index % N];
}

// The mask drops the top byte, so 0x12FF0000 is converted as 0xFF0000.
std::string ColorToRRGGBB(std::uint32_t Color) { return ColorToHex(Color & 0xFFFFFFu); }
