/*
 * Reads the game's cursors from the description and keeps track of which one is current. Each
 * cursor reads its hot spot and its first widget child. The collection reads the default cursor
 * name and then each cursor child, and lookups by name choose the current cursor.
 */
#include "widgets/GameCursors.h"

#include "widgets/WidgetClasses.h"

namespace vc {

void TCursor::LoadFromStorage(IHierStorage* storage) {
  if (!storage) return;
  HotSpot.X = ReadInt(storage, "hotspotx", 0);
  HotSpot.Y = ReadInt(storage, "hotspoty", 0);
  if (storage->GetSectionCount("widget") > 0)
    Widget = CreateWidgetFromStorage(storage->GetSection("widget", 0).get());
}

bool TCursorCollection::SetCurrentCursor(const std::string& name) {
  Ref<ICursor> cursor = Find(name);
  // An unknown name leaves the current cursor as it was and returns false.
  if (!cursor) return false;
  Current = cursor;
  return true;
}

std::string TCursorCollection::GetDefaultCursorName() const {
  // When the default name matches no cursor, the name of the first cursor is used instead; the
  // result is empty when At(0) gives null.
  if (Find(DefaultCursorName)) return DefaultCursorName;
  if (Ref<ICursor> first = At(0)) return first->GetName();
  return {};
}

void TCursorCollection::LoadFromStorage(IHierStorage* storage) {
  if (!storage) return;
  DefaultCursorName = ReadText(storage, "default_cursor_name");
  const int count = storage->GetSectionCount("cursor");
  for (int i = 0; i < count; ++i) {
    Ref<IHierStorage> element = storage->GetSection("cursor", i);
    if (!element) continue;
    Ref<TCursor> cursor = Create<TCursor>();
    // The name is set before AddCursor because the keyed collection stores each entry under its
    // own name.
    cursor->SetName(ReadText(element.get(), "name"));
    cursor->LoadFromStorage(element.get());
    AddCursor(cursor);
  }
}

}  // namespace vc
