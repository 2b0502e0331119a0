// What is known of the characters the passport file cannot hold: how each is
// spelt in characters it can hold, where it has a conventional spelling, and
// what kind of character it is. Made at build time from the C library's
// transliteration tables and Unicode's own data
// (window/generate_character_table.py).
#ifndef WINDOW_CHARACTER_TABLE_H_
#define WINDOW_CHARACTER_TABLE_H_

#include <span>

namespace characters {

/// How a spelling stands in a text.
enum class Form : unsigned char {
  kPlain,        ///< as it is: «é» is «e», «H₂O» is «H2O»
  kSuperscript,  ///< raised: after a caret, one for a run («10²» is «10^2»)
  kFraction,     ///< a fraction n/m, apart from a number before it («1½» is «1 1/2»)
};

/// A character the file cannot hold and its spelling in characters it can.
struct Spelling {
  char32_t from;
  Form form;
  const char16_t* to;
};

/// What a character is, as the note tells it.
enum class Kind : unsigned char {
  kLetter,
  kIdeograph,
  kDigit,
  kSign,
  kMark,       ///< a mark that goes with a letter, such as a stress mark
  kInvisible,  ///< shows nothing, or nothing a reader tells from a blank
  kEmoji,
  kBroken,  ///< half of a character (a lone surrogate)
  kUnknown,
};

/// Code points first to last, all of one kind.
struct KindRun {
  char32_t first, last;
  Kind kind;
};

/// A letter the file holds, made of |base| and the combining |mark|.
struct Composition {
  char16_t base, mark, composed;
};

/// Every spelling, ordered by |from|.
std::span<const Spelling> Spellings();
/// Every code point's kind, in runs ordered by code.
std::span<const KindRun> Kinds();
/// Every letter of the file's code page that has a canonical decomposition.
std::span<const Composition> Compositions();
/// Every character whose spelling is, by Unicode, the same character under
/// another code (the Kelvin sign's «K»), ordered by code.
std::span<const char32_t> Twins();

}  // namespace characters

#endif  // WINDOW_CHARACTER_TABLE_H_
