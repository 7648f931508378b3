// A processor plug-in for the tests, built once per behaviour (QX_TEST_KIND_*). Every kind
// reads the block's <line>text</line> elements into the buffer and fails with the text of a
// <fail>text</fail> element. Besides:
//   Marker  writes "<its own file>.loaded" as soon as it is loaded;
//   Count   exports SetDestroyCounter, which its processors increment when they are freed;
//   Images  writes two PNG images into "<HTML base>_files/" and refers to them from the page.
#include <dlfcn.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "PluginFileUtils.h"
#include "ProcessorFrame.h"

namespace {

// Text with the entities the block's XML text uses read back.
std::string Unescape(std::string Text) {
  for (const auto& [Entity, Ch] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                  {"&amp;", "&"}})
    for (std::size_t At = Text.find(Entity); At != std::string::npos; At = Text.find(Entity, At + Ch.size()))
      Text.replace(At, Entity.size(), Ch);
  return Text;
}

// The texts of every <Tag>text</Tag> of the block, in order, entities read back.
std::vector<std::string> Elements(const std::string& XML, const std::string& Tag) {
  std::vector<std::string> Texts;
  const std::string Open = "<" + Tag + ">";
  const std::string Close = "</" + Tag + ">";
  for (std::size_t At = XML.find(Open); At != std::string::npos; At = XML.find(Open, At)) {
    const std::size_t Start = At + Open.size();
    const std::size_t End = XML.find(Close, Start);
    if (End == std::string::npos) break;
    Texts.push_back(Unescape(XML.substr(Start, End - Start)));
    At = End;
  }
  return Texts;
}

#ifdef QX_TEST_KIND_Count
int* DestroyCounter = nullptr;
#endif

#ifdef QX_TEST_KIND_Marker
// Runs when the library is loaded.
struct TLoadMarker {
  TLoadMarker() {
    Dl_info Info{};
    if (dladdr(reinterpret_cast<void*>(&Elements), &Info) != 0 && Info.dli_fname != nullptr)
      std::ofstream(std::string(Info.dli_fname) + ".loaded") << "loaded\n";
  }
} LoadMarker;
#endif

#ifdef QX_TEST_KIND_Images
// A 24 x 12 blue PNG image.
const unsigned char Png[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x0c, 0x08, 0x02, 0x00, 0x00, 0x00, 0xf7, 0x52, 0xea,
    0x22, 0x00, 0x00, 0x00, 0x17, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x90, 0x8b, 0x3a, 0x41,
    0x15, 0xc4, 0x30, 0x6a, 0xd0, 0xa8, 0x41, 0xa3, 0x06, 0xe1, 0x43, 0x00, 0x58, 0x35, 0x68, 0x10,
    0xb1, 0xe2, 0x6b, 0xb8, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
#endif

class TTestProcessor : public TPluginProcessor {
public:
  ~TTestProcessor() override {
#ifdef QX_TEST_KIND_Count
    if (DestroyCounter != nullptr) ++*DestroyCounter;
#endif
  }

  std::string GetName() const override { return "Teste<" QX_TEST_NAME ">"; }

  void Process() override {
    for (const std::string& Text : Elements(XML, "fail")) throw std::runtime_error(Text);
    for (const std::string& Text : Elements(XML, "line")) AddLine(Buffer, Text);
#ifdef QX_TEST_KIND_Images
    std::string Base = PlainFileName(OutputFileName);
    if (const std::size_t Dot = Base.rfind('.'); Dot != std::string::npos) Base.erase(Dot);
    const std::string Html = OutputFileName.substr(0, OutputFileName.size() - PlainFileName(OutputFileName).size());
    for (int K = 0; K < 2; ++K) {
      const std::string File = MakeUniqueFileName(Html + Base + "_files/", "Chart", "png", OutputFolder);
      std::ofstream(File, std::ios::binary).write(reinterpret_cast<const char*>(Png), sizeof Png);
      AddLine(Buffer, "<p><img src=\"" + Base + "_files/" + PlainFileName(File) + "\"></p>");
    }
#endif
  }
};

}  // namespace

std::unique_ptr<TPluginProcessor> CreateProcessor() { return std::make_unique<TTestProcessor>(); }

#ifdef QX_TEST_KIND_Count
extern "C" __attribute__((visibility("default"))) void SetDestroyCounter(int* Counter) { DestroyCounter = Counter; }
extern "C" __attribute__((visibility("default"))) int ProcessorCount() {
  return static_cast<int>(ModuleProcessorCount());
}
#endif
