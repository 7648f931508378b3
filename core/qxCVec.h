#pragma once
// Character vector: the text buffer through which the text-file readers take a file apart. It
// reads bytes up to a terminator while dropping unwanted ones, cuts the buffer into tokens and
// pieces by sets of byte characters, and turns a piece into a numeric vector. Text holds the bytes
// as read; decoding them (UTF-8, else Windows-1252) is the reader's step.
#include <bitset>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TqxDFVec;

// A set of byte characters.
class TqxCharSet {
public:
  TqxCharSet() = default;
  TqxCharSet(std::string_view Chars);  // every byte of Chars is a member
  bool Contains(char C) const { return FBits.test(static_cast<unsigned char>(C)); }
  void Include(char C) { FBits.set(static_cast<unsigned char>(C)); }

private:
  std::bitset<256> FBits;
};

class TqxCVec {
public:
  std::string Text;  // the characters read so far; positions are 1-based

  int GetLen() const { return static_cast<int>(Text.size()); }
  char GetChar(int Pos) const;                    // character 0 outside 1..GetLen()
  std::string Copy(int From, int Count) const;    // substring, cut to the text
  void Append(std::string_view S);
  // Appends the bytes of F up to and including the next Terminator, or to the end of the file,
  // leaving out every byte of Ignore (the Terminator too, when it is in Ignore).
  void ReadFromText(std::istream& F, char Terminator, const TqxCharSet& Ignore);
  // Skips delimiters from Pos while Pos < GetLen(), then collects the run of other characters;
  // Pos ends on the delimiter after the run, or at GetLen() + 1.
  void NextToken(const TqxCharSet& Delimiters, int& Pos, std::string& Token) const;
  // The same, but the skipping also passes a delimiter at position GetLen().
  void GetToken(int& Pos, const TqxCharSet& Delimiters, std::string& Token) const;
  // A new vector of the characters from Pos up to the first delimiter or the end of the text;
  // Pos ends one past that delimiter (or at GetLen() + 1).
  std::unique_ptr<TqxCVec> SubVec(const TqxCharSet& Delimiters, int& Pos) const;
  // Every run of non-delimiter characters, in order.
  std::vector<std::string> Tokens(const TqxCharSet& Delimiters) const;
  // The tokens (separated by tab, line feed, carriage return, blank, '"', '(', ')', ',', '=' or
  // '\') read by StrToValue: fractions a/b are accepted, anything else not a number is MissValue.
  std::unique_ptr<TqxDFVec> ToDFVec() const;
  // Reads at most MaxCount characters of F, stopping at its end or at the first Ch; true when the
  // last one read is Ch. F is then put back at its start.
  static bool FileHasChar(std::istream& F, char Ch, int MaxCount);
};
