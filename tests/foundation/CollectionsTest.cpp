/*
 * Tests the named collections built on TElHashList. Names are looked up by the CRC-32 of the
 * upper-cased name and then compared in full, so two names with one hash stay separate items.
 * Integer-typed Variants select by position, and other key types select nothing. The file also
 * covers the typed wrappers, names generated by InsertItem, MoveItem, capacity steps, ownership of
 * stored objects, and the fixed messages the hash list throws.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/ElHashList.h"
#include "foundation/GeneralClasses.h"
#include "foundation/TMYCollection.h"

namespace vc {
namespace {

// Returns the message of an EElHashListError thrown by f, or "" when f returns normally. Other
// exception types propagate.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EElHashListError& e) {
    return e.what();
  }
  return "";
}

// Collects names in index order, so tests can compare order after adds, deletes and moves.
std::vector<std::string> Names(const TStringCollection& c) {
  std::vector<std::string> names;
  for (int i = 0; i < c.GetCount(); ++i) names.push_back(c.GetName(i));
  return names;
}

// Two different upper-case names with one CRC-32, found by a birthday search over eight
// characters picked by a fixed mixing of a counter (some 2^15 tries).
std::pair<std::string, std::string> CrcTwins() {
  // The 37 characters match the v % 37 and v /= 37 steps below, so each of the eight picks takes a
  // fresh base-37 digit of v.
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
  std::unordered_map<std::uint32_t, std::string> seen;
  for (std::uint64_t n = 1;; ++n) {
    std::uint64_t v = n * 0x9E3779B97F4A7C15ull;
    v = (v ^ (v >> 31)) * 0xBF58476D1CE4E5B9ull;
    std::string s;
    for (int i = 0; i < 8; ++i, v /= 37) s += kAlphabet[v % 37];
    // seen maps each CRC to the first name that produced it. A failed emplace with a different
    // stored name is a collision. The loop has no bound and returns only when it finds one.
    auto [it, fresh] = seen.emplace(StringCrc32(s), s);
    if (!fresh && it->second != s) return {it->second, s};
  }
}

struct Counted {
  // Counts live instances through a shared int, so tests can see exactly when a collection
  // destroys an object.
  explicit Counted(int& live) : live_(live) { ++live_; }
  ~Counted() { --live_; }
  int& live_;
};

TEST(Crc32, StartsAtZeroWithoutFinalInversion) {
  const std::pair<std::string, std::uint32_t> cases[] = {
      {"", 0u},           {"abc", 0xCA6598D0u},       {"ABC", 0x5CC2DA5Au},
      {"a", 0x3AB551CEu}, {"123456789", 0x2DFD2D88u}, {std::string(3, '\0'), 0u}};
  // Empty input and zero bytes both give 0, as expected from a start value of zero and no final
  // inversion.
  for (const auto& [text, crc] : cases) EXPECT_EQ(StringCrc32(text), crc) << text;
  // Collections hash the upper-cased name.
  TStringCollection c;
  // HashName upper-cases first, so "abc" gives the "ABC" value from the table above.
  EXPECT_EQ(c.GetList().HashName("abc"), 0x5CC2DA5Au);
  // 97*5+98 = 583 for the two bytes of "ab".
  EXPECT_EQ(GetQuickHash("ab"), 97u * 5 + 98);
}

TEST(Collection, KeepsOrderAndFindsNamesInAnyCase) {
  TStringCollection c;
  EXPECT_TRUE(c.Add("Button", "b"));
  EXPECT_TRUE(c.Add("label", "l"));
  EXPECT_TRUE(c.Add("Image", "i"));
  EXPECT_TRUE(c.Add("3", "three"));
  // A name equal to an existing one apart from case is refused, and the first value stays.
  EXPECT_FALSE(c.Add("BUTTON", "again"));  // refused silently, nothing stored
  EXPECT_EQ(Names(c), (std::vector<std::string>{"Button", "label", "Image", "3"}));

  struct Case {
    Variant key;
    std::string value;
    int index;  // IndexOf for string keys
  };
  // String keys, including a UTF-16 one, match the whole name in any case. Variant(3) gives
  // "three" by position, because "3" is the fourth item. Doubles, booleans, empty and null keys
  // select nothing. A prefix or a padded name also matches nothing.
  const Case cases[] = {
      {Variant("button"), "b", 0}, {Variant("LABEL"), "l", 1}, {Variant("iMaGe"), "i", 2},
      {Variant(u"Label"), "l", 1}, {Variant("3"), "three", 3}, {Variant(3), "three", -1},
      {Variant(0), "b", -1},       {Variant(4), "", -1},       {Variant(-1), "", -1},
      {Variant(3.0), "", -1},      {Variant(true), "", -1},    {Variant(), "", -1},
      {Variant::Null(), "", -1},   {Variant("Butto"), "", -1}, {Variant(" Button"), "", -1},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c.Get(k.key), k.value) << k.key.AsStringDef("?");
    if (k.key.IsString()) {
      EXPECT_EQ(c.IndexOf(k.key.AsString()), k.index) << k.key.AsString();
    }
  }
}

TEST(Collection, EveryIntegerTypeSelectsByPosition) {
  TStringCollection c;
  for (const char* n : {"A", "B", "C"}) c.Add(n, n);
  struct Case {
    const char* What;
    Variant Key;
    std::string Want;
  };
  // Every integer subtype, signed or unsigned, selects by position. Values outside 0..count-1,
  // such as 2^32+1 or the unsigned maximum, select nothing instead of being cut down to a small
  // index.
  const Case cases[] = {
      {"int", Variant(int(1)), "B"},
      {"long", Variant(long(1)), "B"},
      {"int64_t", Variant(int64_t(1)), "B"},
      {"long long", Variant(1LL), "B"},
      {"unsigned", Variant(1u), "B"},
      {"smallint", Variant::OfInteger(1, varSmallint), "B"},
      {"integer", Variant::OfInteger(2, varInteger), "C"},
      {"shortint", Variant::OfInteger(1, varShortInt), "B"},
      {"byte", Variant::OfInteger(2, varByte), "C"},
      {"word", Variant::OfInteger(0, varWord), "A"},
      {"longword", Variant::OfInteger(2, varLongWord), "C"},
      {"int64", Variant::OfInteger(2, varInt64), "C"},
      // Outside the list, never wrapped into it.
      {"int64 2^32 + 1", Variant(int64_t(1) << 32 | 1), ""},
      {"int64 -2^32 + 1", Variant(-(int64_t(1) << 32) + 1), ""},
      {"unsigned max", Variant(~0u), ""},
      {"shortint -1", Variant::OfInteger(-1, varShortInt), ""},
      {"long 3", Variant(long(3)), ""},
      // Not integers: nothing.
      {"double", Variant(1.0), ""},
      {"single", Variant::Single(1.0f), ""},
      {"currency", Variant::Currency(10000), ""},
      {"boolean", Variant(true), ""},
  };
  for (const Case& k : cases) EXPECT_EQ(c.Get(k.Key), k.Want) << k.What;

  // Deleting and moving read the key the same way.
  c.Delete(Variant(int64_t(1) << 32));
  c.Delete(Variant(0u));
  EXPECT_EQ(Names(c), (std::vector<std::string>{"B", "C"}));
  // A long target is read as position 0, so "C" moves to the front.
  EXPECT_TRUE(c.MoveItem("C", Variant(long(0)), false));
  EXPECT_EQ(Names(c), (std::vector<std::string>{"C", "B"}));
}

// The typed lookups for C++ callers answer what the variant keys answer.
TEST(Collection, TypedAtAndFind) {
  TStringCollection s;
  s.Add("Key", "v");
  s.Add("Other", "w");
  // An absent position or name gives an empty result for each wrapper (empty string, empty
  // Variant, 0, nullptr, null Ref) instead of throwing.
  EXPECT_EQ(s.At(1), "w");
  EXPECT_EQ(s.At(2), "");
  EXPECT_EQ(s.At(-1), "");
  EXPECT_EQ(s.Find("KEY"), "v");
  EXPECT_EQ(s.Find("none"), "");

  TVariantCollection v;
  v.Add("n", Variant(5));
  EXPECT_EQ(v.At(0).AsInt(), 5);
  EXPECT_EQ(v.Find("N").AsInt(), 5);
  EXPECT_TRUE(v.At(1).IsEmpty());
  EXPECT_TRUE(v.Find("m").IsEmpty());

  TPointerCollection<int> p;
  p.Add("x", 7);
  EXPECT_EQ(p.At(0), 7);
  EXPECT_EQ(p.Find("X"), 7);
  EXPECT_EQ(p.At(1), 0);
  EXPECT_EQ(p.Find("y"), 0);

  int live = 0;
  TObjectCollection<Counted> objects;
  Counted* a = objects.Add("a", std::make_unique<Counted>(live));
  EXPECT_EQ(objects.At(0), a);
  EXPECT_EQ(objects.Find("A"), a);
  EXPECT_EQ(objects.At(1), nullptr);
  EXPECT_EQ(objects.Find("b"), nullptr);

  TInterfaceCollection<INamedObject> refs;
  Ref<TNamedObject> kept = Create<TNamedObject>();
  refs.Add("x", kept);
  EXPECT_EQ(refs.At(0).get(), kept.get());
  EXPECT_EQ(refs.Find("X").get(), kept.get());
  EXPECT_FALSE(refs.At(1));
  EXPECT_FALSE(refs.Find("y"));
}

TEST(Collection, TwoNamesWithOneCrcAreTwoItems) {
  // The first pair is fixed. CrcTwins adds a second pair from its deterministic search, so the
  // test does not rest on one pair alone.
  const std::pair<std::string, std::string> twins[] = {{"24_KUXSQ", "ORJXL0W7"}, CrcTwins()};
  for (const auto& [first, second] : twins) {
    ASSERT_NE(first, second);
    ASSERT_EQ(StringCrc32(first), StringCrc32(second)) << first << " " << second;
    TStringCollection c;
    EXPECT_TRUE(c.Add(first, "1"));
    EXPECT_TRUE(c.Add(second, "2"));
    // Lower-case copies check that lookup ignoring case still tells the twins apart, although
    // upper-casing gives both one hash.
    std::string firstLower = first, secondLower = second;
    for (char& ch : firstLower) ch = static_cast<char>(std::tolower(ch));
    for (char& ch : secondLower) ch = static_cast<char>(std::tolower(ch));
    struct Case {
      std::string name;
      int index;
      std::string value;
    };
    const Case cases[] = {
        {first, 0, "1"}, {second, 1, "2"}, {firstLower, 0, "1"}, {secondLower, 1, "2"}};
    for (const Case& k : cases) {
      EXPECT_EQ(c.IndexOf(k.name), k.index) << k.name;
      EXPECT_EQ(c.Get(Variant(k.name)), k.value) << k.name;
    }
    c.Delete(Variant(second));
    EXPECT_EQ(c.IndexOf(first), 0);
    EXPECT_EQ(c.IndexOf(second), -1);
    // A second delete of the removed twin throws. This shows the first delete did not match the
    // other name that shares its hash.
    EXPECT_EQ(ErrorOf([&] { c.Delete(Variant(second)); }), "Hash not found.");

    // The class registry is such a collection too.
    RegisterClass<TNamedObject>(first);
    EXPECT_TRUE(FindClass(first));
    EXPECT_FALSE(FindClass(second));
  }
}

TEST(Collection, DeletesByKey) {
  TStringCollection c;
  for (const char* n : {"a", "b", "c", "d"}) c.Add(n, n);
  // Position 9 and key 1.0 delete nothing and raise nothing. Only a missing name throws, as
  // checked below.
  c.Delete(Variant(1));
  c.Delete(Variant(9));
  c.Delete(Variant(1.0));
  c.Delete(Variant("D"));
  EXPECT_EQ(Names(c), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(ErrorOf([&] { c.Delete(Variant("zzz")); }), "Hash not found.");
  c.Clear();
  EXPECT_EQ(c.GetCount(), 0);
  // Clear also releases the whole capacity.
  EXPECT_EQ(c.GetList().GetCapacity(), 0);
}

TEST(Collection, GrowsAndShrinksItsCapacityInSteps) {
  TStringCollection c;
  std::vector<int> grown;
  for (int i = 0; i < 77; ++i) {
    c.Add("n" + std::to_string(i), "");
    // Records the capacity each time it changes while 77 names are added.
    if (grown.empty() || grown.back() != c.GetList().GetCapacity())
      grown.push_back(c.GetList().GetCapacity());
  }
  EXPECT_EQ(grown, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95}));

  TStringCollection d;
  for (int i = 0; i < 10; ++i) d.Add(std::to_string(i), "");
  EXPECT_EQ(d.GetList().GetCapacity(), 12);
  d.Delete(Variant(9));
  // Removing one of ten items keeps capacity 12. Once the count falls to 5, the capacity shrinks
  // to 6.
  EXPECT_EQ(d.GetList().GetCapacity(), 12);
  for (int i = 8; i >= 5; --i) d.Delete(Variant(i));
  EXPECT_EQ(d.GetCount(), 5);
  EXPECT_EQ(d.GetList().GetCapacity(), 6);
}

TEST(Collection, GeneratesNamesNeverPresent) {
  struct Case {
    std::vector<std::string> added;
    std::vector<std::string> generated;
  };
  // InsertItem with an empty name and true generates a name. The expected sequences step the last
  // character of the greatest name (compared upper-cased) by one, keep its case, and append "!"
  // after "Z". A name already present is skipped, and "!" starts an empty list.
  const Case cases[] = {
      {{}, {"!", "\"", "#"}},
      {{"K"}, {"L", "M"}},
      {{"k"}, {"l"}},
      {{"Y"}, {"Z", "Z!", "Z\""}},
      {{"b", "A"}, {"c"}},
      // "a" sorts before "`" once upper-cased, yet stepping "`" gives "a": it is skipped.
      {{"`", "a"}, {"b"}},
      {{"  K  "}, {"  K !"}},
  };
  for (const Case& k : cases) {
    TStringCollection c;
    for (const std::string& n : k.added) c.Add(n, "");
    std::vector<std::string> got;
    for (std::size_t i = 0; i < k.generated.size(); ++i) {
      const std::string* v = c.InsertItem("", true, "", -1);
      ASSERT_TRUE(v);
      got.push_back(c.GetName(c.GetCount() - 1));
    }
    EXPECT_EQ(got, k.generated) << (k.added.empty() ? "" : k.added[0]);
  }
}

TEST(Collection, MovesItems) {
  struct Case {
    const char* name;
    Variant target;
    bool moved;
    std::vector<std::string> order;
  };
  // A target is a name or a position. Position 4 among four items, an unknown target or name, or a
  // double target returns false and leaves the order alone.
  const Case cases[] = {
      {"a", Variant("C"), true, {"b", "c", "a", "d"}},
      {"d", Variant(0), true, {"d", "a", "b", "c"}},
      {"b", Variant(3), true, {"a", "c", "d", "b"}},
      {"a", Variant(4), false, {"a", "b", "c", "d"}},
      {"a", Variant("x"), false, {"a", "b", "c", "d"}},
      {"x", Variant(1), false, {"a", "b", "c", "d"}},
      {"a", Variant(1.0), false, {"a", "b", "c", "d"}},
  };
  for (const Case& k : cases) {
    TStringCollection c;
    for (const char* n : {"a", "b", "c", "d"}) c.Add(n, std::string(n) + "!");
    EXPECT_EQ(c.MoveItem(k.name, k.target, false), k.moved) << k.name;
    EXPECT_EQ(Names(c), k.order) << k.name;
    // Each name still has its own value after a move, so values travel with their names.
    for (int i = 0; i < c.GetCount(); ++i) EXPECT_EQ(c.Get(Variant(i)), c.GetName(i) + "!");
  }
}

TEST(Collection, TypedItems) {
  TStringCollection s;
  s.Add("Key", "v");
  std::string name, value;
  // SetValue and TryGetValue only change or read a name that already exists; they never add one.
  EXPECT_TRUE(s.SetValue("KEY", "w"));
  EXPECT_FALSE(s.SetValue("other", "x"));
  EXPECT_TRUE(s.TryGetValue("key", value));
  EXPECT_EQ(value, "w");
  EXPECT_FALSE(s.TryGetValue("other", value));
  EXPECT_TRUE(s.GetItem(Variant(0), name, value));
  EXPECT_EQ(name, "Key");
  EXPECT_FALSE(s.GetItem(Variant(1), name, value));

  TVariantCollection v;
  v.Add("n", Variant(5));
  EXPECT_EQ(v.Get(Variant("N")).AsInt(), 5);
  EXPECT_TRUE(v.Get(Variant("m")).IsEmpty());
  EXPECT_TRUE(v.SetValue("n", Variant("text")));
  Variant got;
  EXPECT_TRUE(v.GetItem(Variant("N"), name, got));
  EXPECT_EQ(got.AsString(), "text");

  TPointerCollection<int> p;
  EXPECT_TRUE(p.Add("x", 7));
  // The refused duplicate leaves 7 stored under "x".
  EXPECT_FALSE(p.Add("X", 8));
  EXPECT_EQ(p.Get(Variant("x")), 7);
  EXPECT_EQ(p.Get(Variant("y")), 0);
}

TEST(Collection, OwnsObjectsAndReferences) {
  int live = 0;
  {
    TObjectCollection<Counted> objects;
    EXPECT_TRUE(objects.Add("a", std::make_unique<Counted>(live)));
    EXPECT_TRUE(objects.Add("b", std::make_unique<Counted>(live)));
    // The refused object is destroyed by the collection, so live stays at 2.
    EXPECT_FALSE(objects.Add("A", std::make_unique<Counted>(live)));  // refused and freed
    EXPECT_EQ(live, 2);
    objects.Delete(Variant("a"));
    EXPECT_EQ(live, 1);
    EXPECT_TRUE(objects.Get(Variant(0)));
  }
  EXPECT_EQ(live, 0);

  const long before = LiveObjectCount();
  {
    Ref<TNamedObject> kept = Create<TNamedObject>();
    TInterfaceCollection<INamedObject> refs;
    EXPECT_TRUE(refs.Add("x", kept));
    // The collection takes one reference, so the count is the caller's plus its own.
    EXPECT_EQ(kept->RefCount(), 2);
    EXPECT_FALSE(refs.Add("X", kept));  // no reference taken
    EXPECT_EQ(kept->RefCount(), 2);
    EXPECT_TRUE(refs.Add("y", Create<TNamedObject>()));
    EXPECT_TRUE(refs.Insert(0, "z", Create<TNamedObject>()));
    // Insert at 5 fails with three items, and the new object is released. The live count therefore
    // rises only by kept, y and z.
    EXPECT_FALSE(refs.Insert(5, "w", Create<TNamedObject>()));  // position outside the list
    EXPECT_EQ(refs.GetName(0), "z");
    EXPECT_EQ(LiveObjectCount(), before + 3);
    refs.Delete(Variant("x"));
    EXPECT_EQ(kept->RefCount(), 1);
    refs.Clear();
    // Clear releases y and z, and only kept remains alive.
    EXPECT_EQ(LiveObjectCount(), before + 1);
    refs.Add("y", Create<TNamedObject>());
  }
  // Leaving the scope frees kept and the collection, including the y added after Clear.
  EXPECT_EQ(LiveObjectCount(), before);
}

TEST(HashList, RaisesItsFixedMessages) {
  TElHashList<int> list;
  // himRaise makes a duplicate Add throw. The default, shown in the next test, inserts duplicates.
  list.SetDupesMode(THashInsertDupesMode::himRaise);
  list.Add("a", 1);
  list.Add("b", 2);
  struct Case {
    std::function<void()> op;
    const char* message;
  };
  const Case cases[] = {
      {[&] { list.Insert(3, "c", 3); }, "Invalid position for HashList."},
      {[&] { list.Insert(-1, "c", 3); }, "Invalid position for HashList."},
      {[&] { list.Add("a", 3); }, "Duplicate entry."},
      {[&] { list.DeleteByName("z"); }, "Hash not found."},
      {[&] { list.SetCapacity(1); }, "Invalid ElHashList capacity."},
      {[&] { list.SetCapacity(134217728); }, "Invalid ElHashList capacity."},
      {[&] {
         list.SetRaiseOnAbsence(true);
         list.IndexOf("z");
       },
       "Hash is absent."},
  };
  // Each failing call throws its fixed message and leaves the two items as they were, as checked
  // after the loop.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.op), c.message) << c.message;
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(*list.GetData(1), 2);
  EXPECT_EQ(list.GetData(2), nullptr);
}

TEST(HashList, OptionsAndDeleteEvent) {
  std::vector<int> gone;
  TElHashList<int> list;  // exact case, duplicates inserted
  list.Add("a", 1);
  list.Add("a", 2);
  list.Add("A", 3);
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.IndexOf("A"), 2);
  list.OnHashDeleteEvent = [&](TElHashList<int>&, int& data) { gone.push_back(data); };
  list.DeleteByName("a");
  // DeleteByName removes only the first "a", so the second one, holding 2, is found next.
  EXPECT_EQ(*list.GetDataByName("a"), 2);
  list.SetQuickMode(true);  // a change of hash type clears the list
  // The event fires for the deleted item, then for each item cleared by the mode change, in list
  // order.
  EXPECT_EQ(gone, (std::vector<int>{1, 2, 3}));
  list.Add("ab", 4);
  EXPECT_EQ(list.GetHash(0), GetQuickHash("ab"));
  EXPECT_EQ(list.GetHashType(), TElHashType::ehtQuick);
}

}  // namespace
}  // namespace vc
