/*
 * Wraps one owning pointer, where null reads as the empty string. The text is read through str(),
 * which yields either the held string or one shared empty string, so reading an empty object
 * creates nothing. Copies and assignments from text end in Assign, which drops the pointer for
 * empty text. After edit() the held string may be empty too, and the comparisons treat both forms
 * alike.
 */
#pragma once
// A text field that costs one pointer while it is empty: the characters live in a std::string
// made on the first non-empty assignment. Objects made by the million (matrix rows) carry
// their names this way. It reads as a const std::string (conversion, str(), the usual const
// members) and is written by assignment, +=, clear() or, for anything else, edit().
#include <compare>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

class TqxCompactString {
public:
  TqxCompactString() noexcept = default;
  TqxCompactString(const TqxCompactString& Other) { Assign(Other.str()); }
  // The pointer moves over and Other is left null, which reads as empty. A reference taken earlier
  // from a non-empty Other.str() now refers to this object's text.
  TqxCompactString(TqxCompactString&& Other) noexcept = default;
  // Explicit, so that mixed comparisons and concatenations have one reading only.
  explicit TqxCompactString(std::string Text) { Assign(std::move(Text)); }
  explicit TqxCompactString(std::string_view Text) { Assign(std::string(Text)); }
  explicit TqxCompactString(const char* Text) { Assign(std::string(Text)); }
  TqxCompactString& operator=(const TqxCompactString& Other) {
    // The copy is made before Assign changes anything, so the test only saves needless work on
    // self-assignment.
    if (this != &Other) Assign(Other.str());
    return *this;
  }
  TqxCompactString& operator=(TqxCompactString&& Other) noexcept = default;
  TqxCompactString& operator=(std::string Text) {
    Assign(std::move(Text));
    return *this;
  }
  // The view is copied first, so it may point into this object's own text.
  TqxCompactString& operator=(std::string_view Text) { return *this = std::string(Text); }
  TqxCompactString& operator=(const char* Text) { return *this = std::string(Text); }

  // The reference lasts only as long as the held string: clear(), an assignment of empty text or a
  // move assignment frees it. Taken while FText is null, it refers to the shared empty string and
  // does not follow a later assignment.
  const std::string& str() const noexcept { return FText ? *FText : EmptyText(); }
  operator const std::string&() const noexcept { return str(); }
  operator std::string_view() const noexcept { return str(); }
  // The text itself, for changes the operators below do not cover.
  std::string& edit() {
    if (!FText) FText = std::make_unique<std::string>();
    return *FText;
  }

  bool empty() const noexcept { return !FText || FText->empty(); }
  std::size_t size() const noexcept { return str().size(); }
  std::size_t length() const noexcept { return str().size(); }
  const char* c_str() const noexcept { return str().c_str(); }
  const char* data() const noexcept { return str().data(); }
  // I == size() gives the closing null character, as in std::string; front() and back() need a
  // non-empty text.
  char operator[](std::size_t I) const { return str()[I]; }
  char front() const { return str().front(); }
  char back() const { return str().back(); }
  std::string::const_iterator begin() const noexcept { return str().begin(); }
  std::string::const_iterator end() const noexcept { return str().end(); }
  std::string substr(std::size_t Pos = 0, std::size_t Count = std::string::npos) const {
    return str().substr(Pos, Count);
  }
  template <class... A> std::size_t find(A&&... Args) const { return str().find(std::forward<A>(Args)...); }
  template <class... A> std::size_t rfind(A&&... Args) const { return str().rfind(std::forward<A>(Args)...); }
  template <class... A> std::size_t find_first_of(A&&... Args) const {
    return str().find_first_of(std::forward<A>(Args)...);
  }
  template <class... A> std::size_t find_last_of(A&&... Args) const {
    return str().find_last_of(std::forward<A>(Args)...);
  }
  template <class... A> int compare(A&&... Args) const { return str().compare(std::forward<A>(Args)...); }
  bool starts_with(std::string_view S) const noexcept { return str().starts_with(S); }
  bool ends_with(std::string_view S) const noexcept { return str().ends_with(S); }

  void clear() noexcept { FText.reset(); }
  TqxCompactString& operator+=(std::string_view S) {
    // Without the test an empty S would make edit() allocate a string that holds nothing.
    if (!S.empty()) edit().append(S);
    return *this;
  }
  TqxCompactString& operator+=(char C) {
    edit() += C;
    return *this;
  }

  // An object with a null pointer equals one whose edit() string is empty, since both sides are
  // compared as text.
  friend bool operator==(const TqxCompactString& A, const TqxCompactString& B) noexcept { return A.str() == B.str(); }
  friend bool operator==(const TqxCompactString& A, std::string_view B) noexcept { return A.str() == B; }
  friend bool operator==(const TqxCompactString& A, const char* B) noexcept { return A.str() == B; }
  friend std::strong_ordering operator<=>(const TqxCompactString& A, const TqxCompactString& B) noexcept {
    return A.str() <=> B.str();
  }
  friend std::strong_ordering operator<=>(const TqxCompactString& A, std::string_view B) noexcept {
    return std::string_view(A.str()) <=> B;
  }
  friend std::string operator+(const TqxCompactString& A, const TqxCompactString& B) { return A.str() + B.str(); }
  friend std::string operator+(const TqxCompactString& A, std::string_view B) {
    std::string R = A.str();
    R.append(B);
    return R;
  }
  friend std::string operator+(std::string_view A, const TqxCompactString& B) {
    std::string R(A);
    R += B.str();
    return R;
  }
  friend std::string operator+(const TqxCompactString& A, const char* B) { return A.str() + B; }
  friend std::string operator+(const char* A, const TqxCompactString& B) { return A + B.str(); }
  friend std::string operator+(const TqxCompactString& A, char B) { return A.str() + B; }
  friend std::string operator+(char A, const TqxCompactString& B) { return A + B.str(); }
  friend std::ostream& operator<<(std::ostream& Out, const TqxCompactString& S) { return Out << S.str(); }

private:
  // One const string serves every empty object, so edit() has to make a string of its own before
  // anything is written.
  static const std::string& EmptyText() noexcept {
    static const std::string Empty;
    return Empty;
  }
  // Takes the text by value so that callers can move it in. Empty text frees the string; a string
  // already held is kept and given the new characters, so a reference from edit() stays usable;
  // otherwise one is made.
  void Assign(std::string Text) {
    if (Text.empty())
      FText.reset();
    else if (FText)
      *FText = std::move(Text);
    else
      FText = std::make_unique<std::string>(std::move(Text));
  }
  std::unique_ptr<std::string> FText;
};
