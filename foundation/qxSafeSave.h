#pragma once
// The one way a file a user saves reaches the disk, so that the earlier file survives a full
// disk, a kill or a power cut mid-save: the new content goes to a temporary file of a private
// name in the target's own folder (a rename is atomic only within one file system), is flushed
// and synced, and is then renamed over the target. A symbolic link stays a link: the file it
// points at is the one replaced. The earlier file's permissions (and owner, where the process
// may set it) are kept; a new file gets what the process's umask gives; a file the process may
// not write is refused as writing into it would be ("Acesso negado."). On any failure the
// temporary file is removed, the earlier file stays as it was, and the writer's own error is
// raised with the system's reason. Temporary files that a killed save left beside the target
// (their process no longer runs) are removed by the next save there.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Raises the writer's own error for a save of Target (the path as the writer gave it) that
// failed with the system error Err (an errno value). It must throw.
using TqxSaveFailure = std::function<void(const std::string& Target, int Err)>;

class TqxSafeSave {
public:
  // Nothing is made yet: the temporary file is created by the first Write (or by Commit), so a
  // writer that refuses before writing touches no folder. Without Fail the error is Exception
  // 'Não foi possível gravar o arquivo "<Target>". <motivo>' (SystemErrorText).
  explicit TqxSafeSave(std::string Target, TqxSaveFailure Fail = {});
  // Without a Commit that succeeded: the temporary file is removed, the target untouched.
  ~TqxSafeSave();
  TqxSafeSave(const TqxSafeSave&) = delete;
  TqxSafeSave& operator=(const TqxSafeSave&) = delete;

  // Appends Bytes to the new content (gathered in a buffer of a quarter megabyte; a larger piece
  // goes straight to the file).
  void Write(std::string_view Bytes);
  // What the buffer holds to the file, the file synced, the earlier file's permissions set, and
  // the file renamed over the target (the folder synced too). Raises through Fail.
  void Commit();

private:
  void Open();
  void WriteOut(const char* Data, std::size_t Size);
  void FlushBuffer();
  [[noreturn]] void Fail(int Err);
  void Discard() noexcept;

  std::string FTarget;    // as given: named in the messages
  std::string FResolved;  // the file replaced (links followed)
  std::string FTemp;      // the temporary file, empty until made
  TqxSaveFailure FFail;
  std::string FBuffer;
  std::size_t FWritten = 0;  // bytes that reached the temporary file
  int FFd = -1;
  bool FEarlierExists = false;
  bool FInPlace = false;   // a device or pipe, written where it is
  bool FCommitted = false;
  std::uint32_t FEarlierMode = 0, FEarlierUid = 0, FEarlierGid = 0;
};

// Saves Bytes as the whole new content of Target through one TqxSafeSave.
void SaveFileSafely(const std::string& Target, std::string_view Bytes, const TqxSaveFailure& Fail = {});

// Test hook of every save of the process. FailAfter: a save fails with ENOSPC ("Não há espaço no
// disco.") when a write would take its file past that many bytes (what fits before is written,
// as on a full disk); SIZE_MAX, the default, never. OnWritten, when set, is called after each
// piece reaches the temporary file, with the file's bytes so far.
struct TqxSaveTestHook {
  std::size_t FailAfter = SIZE_MAX;
  std::function<void(std::size_t Written)> OnWritten;
};
void SetSaveTestHook(TqxSaveTestHook Hook);
