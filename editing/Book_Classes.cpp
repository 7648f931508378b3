/*
 * Keeps page kinds as names and factories at matching indexes, so that a caller can find a factory
 * by name and have it create the page. RegisterSheetPages has to run before Find can return the
 * two sheet kinds.
 */
#include "Book_Classes.h"

#include "SpreadSheetBook.h"

void TPagesFactory::RegisterPage(const std::string& Name, std::unique_ptr<IPageFactory> Factory) {
  FNames.push_back(Name);
  FFactories.push_back(std::move(Factory));
}

IPageFactory* TPagesFactory::Find(const std::string& Name) const {
  for (std::size_t I = 0; I < FNames.size(); ++I)
    if (FNames[I] == Name) return FFactories[I].get();
  return nullptr;
}

TPagesFactory& GetPagesFactory() {
  static TPagesFactory Factory;
  return Factory;
}

namespace {

template <class TFrame>
class TBookClassesFactory : public IPageFactory {
public:
  IPage* CreatePage(QWidget* Owner) override { return new TFrame(Owner); }
};

}  // namespace

void RegisterSheetPages() {
  // RegisterPage appends without looking for duplicates, so a second run would list both kinds
  // twice.
  static bool Done = false;
  if (Done) return;
  Done = true;
  GetPagesFactory().RegisterPage("sheet book", std::make_unique<TBookClassesFactory<TSpreadSheetBookFrame>>());
  GetPagesFactory().RegisterPage("sheet", std::make_unique<TBookClassesFactory<TSpreadSheetFrame>>());
}
