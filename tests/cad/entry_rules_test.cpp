// The element input panel's entry test: which typed combinations define an element.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cad/panel/ElementEntryRules.h"

using namespace cad;

// The first test turns labelled text into the row-indexed fields of the input panel, hands them to
// CheckValues with a new element of the type and compares the verdict and, for arcs, the circle
// mark. The second checks the conversion from text to number beneath those verdicts, where empty
// text becomes 1000000000, the value for not entered. A label left out of a case stays an empty
// field, which differs from a typed 0.
TEST(ElementEntryRules, AcceptAndRefuse) {
  // Rows by label, per type, as the panel's sub-forms order them.
  const std::map<std::string, int> line = {{"Xi", 0}, {"Yi", 1}, {"Xf", 2}, {"Yf", 3}, {"A", 4},
                                           {"L", 5}};
  // The numbers are positions in the fields, so they have to follow the order of the panel's rows;
  // a shifted row would test another value under the wrong label.
  const std::map<std::string, int> arc = {{"Xi", 0}, {"Yi", 1}, {"Xf", 2},  {"Yf", 3},
                                          {"Xm", 4}, {"Ym", 5}, {"Xc", 6},  {"Yc", 7},
                                          {"R", 8},  {"G", 9},  {"A", 10}};
  const std::map<std::string, int> connection = {{"R", 0}};
  const std::map<std::string, int> chamfer = {{"Xl", 0}, {"Yl", 1}, {"A", 2}};
  const std::map<std::string, int> tangent = {{"Xf", 0}, {"Yf", 1}};
  const std::map<int, const std::map<std::string, int>*> rows = {
      {kLine, &line}, {kArc, &arc}, {kConnection, &connection}, {kChamfer, &chamfer},
      {kTangent, &tangent}};

  // For a line, the length must cover the known span on an axis. From Yi = 0 to Yf = 10, L = 9.99
  // is refused and 10 accepted; from -4 to 4 the span is 8, so L = -7 is refused too. A length of
  // 0 does no harm beside two complete points but cannot define a line alone.
  struct Case {
    int type;
    // Being a map, it lists the labels alphabetically in the failure text, not in the order they
    // were written.
    std::map<std::string, std::string> typed;
    // An arc given by both ends and a centre needs equal distances from the centre. Ends (0, 0)
    // and (10, 0) with centre (5, 0) give 5 and 5 and are accepted; with centre (0, 0) they give 0
    // and 10 and are refused. A middle point on the start is refused as well.
    bool accepted;
    // Becomes 1 for an accepted arc with centre and radius but no end point, even when a start
    // point is given. The other arcs expect the default 0.
    uint8_t circle = 0;
  } cases[] = {
      // Nothing typed.
      {kLine, {}, false},
      {kArc, {}, false},
      {kConnection, {}, false},
      {kChamfer, {}, false},
      {kTangent, {}, true},
      // Lines.
      {kLine, {{"Xf", "5"}, {"Yf", "6"}}, true},
      {kLine, {{"Xi", "5"}, {"Yi", "6"}}, false},
      {kLine, {{"Xi", "5"}, {"Yi", "6"}, {"A", "30"}}, true},
      {kLine, {{"Xi", "0"}, {"Yi", "0"}, {"Xf", "5"}, {"Yf", "6"}, {"A", "30"}}, false},
      {kLine, {{"Xi", "0"}, {"Yi", "0"}, {"Xf", "5"}, {"Yf", "6"}, {"L", "0"}}, true},
      {kLine, {{"L", "0"}}, false},
      {kLine, {{"L", "7"}}, true},
      {kLine, {{"Xi", "1"}, {"Yi", "2"}, {"L", "0"}}, true},
      {kLine, {{"Xi", "1"}, {"Yi", "2"}, {"Yf", "9"}, {"A", "0"}}, false},
      {kLine, {{"Xi", "1"}, {"Yi", "2"}, {"Yf", "9"}, {"A", "45"}}, true},
      {kLine, {{"Xi", "1"}, {"Yi", "2"}, {"Xf", "1"}, {"Yf", "2"}}, false},
      {kLine, {{"Xi", "1"}, {"Xf", "9"}, {"L", "10"}}, false},
      {kLine, {{"Xi", "1000000000"}, {"Yi", "2"}}, false},  // the not-entered value is empty
      // A length too short for the two known coordinates of one axis.
      {kLine, {{"Xi", "0"}, {"Yi", "0"}, {"Yf", "10"}, {"L", "9.99"}}, false},
      {kLine, {{"Xi", "0"}, {"Yi", "0"}, {"Yf", "10"}, {"L", "10"}}, true},
      {kLine, {{"Yi", "-4"}, {"Xf", "0"}, {"Yf", "4"}, {"L", "-7"}}, false},
      {kLine, {{"Xi", "0"}, {"Yi", "0"}, {"Xf", "-3"}, {"L", "2"}}, false},
      {kLine, {{"Xi", "0"}, {"Xf", "-3"}, {"Yf", "1"}, {"L", "3"}}, true},
      {kLine, {{"Xi", "0"}, {"Yi", "0"}, {"Xf", "3"}, {"L", "0"}}, false},
      // Arcs.
      {kArc, {{"R", "5"}, {"G", "2.5"}, {"A", "90"}}, true},
      {kArc, {{"R", "5"}, {"G", "1.9"}, {"A", "90"}}, false},
      {kArc, {{"R", "5"}, {"G", "3.1"}, {"A", "90"}}, false},
      {kArc, {{"R", "0"}, {"G", "2"}, {"A", "90"}}, false},
      {kArc, {{"R", "-5"}, {"G", "3"}, {"A", "90"}}, true},
      {kArc, {{"Xc", "1"}, {"Yc", "1"}, {"R", "4"}, {"G", "2"}}, true, 1},
      {kArc, {{"Xi", "5"}, {"Yi", "1"}, {"Xc", "1"}, {"Yc", "1"}, {"R", "4"}, {"G", "2"}}, true, 1},
      {kArc, {{"Xc", "1"}, {"Yc", "1"}, {"R", "0"}, {"G", "2"}}, false},
      {kArc,
       {{"Xi", "0"}, {"Yi", "0"}, {"Xf", "10"}, {"Yf", "0"}, {"Xc", "5"}, {"Yc", "0"}, {"G", "3"}},
       true},
      {kArc,
       {{"Xi", "0"}, {"Yi", "0"}, {"Xf", "10"}, {"Yf", "0"}, {"Xc", "0"}, {"Yc", "0"}, {"G", "3"}},
       false},
      {kArc,
       {{"Xi", "0"}, {"Yi", "0"}, {"Xf", "10"}, {"Yf", "0"}, {"Xm", "0"}, {"Ym", "0"}, {"G", "3"}},
       false},
      {kArc,
       {{"Xi", "0"}, {"Yi", "0"}, {"Xf", "10"}, {"Yf", "0"}, {"Xm", "5"}, {"Ym", "5"}, {"G", "3"}},
       true},
      {kArc, {{"Xf", "1"}, {"Yf", "1"}, {"R", "3"}, {"G", "2"}}, true},
      {kArc, {{"Xf", "1"}, {"Yf", "1"}, {"G", "2"}}, true},
      {kArc, {{"Xf", "1"}, {"Yf", "1"}, {"Xm", "4"}, {"G", "2"}}, false},
      {kArc, {{"Xf", "1"}, {"Yf", "1"}}, false},
      // Connections.
      {kConnection, {{"R", "0"}}, false},
      {kConnection, {{"R", "abc"}}, false},
      {kConnection, {{"R", "-2"}}, true},
      // Chamfers.
      {kChamfer, {{"Xl", "2"}}, false},
      {kChamfer, {{"Xl", "2"}, {"A", "0"}}, false},
      {kChamfer, {{"Yl", "2"}, {"A", "30"}}, true},
      {kChamfer, {{"Xl", "5"}, {"Yl", "0"}}, true},
      {kChamfer, {{"Xl", "0"}, {"Yl", "5"}}, false},
      {kChamfer, {{"Xl", "5"}, {"Yl", "5"}, {"A", "0"}}, false},
      // Tangents.
      {kTangent, {{"Xf", "3"}, {"Yf", "4"}}, true},
      {kTangent, {{"Xf", "3"}}, false},
  };
  for (const Case& c : cases) {
    ElementEntryRules::Fields fields;
    std::string what = "type " + std::to_string(c.type) + ":";
    for (const auto& [label, text] : c.typed) {
      // Both lookups use at(), so a misspelt label throws and fails the test instead of silently
      // filling row 0.
      fields[static_cast<size_t>(rows.at(c.type)->at(label))] = text;
      what += " " + label + "=" + text;
    }
    CadElement e(1, c.type);
    // Starting from 1 makes a 0 afterwards proof that the arc test wrote the mark.
    e.SetIsCircle(1);  // an arc's test clears it first
    EXPECT_EQ(ElementEntryRules::CheckValues(fields, e), c.accepted) << what;
    if (c.type == kArc && !c.typed.empty()) {  // an empty form never reaches the arc test
      EXPECT_EQ(e.GetIsCircle(), c.circle) << what;
    }
  }
}

// The whole text has to be a plain decimal number: "7mm", "0x10" and "inf" all give 0, while a
// leading blank and an exponent are accepted. Letters and a typed 0 therefore look the same to the
// rules, which is why a connection refuses "abc" just as it refuses "0".
TEST(ElementEntryRules, FieldValues) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"", 1000000000.0}, {"12.5", 12.5}, {"-3", -3}, {"7mm", 0}, {"abc", 0},
               {"0x10", 0},         {"inf", 0},     {"1e3", 1000}, {" 4", 4}, {".5", 0.5}};
  for (const Case& c : cases) EXPECT_EQ(ElementEntryRules::FieldValue(c.text), c.value) << c.text;
  // Text of exactly the not-entered value still fills the form.
  ElementEntryRules::Fields fields;
  // One test looks at the text and the other at the number. The field holds text, so the form
  // counts as filled, yet its value reads as not entered and nothing is left to define the line.
  fields[3] = "1000000000";
  CadElement line(1, kLine);
  EXPECT_TRUE(ElementEntryRules::AnyFieldFilled(fields, line));
  EXPECT_FALSE(ElementEntryRules::CheckValues(fields, line));
}
