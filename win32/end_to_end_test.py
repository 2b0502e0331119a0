#!/usr/bin/env python3
"""passport.exe under Wine on a private X server, used as a person uses it.

end_to_end_test.py PASSPORT_EXE PREFIX

Run inside `xvfb-run -a`. Makes (or reuses) a Wine prefix that draws on X
from the test prefix PREFIX, starts the program in a scratch directory, types
a whole passport with the keyboard alone (Tab, arrows, Space, Ctrl+Tab and
Cyrillic text through xdotool), saves it with Enter on the save button, closes
the result box and the window, and compares the file byte for byte with the
passport written out here by hand. Before typing it saves the empty passport
once; the error box that lists what is missing, the result box, and the
failure box of a save over the file made read-only are each captured from
the screen (as error-box.png, result-box.png and failure-box.png beside
PREFIX) and must show their lines of text. Every Wine process it starts is
ended.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "window"))
import form_fields  # noqa: E402

# Wine loses non-ASCII keys typed faster than one per 100 ms.
CYRILLIC_DELAY_MS = 120
KEY_DELAY_MS = 60

# What the user types, field by field, in the window's Tab order.
TITLE = "Солнечные часы"
DESCR1 = ["Модель часов", "из картона"]
DESCR2 = "Осмотреть модель"
TECHNO = "Не требуется"
PUBADDRESS = "г. Тверь, ул. Советская, 5"
PUBEMAIL = "sun@example.org"
PUBPHONE = "(4822) 12-34-56"
INDF, INDI, INDC = "Иванов", "Пётр", "7Б"
TCH = {
    "tchindex": "170000",
    "tchf": "Смирнова",
    "tchi": "Анна",
    "tcho": "Сергеевна",
    "tchaddress": "ул. Школьная, 1",
    "tchphone": "33-44-55",
    "tchemail": "anna@example.org",
    "tchjob": "учитель",
}
SCH = {
    "schname": "Школа № 1",
    "schdir": "Петров Иван Иванович",
    "schindex": "170001",
    "schaddress": "ул. Школьная, 1",
    "schphone": "11-22-33",
    "schemail": "school@example.org",
}
ID = "550123"

# The error box of the empty passport lists this many missing fields, each
# message on a line of its own or more.
EMPTY_PASSPORT_MESSAGES = 17
# At the screen's 96 dpi: a line of the boxes' text is some 13 pixels high,
# the caption bar above it 20 and the OK button's row below it 45; the text
# begins right of the icon, which ends some 50 pixels from the box's edge.
TEXT_LINE_PIXELS = (5, 20)
TEXT_LEFT_PIXELS = 52
CAPTION_PIXELS = 20
BUTTON_ROW_PIXELS = 45


def expected_file():
    """The passport file as the format lays it out, written here by hand; a
    field added since, which the user types nothing into, is written empty
    at its place in passport/fields.def."""
    pinned = [
        (None, "#v 1.0"),
        ("ID", "#Электронный паспорт работы " + ID),
        ("Title", "Название работы:" + TITLE),
        ("rsub1", "Раздел1:FALSE"),
        ("rsub2", "Раздел2:FALSE"),
        ("rsub3", "Раздел3:TRUE"),
        ("rsub4", "Раздел4:FALSE"),
        ("rsub5", "Раздел5:FALSE"),
        ("rsub6", "Раздел6:FALSE"),
        ("rsub7", None),  # no line of its own
        ("addsub", "Дополнительный раздел:TRUE"),
        ("descr1", "Описание работы:" + "\r\n".join(DESCR1)),
        ("descr2", "Порядок знакомства:" + DESCR2),
        ("techno", "Требования:" + TECHNO),
        ("pubaddress", "Контактный адрес:" + PUBADDRESS),
        ("pubemail", "Контактный e-mail:" + PUBEMAIL),
        ("pubphone", "Контактный телефон:" + PUBPHONE),
        ("rind", "Индивидуальная:TRUE"),
        ("rcol", "Коллективная:FALSE"),
        ("indf", "Фамилия автора:" + INDF),
        ("indi", "Имя автора:" + INDI),
        ("indc", "Класс автора:" + INDC),
        ("colname", "Название коллектива:"),
        ("coldescr", "Описание коллектива:"),
    ]
    for member in range(1, 7):
        pinned += [(f"c{member}f", f"Фамилия автора {member}:"),
                   (f"c{member}i", f"Имя автора {member}:"),
                   (f"c{member}c", f"Класс автора {member}:")]
    pinned += [
        ("tchf", "Фамилия педагога:" + TCH["tchf"]),
        ("tchi", "Имя педагога:" + TCH["tchi"]),
        ("tcho", "Отчество педагога:" + TCH["tcho"]),
        ("tchjob", "Должность педагога:" + TCH["tchjob"]),
        ("tchindex", "Почтовый индекс педагога:" + TCH["tchindex"]),
        ("tchaddress", "Почтовый адрес педагога:" + TCH["tchaddress"]),
        ("tchphone", "Телефон педагога:" + TCH["tchphone"]),
        ("tchemail", "E-mail педагога:" + TCH["tchemail"]),
        ("schname", "Название образовательного учреждения:" + SCH["schname"]),
        ("schdir", "Фамилия, имя, отчество директора:" + SCH["schdir"]),
        ("schindex", "Почтовый индекс образовательного учреждения:" + SCH["schindex"]),
        ("schaddress", "Почтовый адрес образовательного учреждения:" + SCH["schaddress"]),
        ("schphone", "Телефон образовательного учреждения:" + SCH["schphone"]),
        ("schemail", "E-mail образовательного учреждения:" + SCH["schemail"]),
    ]
    assert len([line for _, line in pinned if line is not None]) == 55
    lines = form_fields.file_lines(pinned, {})
    return "".join(line + "\r\n" for line in lines).encode("cp1251")


def run(*command, env=None, timeout=60):
    return subprocess.run(command, env=env, timeout=timeout, check=True,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT).stdout


def x_prefix(test_prefix, env):
    """A copy of the test prefix whose windows are drawn on X."""
    prefix = test_prefix + "-x11"
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        shutil.rmtree(prefix, ignore_errors=True)
        shutil.copytree(test_prefix, prefix, symlinks=True)
        run(env["WINELOADER"], "reg", "add", r"HKCU\Software\Wine\Drivers", "/v", "Graphics",
            "/d", "x11", "/f", env=dict(env, WINEPREFIX=prefix))
        run("wineserver", "--wait", env=dict(env, WINEPREFIX=prefix))
    return prefix


def window_id(title, env, timeout=30):
    """The largest visible window of that title: the failure box shares its
    title with the application's window, which has no size."""
    found = run("xdotool", "search", "--sync", "--onlyvisible", "--name", title, env=env,
                timeout=timeout).split()

    def area(window):
        shape = run("xdotool", "getwindowgeometry", "--shell", window, env=env).decode()
        values = dict(line.split("=", 1) for line in shape.split())
        return int(values["WIDTH"]) * int(values["HEIGHT"])

    return max((w.decode() for w in found), key=area)


def captured_pixels(window, path, env):
    """The window as it shows on the screen, saved as PNG: width, height and
    its pixels' grey levels, row by row. Only what of the window is in view
    is drawn in it; what another window covers comes out black."""
    run("import", "-window", window, path, env=env)
    raw = subprocess.run(["convert", path, "-colorspace", "Gray", "-depth", "8", "pgm:-"],
                         env=env, timeout=30, check=True, stdout=subprocess.PIPE).stdout
    fields = raw.split(maxsplit=4)
    if fields[0] != b"P5" or fields[3] != b"255":
        sys.exit(f"end_to_end_test: {path} cannot be read back")
    width, height = int(fields[1]), int(fields[2])
    return width, height, fields[4][:width * height]


def text_lines(width, height, grey):
    """The lines of dark text in a message box, counted as bands of rows that
    hold dark pixels, right of the icon, between the caption bar and the OK
    button's row. A band taller than a line of text (a box drawn black, or
    not drawn) is no line."""
    lines, band = 0, 0
    for y in range(CAPTION_PIXELS, height - BUTTON_ROW_PIXELS):
        row = grey[y * width:(y + 1) * width]
        if any(level < 96 for level in row[TEXT_LEFT_PIXELS:width - 4]):
            band += 1
            continue
        if TEXT_LINE_PIXELS[0] <= band <= TEXT_LINE_PIXELS[1]:
            lines += 1
        band = 0
    return lines


def check_box_drawn(title, least_lines, path, env):
    """The box titled |title| shows at least |least_lines| lines of text."""
    window = window_id(title, env)
    time.sleep(0.5)
    lines = text_lines(*captured_pixels(window, path, env))
    if lines < least_lines:
        sys.exit(f"end_to_end_test: the box «{title}» shows {lines} lines of text, "
                 f"not {least_lines} or more; see {path}")
    noun = "line" if lines == 1 else "lines"
    print(f"end_to_end_test: the box «{title}» shows {lines} {noun} of text ({path})")


class Keyboard:
    def __init__(self, env):
        self.env = env

    def key(self, *keys, times=1):
        for _ in range(times):
            run("xdotool", "key", "--delay", str(KEY_DELAY_MS), *keys, env=self.env)

    def type(self, text):
        delay = KEY_DELAY_MS if text.isascii() else CYRILLIC_DELAY_MS
        run("xdotool", "type", "--delay", str(delay), text, env=self.env, timeout=120)

    def tab(self, times=1):
        self.key("Tab", times=times)


def save_empty(keys, shots, env):
    """Saves the passport before anything is typed: the error box lists
    every missing field. Closing it brings the focus back to the save
    button; the page control, the first focus, is the next stop."""
    keys.key("shift+Tab")    # Button1, the stop before the page control
    keys.key("Return")
    check_box_drawn("Ошибка: не заполнено одно из обязательных полей", EMPTY_PASSPORT_MESSAGES,
                    os.path.join(shots, "error-box.png"), env)
    keys.key("Return")       # the error box's OK
    time.sleep(0.3)
    keys.tab()


# What the user types into each box, line by line; a box not named here is
# passed over by Tab with nothing typed.
TYPED = dict({
    "Title": [TITLE], "descr1": DESCR1, "descr2": [DESCR2], "techno": [TECHNO],
    "pubaddress": [PUBADDRESS], "pubemail": [PUBEMAIL], "pubphone": [PUBPHONE],
    "indf": [INDF], "indi": [INDI], "indc": [INDC],
}, **{name: [text] for name, text in list(TCH.items()) + list(SCH.items())})
# A group's stop, the button chosen there with the keys that choose it, and
# the panel its click hides: Tab stops at the first section while none is
# selected, and Down selects each button it comes to; Space selects the
# individual kind, whose click hides the collective's panel.
CHOSEN = {
    "rsub1": ("rsub3", ["Down", "Down"], ""),
    "rind": ("rind", ["space"], "Panel2"),
}
TICKED = {"addsub"}
PAGES = 4


def fill(keys):
    """Types the whole passport from the first focus, the page control: on
    each page Tab through its stops as the window's description lays them
    out, typing into each box what the user types, choosing a group's button
    and ticking the check box; then the identifier, and Ctrl+Tab from the
    page control to the next page."""
    for page in range(PAGES):
        if page:
            keys.key("ctrl+Tab")
        stops = form_fields.tab_stops(page)
        at = 1  # past the page control
        while stops[at] != "ID":
            keys.tab()
            name = stops[at]
            if name in CHOSEN:
                button, presses, hides = CHOSEN[name]
                for key in presses:
                    keys.key(key)
                stops = form_fields.tab_stops(page, button, hides)
                at = stops.index(button)
            elif name in TICKED:
                keys.key("space")
            elif name in TYPED:
                for index, line in enumerate(TYPED[name]):
                    if index:
                        keys.key("Return")
                    keys.type(line)
            at += 1
        keys.tab()           # ID
        if page == 0:
            keys.type(ID)
        if page < PAGES - 1:
            keys.tab(2)      # Button1, then the page control
    keys.tab()               # Button1
    keys.key("Return")       # save


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: end_to_end_test.py PASSPORT_EXE PREFIX")
    program, test_prefix = (os.path.realpath(a) for a in sys.argv[1:])
    if "DISPLAY" not in os.environ:
        sys.exit("end_to_end_test: no X display; run it inside xvfb-run -a")
    # The prefix's kind and its loader, as cmake/wine-run recorded them.
    try:
        with open(os.path.join(test_prefix, ".passport-wine"), encoding="utf-8") as made_by:
            arch, loader = made_by.read().split()[:2]
    except (OSError, ValueError):
        sys.exit(f"end_to_end_test: {test_prefix} was not made by cmake/wine-run")
    env = dict(os.environ, WINEDEBUG="-all", WINEARCH=arch, WINELOADER=loader,
               WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
               HOME=os.path.join(os.path.dirname(test_prefix), "wine-home"))
    prefix = x_prefix(test_prefix, env)
    shots = os.path.dirname(test_prefix)
    env["WINEPREFIX"] = prefix
    # Wine's server and services start with the first program of a session:
    # started by a program of their own, they are up before passport.exe,
    # whose window is then waited for alone.
    run(loader, "cmd.exe", "/c", "exit", env=env, timeout=120)
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="passport-e2e-") as scratch:
        shutil.copy(program, os.path.join(scratch, "passport.exe"))
        process = subprocess.Popen([loader, "passport.exe"], cwd=scratch, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            run("xdotool", "search", "--sync", "--onlyvisible", "--name",
                "Электронный паспорт работы", env=env, timeout=60)
            time.sleep(0.5)
            keys = Keyboard(env)
            save_empty(keys, shots, env)
            fill(keys)
            check_box_drawn("Результат сохранения электронного паспорта работы", 1,
                            os.path.join(shots, "result-box.png"), env)
            keys.key("Return")  # the result box's OK
            time.sleep(0.3)
            # Saved again over the file made read-only: the failure box,
            # captioned with the application's title, and the file as it was.
            os.chmod(os.path.join(scratch, ID + ".txt"), 0o444)
            keys.key("Return")  # the save button again
            check_box_drawn("^passport$", 1, os.path.join(shots, "failure-box.png"), env)
            keys.key("Return")  # the failure box's OK
            time.sleep(0.3)
            keys.key("alt+F4")  # asks nothing
            code = process.wait(timeout=30)
        finally:
            if process.poll() is None:
                process.kill()
            subprocess.run(["wineserver", "-k"], env=env, timeout=30)
        if code != 0:
            sys.exit(f"end_to_end_test: passport.exe ended with {code}")
        path = os.path.join(scratch, ID + ".txt")
        if not os.path.exists(path):
            sys.exit(f"end_to_end_test: no {ID}.txt; the directory holds {os.listdir(scratch)}")
        with open(path, "rb") as saved:
            written = saved.read()
    expected = expected_file()
    if written != expected:
        for number, (got, want) in enumerate(zip(written.split(b"\r\n"), expected.split(b"\r\n"))):
            if got != want:
                print(f"line {number + 1}: got {got.decode('cp1251')!r}, "
                      f"expected {want.decode('cp1251')!r}")
        sys.exit(f"end_to_end_test: the file differs ({len(written)} bytes, "
                 f"{len(expected)} expected)")
    print(f"end_to_end_test: the typed passport saved byte for byte in "
          f"{time.monotonic() - started:.0f} s")


if __name__ == "__main__":
    main()
