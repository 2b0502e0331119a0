#!/usr/bin/env python3
"""The table's generator passes nothing of the form over: each change below,
one at a time, to a copy of the window's form must stop it with a message
that names what it could not place; the form itself must go through.

generate_form_description_test.py GENERATOR FORM.ui
"""

import os
import subprocess
import sys
import tempfile

GENERATOR, FORM = sys.argv[1], sys.argv[2]

with open(FORM, encoding="utf-8") as f:
    ORIGINAL = f.read()

LABEL = '<widget class="QLabel" name="Label9">'
BUTTON = '<widget class="QPushButton" name="Button1">'
MEMO = '<widget class="MemoEdit" name="descr1">'
PANEL = '<widget class="QFrame" name="Panel1">'
PAGE = '<widget class="QWidget" name="TabSheet2">\n'

# (what, text to find, text put in its place, words the failure must hold)
CHANGES = [
    ("a page described itself, not through its tab", PAGE,
     PAGE + '<property name="accessibleDescription"><string>x</string></property>',
     "accessibleDescription"),
    ("a tool tip on a label", LABEL,
     LABEL + '<property name="toolTip"><string>x</string></property>', "toolTip"),
    ("a label shown as rich text", "<enum>Qt::PlainText</enum>",
     "<enum>Qt::RichText</enum>", "textFormat"),
    ("a memo that scrolls sideways", "<enum>Qt::ScrollBarAlwaysOff</enum>",
     "<enum>Qt::ScrollBarAsNeeded</enum>", "horizontalScrollBarPolicy"),
    ("a panel with a sunken bevel", "<enum>QFrame::Raised</enum>",
     "<enum>QFrame::Sunken</enum>", "frameShadow"),
    ("the save button made the default", '<property name="default">\n        <bool>false</bool>',
     '<property name="default">\n        <bool>true</bool>', "default"),
    ("an italic font", "<pointsize>10</pointsize>",
     "<pointsize>10</pointsize><italic>true</italic>", "italic"),
    ("another font family", "<family>MS Sans Serif</family>",
     "<family>Arial</family>", "Arial"),
    ("a blue caption", "<red>255</red>", "<red>0</red>", "palette"),
    ("a memo that is read-only", MEMO,
     MEMO + '<property name="readOnly"><bool>true</bool></property>', "readOnly"),
    ("a panel with a layout", PANEL,
     PANEL + '<layout class="QVBoxLayout" name="x"/>', "layout"),
    ("a connection", "<connections/>",
     "<connections><connection><sender>Button1</sender></connection></connections>",
     "connection"),
    ("a button with a shortcut", BUTTON,
     BUTTON + '<property name="shortcut"><string>Ctrl+S</string></property>', "shortcut"),
    ("the window with a style sheet", '<property name="windowTitle">',
     '<property name="styleSheet"><string>x</string></property><property name="windowTitle">',
     "styleSheet"),
]


def run(form_text):
    with tempfile.TemporaryDirectory() as directory:
        form = os.path.join(directory, "tform1.ui")
        with open(form, "w", encoding="utf-8") as f:
            f.write(form_text)
        return subprocess.run([sys.executable, GENERATOR, form, os.path.join(directory, "out.cc")],
                              capture_output=True, text=True)


failures = []
result = run(ORIGINAL)
if result.returncode != 0:
    failures.append("the form itself: " + result.stderr.strip())
for what, find, replace, words in CHANGES:
    if find not in ORIGINAL:
        failures.append(f"{what}: the form has no {find!r} to change")
        continue
    result = run(ORIGINAL.replace(find, replace, 1))
    if result.returncode == 0:
        failures.append(f"{what}: the generator went through")
    elif words not in result.stderr:
        failures.append(f"{what}: the failure does not name {words}: {result.stderr.strip()}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
