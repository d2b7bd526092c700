#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "errors/message_format.h"

namespace vrax::message {
namespace {

TEST(RenderReal, SevenSignificantDigitsWithTwoDigitExponent) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {1.5f, "1.500000E+00"},     {-0.002f, "-2.000000E-03"}, {0.0f, "0.000000E+00"},
      {3.4028235e38f, "3.402823E+38"}, {1.4e-45f, "1.401298E-45"}, {100.0f, "1.000000E+02"},
  };
  // The largest float, about 3.4028235E+38, shows that the last digit kept depends on the exact
  // value: it lies just below the halfway point and prints as 3.402823. The subnormal 1.4e-45f
  // prints its true value, 1.401298E-45.
  for (const Case& c : cases) EXPECT_EQ(render_real(c.value), c.text) << c.value;
}

TEST(RenderLiteral, StripsTrailingBlanksOnlyWhenAsked) {
  EXPECT_EQ(render_literal("NOBS  ", true), "NOBS");
  EXPECT_EQ(render_literal("NOBS  ", false), "NOBS  ");
  // Stripping an all-blank literal leaves one blank, not an empty string.
  EXPECT_EQ(render_literal("   ", true), " ");
  // Literals are cut at 255 characters.
  EXPECT_EQ(render_literal(std::string(300, 'x'), false).size(), 255u);
}

// Adds the entries in list order, which matters when a letter and digit occur twice, since compose
// uses the first. Lengths come from strlen, so a text ends at its first null character.
ValueStore store_with(std::initializer_list<std::tuple<char, int, const char*>> entries) {
  ValueStore store;
  for (auto [kind, number, text] : entries) store.add(kind, number, text, std::strlen(text));
  return store;
}

TEST(Compose, SubstitutesRegisteredPlaceholders) {
  struct Case {
    const char* name;
    const char* tmpl;
    ValueStore values;
    const char* composed;
  } cases[] = {
      {"worked example", "NOBS = %(I1).  There must be at least one observation.",
       store_with({{'I', 1, "0"}}), ".  NOBS = 0.  There must be at least one observation."},
      {"lower-case placeholder", "x%(i1)y", store_with({{'I', 1, "7"}}), ".  x7y"},
      {"placeholder at the very end", "N = %(I1)", store_with({{'I', 1, "5"}}), ".  N = 5"},
      {"unregistered placeholder is literal", "%(I4) and %(R1)", store_with({{'I', 1, "1"}}),
       ".  %(I4) and %(R1)"},
      {"letter outside ACDIKLRSZ or digit 0", "%(X1)%(I0)", store_with({{'I', 1, "1"}}),
       ".  %(X1)%(I0)"},
      {"short template copied", "abc", ValueStore{}, ".  abc"},
      {"first of two registrations wins", "%(L1)", store_with({{'L', 1, "A"}, {'L', 1, "B"}}), ".  A"},
  };
  // The ".  " that opens each expected text closes the routine name when report_records joins the
  // two, as in "from UVSTA.  short".
  for (const Case& c : cases) EXPECT_EQ(compose(c.tmpl, c.values), c.composed) << c.name;
}

TEST(Compose, CapsTheMessageAt1024Characters) {
  // The cap includes the three-character prefix, so at most 1021 characters of the template
  // survive.
  EXPECT_EQ(compose(std::string(5000, 'a'), ValueStore{}).size(), kMessageCapacity);
  // The temporary string lives until the end of this full expression, so its pointer is still
  // valid while store_with reads it.
  ValueStore long_value = store_with({{'L', 1, std::string(250, 'v').c_str()}});
  std::string tmpl;
  for (int i = 0; i < 10; ++i) tmpl += "%(L1)";
  std::string composed = compose(tmpl, long_value);
  EXPECT_EQ(composed.size(), kMessageCapacity);
  // The cut may fall inside a substituted value: after the prefix come four whole values, 1000
  // characters, and 21 characters of the fifth.
  EXPECT_EQ(composed.substr(3), std::string(1021, 'v'));
}

TEST(ValueStore, DropsEntriesThatOverflowThe300CharacterStore) {
  ValueStore store;
  store.add('L', 1, std::string(200, 'a'), 200);  // 1 + 200 + 8 <= 300: kept, uses 208
  store.add('L', 2, std::string(90, 'b'), 90);    // 208 + 90 + 8 > 300: dropped
  store.add('L', 3, std::string(80, 'c'), 80);    // 208 + 80 + 8 = 296: kept
  EXPECT_NE(store.find('L', 1), nullptr);
  // A dropped entry takes no room, so a shorter one can still be added after it.
  EXPECT_EQ(store.find('L', 2), nullptr);
  EXPECT_NE(store.find('L', 3), nullptr);
}

TEST(ReportRecords, BreaksAtBlanksAsInTheSortExample) {
  std::string message = compose(
      "The length of vectors RA, RB, and IPERM must be greater than or equal to one.  On input "
      "the length, N, is given as %(I1).",
      store_with({{'I', 1, "0"}}));
  std::vector<std::string> expected = {
      "",
      " *** TERMINAL ERROR 1 from SVRBP.  The length of vectors RA, RB, and IPERM",
      " ***          must be greater than or equal to one.  On input the length, N, ",
      " ***          is given as 0.",
  };
  // The routine name is passed padded with blanks, and the report must show it trimmed, directly
  // followed by the message.
  EXPECT_EQ(report_records("TERMINAL", 1, "SVRBP                           ", message), expected);
}

TEST(ReportRecords, ShortMessageIsTwoRecords) {
  // Unlike the routine name, the kind keeps its padding, hence the two blanks before ERROR.
  EXPECT_EQ(report_records("WARNING ", 12, "UVSTA", ".  short"),
            (std::vector<std::string>{"", " *** WARNING  ERROR 12 from UVSTA.  short"}));
}

TEST(ReportRecords, LongWordIsBrokenHardAfter64Characters) {
  std::string message = ".  start " + std::string(100, 'w');
  auto records = report_records("TERMINAL", 1, "R", message);
  // Must be an ASSERT: with fewer records the indexing below would run past the end of the vector.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1], " *** TERMINAL ERROR 1 from R.  start");
  // The 14-character continuation prefix and 64 characters of text make 78, the limit that the
  // next test checks for each record.
  EXPECT_EQ(records[2], " ***          " + std::string(64, 'w'));
  EXPECT_EQ(records[3], " ***          " + std::string(36, 'w'));
}

TEST(ReportRecords, SkipsOnlyOneBlankAtABreak) {
  // The break falls on the first of two blanks: the continuation starts
  // with the second one removed, so no text is lost and one blank stays.
  std::string words;
  while (words.size() < 120) words += "abcd ";
  std::string message = ".  " + words;
  auto records = report_records("NOTE    ", 1, "R", message);
  std::string rebuilt = records[1].substr(std::string(" *** NOTE     ERROR 1 from R").size());
  for (std::size_t i = 2; i < records.size(); ++i) rebuilt.append(" ").append(records[i], 14);
  auto squeeze = [](std::string s) {
    std::string out;
    for (char c : s)
      if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  };
  EXPECT_EQ(squeeze(rebuilt), squeeze(message));
  for (const std::string& r : records) EXPECT_LE(r.size(), 78u);
}

TEST(TracebackRecords, LaysOutColumnsAsReported) {
  // Rows keep the order given, and the last field decides whether "(Called internally)" is
  // appended.
  auto records = traceback_records({{"E2TIL", 5, 3, true}, {"EQTIL", 0, 0, false}, {"USER", 0, 0, false}});
  std::vector<std::string> expected = {
      "     Here is a traceback of subprogram calls in reverse order:",
      "     Routine name                    Error type  Error code",
      "     ------------                    ----------  ----------",
      "     E2TIL                                5           3    (Called internally)",
      "     EQTIL                                0           0",
      "     USER                                 0           0",
  };
  EXPECT_EQ(records, expected);
}

}  // namespace
}  // namespace vrax::message
