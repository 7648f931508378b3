#pragma once
// The registry of page kinds: names with a parallel list of factories, one registry per process.
#include <memory>
#include <string>
#include <vector>

#include "Book_Interfaces.h"

class TPagesFactory {
public:
  // Appends the kind Name with its factory (a name registered again is added again, as listed).
  void RegisterPage(const std::string& Name, std::unique_ptr<IPageFactory> Factory);
  const std::vector<std::string>& Names() const { return FNames; }
  // The factory of the first kind called Name; nullptr when none.
  IPageFactory* Find(const std::string& Name) const;

private:
  std::vector<std::string> FNames;
  std::vector<std::unique_ptr<IPageFactory>> FFactories;
};

// The process's registry, created on first use.
TPagesFactory& GetPagesFactory();

// Registers "sheet book" (a TSpreadSheetBookFrame) and "sheet" (a TSpreadSheetFrame); once per
// process, later calls do nothing.
void RegisterSheetPages();
