#include "window/input_policy.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

#include "passport/cp1251.h"
#include "window/character_table.h"
#include "window/form_description.h"
#include "window/russian_plural.h"

namespace input {

namespace {

using characters::Form;
using characters::Kind;

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool IsLineBreak(char32_t c) { return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029; }

void AppendCharacter(std::u16string& out, char32_t c) {
  if (c >= 0x10000) {
    out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(c));
  }
}

void AppendAscii(std::u16string& out, const char* text) {
  for (; *text != '\0'; ++text) out.push_back(static_cast<char16_t>(*text));
}

// A character's code as Unicode writes it: «U+212A».
void AppendCode(std::u16string& out, char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  AppendAscii(out, code);
}

Kind KindOf(char32_t c) {
  const auto runs = characters::Kinds();
  const auto found =
      std::lower_bound(runs.begin(), runs.end(), c,
                       [](const characters::KindRun& r, char32_t v) { return r.last < v; });
  return found != runs.end() && found->first <= c ? found->kind : Kind::kUnknown;
}

const characters::Spelling* SpellingOf(char32_t c) {
  const auto rows = characters::Spellings();
  const auto found =
      std::lower_bound(rows.begin(), rows.end(), c,
                       [](const characters::Spelling& s, char32_t v) { return s.from < v; });
  return found != rows.end() && found->from == c ? &*found : nullptr;
}

// What shows nothing of itself, by a name a teacher can use; the code in
// brackets tells two of them apart. Ordered by code, for the search.
struct Named {
  char32_t first, last;
  const char16_t* name;
};
constexpr Named kInvisible[] = {
    {0x0000, 0x0000, u"нулевой символ"},
    {0x0009, 0x0009, u"табуляция"},
    {0x0301, 0x0301, u"знак ударения"},
    {0x061C, 0x061C, u"невидимый знак направления текста"},
    {0x1680, 0x1680, u"пробел особой ширины"},
    {0x2000, 0x2006, u"пробел особой ширины"},
    {0x2007, 0x2007, u"неразрывный пробел особой ширины"},
    {0x2008, 0x200A, u"пробел особой ширины"},
    {0x200B, 0x200B, u"невидимый пробел"},
    {0x200C, 0x200C, u"невидимый разделитель букв"},
    {0x200D, 0x200D, u"невидимый соединитель букв"},
    {0x200E, 0x200F, u"невидимый знак направления текста"},
    {0x2028, 0x2028, u"знак новой строки"},
    {0x2029, 0x2029, u"знак нового абзаца"},
    {0x202A, 0x202E, u"невидимый знак направления текста"},
    {0x202F, 0x202F, u"неразрывный пробел особой ширины"},
    {0x205F, 0x205F, u"пробел особой ширины"},
    {0x2060, 0x2060, u"невидимый пробел"},
    {0x2066, 0x2069, u"невидимый знак направления текста"},
    {0x3000, 0x3000, u"пробел особой ширины"},
    {0xFE00, 0xFE0F, u"невидимый знак начертания"},
    {0xFEFF, 0xFEFF, u"невидимый пробел"},
    {0xE0000, 0xE007F, u"невидимый знак-метка"},
    {0xE0100, 0xE01EF, u"невидимый знак начертания"},
};

const char16_t* PlainName(char32_t c) {
  const auto* found = std::lower_bound(std::begin(kInvisible), std::end(kInvisible), c,
                                       [](const Named& n, char32_t v) { return n.last < v; });
  if (found != std::end(kInvisible) && found->first <= c) return found->name;
  switch (KindOf(c)) {
    case Kind::kInvisible:
      return u"невидимый знак";
    case Kind::kMark:
      return u"знак при букве";
    case Kind::kBroken:
      return u"повреждённый символ";
    default:
      return nullptr;
  }
}

// A Latin letter with a mark that a reader would take for a Russian one.
bool PassesForRussian(char32_t c) {
  if (c < 0x00C0 || c > 0x24F || KindOf(c) != Kind::kLetter) return false;
  const characters::Spelling* spelt = SpellingOf(c);
  if (spelt == nullptr || spelt->to[0] == 0 || spelt->to[1] != 0) return false;
  return std::u16string_view(u"aceopxyABCEHKMOPTXY").find(spelt->to[0]) != std::u16string::npos;
}

// An emoji and what belongs to it: joiners and the emoji they join,
// selectors, skin tones, tags, a flag's second half. |at| is past its first
// character; the end of the whole is returned.
std::size_t EmojiEnd(std::u16string_view text, std::size_t at, char32_t first) {
  const bool flag = first >= 0x1F1E6 && first <= 0x1F1FF;
  bool flag_done = !flag;
  while (at < text.size()) {
    const char32_t c = CharacterAt(text, at);
    const std::size_t units = c >= 0x10000 ? 2 : 1;
    if (c == 0xFE0E || c == 0xFE0F || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF) ||
        (c >= 0xE0020 && c <= 0xE007F)) {
      at += units;
    } else if (!flag_done && c >= 0x1F1E6 && c <= 0x1F1FF) {
      at += units;
      flag_done = true;
    } else if (c == 0x200D && at + 1 < text.size() &&
               KindOf(CharacterAt(text, at + 1)) == Kind::kEmoji) {
      const char32_t next = CharacterAt(text, at + 1);
      at += 1 + (next >= 0x10000 ? 2 : 1);
    } else {
      break;
    }
  }
  return at;
}

// What the note says a character became.
std::u16string ReplacementName(std::u16string_view to) {
  if (to == u" ") return u"пробел";
  if (to == u"\u00A0") return u"неразрывный пробел";
  if (to == u"\r\n") return u"перевод строки";
  return u"«" + std::u16string(to) + u"»";
}

constexpr russian::NounForms kLetters{u"буква", u"буквы", u"букв"};
constexpr russian::NounForms kIdeographs{u"иероглиф", u"иероглифа", u"иероглифов"};

// The characters a sentence of the note is about, each once, in the order
// they came.
class Distinct {
 public:
  void Add(std::u16string_view character, std::u16string_view became = {}) {
    // A paste in another script can bring thousands of distinct characters,
    // each many times: the look-up must not walk the list.
    if (!known_.emplace(character).second) return;
    seen_.push_back({std::u16string(character), std::u16string(became)});
  }
  bool empty() const { return seen_.empty(); }
  std::size_t size() const { return seen_.size(); }

  // «×» на «x», «½» на «1/2»: every one that changes what the text says
  // (signs, digits, invisible ones, emoji); of the letters of a text in
  // another script, the first few, and then how many more of each kind.
  std::u16string List(bool with_replacements) const {
    constexpr std::size_t kLettersNamed = 20;
    std::u16string list;
    std::size_t letters_named = 0;
    std::uint64_t more_letters = 0, more_ideographs = 0;
    for (const Seen& seen : seen_) {
      const char32_t c = CharacterAt(seen.character, 0);
      const Kind kind = KindOf(c);
      const bool letter = kind == Kind::kLetter || kind == Kind::kIdeograph;
      if (letter && letters_named == kLettersNamed) {
        ++(kind == Kind::kLetter ? more_letters : more_ideographs);
        continue;
      }
      if (letter) ++letters_named;
      if (!list.empty()) list += u", ";
      list += kind == Kind::kEmoji ? u"эмодзи «" + seen.character + u"»" : NameOf(c);
      if (with_replacements) list += u" на " + ReplacementName(seen.became);
    }
    if (more_letters + more_ideographs > 0) {
      list += u" и ещё ";
      if (more_letters > 0) list += russian::Counted(more_letters, kLetters);
      if (more_letters > 0 && more_ideographs > 0) list += u" и ";
      if (more_ideographs > 0) list += russian::Counted(more_ideographs, kIdeographs);
      if (with_replacements) list += u" — на похожие буквы";
    }
    return list;
  }

 private:
  struct Seen {
    std::u16string character;
    std::u16string became;
  };
  std::vector<Seen> seen_;
  std::unordered_set<std::u16string> known_;
};

std::u16string Note(const Distinct& refused, const Distinct& left_out, const Distinct& replaced) {
  std::u16string note;
  const auto sentence = [&note](const std::u16string& text) {
    if (!note.empty()) note += u'\n';
    note += text;
  };
  const auto about = [](const Distinct& which, const char16_t* one, const char16_t* many) {
    return std::u16string(which.size() == 1 ? one : many);
  };
  if (!refused.empty()) {
    sentence(about(refused, u"Не введён символ, который нельзя сохранить в файле паспорта: ",
                   u"Не введены символы, которые нельзя сохранить в файле паспорта: ") +
             refused.List(false) + u".");
  }
  if (!replaced.empty()) {
    sentence(about(replaced, u"Заменён символ, который нельзя сохранить в файле паспорта: ",
                   u"Заменены символы, которые нельзя сохранить в файле паспорта: ") +
             replaced.List(true) + u".");
  }
  if (!left_out.empty()) {
    sentence(about(left_out, u"Не вставлен символ, который нельзя сохранить в файле паспорта: ",
                   u"Не вставлены символы, которые нельзя сохранить в файле паспорта: ") +
             left_out.List(false) + u".");
  }
  return note;
}

// |text| with the letters that the code page holds composed from their
// decomposed forms (и and a combining breve become й). Nothing else changes.
std::u16string Composed(std::u16string_view text) {
  const auto compositions = characters::Compositions();
  std::u16string composed;
  composed.reserve(text.size());
  for (const char16_t unit : text) {
    if (!composed.empty()) {
      const char16_t base = composed.back();
      const auto pair = std::find_if(compositions.begin(), compositions.end(),
                                     [base, unit](const characters::Composition& c) {
                                       return c.base == base && c.mark == unit;
                                     });
      if (pair != compositions.end()) {
        composed.back() = pair->composed;
        continue;
      }
    }
    composed.push_back(unit);
  }
  return composed;
}

}  // namespace

std::size_t FindRefused(std::u16string_view text) {
  // NUL has a byte in the code page, but in a text file it ends the text for
  // most of its readers, so a box refuses it too. Every other control
  // character, the tab among them, is taken as it is.
  const std::size_t nul = text.find(u'\0');
  const std::size_t unencodable = passport::cp1251::FindUnencodable(text.substr(0, nul));
  return unencodable != std::u16string_view::npos ? unencodable : nul;
}

char32_t CharacterAt(std::u16string_view text, std::size_t position) {
  const char16_t unit = text.at(position);
  if (IsHigh(unit) && position + 1 < text.size() && IsLow(text[position + 1])) {
    return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[position + 1]} - 0xDC00);
  }
  return unit;
}

bool TakenAsItIs(std::u16string_view text, Box box) {
  if (box == Box::kSingleLine &&
      text.find_first_of(std::u16string_view(u"\r\n\t", 3)) != std::u16string_view::npos) {
    return false;
  }
  return BoxTakes(text);
}

Entry Admit(const Arriving& arriving) {
  const std::u16string_view text = arriving.text;
  const bool single_line = arriving.box == Box::kSingleLine;
  const bool typed =
      arriving.arrival == Arrival::kTyped || arriving.arrival == Arrival::kInputMethod;
  const bool from_clipboard =
      arriving.arrival == Arrival::kPasted || arriving.arrival == Arrival::kDropped;
  if (TakenAsItIs(text, arriving.box)) {
    Entry as_it_is;
    as_it_is.text = text;
    return as_it_is;
  }

  Entry entry;
  std::u16string composed;
  // A mark that completes the letter before the caret takes that letter's
  // place; a selection is what the user replaces, and the letter before it
  // is not theirs to change.
  if (arriving.before != 0 && !arriving.selection && !text.empty()) {
    composed = Composed(std::u16string(1, arriving.before) + std::u16string(text));
    entry.takes_before = composed.front() != arriving.before;
    if (!entry.takes_before) composed.erase(0, 1);
  } else {
    composed = Composed(text);
  }

  Distinct refused, left_out, replaced;
  std::u16string out;
  out.reserve(composed.size());
  // A run of line breaks in a single-line box becomes one blank between the
  // lines it parts; at either end there is nothing to part.
  bool pending_break = false, joined = false, dropped_break = false, tab = false;
  bool in_superscript = false;
  const auto flush_break = [&](bool more_text) {
    if (!pending_break) return;
    pending_break = false;
    if (more_text && !out.empty()) {
      out.push_back(u' ');
      joined = true;
    } else {
      dropped_break = true;
    }
  };
  for (std::size_t i = 0; i < composed.size();) {
    const char32_t c = CharacterAt(composed, i);
    std::size_t next = i + (c >= 0x10000 ? 2 : 1);
    const std::u16string_view here(composed.data() + i, next - i);
    const bool superscript_before = std::exchange(in_superscript, false);
    if (single_line && IsLineBreak(c)) {
      pending_break = true;
      i = next;
      continue;
    }
    flush_break(true);
    if (single_line && c == u'\t' && from_clipboard) {
      // A row copied from a spreadsheet: its cells apart as the lines are.
      // Automation that writes a tab means it.
      out.push_back(u' ');
      tab = true;
    } else if (BoxTakes(here)) {
      out.append(here);
    } else if (typed) {
      refused.Add(here);
    } else if (!single_line && (c == 0x2028 || c == 0x2029)) {
      // A memo holds its lines apart with its own break.
      replaced.Add(here, u"\r\n");
      out += u"\r\n";
    } else if (KindOf(c) == Kind::kEmoji) {
      next = EmojiEnd(composed, next, c);
      left_out.Add(std::u16string_view(composed.data() + i, next - i));
    } else if (const characters::Spelling* spelt = SpellingOf(c)) {
      const std::u16string_view to(spelt->to);
      if (spelt->form == Form::kSuperscript) {
        if (!superscript_before) out.push_back(u'^');
        in_superscript = true;
      } else if (spelt->form == Form::kFraction && !out.empty() && out.back() >= u'0' &&
                 out.back() <= u'9') {
        out.push_back(u' ');
      }
      out.append(to);
      replaced.Add(
          here, spelt->form == Form::kSuperscript ? u"^" + std::u16string(to) : std::u16string(to));
    } else {
      left_out.Add(here);
    }
    i = next;
  }
  flush_break(false);

  if (!refused.empty()) {
    // What the user typed goes in whole or not at all.
    entry.text.clear();
    entry.takes_before = false;
    entry.refused = true;
  } else {
    entry.text = std::move(out);
    entry.refused = entry.text.empty() && !entry.takes_before && !text.empty();
  }
  entry.note = Note(refused, left_out, replaced);
  const auto sentence = [&entry](const char16_t* words) {
    if (!entry.note.empty()) entry.note += u'\n';
    entry.note += words;
  };
  if (tab) sentence(u"Табуляция заменена пробелом: поле однострочное.");
  if (joined) sentence(u"Строки соединены в одну через пробел: поле однострочное.");
  if (dropped_break && !joined) sentence(u"Перевод строки не вставлен: поле однострочное.");
  return entry;
}

bool NoteGoesWith(UserAction action) {
  switch (action) {
    case UserAction::kKey:
    case UserAction::kKeyRelease:
    case UserAction::kClickInBox:
      return false;
    default:
      return true;
  }
}

UserAction ActionOfKey(Key key) {
  // Every key that changes nothing leaves the note to be read, a modifier
  // that starts a shortcut as much as a key that moves the caret; a key that
  // changes the text ends it through that change.
  return key == Key::kEscape ? UserAction::kEscape : UserAction::kKey;
}

std::u16string NameOf(char32_t character) {
  std::u16string name;
  if (const char16_t* plain = PlainName(character)) {
    name = plain;
    // A stress mark is known by its name alone.
    if (character == 0x0301) return name;
    name += u" (";
    AppendCode(name, character);
    name += u")";
    return name;
  }
  if (PassesForRussian(character)) name = u"латинская буква ";
  name += u"«";
  AppendCharacter(name, character);
  name += u"»";
  // «K» на «K» would read as no change: a twin is told by its code too.
  if (std::ranges::binary_search(characters::Twins(), character)) {
    name += u" (";
    AppendCode(name, character);
    name += u")";
  }
  return name;
}

std::string TextForFile(std::u16string_view text, std::string_view control) {
  std::optional<std::string> bytes = passport::cp1251::FromUtf16(text);
  if (bytes) return std::move(*bytes);
  // The message goes to the failure box in the code page, which cannot show
  // the character itself: it is told by what it looks like, or by its name.
  const char32_t c = CharacterAt(text, FindRefused(text));
  std::u16string what;
  if (const char16_t* plain = PlainName(c)) {
    what = std::u16string(u"символ «") + plain + u"» (";
    AppendCode(what, c);
    what += u")";
  } else if (const characters::Spelling* spelt = SpellingOf(c);
             spelt != nullptr && spelt->form == Form::kPlain) {
    what = u"символ, похожий на «" + std::u16string(spelt->to) + u"» (";
    AppendCode(what, c);
    what += u")";
  } else {
    what = u"символ ";
    AppendCode(what, c);
  }
  const form::Component* field = form::Find(control);
  const std::u16string field_name = field != nullptr && !field->accessible_name.empty()
                                        ? std::u16string(field->accessible_name)
                                        : std::u16string(control.begin(), control.end());
  const std::u16string message =
      u"В поле «" + field_name + u"» есть " + what + u", который нельзя сохранить в файле паспорта";
  // Every character of the message is the code page's own.
  throw std::range_error(passport::cp1251::FromUtf16(message).value_or("?"));
}

}  // namespace input
