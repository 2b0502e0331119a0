"""The passport's fields and the window's Tab stops, for the Python tests.

The tests that type a passport into a window or read its file back pin the
lines and stops the window has always had, and take a field added since from
the project's own lists: passport/fields.def for its line in the file, and
window/tform1.ui (read with the generator's own reader) for its place in the
Tab order. Each is laid out here by a walk of its own, apart from the code
the tests hold to it.
"""

import os
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.realpath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import generate_form_description as described  # noqa: E402

FIELD = re.compile(r'^PASSPORT_FIELD\((\w+), (\w+), "(.*)"\)$')


def listed_fields():
    """The fields of passport/fields.def in its order: name, kind, label."""
    fields = []
    with open(os.path.join(ROOT, "passport", "fields.def"), encoding="utf-8") as listed:
        for line in listed:
            match = FIELD.match(line.strip())
            if match:
                fields.append(match.groups())
    return fields


def file_lines(pinned, values):
    """The passport file's lines: the |pinned| ones, pairs of a field's name
    (None for the version line) and its whole line (None for a field that
    has no line, whose line would change the format), in their order; and each
    field of the list that they lack (one added since), under the list's
    label with its value from |values| (typed nothing: empty, or FALSE),
    right after the pinned line of the nearest field before it in the list."""
    lines = list(pinned)
    names = [name for name, _ in pinned]
    after = 0
    for name, kind, label in listed_fields():
        if name in names:
            after = next(i for i, (pinned_name, _) in enumerate(lines) if pinned_name == name)
        elif label:
            value = values.get(name, False if kind == "kFlag" else "")
            if kind == "kFlag":
                value = "TRUE" if value else "FALSE"
            after += 1
            lines.insert(after, (name, label + value))
    return [line for _, line in lines if line is not None]


def form_components():
    """The window's widget in window/tform1.ui and its components, each with
    its container's name and class, as the generator reads them."""
    root = ET.parse(os.path.join(HERE, "tform1.ui")).getroot().find("widget")
    return root, described.components(root)


def tab_stops(page, select="", hidden=""):
    """The Tab stops from the page control round to it, page |page| (from 0)
    shown, the radio button |select| selected and the panel |hidden| hidden:
    each container's components by their tabOrder, a page control followed
    by its page's, a panel by its own; of a container's radio buttons the
    selected one, else the first; what is described hidden, and what takes no
    focus, passed over."""
    root, found = form_components()
    stops = []

    def walk(container):
        children = []
        for widget, parent, parent_class in found:
            if parent != container or widget.get("name") == hidden:
                continue
            order = described.number_prop(widget, "tabOrder", -1)
            if order >= 0 and described.bool_prop(widget, "visible", True):
                children.append((order, widget, described.kind_of(widget, parent_class)))
        children.sort(key=lambda child: child[0])
        radios = [w.get("name") for _, w, kind in children if kind == "kRadioButton"]
        radio_stop = select if select in radios else (radios[0] if radios else None)
        for _, widget, kind in children:
            name = widget.get("name")
            if kind == "kPageControl":
                stops.append(name)
                pages = [w.get("name") for w, parent, parent_class in found
                         if parent == name and described.kind_of(w, parent_class) == "kPage"]
                walk(pages[page])
            elif kind == "kPanel":
                walk(name)
            elif kind == "kRadioButton":
                if name == radio_stop:
                    stops.append(name)
            elif kind in ("kEdit", "kMemo", "kCheckBox", "kButton"):
                stops.append(name)

    walk(root.get("name"))
    return stops


def boxes():
    """Each page's boxes and memos, by the page's index from 0: the box's
    accessible name and the text of the label that is its buddy."""
    _, found = form_components()
    container = {w.get("name"): parent for w, parent, _ in found}
    kinds = {w.get("name"): described.kind_of(w, parent_class) for w, _, parent_class in found}
    pages = [name for name, kind in kinds.items() if kind == "kPage"]
    labels = {described.prop(w, "buddy").find("cstring").text: described.string_prop(w, "text")
              for w, _, _ in found if described.prop(w, "buddy") is not None}
    by_page = {index: [] for index in range(len(pages))}
    for widget, _, _ in found:
        name = widget.get("name")
        if kinds[name] not in ("kEdit", "kMemo"):
            continue
        place = container[name]
        while place in container and place not in pages:
            place = container[place]
        if place in pages:
            by_page[pages.index(place)].append(
                (described.string_prop(widget, "accessibleName"), labels.get(name, "")))
    return by_page
