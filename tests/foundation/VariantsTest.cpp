/*
 * Exercises Variant conversions: the strict As* calls raise EVariantError on values they cannot
 * convert, while the As*Def forms answer the given default. It also pins down round-half-up, the
 * string and date text forms, and type classification by the low byte of the type code. The last
 * checks cover loose equality against VarSameValue and the reference counting of a held interface.
 */
#include "foundation/Variants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vc {
namespace {

struct IntCase {
  Variant value;
  int32_t expected;
};

TEST(Variant, StrictIntegerConversions) {
  // Fractions round half up, so 2.5 gives 3 and -2.5 gives -2. "$FFFFFFFF" wraps to -1 in 32 bits,
  // and Currency(25000) is 2.5 because currency is scaled by 10000. A smallint keeps only its low
  // 16 bits: 70000 - 65536 = 4464.
  const IntCase cases[] = {
      {Variant(), 0},
      {Variant(true), 1},
      {Variant(42), 42},
      {Variant(2.5), 3},
      {Variant(-2.5), -2},
      {Variant("17"), 17},
      {Variant(" -8 "), -8},
      {Variant("$1F"), 31},
      {Variant("0x10"), 16},
      {Variant(u"12"), 12},
      {Variant("1.5"), 2},
      {Variant("$FFFFFFFF"), -1},
      {Variant::Currency(25000), 3},
      {Variant::OfInteger(70000, varSmallint), 4464},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.AsStringDef("?"));
    EXPECT_EQ(c.value.AsInt(), c.expected);
  }
}

TEST(Variant, StrictConversionsRaiseLenientOnesDefault) {
  // Null, text that is not a number, the empty string, values beyond 32 bits and NaN each fail the
  // strict conversion.
  const Variant bad[] = {
      Variant::Null(),           Variant("abc"),       Variant(""), Variant(1e20),
      Variant(int64_t(1) << 40), Variant(std::nan(""))};
  for (const auto& v : bad) {
    SCOPED_TRACE(v.VarType());
    EXPECT_THROW(v.AsInt(), EVariantError);
    EXPECT_EQ(v.AsIntDef(-7), -7);
  }
  // An empty Variant converts to 0 under the strict form but counts as absent under the lenient
  // form.
  EXPECT_EQ(Variant().AsIntDef(5), 5);  // empty is absent: the default
  EXPECT_THROW(Variant::Null().AsString(), EVariantError);
  EXPECT_EQ(Variant::Null().AsStringDef("d"), "d");
  EXPECT_THROW(Variant("maybe").AsBool(), EVariantError);
  EXPECT_TRUE(Variant("maybe").AsBoolDef(true));
  EXPECT_THROW(Variant(3).AsInterface(), EVariantError);
}

TEST(Variant, BooleanAndFloatConversions) {
  struct BoolCase {
    Variant value;
    bool expected;
  };
  // Word forms ignore letter case, and a numeric string is true when it is not zero.
  const BoolCase bools[] = {{Variant("yes"), true},    {Variant("No"), false},
                            {Variant("TRUE"), true},   {Variant("0"), false},
                            {Variant("2"), true},      {Variant(0.0), false},
                            {Variant(u"false"), false}};
  for (const auto& c : bools) EXPECT_EQ(c.value.AsBool(), c.expected) << c.value.AsString();

  EXPECT_DOUBLE_EQ(Variant("2.5").AsDouble(), 2.5);
  EXPECT_DOUBLE_EQ(Variant(" -1e3 ").AsDouble(), -1000.0);
  EXPECT_THROW(Variant("2,5").AsDouble(), EVariantError);  // "." is the only separator here
  // 12345 / 10000 = 1.2345; the other way, 1.23456 * 10000 = 12345.6, which rounds to 12346.
  EXPECT_DOUBLE_EQ(Variant::Currency(12345).AsDouble(), 1.2345);
  EXPECT_EQ(Variant::FromCurrency(1.23456).AsCurrency(), 12346);
}

TEST(Variant, StringForms) {
  EXPECT_EQ(Variant(2.5).AsString(), "2.5");
  EXPECT_EQ(Variant(0.1).AsString(), "0.1");  // shortest form that reads back the same
  EXPECT_EQ(Variant(-3).AsString(), "-3");
  EXPECT_EQ(Variant(true).AsString(), "True");
  EXPECT_EQ(Variant(u"\u00e9").AsString(), "\xC3\xA9");
  EXPECT_EQ(Variant("\xE2\x82\xAC").AsWideString(), u"\u20ac");
  TDateTime dt = EncodeDateTimeParts(2024, 2, 29, 13, 5, 9, 0);
  EXPECT_EQ(Variant::DateTime(dt).AsString(), "2024-02-29 13:05:09");
  EXPECT_DOUBLE_EQ(Variant("2024-02-29 13:05:09").AsDateTime(), dt);
  // The date reader also accepts T between the date and the time, and - between the time parts.
  EXPECT_DOUBLE_EQ(Variant("2024-02-29T13-05-09").AsDateTime(), dt);
}

TEST(Variant, RoundHalfUp) {
  const std::pair<double, int64_t> cases[] = {
      {2.5, 3}, {-2.5, -2},        {2.4999, 2},        {-0.5, 0},          {-0.51, -1},
      {0.0, 0}, {std::nan(""), 0}, {1e300, INT64_MAX}, {-1e300, INT64_MIN}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(RoundHalfUp(value), expected) << value;
}

TEST(Variant, TypeTestsUseLowByte) {
  for (TVarType t :
       {varSmallint, varInteger, varBoolean, varShortInt, varByte, varWord, varLongWord, varInt64})
    EXPECT_TRUE(VarTypeIsOrdinal(t)) << t;
  for (TVarType t : {varSingle, varDouble, varCurrency}) {
    EXPECT_TRUE(VarTypeIsFloat(t)) << t;
    EXPECT_FALSE(VarTypeIsOrdinal(t)) << t;
  }
  EXPECT_FALSE(VarTypeIsNumeric(varDate));
  EXPECT_FALSE(VarTypeIsNumeric(varOleStr));
  EXPECT_TRUE(VarTypeIsOrdinal(varByteArray));  // low byte is varByte
  EXPECT_TRUE(VarIsNumeric(Variant(1.0)));
  // A string is not numeric even when it would convert to a number.
  EXPECT_FALSE(VarIsNumeric(Variant("1")));
}

TEST(Variant, EqualityAndSameValue) {
  Variant target(5);
  Variant ref = Variant::RefTo(target);
  // FindVarData follows a by-reference Variant to the Variant it points to.
  EXPECT_EQ(&FindVarData(ref), &target);
  EXPECT_TRUE(VarIsOrdinal(ref));

  // == converts between types, so a number and its string compare equal, while "abc" against 0 is
  // false.
  EXPECT_TRUE(Variant(5) == Variant(5.0));
  EXPECT_TRUE(Variant("5") == Variant(5));
  EXPECT_TRUE(Variant(u"abc") == Variant("abc"));
  EXPECT_FALSE(Variant("abc") == Variant(0));
  // VarSameValue also follows references and treats int64 5 as the same as int32 5. Empty, null, 0
  // and "" are all distinct, in either argument order.
  EXPECT_TRUE(VarSameValue(ref, Variant(int64_t(5))));
  EXPECT_TRUE(VarSameValue(Variant(), Variant()));
  EXPECT_TRUE(VarSameValue(Variant::Null(), Variant::Null()));
  EXPECT_FALSE(VarSameValue(Variant(), Variant::Null()));
  EXPECT_FALSE(VarSameValue(Variant(0), Variant()));
  EXPECT_FALSE(VarSameValue(Variant(), Variant(0)));
  EXPECT_FALSE(VarSameValue(Variant(""), Variant::Null()));
}

TEST(Variant, HoldsInterfacesCounted) {
  Ref<TNamedObject> obj(new TNamedObject());
  {
    // Holding the interface adds one reference, which is dropped when v leaves the scope.
    Variant v{Ref<IUnknown>(obj)};
    EXPECT_EQ(obj->RefCount(), 2);
    EXPECT_EQ(v.AsInterface().get(), static_cast<IUnknown*>(obj.get()));
    EXPECT_EQ(v.VarType(), varUnknown);
  }
  EXPECT_EQ(obj->RefCount(), 1);
}

}  // namespace
}  // namespace vc
