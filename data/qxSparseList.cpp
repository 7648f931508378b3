/*
 * Implements the text and object access of one sparse grid row, keeping the rule that an item
 * exists only while it has a text or an object.
 */
#include "qxSparseList.h"

void RaiseListIndexError(long long Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

std::string TStringSparseList::Get(int Index) const {
  const TkpStringItem* Item = FItems.Get(Index);
  return Item ? Item->Text : std::string();
}

void TStringSparseList::Put(int Index, std::string Text) {
  TkpStringItem* Item = FItems.Get(Index);
  if (Item) {
    Item->Text = std::move(Text);
    // Clearing the slot frees Item, so it must not be used afterwards.
    if (Item->Text.empty() && Item->Object.IsNone()) FItems.Put(Index, nullptr);
  } else if (!Text.empty()) {
    FItems.Put(Index, std::make_unique<TkpStringItem>(TkpStringItem{std::move(Text), {}}));
  }
}

const TkpCellObject* TStringSparseList::GetObject(int Index) const {
  const TkpStringItem* Item = FItems.Get(Index);
  // Points into the stored item, so it is valid only until that item is removed or replaced.
  return Item ? &Item->Object : nullptr;
}

void TStringSparseList::PutObject(int Index, TkpCellObject Object) {
  TkpStringItem* Item = FItems.Get(Index);
  if (Item) {
    Item->Object = std::move(Object);
    if (Item->Text.empty() && Item->Object.IsNone()) FItems.Put(Index, nullptr);
  } else if (!Object.IsNone()) {
    FItems.Put(Index, std::make_unique<TkpStringItem>(TkpStringItem{{}, std::move(Object)}));
  }
}

void TStringSparseList::PutItem(int Index, std::unique_ptr<TkpStringItem> Item) {
  // A blank item is dropped here, and the Put below then empties the slot.
  if (Item && Item->Text.empty() && Item->Object.IsNone()) Item.reset();
  FItems.Put(Index, std::move(Item));
}
