#include "window/input_policy.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "window/input_guard.h"

namespace input {

namespace {

struct Named {
  char32_t first, last;
  const char16_t* name;
};

// The characters that show nothing of themselves, or nothing a reader could
// tell apart from a blank: the note names them, since a «» would tell the
// user nothing. Ordered by code, for the search.
constexpr Named kInvisible[] = {
    {0x0000, 0x0000, u"нулевой символ"},
    {0x0001, 0x0008, u"управляющий символ"},
    {0x0009, 0x0009, u"табуляция"},
    {0x000A, 0x000A, u"перевод строки"},
    {0x000B, 0x000C, u"управляющий символ"},
    {0x000D, 0x000D, u"возврат каретки"},
    {0x000E, 0x001F, u"управляющий символ"},
    {0x0020, 0x0020, u"пробел"},
    {0x007F, 0x009F, u"управляющий символ"},
    {0x00A0, 0x00A0, u"неразрывный пробел"},
    {0x00AD, 0x00AD, u"мягкий перенос"},
    {0x0300, 0x036F, u"комбинируемый знак"},
    {0x061C, 0x061C, u"арабский знак письма"},
    {0x1680, 0x1680, u"пробел огамического письма"},
    {0x180E, 0x180E, u"монгольский разделитель гласных"},
    {0x1AB0, 0x1AFF, u"комбинируемый знак"},
    {0x1DC0, 0x1DFF, u"комбинируемый знак"},
    {0x2000, 0x2000, u"полукегельная шпация"},
    {0x2001, 0x2001, u"кегельная шпация"},
    {0x2002, 0x2002, u"полукегельный пробел"},
    {0x2003, 0x2003, u"кегельный пробел"},
    {0x2004, 0x2004, u"пробел в треть кегля"},
    {0x2005, 0x2005, u"пробел в четверть кегля"},
    {0x2006, 0x2006, u"пробел в шестую часть кегля"},
    {0x2007, 0x2007, u"цифровой пробел"},
    {0x2008, 0x2008, u"пунктуационный пробел"},
    {0x2009, 0x2009, u"тонкий пробел"},
    {0x200A, 0x200A, u"волосяная шпация"},
    {0x200B, 0x200B, u"пробел нулевой ширины"},
    {0x200C, 0x200C, u"разъединитель нулевой ширины"},
    {0x200D, 0x200D, u"соединитель нулевой ширины"},
    {0x200E, 0x200E, u"знак письма слева направо"},
    {0x200F, 0x200F, u"знак письма справа налево"},
    {0x2028, 0x2028, u"разделитель строк"},
    {0x2029, 0x2029, u"разделитель абзацев"},
    {0x202A, 0x202A, u"встраивание слева направо"},
    {0x202B, 0x202B, u"встраивание справа налево"},
    {0x202C, 0x202C, u"конец направленного форматирования"},
    {0x202D, 0x202D, u"переопределение слева направо"},
    {0x202E, 0x202E, u"переопределение справа налево"},
    {0x202F, 0x202F, u"узкий неразрывный пробел"},
    {0x205F, 0x205F, u"средний математический пробел"},
    {0x2060, 0x2060, u"соединитель слов"},
    {0x2061, 0x2064, u"невидимый математический знак"},
    {0x2066, 0x2066, u"изоляция слева направо"},
    {0x2067, 0x2067, u"изоляция справа налево"},
    {0x2068, 0x2068, u"изоляция по первому знаку"},
    {0x2069, 0x2069, u"конец изоляции"},
    {0x206A, 0x206F, u"устаревший знак форматирования"},
    {0x20D0, 0x20FF, u"комбинируемый знак"},
    {0x3000, 0x3000, u"идеографический пробел"},
    {0xD800, 0xDFFF, u"половина суррогатной пары"},
    {0xFE00, 0xFE0F, u"селектор варианта"},
    {0xFE20, 0xFE2F, u"комбинируемый знак"},
    {0xFEFF, 0xFEFF, u"метка порядка байтов"},
    {0xFFF9, 0xFFFB, u"знак аннотации"},
    {0xFFFE, 0xFFFF, u"не символ"},
    {0xE0000, 0xE007F, u"тег"},
    {0xE0100, 0xE01EF, u"селектор варианта"},
};

const char16_t* InvisibleName(char32_t c) {
  const auto* found = std::lower_bound(std::begin(kInvisible), std::end(kInvisible), c,
                                       [](const Named& n, char32_t v) { return n.last < v; });
  return found != std::end(kInvisible) && found->first <= c ? found->name : nullptr;
}

// What a paste may hold in place of a character of the code page, as word
// processors put them into text: the code page's own character instead.
char16_t LookAlike(char32_t c) {
  switch (c) {
    case 0x2011:  // non-breaking hyphen
    case 0x2012:  // figure dash
    case 0x2212:  // minus sign
      return u'-';
    case 0x2007:  // figure space
    case 0x202F:  // narrow no-break space
      return u'\u00A0';
    default:
      return c >= 0x2000 && c <= 0x200A ? u' ' : 0;
  }
}

bool IsLineBreak(char16_t c) {
  return c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029';
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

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

// The characters a note is about, each once, in the order they came.
class Distinct {
 public:
  void Add(char32_t c, std::u16string_view replacement = {}) {
    // A paste in another script can bring thousands of distinct characters,
    // each many times: the look-up must not walk the list.
    if (!known_.insert(c).second) return;
    seen_.push_back({c, std::u16string(replacement)});
  }
  bool empty() const { return seen_.empty(); }
  std::size_t size() const { return seen_.size(); }

  // The list, "«日», U+65E5; пробел нулевой ширины, U+200B". A paste of a
  // text in another script can hold thousands: the first few stand for them.
  std::u16string List(bool with_replacements) const {
    constexpr std::size_t kShown = 10;
    std::u16string list;
    for (std::size_t i = 0; i < seen_.size() && i < kShown; ++i) {
      if (i > 0) list += u"; ";
      list += NameOf(seen_[i].c);
      if (with_replacements) list += u" на " + seen_[i].replacement;
    }
    if (seen_.size() > kShown) {
      list += u" и ещё ";
      AppendAscii(list, std::to_string(seen_.size() - kShown).c_str());
    }
    return list;
  }

 private:
  struct Seen {
    char32_t c;
    std::u16string replacement;
  };
  std::vector<Seen> seen_;
  std::unordered_set<char32_t> known_;
};

// How the replacement reads after "на".
std::u16string_view ReplacementName(char16_t c) {
  switch (c) {
    case u' ':
      return u"пробел";
    case u'\u00A0':
      return u"неразрывный пробел";
    case u'\n':
      return u"перевод строки";
    default:
      return u"«-»";
  }
}

std::u16string Note(const Distinct& refused, const Distinct& left_out, const Distinct& replaced) {
  std::u16string note;
  const auto sentence = [&note](std::u16string text) {
    if (!note.empty()) note += u'\n';
    note += text;
  };
  if (!refused.empty()) {
    sentence(refused.size() == 1
                 ? u"Не вводится символ, которого нет в файле паспорта (Windows-1251): " +
                       refused.List(false) + u"."
                 : u"Не вводятся символы, которых нет в файле паспорта (Windows-1251): " +
                       refused.List(false) + u".");
  }
  if (!left_out.empty()) {
    sentence(left_out.size() == 1
                 ? u"Не вставлен символ, которого нет в файле паспорта (Windows-1251): " +
                       left_out.List(false) + u"."
                 : u"Не вставлены символы, которых нет в файле паспорта (Windows-1251): " +
                       left_out.List(false) + u".");
  }
  if (!replaced.empty()) {
    sentence((replaced.size() == 1 ? u"Заменён " : u"Заменены ") + replaced.List(true) + u".");
  }
  return note;
}

}  // namespace

bool NoteGoesWith(UserAction action) {
  // A modifier is the start of a shortcut, not a change of mind; the
  // release of the refused key is not the user's next key.
  return action != UserAction::kModifierKey && action != UserAction::kKeyRelease;
}

std::u16string NameOf(char32_t character) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
  std::u16string name;
  if (const char16_t* invisible = InvisibleName(character)) {
    name = invisible;
  } else {
    name = u"«";
    AppendCharacter(name, character);
    name += u"»";
  }
  name += u", ";
  AppendAscii(name, code);
  return name;
}

Entry Admit(std::u16string_view text, Arrival arrival, Box box, char16_t before) {
  const bool single_line = box == Box::kSingleLine;
  const bool has_breaks = single_line && std::any_of(text.begin(), text.end(),
                                                     [](char16_t c) { return IsLineBreak(c); });
  // Nearly everything comes in as it is, a megabyte paste among it.
  if (!has_breaks && BoxTakes(text)) {
    Entry as_it_is;
    as_it_is.text = text;
    return as_it_is;
  }

  Entry entry;
  std::u16string composed;
  if (before != 0 && !text.empty()) {
    // A mark that completes the letter before it takes that letter's place.
    composed = ComposeForBox(std::u16string(1, before) + std::u16string(text));
    entry.takes_before = composed.front() != before;
    if (!entry.takes_before) composed.erase(0, 1);
  } else {
    composed = ComposeForBox(text);
  }

  Distinct refused, left_out, replaced;
  const bool typed = arrival == Arrival::kTyped || arrival == Arrival::kInputMethod;
  std::u16string out;
  out.reserve(composed.size());
  // A run of line breaks in a single-line box becomes one blank between the
  // lines it parts; at either end there is nothing to part.
  bool pending_break = false, joined = false, dropped_break = false;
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
  for (std::size_t i = 0; i < composed.size(); ++i) {
    const char16_t unit = composed[i];
    if (single_line && IsLineBreak(unit)) {
      pending_break = true;
      continue;
    }
    char32_t c = unit;
    std::size_t units = 1;
    if (IsHigh(unit) && i + 1 < composed.size() && IsLow(composed[i + 1])) {
      c = CharacterAt(composed, i);
      units = 2;
    }
    const std::u16string_view here(composed.data() + i, units);
    i += units - 1;
    flush_break(true);
    if (BoxTakes(here)) {
      out.append(here);
      continue;
    }
    if (typed) {
      refused.Add(c);
      continue;
    }
    if (!single_line && (c == 0x2028 || c == 0x2029)) {
      // A memo holds its lines apart with its own break.
      replaced.Add(c, ReplacementName(u'\n'));
      out += u"\r\n";
    } else if (const char16_t alike = LookAlike(c); alike != 0) {
      replaced.Add(c, ReplacementName(alike));
      out.push_back(alike);
    } else {
      left_out.Add(c);
    }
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
  if (joined || dropped_break) {
    if (!entry.note.empty()) entry.note += u'\n';
    entry.note += joined ? u"Строки соединены в одну через пробел: поле однострочное."
                         : u"Перевод строки не вставлен: поле однострочное.";
  }
  return entry;
}

}  // namespace input
