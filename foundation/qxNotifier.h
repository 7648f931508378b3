#pragma once
// How plain code tells the user something (information, warning, error) without knowing the
// user interface: the application installs its notifier at start-up; until then, and in tests,
// a default notifier records the messages so they can be inspected.
#include <string>
#include <vector>

class IqxNotifier {
public:
  virtual ~IqxNotifier() = default;
  virtual void info(const std::string& Text) = 0;
  virtual void warning(const std::string& Text) = 0;
  virtual void error(const std::string& Text) = 0;
};

enum class TqxNoticeKind { Info, Warning, Error };

struct TqxNotice {
  TqxNoticeKind Kind;
  std::string Text;
  bool operator==(const TqxNotice&) const = default;
};

// Keeps every message in order.
class TqxRecordingNotifier : public IqxNotifier {
public:
  void info(const std::string& Text) override { FNotices.push_back({TqxNoticeKind::Info, Text}); }
  void warning(const std::string& Text) override { FNotices.push_back({TqxNoticeKind::Warning, Text}); }
  void error(const std::string& Text) override { FNotices.push_back({TqxNoticeKind::Error, Text}); }
  const std::vector<TqxNotice>& Notices() const { return FNotices; }
  void Clear() { FNotices.clear(); }
private:
  std::vector<TqxNotice> FNotices;
};

// The process-wide notifier: the installed one, else the default recorder.
IqxNotifier& GetNotifier();
// Installs Notifier (not owned; nullptr goes back to the default); returns the previous one
// (nullptr when it was the default).
IqxNotifier* SetNotifier(IqxNotifier* Notifier);
// The default recorder, whether installed or not.
TqxRecordingNotifier& DefaultNotifier();

// Installs a notifier for the lifetime of the scope, then puts the previous one back.
class TqxNotifierScope {
public:
  explicit TqxNotifierScope(IqxNotifier& Notifier) : FPrevious(SetNotifier(&Notifier)) {}
  ~TqxNotifierScope() { SetNotifier(FPrevious); }
  TqxNotifierScope(const TqxNotifierScope&) = delete;
  TqxNotifierScope& operator=(const TqxNotifierScope&) = delete;
private:
  IqxNotifier* FPrevious;
};
