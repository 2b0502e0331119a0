#!/usr/bin/env python3
"""Writes the table of window/character_table.h: how a character the passport
file cannot hold is spelt in characters it can hold, and what kind of
character each one is.

generate_character_table.py TRANSLIT_DIR EMOJI_DATA OUTPUT.cc

The spellings come from the C library's transliteration tables
(TRANSLIT_DIR/translit_*) and from Unicode's compatibility decompositions
(Python's unicodedata); the emoji from Unicode's emoji-data.txt. Our own rows
stand only where those would change what a text says: a superscript is no
plain digit («10²» is not «102»), a minus is no dash, the rouble sign is
«руб.». Anything the data cannot give stops the build.
"""

import os
import re
import sys
import unicodedata

# Every character the file holds: Windows-1251, with 0x98 taken as U+0098 as
# the passport library does, so that every byte has its character.
HELD = {ord(bytes([b]).decode("cp1251")) for b in range(256) if b != 0x98} | {0x98}

# Where the data would change the meaning, or spell it other than a Russian
# reader expects.
OUR_OWN = {
    0x2212: "-",  # minus sign: the data makes it a dash
    0x2010: "-",  # hyphen
    0x2011: "-",  # non-breaking hyphen
    0x2012: "-",  # figure dash
    0x2248: "~",  # almost equal to: the data has none, and «~» is how it is typed
    0x00F7: ":",  # division sign: «:» as Russian schools write it, not «/»
    0x20BD: "руб.",  # rouble sign, as written out
    0x2007: "\u00a0",  # figure space: it keeps a number together
    0x202F: "\u00a0",  # narrow no-break space: likewise
    0x03BC: "\u00b5",  # Greek mu, as in «μм»: the micro sign looks and reads the same
    0x2060: None,  # word joiner: invisible, nothing to spell
    0xFEFF: None,  # likewise
}

# The forms a spelling takes in a text.
PLAIN, SUPERSCRIPT, FRACTION = "kPlain", "kSuperscript", "kFraction"

TRANSLIT_FILES = [
    # In the order the C library's own C.UTF-8 transliteration includes them.
    "translit_combining",
    "translit_compat",
    "translit_circle",
    "translit_cjk_compat",
    "translit_font",
    "translit_fraction",
    "translit_narrow",
    "translit_small",
    "translit_wide",
    "translit_neutral",
]

SYMBOL = re.compile(r"<U([0-9A-Fa-f]{4,8})>")


def parse_translit(directory):
    """Each character's alternatives, as the tables list them, first first."""
    table = {}
    for name in TRANSLIT_FILES:
        path = os.path.join(directory, name)
        with open(path, encoding="utf-8", errors="replace") as f:
            inside = False
            for raw in f:
                line = raw.split("%", 1)[0].strip()
                if line == "translit_start":
                    inside = True
                    continue
                if line == "translit_end":
                    inside = False
                    continue
                if not inside or not line.startswith("<U") or line.startswith("include"):
                    continue
                key, _, rest = line.partition(" ")
                source = SYMBOL.fullmatch(key)
                if source is None:
                    continue  # a sequence as the source: not ours
                alternatives = []
                for alternative in rest.split(";"):
                    alternative = alternative.strip().strip('"')
                    alternatives.append("".join(chr(int(c, 16)) for c in SYMBOL.findall(alternative)))
                table.setdefault(int(source.group(1), 16), alternatives)
    if not table:
        sys.exit(f"no transliteration rows in {directory}")
    return table


def held(text):
    return text != "" and all(ord(c) in HELD for c in text)


class Spellings:
    def __init__(self, translit):
        self.translit = translit
        self.cache = {}

    def plain(self, c, depth=0):
        """The characters the file holds that spell |c|, or None."""
        if ord(c) in HELD:
            return c
        if ord(c) in self.cache:
            return self.cache[ord(c)]
        if depth > 4:
            return None
        found = None
        if ord(c) in OUR_OWN:
            found = OUR_OWN[ord(c)]
        else:
            for alternative in self.translit.get(ord(c), []):
                spelt = self.text(alternative, depth + 1)
                # A row that only strips a character or puts «?» for it
                # spells nothing.
                if spelt and spelt != "?":
                    found = spelt
                    break
            if found is None:
                decomposed = unicodedata.normalize("NFKD", c)
                bare = "".join(d for d in decomposed if not unicodedata.combining(d))
                if bare != c:
                    spelt = self.text(bare, depth + 1)
                    if spelt:
                        found = spelt
        self.cache[ord(c)] = found
        return found

    def text(self, text, depth):
        out = []
        for c in text:
            spelt = self.plain(c, depth)
            if spelt is None:
                return None
            out.append(spelt)
        return "".join(out) or None

    def of(self, code):
        """(form, spelling) of the character |code|, or None."""
        found = self.found(code)
        if found is None or code in OUR_OWN:
            return found
        c = chr(code)
        category = unicodedata.category(c)
        # Blanks spell a space, never a mark that stands on its own.
        if found[1].strip() == "" and category != "Zs":
            return None
        # A letter of another script is no Latin or Russian one: «α» is not «a».
        if category[0] == "L" and script(found[1]) != script(unicodedata.normalize("NFKD", c)):
            return None
        return found

    def found(self, code):
        c = chr(code)
        decomposition = unicodedata.decomposition(c)
        if code not in OUR_OWN:
            if decomposition.startswith("<super>"):
                spelt = self.text(unicodedata.normalize("NFKD", c), 0)
                return (SUPERSCRIPT, spelt) if spelt else None
            if decomposition.startswith("<sub>"):
                spelt = self.text(unicodedata.normalize("NFKD", c), 0)
                return (PLAIN, spelt) if spelt else None
            if decomposition.startswith("<fraction>"):
                parts = unicodedata.normalize("NFKD", c).replace("\u2044", "/")
                spelt = self.text(parts, 0)
                return (FRACTION, spelt) if spelt else None
        spelt = self.plain(c)
        return (PLAIN, spelt) if spelt else None


def script(text):
    """The script of the first letter of |text|, by its name's first word."""
    for c in text:
        if unicodedata.category(c)[0] == "L":
            return unicodedata.name(c, "").split(" ")[0]
    return None


def emoji(path):
    codes = set()
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            points, _, prop = (p.strip() for p in line.partition(";"))
            if prop not in ("Extended_Pictographic", "Emoji_Modifier", "Regional_Indicator"):
                continue
            first, _, last = points.partition("..")
            codes.update(range(int(first, 16), int(last or first, 16) + 1))
    if not codes:
        sys.exit(f"no emoji in {path}")
    return codes


def kind(code, pictographs):
    if code in pictographs and code >= 0x2000:
        return "kEmoji"
    if 0xD800 <= code <= 0xDFFF:
        return "kBroken"
    category = unicodedata.category(chr(code))
    if category in ("Cf", "Zs", "Zl", "Zp", "Cc"):
        return "kInvisible"
    if category[0] == "M":
        return "kMark"
    if category[0] == "N":
        return "kDigit"
    if category[0] in "SP":
        return "kSign"
    if category[0] == "L":
        if "IDEOGRAPH" in unicodedata.name(chr(code), ""):
            return "kIdeograph"
        return "kLetter"
    return "kUnknown"


def literal(text):
    return 'u"' + "".join(
        c if 0x20 <= ord(c) < 0x7F and c not in '"\\' else f"\\u{ord(c):04X}" for c in text
    ) + '"'


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    directory, emoji_data, output = sys.argv[1:]
    spellings = Spellings(parse_translit(directory))
    pictographs = emoji(emoji_data)

    rows = []
    for code in range(0x110000):
        if code in HELD or 0xD800 <= code <= 0xDFFF:
            continue
        found = spellings.of(code)
        if found is not None:
            rows.append((code, found[0], found[1]))
    # The table's promises, so that new data cannot break them unseen.
    expected = {0xE9: "e", 0xFC: "u", 0xDF: "ss", 0xE6: "ae", 0x142: "l", 0xD7: "x", 0xF7: ":",
                0x2212: "-", 0x2264: "<=", 0x2265: ">=", 0x2192: "->", 0xBD: "1/2",
                0xB2: "2", 0x2082: "2", 0x20BD: "руб.", 0x2010: "-", 0x212A: "K", 0x037E: ";",
                0x200A: " ", 0x03BC: "\u00b5", 0x03B1: None, 0xFE7A: None}
    by_code = {code: spelt for code, _, spelt in rows}
    for code, spelt in expected.items():
        if by_code.get(code) != spelt:
            sys.exit(f"U+{code:04X} is spelt {by_code.get(code)!r}, not {spelt!r}")

    kinds = []
    for code in range(0x110000):
        k = kind(code, pictographs)
        if kinds and kinds[-1][2] == k and kinds[-1][1] == code - 1:
            kinds[-1][1] = code
        else:
            kinds.append([code, code, k])

    compositions = []
    for code in sorted(HELD):
        decomposition = unicodedata.decomposition(chr(code))
        if decomposition and not decomposition.startswith("<"):
            parts = [int(p, 16) for p in decomposition.split()]
            if len(parts) == 2 and parts[0] in HELD:
                compositions.append((parts[0], parts[1], code))

    # Characters that Unicode makes the very character they are spelt as,
    # under a code of their own (the Kelvin sign is the letter K): spelt, they
    # look as they did, so the note names them by their code.
    twins = [code for code, _, spelt in rows
             if spelt and unicodedata.normalize("NFC", chr(code)) == spelt]
    if 0x212A not in twins or 0xE9 in twins:
        sys.exit("the characters that look as they are spelt are not the canonical singletons")

    with open(output, "w", encoding="utf-8") as out:
        out.write("// Made by window/generate_character_table.py; do not edit.\n")
        out.write('#include "window/character_table.h"\n\nnamespace characters {\n\n')
        out.write(f"const Spelling kSpellings[{len(rows)}] = {{\n")
        for code, form, spelt in rows:
            out.write(f"    {{0x{code:04X}, Form::{form}, {literal(spelt)}}},\n")
        out.write("};\n\n")
        out.write(f"const KindRun kKinds[{len(kinds)}] = {{\n")
        for first, last, k in kinds:
            out.write(f"    {{0x{first:04X}, 0x{last:04X}, Kind::{k}}},\n")
        out.write("};\n\n")
        out.write(f"const Composition kCompositions[{len(compositions)}] = {{\n")
        for base, mark, composed in compositions:
            out.write(f"    {{0x{base:04X}, 0x{mark:04X}, 0x{composed:04X}}},\n")
        out.write("};\n\n")
        out.write(f"const char32_t kTwins[{len(twins)}] = {{")
        out.write(", ".join(f"0x{code:04X}" for code in twins))
        out.write("};\n\n")
        out.write("std::span<const Spelling> Spellings() { return kSpellings; }\n")
        out.write("std::span<const KindRun> Kinds() { return kKinds; }\n")
        out.write("std::span<const Composition> Compositions() { return kCompositions; }\n")
        out.write("std::span<const char32_t> Twins() { return kTwins; }\n\n")
        out.write("}  // namespace characters\n")


if __name__ == "__main__":
    main()
