// Drives the single-line box's model with random edits, selections, undo and
// redo, and holds it after each step to a plain string edited alongside:
// the same text, the caret where the edit leaves it, every change it reports
// being what happened to the text, and undo all the way back giving the text
// it was last set to, redo all the way forward the text it had.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "qt/edit_model.h"

namespace {

using Position = EditModel::Position;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void Expect(bool holds, const char* what) {
  if (!holds) Fail(what);
}

// The box as a plain string with a caret and an anchor.
struct Plain {
  std::string text;
  Position cursor = 0, anchor = 0;

  Position Length() const { return static_cast<Position>(text.size()); }
  Position Clamp(Position p) const { return p < 0 ? 0 : p > Length() ? Length() : p; }
  void Put(Position from, Position to, const std::string& bytes) {
    from = Clamp(from);
    to = to < from ? from : Clamp(to);
    if (from == to && bytes.empty()) return;
    text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), bytes);
    cursor = anchor = from + static_cast<Position>(bytes.size());
  }
  // Backspace (or Delete, |forward|): the selection, else the character
  // before (after) the caret.
  void Erase(bool forward) {
    if (cursor != anchor) {
      Put(std::min(cursor, anchor), std::max(cursor, anchor), {});
    } else if (forward && cursor < Length()) {
      Put(cursor, cursor + 1, {});
    } else if (!forward && cursor > 0) {
      Put(cursor - 1, cursor, {});
    }
  }
  // A change the model reports: |removed| must stand at |at|.
  void Apply(const TextChange& change) {
    Expect(change.at >= 0 && change.at <= Length(), "a change outside the text");
    Expect(text.compare(static_cast<std::size_t>(change.at), change.removed.size(),
                        change.removed) == 0,
           "a change takes away what the text did not hold");
    text.replace(static_cast<std::size_t>(change.at), change.removed.size(), change.inserted);
  }
};

void ExpectSame(const EditModel& model, const Plain& plain, const char* what) {
  Expect(model.Text() == plain.text, what);
  Expect(model.Cursor() == plain.cursor && model.Anchor() == plain.anchor, what);
}

void ExpectCaretInText(const EditModel& model) {
  Expect(model.Cursor() >= 0 && model.Cursor() <= model.Length(), "the caret outside the text");
  Expect(model.Anchor() >= 0 && model.Anchor() <= model.Length(), "the anchor outside the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  EditModel model;
  Plain plain;
  std::string set_to;  // the text of the last Reset, which undo comes back to
  const auto position = [&input] { return input.ConsumeIntegralInRange<Position>(-2, 40); };
  while (input.remaining_bytes() > 0) {
    switch (input.ConsumeIntegralInRange(0, 10)) {
      case 0: {  // a character typed over the selection
        const std::string c(1, input.ConsumeIntegral<char>());
        plain.Put(std::min(plain.cursor, plain.anchor), std::max(plain.cursor, plain.anchor), c);
        model.Replace(model.SelectionStart(), model.SelectionEnd(), c, EditModel::Run::kTyping);
        ExpectSame(model, plain, "typing");
        break;
      }
      case 1: {  // a paste, a cut or a drop anywhere
        const Position from = position(), to = position();
        const std::string bytes = input.ConsumeRandomLengthString(12);
        plain.Put(from, to, bytes);
        model.Replace(from, to, bytes, EditModel::Run::kNone);
        ExpectSame(model, plain, "replacing");
        break;
      }
      case 2:
        plain.Erase(false);
        model.Backspace();
        ExpectSame(model, plain, "Backspace");
        break;
      case 3:
        plain.Erase(true);
        model.Delete();
        ExpectSame(model, plain, "Delete");
        break;
      case 4: {
        const Position cursor = position(), anchor = position();
        plain.cursor = plain.Clamp(cursor);
        plain.anchor = plain.Clamp(anchor);
        model.Select(cursor, anchor);
        ExpectSame(model, plain, "selecting");
        break;
      }
      case 5: {
        const Position to = position();
        const bool extend = input.ConsumeBool();
        plain.cursor = plain.Clamp(to);
        if (!extend) plain.anchor = plain.cursor;
        model.MoveCursor(to, extend);
        ExpectSame(model, plain, "moving the caret");
        break;
      }
      case 6:
      case 7: {
        const bool can = model.CanUndo();
        const std::optional<TextChange> change = model.Undo();
        Expect(change.has_value() == can, "undo against CanUndo");
        if (!change) break;
        plain.Apply(*change);
        Expect(model.Text() == plain.text, "undo: the change it reports");
        ExpectCaretInText(model);
        Expect(model.CanRedo(), "nothing to redo after an undo");
        plain.cursor = model.Cursor();
        plain.anchor = model.Anchor();
        break;
      }
      case 8: {
        const bool can = model.CanRedo();
        const std::optional<TextChange> change = model.Redo();
        Expect(change.has_value() == can, "redo against CanRedo");
        if (!change) break;
        plain.Apply(*change);
        // Done again, the caret stands after what came back.
        plain.cursor = plain.anchor = change->at + static_cast<Position>(change->inserted.size());
        ExpectSame(model, plain, "redo");
        break;
      }
      case 9: {
        const std::string text = input.ConsumeRandomLengthString(16);
        Expect(model.Reset(text) == plain.text, "reset: the text it held");
        plain.text = set_to = text;
        plain.cursor = plain.anchor = plain.Length();
        ExpectSame(model, plain, "reset");
        Expect(!model.CanUndo() && !model.CanRedo(), "a history kept over a reset");
        break;
      }
      case 10:
        model.EndRun();
        ExpectSame(model, plain, "ending a run");
        break;
    }
  }
  // Every step back gives the text last set; every step again the text of
  // the last step.
  while (model.Redo()) {
  }
  const std::string now = model.Text();
  while (model.Undo()) {
  }
  Expect(model.Text() == set_to, "undo all: not the text last set");
  while (model.Redo()) {
  }
  Expect(model.Text() == now, "redo all: not the text of the last step");
  return 0;
}
