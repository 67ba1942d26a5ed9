/*
 * Checks the text forms that base/numbers.h gives to doubles and integers, and the way it reads
 * numbers back. Fixed notation is held against the C library's printf, both through AppendFixed,
 * which appends to a string, and through os::WriteFixed, which fills a room of the caller's. The
 * other tests use tables of worked cases or a round trip from number to text and back. Much of the
 * weight lies on the borders: ties, overflow, subnormal numbers, NaN and texts that stop being a
 * number halfway.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "platform/os/number_text.h"

namespace zdk {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(Numbers, FixedIsWhatPrintfWrites) {
  struct Case {
    double number;
    int decimals;
    std::string_view expected;
  };
  for (const Case& c : {
           // The expected digits follow the exact binary value, not the decimal literal: 0.125 is
           // exactly representable and so a true tie, which goes to the even 0.12. A negative
           // count of decimals works like 0, so 3 with -1 gives "3".
           Case{2.5, 0, "2"},  // ties go to even
           Case{3.5, 0, "4"},
           Case{0.125, 2, "0.12"},
           Case{1.005, 2, "1.00"},  // 1.005 is a little less in binary
           Case{-0.001, 2, "-0.00"},
           Case{123.456, 1, "123.5"},
           Case{1e21, 0, "1000000000000000000000"},
           Case{0.1, 30, "0.100000000000000005551115123126"},
           Case{3, -1, "3"},
           Case{-7.25, 4, "-7.2500"},
       }) {
    // The text starts out filled, so a version that overwrote it instead of appending would fail.
    std::string out = "=";
    AppendFixed(out, c.number, c.decimals);
    EXPECT_EQ(out, "=" + std::string(c.expected)) << c.number << " " << c.decimals;
  }
}

// Money, counts and near ties take a shorter way than other numbers; printf is the judge of both,
// also for the text that a caller places in a room of its own, which must be large enough.
TEST(Numbers, FixedAgreesWithPrintfAcrossMagnitudesAndNearTies) {
  // The fixed seed makes every run draw the same numbers, so a failure can be repeated.
  std::mt19937_64 random(20261229);
  std::uniform_int_distribution<int> places(0, 17);
  std::uniform_int_distribution<int> magnitude(-12, 18);
  std::uniform_int_distribution<std::int64_t> cents(-10'000'000, 10'000'000);
  // The large values sit where a double runs out of fraction bits: 0x1p51 - 0.25 is the largest
  // double below 2^51, and from 2^52 on no fraction is left. 1e15 + 0.5 is still exact and is a
  // tie at 0 decimals.
  std::vector<double> numbers = {0.0,           -0.0,   0.5,        1.5,   0.05, 0.15,
                                 0.25,          0.35,   2.675,      1.115, -2.5, 1e15 + 0.5,
                                 0x1p51 - 0.25, 0x1p51, 0x1p52 + 1, 9.995};
  for (int i = 0; i < 20000; ++i) {
    numbers.push_back(static_cast<double>(cents(random)) / 100);
    numbers.push_back(static_cast<double>(cents(random)) / 1000 * 1.1);
    // Dropping 11 of the 64 random bits leaves 53, as many as a double holds exactly, so the
    // scaling by 2^-53 rounds nothing and never reaches 1.
    const double spread = std::ldexp(static_cast<double>(random() >> 11), -53);  // [0, 1)
    numbers.push_back((spread - 0.5) * std::pow(10.0, magnitude(random)));
  }
  for (const double number : numbers) {
    for (const int decimals : {0, 1, 2, 3, places(random)}) {
      char expected[400];
      std::snprintf(expected, sizeof expected, "%.*f", decimals, number);
      std::string out;
      AppendFixed(out, number, decimals);
      ASSERT_EQ(out, expected) << number << " " << decimals;

      std::array<char, 400> room;
      char* const first = room.data();
      const std::ptrdiff_t length = std::strlen(expected);
      // The second room ends right behind the text, so the writer must manage without space for a
      // closing zero byte.
      for (char* last : {first + room.size(), first + length}) {
        const char* end = os::WriteFixed(first, last, number, decimals);
        ASSERT_EQ(end, first + length) << number << " " << decimals;
        ASSERT_EQ(std::string_view(first, length), expected);
      }
      // A room one character short must be answered with a null pointer. The expected text has at
      // least one character, so this end never lies before the start.
      ASSERT_EQ(os::WriteFixed(first, first + length - 1, number, decimals), nullptr);
    }
  }
}

TEST(Numbers, FixedWritesEveryDecimalOfTheSmallestAndLargestDoubles) {
  std::string out;
  // The smallest double is 2^-1074, whose exact expansion has 1074 decimals: 323 zeros, then the
  // digits from 49406 on. Everything asked for beyond that, here 126 places, must be zeros.
  AppendFixed(out, std::numeric_limits<double>::denorm_min(), 1200);
  ASSERT_EQ(out.size(), 2u + 1200u);
  EXPECT_EQ(out.substr(0, 2 + 323), "0." + std::string(323, '0'));
  EXPECT_EQ(out.substr(2 + 323, 5), "49406");  // 4.9406564584124654e-324
  EXPECT_EQ(out.substr(2 + 1074), std::string(1200 - 1074, '0'));
  out.clear();
  AppendFixed(out, -std::numeric_limits<double>::max(), 2);
  // One character for the sign, 309 digits before the point, then the point and two decimals.
  EXPECT_EQ(out.size(), 1u + 309u + 3u);
  EXPECT_EQ(out.substr(0, 6), "-17976");
}

TEST(Numbers, ExponentIsWhatPrintfWrites) {
  struct Case {
    double number;
    int decimals;
    std::string_view expected;
  };
  // 9.99 at one decimal rounds up to 10.0, so the mantissa has to become 1.0 and the exponent go
  // up by one. The exponent has at least two digits and grows to three when needed.
  for (const Case& c :
       {Case{1234.5, 2, "1.23E+03"}, Case{0, 3, "0.000E+00"}, Case{-1e-300, 1, "-1.0E-300"},
        Case{1e100, 0, "1E+100"}, Case{9.99, 1, "1.0E+01"}, Case{kInfinity, 2, "INF"},
        Case{5e-324, 20, "4.94065645841246544177E-324"}}) {
    std::string out;
    AppendExponent(out, c.number, c.decimals);
    EXPECT_EQ(out, c.expected) << c.number << " " << c.decimals;
  }
}

TEST(Numbers, IntegerPadsBehindTheSign) {
  struct Case {
    std::int64_t number;
    int digits;
    std::string_view expected;
  };
  // The width counts the sign: -42 in 5 places is the sign and four digits. A number that is too
  // long is never cut. INT64_MIN has no positive counterpart in 64 bits, so simply negating it
  // would overflow.
  for (const Case& c :
       {Case{42, 5, "00042"}, Case{-42, 5, "-0042"}, Case{7, 1, "7"}, Case{5, 0, "5"},
        Case{123, 2, "123"}, Case{INT64_MIN, 1, "-9223372036854775808"}}) {
    std::string out;
    AppendInteger(out, c.number, c.digits);
    EXPECT_EQ(out, c.expected) << c.number;
  }
}

TEST(Numbers, ParseReadsOnlyAPlainDecimalNumber) {
  struct Case {
    std::string_view text;
    double expected;
  };
  // An exponent counts only with digits behind it, so "1e" is 1. Range is judged on the whole
  // number: 123456789e305 overflows though 1e305 alone would fit, while a zero mantissa stays 0
  // under any exponent.
  for (const Case& c :
       {Case{"  12.5abc", 12.5}, Case{"-3e2", -300}, Case{"+.5", 0.5}, Case{"1e", 1},
        Case{"2E+x", 2}, Case{"e5", 0}, Case{"", 0}, Case{"-", 0}, Case{"0x10", 0}, Case{"1,5", 1},
        Case{"1e999", kInfinity}, Case{"-1e999", -kInfinity}, Case{"1e-999", 0},
        Case{"0.000e999", 0}, Case{"123456789e305", kInfinity}, Case{"0.0001e-320", 0}}) {
    EXPECT_EQ(ParseNumber(c.text), c.expected) << c.text;
  }
}

TEST(Numbers, IntegersAndTruncationStayInRange) {
  EXPECT_EQ(ParseInteger(" -12x"), -12);
  EXPECT_EQ(ParseInteger("99999999999"), INT32_MAX);
  EXPECT_EQ(ParseInteger("-99999999999"), INT32_MIN);
  EXPECT_EQ(ParseInteger("x1"), 0);

  // Truncation goes towards zero, values out of range stop at the nearest limit, and NaN becomes
  // 0.
  EXPECT_EQ(TruncateToInt(2.9), 2);
  EXPECT_EQ(TruncateToInt(-2.9), -2);
  EXPECT_EQ(TruncateToInt(1e20), INT32_MAX);
  EXPECT_EQ(TruncateToInt(-kInfinity), INT32_MIN);
  EXPECT_EQ(TruncateToInt(std::nan("")), 0);
}

TEST(Numbers, ExactTextReadsBackTheSame) {
  EXPECT_EQ(ExactNumberText(0.1), "0.1");
  EXPECT_EQ(ExactNumberText(100), "100");
  EXPECT_EQ(ExactNumberText(1.0 / 3), "0.3333333333333333");
  // The comparison is exact, with no tolerance. 1e-310 is subnormal and so has fewer significant
  // bits than the others.
  for (const double number : {0.1, 1.0 / 3, 1e-310, 123456789.125, -2.5e300}) {
    EXPECT_EQ(ParseNumber(ExactNumberText(number)), number);
  }
}

TEST(Numbers, MissingNumberIsOnlyTheMarker) {
  EXPECT_TRUE(IsMissingNumber(kMissingNumber));
  EXPECT_FALSE(IsMissingNumber(0));
  // Negative infinity is neither missing nor infinite to these two functions; IsInfiniteNumber
  // accepts the positive one only.
  EXPECT_FALSE(IsMissingNumber(-kInfinity));
  EXPECT_TRUE(IsInfiniteNumber(kInfinity));
  EXPECT_FALSE(IsInfiniteNumber(-kInfinity));
}

}  // namespace
}  // namespace zdk
