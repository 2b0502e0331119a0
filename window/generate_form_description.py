#!/usr/bin/env python3
"""Turns the window's Designer form into the table of window/form_description.h.

generate_form_description.py FORM.ui OUTPUT.cc

The form is the one description of the window; the Qt window reads it through
uic, the Windows window through the table written here. The Qt-only wrappers
that let the window scroll (ScrollBox, ClientArea) are no components: their
children belong to the window. Anything the table cannot express stops the
build rather than being guessed.
"""

import sys
import xml.etree.ElementTree as ET

# The form's wrappers that exist only for Qt's scrolling.
WRAPPERS = {"ScrollBox", "ClientArea"}

KINDS = {
    "EditBox": "kEdit",
    "MemoEdit": "kMemo",
    "QRadioButton": "kRadioButton",
    "QCheckBox": "kCheckBox",
    "QGroupBox": "kRadioGroup",
    "QFrame": "kPanel",
    "QTabWidget": "kPageControl",
    "QPushButton": "kButton",
}

# Every property the form may give a component, by the component's class
# ("*" for any): what the table takes from it, or why it is the Qt window's
# alone. A Qt-only property whose value the Windows window relies on names
# that value, and the form must keep it; any property not named here stops
# the build, so that nothing of the description is passed over unseen.
TABLE = "table"
TABLE_PROPERTIES = {
    ("*", "geometry"),
    ("*", "tabOrder"),
    ("*", "accessibleName"),
    ("*", "accessibleDescription"),
    ("*", "font"),
    ("*", "visible"),
    ("*", "text"),
    ("QPushButton", "palette"),
    # A label names the box it is the buddy of.
    ("QLabel", "buddy"),
    ("QGroupBox", "columns"),
}
QT_ONLY = {
    # Captions are shown as they stand, as Windows' static controls do.
    ("QLabel", "textFormat"): "<enum>Qt::PlainText</enum>",
    # The banner is drawn from its top-left corner at its own size.
    ("QLabel", "alignment"): "<set>Qt::AlignLeft|Qt::AlignTop</set>",
    ("QLabel", "scaledContents"): "<bool>false</bool>",
    # A memo wraps at its width and has its vertical scroll bar and no
    # horizontal one, and Tab leaves it: the Windows memo's styles.
    ("MemoEdit", "lineWrapMode"): "<enum>QPlainTextEdit::WidgetWidth</enum>",
    ("MemoEdit", "horizontalScrollBarPolicy"): "<enum>Qt::ScrollBarAlwaysOff</enum>",
    ("MemoEdit", "verticalScrollBarPolicy"): "<enum>Qt::ScrollBarAlwaysOn</enum>",
    ("MemoEdit", "tabChangesFocus"): "<bool>true</bool>",
    # A panel's raised bevel one pixel wide, which the Windows window draws.
    ("QFrame", "frameShape"): "<enum>QFrame::Panel</enum>",
    ("QFrame", "frameShadow"): "<enum>QFrame::Raised</enum>",
    ("QFrame", "lineWidth"): "<number>1</number>",
    # The save button is no default button; the focused button takes Enter
    # by the window's own rule.
    ("QPushButton", "default"): "<bool>false</bool>",
    ("QPushButton", "autoDefault"): "<bool>true</bool>",
    # Radio buttons exclude the others of their container, as the Windows
    # window's rule selects them.
    ("QRadioButton", "autoExclusive"): "<bool>true</bool>",
    # The first page shows when the window opens.
    ("QTabWidget", "currentIndex"): "<number>0</number>",
}
# The window's own properties, and what its Qt-only wrappers may have.
WINDOW_PROPERTIES = {"geometry", "windowTitle", "outerGeometry"}
WRAPPER_PROPERTIES = {
    "ScrollBox": {"focusPolicy", "frameShape", "widgetResizable", "alignment"},
    "ClientArea": {"geometry", "minimumSize", "maximumSize"},
}
LAYOUT_PROPERTIES = {"spacing", "leftMargin", "topMargin", "rightMargin", "bottomMargin"}
FONT_PARTS = {"family", "pointsize", "bold"}


def fail(message):
    sys.exit("generate_form_description: " + message)


def prop(widget, name):
    """The widget's own property element |name|, or None."""
    for element in widget.findall("property"):
        if element.get("name") == name:
            return element
    return None


def string_prop(widget, name, default=""):
    element = prop(widget, name)
    if element is None:
        return default
    text = element.find("string")
    return default if text is None or text.text is None else text.text


def number_prop(widget, name, default):
    element = prop(widget, name)
    if element is None:
        return default
    return int(element.find("number").text)


def bool_prop(widget, name, default):
    element = prop(widget, name)
    if element is None:
        return default
    return element.find("bool").text == "true"


def rect_prop(widget, name):
    element = prop(widget, name)
    if element is None:
        return None
    rect = element.find("rect")
    return tuple(int(rect.find(part).text) for part in ("x", "y", "width", "height"))


def is_red(widget):
    """Whether the palette colours the widget's text pure red."""
    palette = prop(widget, "palette")
    if palette is None:
        return False
    for role in palette.iter("colorrole"):
        if role.get("role") not in ("ButtonText", "WindowText", "Text"):
            continue
        colour = role.find("brush/color")
        rgb = tuple(int(colour.find(c).text) for c in ("red", "green", "blue"))
        if rgb == (255, 0, 0):
            return True
    return False


def canonical(element):
    """The value of a property element as one line, for comparing."""
    return " ".join(ET.tostring(element, encoding="unicode").split())


def check_properties(widget, name, kind):
    """Fails on any property of |widget| that is neither the table's nor named
    as the Qt window's alone, and on a Qt-only value the Windows window does
    not follow."""
    cls = widget.get("class")
    for element in widget.findall("property"):
        prop_name = element.get("name")
        if (cls, prop_name) in TABLE_PROPERTIES or ("*", prop_name) in TABLE_PROPERTIES:
            continue
        if (cls, prop_name) not in QT_ONLY:
            fail(f"{name}: property {prop_name} of {cls} is neither in the table nor the Qt window's")
        expected = QT_ONLY[(cls, prop_name)]
        value = canonical(element[0]) if len(element) else ""
        if expected is not None and value != expected:
            fail(f"{name}: {prop_name} is {value}; the Windows window follows {expected}")
    for element in widget.findall("attribute"):
        if not (kind == "kPage" and element.get("name") in ("title", "toolTip")):
            fail(f"{name}: attribute {element.get('name')} is neither in the table nor the Qt window's")
    # A page is described through its tab, after the page's controls are
    # made: described itself, its accessible interface would be made before
    # its radio buttons and pass over their group.
    if kind == "kPage" and prop(widget, "accessibleDescription") is not None:
        fail(f"{name}: a page's accessibleDescription is its tab's toolTip")
    if widget.findall("layout") and name not in WRAPPERS:
        fail(f"{name}: a layout has no place in the table")
    buddy = prop(widget, "buddy")
    if buddy is not None and buddy.find("cstring") is None:
        fail(f"{name}: a buddy names its box")


def check_palette(widget, name):
    """The one palette the table knows: pure red text, nothing else."""
    palette = prop(widget, "palette")
    if palette is None:
        return
    for group in palette.find("palette"):
        for role in group:
            colour = role.find("brush/color")
            rgb = tuple(int(colour.find(c).text) for c in ("red", "green", "blue"))
            if role.get("role") not in ("ButtonText", "WindowText", "Text") or rgb != (255, 0, 0):
                fail(f"{name}: a palette other than red text has no name in the table")


def font_of(widget, name):
    element = prop(widget, "font")
    check_palette(widget, name)
    red = is_red(widget)
    if element is None:
        if red:
            fail(f"{name}: red text in the window font has no name in the table")
        return "kWindow"
    font = element.find("font")
    for part in font:
        if part.tag not in FONT_PARTS:
            fail(f"{name}: the font's {part.tag} has no name in the table")
    family = font.find("family")
    if family is not None and family.text != "MS Sans Serif":
        fail(f"{name}: font family {family.text} is none of the window's")
    size = font.find("pointsize")
    size = None if size is None else int(size.text)
    bold = font.find("bold") is not None and font.find("bold").text == "true"
    fonts = {
        (10, True, False): "kBold10",
        (8, True, False): "kBold8",
        (8, True, True): "kBold8Red",
        (10, False, False): "kRegular10",
    }
    key = (size, bold, red)
    if key not in fonts:
        fail(f"{name}: font {key} is none of the window's fonts")
    return fonts[key]


def kind_of(widget, parent_class):
    cls = widget.get("class")
    if cls == "QLabel":
        # The banner is the one label that holds a picture instead of a text.
        return "kLabel" if prop(widget, "text") is not None else "kImage"
    if cls == "QWidget" and parent_class == "QTabWidget":
        return "kPage"
    if cls in KINDS:
        return KINDS[cls]
    fail(f"{widget.get('name')}: no component kind for class {cls}")


def c_string(text, prefix='u'):
    """A C++ literal; characters beyond ASCII as universal names, so that the
    generated file reads the same whatever the compiler's source charset."""
    out = []
    for ch in text:
        code = ord(ch)
        if ch in '"\\':
            out.append("\\" + ch)
        elif 0x20 <= code < 0x7F:
            out.append(ch)
        elif code < 0x20:
            out.append(f"\\x{code:02x}\" {prefix}\"")
        elif code <= 0xFFFF:
            out.append(f"\\u{code:04X}")
        else:
            out.append(f"\\U{code:08X}")
    return f'{prefix}"' + "".join(out) + '"'


def check_wrapper(widget):
    name = widget.get("name")
    for element in widget.findall("property"):
        if element.get("name") not in WRAPPER_PROPERTIES[name]:
            fail(f"{name}: property {element.get('name')} of a wrapper is not known")
    for layout in widget.findall("layout"):
        for element in layout.findall("property"):
            if element.get("name") not in LAYOUT_PROPERTIES:
                fail(f"{name}: layout property {element.get('name')} is not known")


def components(root):
    """Every component under the window, in document (creation) order."""
    found = []

    def walk(widget, container, widget_class):
        for child in widget.findall("widget"):
            name = child.get("name")
            if name in WRAPPERS:
                check_wrapper(child)
                walk(child, container, child.get("class"))
                continue
            found.append((child, container, widget_class))
            walk(child, name, child.get("class"))
        # Widgets in a layout (the window's own scroll area) count as children too.
        for layout in widget.findall("layout"):
            for item in layout.findall("item"):
                for inner in item.findall("widget"):
                    if inner.get("name") in WRAPPERS:
                        check_wrapper(inner)
                        walk(inner, container, inner.get("class"))
                    else:
                        fail(f"{inner.get('name')}: a laid-out widget is no component")

    walk(root, root.get("name"), root.get("class"))
    return found


def main():
    if len(sys.argv) != 3:
        fail("usage: generate_form_description.py FORM.ui OUTPUT.cc")
    tree = ET.parse(sys.argv[1])
    for element in tree.getroot():
        if element.tag not in ("class", "widget", "customwidgets", "resources", "connections"):
            fail(f"the form's {element.tag} is neither in the table nor the Qt window's")
        if element.tag == "connections" and len(element):
            fail("a connection in the form would be an event handler the table does not know")
    for custom in tree.getroot().iter("customwidget"):
        if custom.find("class").text not in KINDS:
            fail(f"custom widget {custom.find('class').text} is none of the window's kinds")
    window = tree.getroot().find("widget")
    window_name = window.get("name")
    for element in window.findall("property"):
        if element.get("name") not in WINDOW_PROPERTIES:
            fail(f"{window_name}: property {element.get('name')} of the window is not known")
    for layout in window.findall("layout"):
        for element in layout.findall("property"):
            if element.get("name") not in LAYOUT_PROPERTIES:
                fail(f"{window_name}: layout property {element.get('name')} is not known")
    outer = rect_prop(window, "outerGeometry")
    content = rect_prop(window, "geometry")
    if outer is None or content is None:
        fail("the window needs its geometry and its outerGeometry")

    found = components(window)
    # A label names the box it is the buddy of.
    label_of = {}
    for widget, _, _ in found:
        buddy = prop(widget, "buddy")
        if buddy is not None:
            box = buddy.find("cstring").text
            if box in label_of:
                fail(f"{box}: two labels name it")
            label_of[box] = widget.get("name")
    rows = []
    names = set()
    for widget, container, parent_class in found:
        name = widget.get("name")
        if name in names:
            fail(f"{name}: two components of that name")
        names.add(name)
        kind = kind_of(widget, parent_class)
        check_properties(widget, name, kind)
        description = string_prop(widget, "accessibleDescription")
        if kind == "kPage":
            place = (0, 0, 0, 0)
            caption = ""
            for attribute in widget.findall("attribute"):
                if attribute.get("name") == "title":
                    caption = attribute.find("string").text or ""
                if attribute.get("name") == "toolTip":
                    description = attribute.find("string").text or ""
        else:
            place = rect_prop(widget, "geometry")
            if place is None:
                fail(f"{name}: no geometry")
            caption = string_prop(widget, "text")
        columns = number_prop(widget, "columns", 1)
        if columns != 1 and kind != "kRadioGroup":
            fail(f"{name}: only a radio group has columns")
        rows.append(
            "    {Kind::%s, %s, %s, %d, %d, %d, %d, %d, %s, Font::%s, %s, %d, %s, %s, %s},"
            % (
                kind,
                c_string(name, ""),
                c_string(container, ""),
                *place,
                number_prop(widget, "tabOrder", -1),
                c_string(caption),
                font_of(widget, name),
                "true" if bool_prop(widget, "visible", True) else "false",
                columns,
                c_string(string_prop(widget, "accessibleName")),
                c_string(description),
                c_string(label_of.get(name, ""), ""),
            )
        )
    for box, label in label_of.items():
        if box not in names:
            fail(f"{label}: its buddy {box} is no component")

    with open(sys.argv[2], "w", encoding="ascii") as out:
        out.write(
            "// Made by window/generate_form_description.py from window/tform1.ui;\n"
            "// edit the form, not this file.\n"
            '#include "window/form_description.h"\n\n'
            "#include <algorithm>\n\n"
            "namespace form {\n"
            "namespace {\n\n"
            "constexpr Component kComponents[] = {\n"
            + "\n".join(rows)
            + "\n};\n\n"
            "constexpr WindowDescription kWindow = {%s, %s, %d, %d, %d, %d, %d, %d};\n\n"
            % (
                c_string(window_name, ""),
                c_string(string_prop(window, "windowTitle")),
                *outer,
                content[2],
                content[3],
            )
            + "}  // namespace\n\n"
            "std::span<const Component> Components() { return kComponents; }\n\n"
            "const WindowDescription& Window() { return kWindow; }\n\n"
            "const Component* Find(std::string_view name) {\n"
            "  const auto* found = std::find_if(std::begin(kComponents), std::end(kComponents),\n"
            "                                   [name](const Component& c) { return c.name == name; });\n"
            "  return found == std::end(kComponents) ? nullptr : found;\n"
            "}\n\n"
            "}  // namespace form\n"
        )


if __name__ == "__main__":
    main()
