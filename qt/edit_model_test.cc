// The single-line box's text model alone, without the toolkit: what edits
// leave, what one undo takes back, and where the word moves stop.
#include "qt/edit_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "passport/cp1251.h"

namespace {

using Position = EditModel::Position;

// The UTF-8 text in Windows-1251, as the box holds it.
std::string W(const char* utf8) {
  std::optional<std::string> bytes = passport::cp1251::FromUtf8(utf8);
  if (!bytes) ADD_FAILURE() << "not Windows-1251: " << utf8;
  return bytes.value_or(std::string());
}

// One thing done to the box, as its widget does it.
struct Op {
  enum class Kind { kType, kPaste, kBackspace, kDelete, kSelect, kUndo, kRedo, kReset };
  Kind kind;
  std::string text;
  Position cursor = 0;
  Position anchor = 0;
  int times = 1;
};

Op Type(std::string text) { return {Op::Kind::kType, std::move(text)}; }
Op Paste(std::string text) { return {Op::Kind::kPaste, std::move(text)}; }
Op Backspace(int times) { return {Op::Kind::kBackspace, {}, 0, 0, times}; }
Op Delete(int times) { return {Op::Kind::kDelete, {}, 0, 0, times}; }
Op Move(Position to) { return {Op::Kind::kSelect, {}, to, to}; }
Op Select(Position cursor, Position anchor) { return {Op::Kind::kSelect, {}, cursor, anchor}; }
Op Undo() { return {Op::Kind::kUndo, {}}; }
Op Redo() { return {Op::Kind::kRedo, {}}; }
Op Reset(std::string text) { return {Op::Kind::kReset, std::move(text)}; }

// The replaced span: the selection, or the caret.
void Put(EditModel& model, const std::string& bytes, EditModel::Run run) {
  model.Replace(model.SelectionStart(), model.SelectionEnd(), bytes, run);
}

void Do(EditModel& model, const Op& op) {
  for (int i = 0; i < op.times; ++i) {
    switch (op.kind) {
      case Op::Kind::kType:
        // A character at a time, as keys come.
        for (char c : op.text) Put(model, std::string(1, c), EditModel::Run::kTyping);
        break;
      case Op::Kind::kPaste:
        Put(model, op.text, EditModel::Run::kNone);
        break;
      case Op::Kind::kBackspace:
        model.Backspace();
        break;
      case Op::Kind::kDelete:
        model.Delete();
        break;
      case Op::Kind::kSelect:
        model.Select(op.cursor, op.anchor);
        break;
      case Op::Kind::kUndo:
        model.Undo();
        break;
      case Op::Kind::kRedo:
        model.Redo();
        break;
      case Op::Kind::kReset:
        model.Reset(op.text);
        break;
    }
  }
}

// How many undo steps |model| holds.
int UndoSteps(EditModel model) {
  int steps = 0;
  while (model.Undo()) ++steps;
  return steps;
}

struct EditCase {
  const char* name;
  std::string start;
  Position cursor;
  Position anchor;
  std::vector<Op> ops;
  std::string text;
  Position after_cursor;
  Position after_anchor;
  int undo_steps;
  bool redo;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class EditModelEdits : public testing::TestWithParam<EditCase> {};

TEST_P(EditModelEdits, LeaveTextCaretAndHistory) {
  const EditCase& c = GetParam();
  EditModel model;
  model.Reset(c.start);
  model.Select(c.cursor, c.anchor);
  for (const Op& op : c.ops) Do(model, op);
  EXPECT_EQ(model.Text(), c.text);
  EXPECT_EQ(model.Cursor(), c.after_cursor);
  EXPECT_EQ(model.Anchor(), c.after_anchor);
  EXPECT_EQ(UndoSteps(model), c.undo_steps);
  EXPECT_EQ(model.CanRedo(), c.redo);
}

// Every step taken back gives the text the box started with, and done again
// the text it ended with.
TEST_P(EditModelEdits, UndoAllAndRedoAllComeBack) {
  const EditCase& c = GetParam();
  EditModel model;
  model.Reset(c.start);
  model.Select(c.cursor, c.anchor);
  bool reset = false;
  for (const Op& op : c.ops) {
    Do(model, op);
    reset = reset || op.kind == Op::Kind::kReset;
  }
  const std::string end = model.Text();
  while (model.Undo()) {
  }
  if (!reset) {
    EXPECT_EQ(model.Text(), c.start);
  }
  while (model.Redo()) {
  }
  if (!c.redo) {
    EXPECT_EQ(model.Text(), end);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EditModelEdits,
    testing::Values(
        EditCase{"typing joins into one step", "xy", 2, 2, {Type("abc")}, "xyabc", 5, 5, 1, false},
        EditCase{"typing, undo", "xy", 2, 2, {Type("abc"), Undo()}, "xy", 2, 2, 0, true},
        // Done again, the caret stands after what came back.
        EditCase{"typing in the middle, undo, redo",
                 "xy",
                 1,
                 1,
                 {Type("abc"), Undo(), Redo()},
                 "xabcy",
                 4,
                 4,
                 1,
                 false},
        EditCase{"a paste over a selection, undo, redo",
                 "abcdef",
                 1,
                 5,
                 {Paste("XY"), Undo(), Redo()},
                 "aXYf",
                 3,
                 3,
                 1,
                 false},
        EditCase{"Backspace three times", "abcdef", 6, 6, {Backspace(3)}, "abc", 3, 3, 1, false},
        // The letters come back in their order, not reversed.
        EditCase{"Backspace three times, undo",
                 "abcdef",
                 6,
                 6,
                 {Backspace(3), Undo()},
                 "abcdef",
                 6,
                 6,
                 0,
                 true},
        EditCase{"Backspace three times, undo, redo",
                 "abcdef",
                 6,
                 6,
                 {Backspace(3), Undo(), Redo()},
                 "abc",
                 3,
                 3,
                 1,
                 false},
        EditCase{"Cyrillic, Backspace three times, undo",
                 W("Иванов"),
                 6,
                 6,
                 {Backspace(3), Undo()},
                 W("Иванов"),
                 6,
                 6,
                 0,
                 true},
        EditCase{"Delete three times", "abcdef", 0, 0, {Delete(3)}, "def", 0, 0, 1, false},
        EditCase{"Delete three times, undo",
                 "abcdef",
                 0,
                 0,
                 {Delete(3), Undo()},
                 "abcdef",
                 0,
                 0,
                 0,
                 true},
        EditCase{"Backspace, Delete: two steps",
                 "abcdef",
                 3,
                 3,
                 {Backspace(1), Delete(1)},
                 "abef",
                 2,
                 2,
                 2,
                 false},
        EditCase{"Backspace, Delete, undo",
                 "abcdef",
                 3,
                 3,
                 {Backspace(1), Delete(1), Undo()},
                 "abdef",
                 2,
                 2,
                 1,
                 true},
        EditCase{"Delete, Backspace, undo",
                 "abcdef",
                 3,
                 3,
                 {Delete(1), Backspace(1), Undo()},
                 "abcef",
                 3,
                 3,
                 1,
                 true},
        EditCase{"a move parts a run of Backspaces",
                 "abcdef",
                 6,
                 6,
                 {Backspace(1), Move(3), Move(5), Backspace(1), Undo()},
                 "abcde",
                 5,
                 5,
                 1,
                 true},
        EditCase{"typing, Backspace: two steps",
                 "",
                 0,
                 0,
                 {Type("ab"), Backspace(1)},
                 "a",
                 1,
                 1,
                 2,
                 false},
        EditCase{"typing in two places: two steps",
                 "abc",
                 0,
                 0,
                 {Type("1"), Move(4), Type("2")},
                 "1abc2",
                 5,
                 5,
                 2,
                 false},
        EditCase{"typing over a selection, and on",
                 "abcdef",
                 3,
                 1,
                 {Type("xy")},
                 "axydef",
                 3,
                 3,
                 1,
                 false},
        EditCase{"typing over a selection, undo: the selection is back",
                 "abcdef",
                 3,
                 1,
                 {Type("xy"), Undo()},
                 "abcdef",
                 3,
                 1,
                 0,
                 true},
        EditCase{"Backspace over a selection is a step of its own",
                 "abcdef",
                 4,
                 2,
                 {Backspace(1), Backspace(1)},
                 "aef",
                 1,
                 1,
                 2,
                 false},
        EditCase{"Backspace over a selection, twice, undo twice",
                 "abcdef",
                 4,
                 2,
                 {Backspace(1), Backspace(1), Undo(), Undo()},
                 "abcdef",
                 4,
                 2,
                 0,
                 true},
        EditCase{"a paste is a step of its own",
                 "ab",
                 2,
                 2,
                 {Type("c"), Paste("XY"), Type("d")},
                 "abcXYd",
                 6,
                 6,
                 3,
                 false},
        EditCase{"a paste over a selection, undo",
                 "abcdef",
                 1,
                 5,
                 {Paste("XY"), Undo()},
                 "abcdef",
                 1,
                 5,
                 0,
                 true},
        EditCase{"an edit after an undo drops the redo",
                 "ab",
                 2,
                 2,
                 {Type("c"), Undo(), Type("d")},
                 "abd",
                 3,
                 3,
                 1,
                 false},
        EditCase{"redo after it does nothing",
                 "ab",
                 2,
                 2,
                 {Type("c"), Undo(), Type("d"), Redo()},
                 "abd",
                 3,
                 3,
                 1,
                 false},
        EditCase{"undo of nothing", "ab", 1, 1, {Undo()}, "ab", 1, 1, 0, false},
        EditCase{"Backspace at the start, Delete at the end",
                 "ab",
                 0,
                 0,
                 {Backspace(1), Move(2), Delete(1)},
                 "ab",
                 2,
                 2,
                 0,
                 false},
        EditCase{"positions beyond the text are held to it",
                 "abc",
                 0,
                 0,
                 {Select(10, -3)},
                 "abc",
                 3,
                 0,
                 0,
                 false},
        EditCase{"a text set anew has no history",
                 "ab",
                 2,
                 2,
                 {Type("c"), Reset("new")},
                 "new",
                 3,
                 3,
                 0,
                 false}));

// What each change says it did, as the box tells assistive technology: where,
// what went and what came.
TEST(EditModelChanges, SayWhatChanged) {
  EditModel model;
  model.Reset("abcdef");
  std::optional<TextChange> change = model.Backspace();
  ASSERT_TRUE(change);
  EXPECT_EQ(change->at, 5);
  EXPECT_EQ(change->removed, "f");
  EXPECT_EQ(change->inserted, "");
  change = model.Backspace();
  ASSERT_TRUE(change);
  EXPECT_EQ(change->at, 4);
  EXPECT_EQ(change->removed, "e");
  change = model.Undo();
  ASSERT_TRUE(change);
  EXPECT_EQ(change->at, 4);
  EXPECT_EQ(change->removed, "");
  EXPECT_EQ(change->inserted, "ef");
  change = model.Redo();
  ASSERT_TRUE(change);
  EXPECT_EQ(change->at, 4);
  EXPECT_EQ(change->removed, "ef");
  EXPECT_EQ(change->inserted, "");

  model.Select(4, 4);
  const TextChange typed = model.Replace(4, 4, "x", EditModel::Run::kTyping);
  EXPECT_EQ(typed.at, 4);
  EXPECT_EQ(typed.inserted, "x");
  const TextChange joined = model.Replace(5, 5, "y", EditModel::Run::kTyping);
  EXPECT_EQ(joined.at, 5);
  EXPECT_EQ(joined.inserted, "y");
  model.Select(0, 0);
  for (int i = 0; i < 2; ++i) model.Delete();
  change = model.Undo();
  ASSERT_TRUE(change);
  EXPECT_EQ(change->at, 0);
  EXPECT_EQ(change->inserted, "ab");
  EXPECT_EQ(model.Text(), "abcdxy");
  const TextChange replaced = model.Replace(1, 3, "Z", EditModel::Run::kNone);
  EXPECT_EQ(replaced.at, 1);
  EXPECT_EQ(replaced.removed, "bc");
  EXPECT_EQ(replaced.inserted, "Z");
  EXPECT_EQ(model.Text(), "aZdxy");
  EXPECT_EQ(model.Reset("new"), "aZdxy");
}

// A megabyte pasted and taken back: the text is whole both ways.
TEST(EditModelChanges, LongTextsGoInAndOutWhole) {
  std::string long_text(1 << 20, 'a');
  for (std::size_t i = 0; i < long_text.size(); i += 7) long_text[i] = ' ';
  EditModel model;
  model.Reset("<>");
  model.Select(1, 1);
  model.Replace(1, 1, long_text, EditModel::Run::kNone);
  EXPECT_EQ(model.Length(), (1 << 20) + 2);
  EXPECT_EQ(model.Cursor(), (1 << 20) + 1);
  model.Backspace();
  model.Undo();
  model.Undo();
  EXPECT_EQ(model.Text(), "<>");
  EXPECT_EQ(model.Cursor(), 1);
}

struct WordCase {
  const char* name;
  std::string text;
  Position from;
  Position end_after;
  Position start_before;
};

void PrintTo(const WordCase& c, std::ostream* out) { *out << c.name; }

class EditModelWords : public testing::TestWithParam<WordCase> {};

TEST_P(EditModelWords, StopWhereTheToolkitsBoxStops) {
  const WordCase& c = GetParam();
  EditModel model;
  model.Reset(c.text);
  EXPECT_EQ(model.WordEndAfter(c.from), c.end_after);
  EXPECT_EQ(model.WordStartBefore(c.from), c.start_before);
}

// "one, two  three": a word, a comma, blanks, punctuation runs; positions
// counted by hand.
INSTANTIATE_TEST_SUITE_P(
    Table, EditModelWords,
    testing::Values(WordCase{"at the start", "one, two  three", 0, 3, 0},
                    WordCase{"inside the first word", "one, two  three", 1, 3, 0},
                    WordCase{"before the comma", "one, two  three", 3, 5, 0},
                    WordCase{"after the comma", "one, two  three", 4, 5, 3},
                    WordCase{"at a word after one blank", "one, two  three", 5, 10, 3},
                    WordCase{"inside two blanks", "one, two  three", 9, 10, 5},
                    WordCase{"at the last word", "one, two  three", 10, 15, 5},
                    WordCase{"at the end", "one, two  three", 15, 15, 10},
                    WordCase{"beyond the end", "one, two  three", 99, 15, 10},
                    WordCase{"a run of separators", "a...b", 1, 4, 0},
                    WordCase{"after a run of separators", "a...b", 4, 5, 1},
                    WordCase{"Cyrillic letters are a word", W("Ёж ёлка"), 0, 3, 0},
                    WordCase{"a no-break space is a blank", W("ab\u00A0cd"), 0, 3, 0},
                    WordCase{"a tab is a blank", "ab\tcd", 5, 5, 3},
                    WordCase{"the numero sign belongs to the word", W("№5 x"), 0, 3, 0},
                    WordCase{"the guillemets belong to the word", W("«А» б"), 3, 4, 0},
                    WordCase{"an empty text", "", 0, 0, 0}));

// A double click selects the word at the caret place it gave, and the blanks
// after the word up to that place.
TEST(EditModelWords, DoubleClickSelection) {
  EditModel model;
  model.Reset("one, two  three");
  using Span = std::pair<Position, Position>;
  EXPECT_EQ(model.WordAt(1), (Span{0, 3}));
  EXPECT_EQ(model.WordAt(3), (Span{3, 4}));
  EXPECT_EQ(model.WordAt(5), (Span{5, 8}));
  EXPECT_EQ(model.WordAt(8), (Span{5, 8}));
  EXPECT_EQ(model.WordAt(9), (Span{5, 9}));
  EXPECT_EQ(model.WordAt(14), (Span{10, 15}));
  EXPECT_EQ(model.WordAt(15), (Span{10, 15}));
}

// The blanks of the word moves, byte by byte.
TEST(EditModelWords, BlanksOfTheCodePage) {
  // Tab, line feed, vertical tab, form feed, carriage return, blank and the
  // no-break space.
  const std::vector<int> blanks = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0xA0};
  std::vector<int> found;
  for (int byte = 0; byte < 256; ++byte) {
    if (EditModel::IsBlank(static_cast<unsigned char>(byte))) found.push_back(byte);
  }
  EXPECT_EQ(found, blanks);
}

}  // namespace
