#!/usr/bin/python3
"""The window as assistive technology meets it, over the real AT-SPI bus.

Run by qt/atspi_test, which starts the program with a private D-Bus session
and AT-SPI registry under Xvfb; the argument is the program's current
directory, where the passport file appears. It walks the accessible tree,
then fills in and saves a passport through AT-SPI alone and compares the
file with the bytes written out below.
"""

import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "window"))
import form_fields  # noqa: E402

FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
    return condition


def wait_for(produce, what, timeout=10.0):
    deadline = time.monotonic() + timeout
    while True:
        value = produce()
        if value:
            return value
        if time.monotonic() > deadline:
            raise SystemExit("atspi_test: gave up waiting for %s" % what)
        time.sleep(0.05)


def children(obj):
    return [obj.getChildAtIndex(i) for i in range(obj.childCount)]


def descendants(obj):
    for child in children(obj):
        if child is None:
            continue
        yield child
        yield from descendants(child)


def role(obj):
    return obj.getRoleName()


def relation_targets(obj, kind):
    targets = []
    for relation in obj.getRelationSet():
        if relation.getRelationType() == kind:
            targets += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return targets


def do_action(obj, name):
    action = obj.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if not check(name in names, "%s %r has no action %s (%s)" % (role(obj), obj.name, name, names)):
        return
    action.doAction(names.index(name))


def text_of(obj):
    text = obj.queryText()
    return text.getText(0, text.characterCount)


def words(text):
    # A name may write the ё that its label, a fixed text, writes as е.
    return set(re.findall(r"[\w-]+", text.lower().replace("ё", "е")))


# Each page's boxes: accessible name, the visible label beside the box.
BOXES = {
    "Часть 1": [
        ("Название работы", "1.1. Название работы"),
        ("Краткое описание работы", "1.3. Краткое описание работы"),
        ("Порядок знакомства с работой", "1.4. Порядок знакомства с работой"),
        ("Требуемое программное обеспечение, требования к компьютеру",
         "1.5. Требуемое программное обеспечение, требования к компьютеру"),
        ("Почтовый адрес (публичная контактная информация)", "Почтовый адрес:"),
        ("E-mail (публичная контактная информация)", "E-mail:"),
        ("Телефон с кодом населённого пункта (публичная контактная информация)",
         "Телефон (с кодом населенного пункта):"),
    ],
    "Часть 2": [
        ("Фамилия автора", "Фамилия:"),
        ("Имя автора", "Имя:"),
        ("Класс автора", "Класс:"),
        ("Название коллектива", "Название коллектива"),
        ("Краткое описание коллектива", "Краткое описание коллектива"),
    ] + [("%s участника %d" % (kind, n), kind + ":")
         for n in range(1, 7) for kind in ("Фамилия", "Имя", "Класс")],
    "Часть 3": [
        ("Фамилия педагога-руководителя", "Фамилия:"),
        ("Имя педагога-руководителя", "Имя:"),
        ("Отчество педагога-руководителя", "Отчество:"),
        ("Должность педагога-руководителя", "Должность:"),
        ("Почтовый индекс педагога-руководителя", "Почтовый индекс:"),
        ("Почтовый адрес педагога-руководителя", "Почтовый адрес:"),
        ("Контактный телефон педагога-руководителя (с кодом населённого пункта)",
         "Контактный телефон (с кодом):"),
        ("E-mail педагога-руководителя", "E-mail:"),
    ],
    "Часть 4": [
        ("Полное название учреждения (как на печати)", "Полное название учреждения (как на печати)"),
        ("Фамилия, имя, отчество директора полностью", "Фамилия, имя, отчество директора полностью"),
        ("Почтовый индекс учреждения", "Почтовый индекс:"),
        ("Почтовый адрес учреждения", "Почтовый адрес:"),
        ("Телефон учреждения (с кодом населённого пункта)", "Телефон (с кодом):"),
        ("E-mail учреждения", "E-mail:"),
    ],
}
SECTIONS = "1.2. Разделы фестиваля, к которым относится работа"
KINDS = "2.1. Индивидуальная или коллективная работа?"
RADIO_GROUPS = {
    SECTIONS: ["1. Научно-исследовательские работы", "2. Художественное творчество",
               "3. Техническое творчество", "4. Информационные технологии",
               "5. Литературное творчество", "6. Музыкальное творчество", "7. Краеведение"],
    KINDS: ["Индивидуальная", "Коллективная"],
}
CHECK_BOX = "8. В помощь учителю"
CHECK_BOX_DESCRIPTION = ("Дополнительный раздел: его можно отметить вместе с одним из "
                         "разделов 1–7, но не вместо него.")
# A tab shows «Часть N» alone and tells its page's heading.
TAB_DESCRIPTIONS = {
    "Часть 1": "Часть 1. Информация о работе",
    "Часть 2": "Часть 2. Информация об авторстве работы",
    "Часть 3": "Часть 3. Информация о руководителе (педагоге)",
    "Часть 4": "Часть 4. Информация об учреждении, в котором выполнена работа",
}
TOP_LEVEL_ROLES = {"frame", "window", "dialog", "alert", "file chooser"}

# What is put in through AT-SPI, page by page, and the file it must give.
FILLED = {
    "Часть 1": {
        "Название работы": "Солнечные часы",
        "Краткое описание работы": "Модель из фанеры.\nПоказывает время.",
        "Порядок знакомства с работой": "Осмотреть модель",
        "Требуемое программное обеспечение, требования к компьютеру": "нет",
        "E-mail (публичная контактная информация)": "sun@example.org",
    },
    "Часть 2": {
        "Фамилия автора": "Сидоров",
        "Название коллектива": "Кружок «Гномон»",
        "Краткое описание коллектива": "Юные физики",
        "Фамилия участника 1": "Иванов",
        "Имя участника 1": "Пётр",
        "Класс участника 1": "7",
        # Decomposed, as some systems paste it: taken composed.
        "Имя участника 2": "Андреи\u0306",
        "Фамилия участника 6": "Ёлкина",
    },
    "Часть 3": {
        "Фамилия педагога-руководителя": "Смирнова",
        "Имя педагога-руководителя": "Анна",
        "Отчество педагога-руководителя": "Сергеевна",
        "Должность педагога-руководителя": "учитель физики",
        "Почтовый индекс педагога-руководителя": "123456",
        "Почтовый адрес педагога-руководителя": "ул. Школьная, 1",
        "E-mail педагога-руководителя": "anna@example.org",
    },
    "Часть 4": {
        "Полное название учреждения (как на печати)": "Школа № 1",
        "Фамилия, имя, отчество директора полностью": "Петров Иван Иванович",
        "Почтовый индекс учреждения": "123456",
        "Почтовый адрес учреждения": "ул. Школьная, 1",
        "Телефон учреждения (с кодом населённого пункта)": "(495) 123-45-67",
    },
}
# The file: the lines it has always had, each after its field's name; a field
# added since, which nothing is put into, is written empty at its place in
# passport/fields.def.
PINNED_FILE_LINES = [
    (None, "#v 1.0"),
    ("ID", "#Электронный паспорт работы 550000"),
    ("Title", "Название работы:Солнечные часы"),
    ("rsub1", "Раздел1:FALSE"),
    ("rsub2", "Раздел2:FALSE"),
    ("rsub3", "Раздел3:FALSE"),
    ("rsub4", "Раздел4:FALSE"),
    ("rsub5", "Раздел5:TRUE"),
    ("rsub6", "Раздел6:FALSE"),
    ("rsub7", None),  # no line of its own
    ("addsub", "Дополнительный раздел:TRUE"),
    ("descr1", "Описание работы:Модель из фанеры.\r\nПоказывает время."),
    ("descr2", "Порядок знакомства:Осмотреть модель"),
    ("techno", "Требования:нет"),
    ("pubaddress", "Контактный адрес:"),
    ("pubemail", "Контактный e-mail:sun@example.org"),
    ("pubphone", "Контактный телефон:"),
    ("rind", "Индивидуальная:FALSE"),
    ("rcol", "Коллективная:TRUE"),
    ("indf", "Фамилия автора:Сидоров"),
    ("indi", "Имя автора:"),
    ("indc", "Класс автора:"),
    ("colname", "Название коллектива:Кружок «Гномон»"),
    ("coldescr", "Описание коллектива:Юные физики"),
    ("c1f", "Фамилия автора 1:Иванов"),
    ("c1i", "Имя автора 1:Пётр"),
    ("c1c", "Класс автора 1:7"),
    ("c2f", "Фамилия автора 2:"),
    ("c2i", "Имя автора 2:Андрей"),
    ("c2c", "Класс автора 2:"),
    ("c3f", "Фамилия автора 3:"),
    ("c3i", "Имя автора 3:"),
    ("c3c", "Класс автора 3:"),
    ("c4f", "Фамилия автора 4:"),
    ("c4i", "Имя автора 4:"),
    ("c4c", "Класс автора 4:"),
    ("c5f", "Фамилия автора 5:"),
    ("c5i", "Имя автора 5:"),
    ("c5c", "Класс автора 5:"),
    ("c6f", "Фамилия автора 6:Ёлкина"),
    ("c6i", "Имя автора 6:"),
    ("c6c", "Класс автора 6:"),
    ("tchf", "Фамилия педагога:Смирнова"),
    ("tchi", "Имя педагога:Анна"),
    ("tcho", "Отчество педагога:Сергеевна"),
    ("tchjob", "Должность педагога:учитель физики"),
    ("tchindex", "Почтовый индекс педагога:123456"),
    ("tchaddress", "Почтовый адрес педагога:ул. Школьная, 1"),
    ("tchphone", "Телефон педагога:"),
    ("tchemail", "E-mail педагога:anna@example.org"),
    ("schname", "Название образовательного учреждения:Школа № 1"),
    ("schdir", "Фамилия, имя, отчество директора:Петров Иван Иванович"),
    ("schindex", "Почтовый индекс образовательного учреждения:123456"),
    ("schaddress", "Почтовый адрес образовательного учреждения:ул. Школьная, 1"),
    ("schphone", "Телефон образовательного учреждения:(495) 123-45-67"),
    ("schemail", "E-mail образовательного учреждения:"),
]
EXPECTED_FILE_LINES = form_fields.file_lines(PINNED_FILE_LINES, {})
EMPTY_PASSPORT_MESSAGES = [
    "Не указан индентификатор работы",
    "Не задано название работы",
    "Не выбран ни один из разделов",
    "Не заполнено поле <Краткое описание работы>",
    "Не заполнено поле <Порядок знакомства с работой>",
    "Не заполнено ни одно из полей раздела <Публичная контактная информация>",
    "Не указан тип работы: индивидуальная или коллективная",
    "Не указана фамилия педагога-руководителя",
    "Не указано имя педагога-руководителя",
    "Не указано отчество педагога-руководителя",
    "Не указана должность педагога-руководителя",
    "Не указан почтовый индекс педагога-руководителя",
    "Не указан почтовый адрес педагога-руководителя",
    "Не указано название образовательного учреждения",
    "Не указаны фамилия, имя и отчество руководителя образовательного учреждения",
    "Не указан почтовый индекс образовательного учреждения",
    "Не указан почтовый адрес образовательного учреждения",
]


def find_application():
    def look():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "passport" and app.childCount > 0:
                return app
        return None
    return wait_for(look, "the program on the AT-SPI bus")


def main_window(app):
    return wait_for(lambda: next((w for w in children(app)
                                  if w.name == "Электронный паспорт работы "), None),
                    "the main window")


def pages(window):
    pane = next(o for o in descendants(window) if role(o) == "layered pane")
    tabs = next(o for o in descendants(window) if role(o) == "page tab list")
    return {tab.name: (tab, page) for tab, page in zip(children(tabs), children(pane))}


def box_in(page, name):
    found = [o for o in descendants(page)
             if role(o) == "text" and o.name == name and o.queryText() is not None]
    check(len(found) == 1, "%d boxes named %r on one page" % (len(found), name))
    return found[0] if found else None


def message_box(app, window):
    return wait_for(lambda: next((w for w in children(app)
                                  if w is not None and w != window and
                                  role(w) in ("dialog", "alert")), None),
                    "a message box")


def read_and_close(app, window):
    box = message_box(app, window)
    caption = box.name
    texts = [o.name for o in descendants(box) if role(o) == "label"]
    ok = next(o for o in descendants(box) if role(o) == "push button" and o.name == "OK")
    do_action(ok, "Press")
    wait_for(lambda: box not in children(app) or
             not box.getState().contains(pyatspi.STATE_SHOWING), "the box to close")
    return caption, texts


def check_tree(app, window):
    # Screen readers announce a window by its frame and its title.
    check(role(window) == "frame", "the window's role is %s, not frame" % role(window))
    check(window.name == "Электронный паспорт работы ", "the window is titled %r" % window.name)
    for obj in descendants(window):
        check(role(obj) not in TOP_LEVEL_ROLES,
              "%s %r inside the window has a top-level role" % (role(obj), obj.name))
        parent = obj.parent
        check(parent is not None and obj in children(parent),
              "%s %r is not among its parent's children" % (role(obj), obj.name))
    all_pages = pages(window)
    check(list(all_pages) == ["Часть 1", "Часть 2", "Часть 3", "Часть 4"],
          "pages: %s" % list(all_pages))
    for tab_name, (tab, _) in all_pages.items():
        check(tab.description == TAB_DESCRIPTIONS.get(tab_name),
              "tab %r is described as %r" % (tab_name, tab.description))
    inputs = 1  # the identifier, checked below
    described = form_fields.boxes()
    for index, (page_name, boxes) in enumerate(BOXES.items()):
        page = all_pages[page_name][1]
        # A box added since is held to the description's name and label.
        boxes = boxes + [box for box in described[index] if box[0] not in dict(boxes)]
        for name, label in boxes:
            box = box_in(page, name)
            if box is None:
                continue
            inputs += 1
            shown = re.sub(r"^\d\.\d\. ", "", label)
            check(words(shown) <= words(box.name),
                  "%r does not hold the words of its label %r" % (box.name, label))
            labels = [t.name for t in relation_targets(box, pyatspi.RELATION_LABELLED_BY)]
            check(labels == [label], "%r is labelled by %s, not %r" % (name, labels, label))
            check(box.getState().contains(pyatspi.STATE_FOCUSABLE), "%r takes no focus" % name)
    ident = [o for o in descendants(window)
             if role(o) == "text" and o.name == "Идентификатор работы"]
    check(len(ident) == 1 and [t.name for t in relation_targets(ident[0], pyatspi.RELATION_LABELLED_BY)]
          == ["Идентификатор работы:"], "the identifier box and its label")
    for heading, captions in RADIO_GROUPS.items():
        groups = [o for o in descendants(window) if role(o) == "panel" and o.name == heading]
        if not check(len(groups) == 1, "%d groups named %r" % (len(groups), heading)):
            continue
        group = groups[0]
        buttons = children(group)
        check([b.name for b in buttons] == captions, "group %r holds %s" % (heading, [b.name for b in buttons]))
        for index, button in enumerate(buttons):
            inputs += 1
            check(role(button) == "radio button", "%r is a %s" % (button.name, role(button)))
            check(button.getIndexInParent() == index, "%r is not number %d" % (button.name, index + 1))
            check([t.name for t in relation_targets(button, pyatspi.RELATION_LABELLED_BY)] == [heading],
                  "%r is not labelled by its group's heading" % button.name)
    loose = [o for o in descendants(window) if role(o) == "radio button" and role(o.parent) != "panel"]
    check(not loose, "radio buttons outside a group: %s" % [o.name for o in loose])
    check_boxes = [o for o in descendants(window) if role(o) == "check box" and o.name == CHECK_BOX]
    inputs += len(check_boxes)
    check([o.description for o in check_boxes] == [CHECK_BOX_DESCRIPTION],
          "the check box is described as %s" % [o.description for o in check_boxes])
    fields = len(form_fields.listed_fields())
    check(inputs == fields, "%d of the %d inputs reached" % (inputs, fields))
    for panel in ("2.2. Информация об авторе индивидуальной работы", "2.3. Информация о коллективе авторов"):
        check(any(role(o) == "panel" and o.name == panel for o in descendants(window)),
              "no panel named %r" % panel)


def fill_and_save(app, window, directory):
    all_pages = pages(window)
    button = next(o for o in descendants(window)
                  if role(o) == "push button" and o.name == "Записать файл с электронным паспортом работы")

    # The error box is read whole: caption, every message, OK.
    do_action(button, "Press")
    caption, texts = read_and_close(app, window)
    check(caption == "Ошибка: не заполнено одно из обязательных полей", "the error box is captioned %r" % caption)
    check(texts == ["".join("\n" + m for m in EMPTY_PASSPORT_MESSAGES)],
          "the error box shows %r" % texts)

    ident = next(o for o in descendants(window) if role(o) == "text" and o.name == "Идентификатор работы")
    ident.queryEditableText().setTextContents("550000")
    for page_name, values in FILLED.items():
        tab, page = all_pages[page_name]
        do_action(tab, "Press")
        wait_for(lambda: page.getState().contains(pyatspi.STATE_SHOWING), "page %s" % page_name)
        if page_name == "Часть 1":
            group = next(o for o in descendants(page) if role(o) == "panel" and o.name == SECTIONS)
            do_action(children(group)[4], "Press")
            addsub = next(o for o in descendants(page) if role(o) == "check box")
            do_action(addsub, "Toggle")
        if page_name == "Часть 2":
            group = next(o for o in descendants(page) if role(o) == "panel" and o.name == KINDS)
            do_action(children(group)[1], "Press")
            wait_for(lambda: children(group)[1].getState().contains(pyatspi.STATE_CHECKED),
                     "the collective kind to be selected")
        for name, value in values.items():
            box = box_in(page, name)
            box.queryEditableText().setTextContents(value)

    # A text of nothing but characters the file cannot hold leaves the box as
    # it was, and the note says which.
    title_page = all_pages["Часть 1"][1]
    do_action(all_pages["Часть 1"][0], "Press")
    title = box_in(title_page, "Название работы")
    title.queryEditableText().setTextContents("日本☺")
    note = wait_for(lambda: next((o for o in descendants(app)
                                  if role(o) == "notification" and "«日»" in o.name), None),
                    "the note of the refused character")
    check("эмодзи «☺»" in note.name, "the note says %r" % note.name)
    time.sleep(0.2)
    check(text_of(title) == "Солнечные часы", "the title became %r" % text_of(title))
    memo = box_in(title_page, "Краткое описание работы")
    memo.queryEditableText().insertText(3, "\u263a", 1)
    time.sleep(0.2)
    check(text_of(memo) == "Модель из фанеры.\nПоказывает время.", "the memo became %r" % text_of(memo))

    do_action(button, "Press")
    caption, texts = read_and_close(app, window)
    check(caption == "Результат сохранения электронного паспорта работы",
          "the result box is captioned %r" % caption)
    check(texts == ["Электронный паспорт работы сохранен в файле 550000.txt"],
          "the result box shows %s" % texts)
    expected = b"".join(line.encode("cp1251") + b"\r\n" for line in EXPECTED_FILE_LINES)
    path = os.path.join(directory, "550000.txt")
    check(os.path.exists(path), "no file 550000.txt")
    if os.path.exists(path):
        with open(path, "rb") as saved:
            actual = saved.read()
        check(actual == expected, "the file differs:\n%r\n%r" % (actual, expected))


def paste_and_save(app, window, directory):
    """What the desktop's clipboard holds, set by another program, is pasted
    into a box and saved: the lines joined by a blank, the invisible space
    left out."""
    all_pages = pages(window)
    tab, page = all_pages["Часть 1"]
    do_action(tab, "Press")
    copier = subprocess.Popen(["wl-copy", "--foreground", "--type", "text/plain;charset=utf-8"],
                              stdin=subprocess.PIPE)
    try:
        copier.stdin.write("г. Пермь,\nул. Ленина,\u200b д. 5".encode("utf-8"))
        copier.stdin.close()
        wait_for(lambda: subprocess.run(["wl-paste", "--no-newline"], capture_output=True)
                 .stdout.decode("utf-8").startswith("г. Пермь"), "the clipboard to be set")
        box = box_in(page, "Почтовый адрес (публичная контактная информация)")
        # Weston on Xvfb passes the keys of its X window on to the window
        # that has its keyboard: Ctrl+V, as the user presses it.
        box.queryComponent().grabFocus()
        wait_for(lambda: box.getState().contains(pyatspi.STATE_FOCUSED), "the box to take the focus")
        weston = subprocess.run(["xdotool", "search", "--class", "weston"], capture_output=True,
                                text=True).stdout.split()
        check(weston, "no Weston window on the X display")
        for window_id in weston[:1]:
            subprocess.run(["xdotool", "windowfocus", "--sync", window_id, "key", "--window", window_id,
                            "ctrl+v"], check=True, timeout=10)
        wait_for(lambda: text_of(box), "the pasted text in the box")
        check(text_of(box) == "г. Пермь, ул. Ленина, д. 5", "the paste gave %r" % text_of(box))
    finally:
        copier.terminate()
        copier.wait()
    button = next(o for o in descendants(window)
                  if role(o) == "push button" and o.name == "Записать файл с электронным паспортом работы")
    do_action(button, "Press")
    caption, texts = read_and_close(app, window)
    check(texts == ["Электронный паспорт работы сохранен в файле 550000.txt"],
          "after the paste the result box shows %s" % texts)
    lines = ["Контактный адрес:г. Пермь, ул. Ленина, д. 5" if line == "Контактный адрес:" else line
             for line in EXPECTED_FILE_LINES]
    expected = b"".join(line.encode("cp1251") + b"\r\n" for line in lines)
    with open(os.path.join(directory, "550000.txt"), "rb") as saved:
        actual = saved.read()
    check(actual == expected, "the file after the paste differs:\n%r\n%r" % (actual, expected))


def pump(seconds):
    """Dispatches the events that came from the bus for a while."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def check_long_line(window):
    """A line far longer than the memo holds in one block of its document:
    a screen reader reads it, is told of its changes and finds the caret in
    the memo's own text, one line without any line break in it."""
    page = pages(window)["Часть 1"][1]
    name = "Порядок знакомства с работой"
    memo = box_in(page, name)
    text = memo.queryText()
    heard = []

    def hear(event):
        if event.source is not None and event.source.name == name:
            heard.append((event.type, event.detail1, event.detail2, event.any_data))

    kinds = ("object:text-changed:insert", "object:text-changed:delete", "object:text-caret-moved")
    pyatspi.Registry.registerEventListener(hear, *kinds)
    try:
        # The program sends only what a listener has asked for, once the
        # registry has told it: caret moves go until one is heard.
        place = 0
        while not any(kind == "object:text-caret-moved" for kind, _, _, _ in heard):
            if place > 200:
                raise SystemExit("atspi_test: the memo's caret moves are never heard")
            text.setCaretOffset(place % 2)
            place += 1
            pump(0.05)
        shadow = text_of(memo)

        def replay():
            nonlocal shadow
            for kind, offset, length, data in heard:
                if kind == "object:text-changed:insert":
                    shadow = shadow[:offset] + data + shadow[offset:]
                elif kind == "object:text-changed:delete":
                    shadow = shadow[:offset] + shadow[offset + length:]
            heard.clear()

        letters = "абвгдежзийклмнопрстуфхцчшщъыьэюяabcdefghijklmnopqrstuvwxyz"
        line = "".join(letters[i % len(letters)] for i in range(6000))
        inserted = line[:1024] + "Ж" + line[1024:]
        edits = [
            ("set", lambda: memo.queryEditableText().setTextContents(line), line),
            # Where the document's parts end, about every thousand characters.
            ("insert", lambda: memo.queryEditableText().insertText(1024, "Ж", 1), inserted),
            ("delete", lambda: memo.queryEditableText().deleteText(2030, 2070),
             inserted[:2030] + inserted[2070:]),
        ]
        for what, edit, expected in edits:
            edit()
            wait_for(lambda: text.characterCount == len(expected), "the memo's text after %s" % what)
            pump(0.3)
            replay()
            check(text_of(memo) == expected, "after %s the memo reads %d characters, %d line breaks"
                  % (what, text.characterCount, text_of(memo).count("\n")))
            check(shadow == expected, "after %s what a screen reader was told gives %d characters, "
                  "%d separators" % (what, len(shadow), sum(shadow.count(c) for c in "\n\u2029")))
        final = edits[-1][2]
        word = text.getTextAtOffset(3000, pyatspi.TEXT_BOUNDARY_WORD_START)
        check(list(word) == [final, 0, len(final)], "the word at 3000 is %d characters from %d to %d"
              % (len(word[0]), word[1], word[2]))
        text.setCaretOffset(4000)
        wait_for(lambda: text.caretOffset == 4000, "the caret at 4000")
        pump(0.3)
        carets = [offset for kind, offset, _, _ in heard if kind == "object:text-caret-moved"]
        check(carets[-1:] == [4000], "the caret was said to be at %s" % carets[-1:])
    finally:
        pyatspi.Registry.deregisterEventListener(hear, *kinds)


def main():
    directory = sys.argv[1]
    mode = sys.argv[2] if len(sys.argv) > 2 else "x11"
    app = find_application()
    window = main_window(app)
    check_tree(app, window)
    fill_and_save(app, window, directory)
    if mode == "wayland-nested":
        # The X display is Weston's own: the window must not be on it.
        on_x11 = subprocess.run(["xdotool", "search", "--name", "Электронный паспорт работы"],
                                capture_output=True, text=True).stdout.split()
        check(not on_x11, "the window came up on X11, not on Wayland")
        paste_and_save(app, window, directory)
    check_long_line(window)
    for failure in FAILURES:
        print("atspi_test: FAIL: %s" % failure)
    if not FAILURES:
        print("atspi_test: passed")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
