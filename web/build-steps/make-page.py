#!/usr/bin/env python3
"""Writes the page's form from the form description (the windows' Unit1.ui,
read by the windows' own strict reader) and the maker's build-time texts (the
configured BuildSettings.h): index.html with every control as an element
named like the control, and the layout that puts each at its place. Which
label carries the contact line comes from the windows' FormBehaviour.h.

make-page.py FORM.ui BuildSettings.h PAGE.html.in OUTPUT_DIR
"""

import html
import importlib.util
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FORM_READER = os.path.join(HERE, "..", "..", "ui", "shared", "make-form-table.py")

SETTINGS = ("WindowCaption", "ApplicationTitle", "ContactLine", "UpdatePageAddress")


def load_form_reader():
    found = importlib.util.spec_from_file_location("make_form_table", FORM_READER)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


READER = load_form_reader()


def read_settings(path):
    """The string constants of BuildSettings.h. CMake checks the maker's texts
    before it writes them; anything escaped would need a C++ reader, so it
    stops here instead."""
    with open(path, encoding="utf-8") as source:
        text = source.read()
    found = dict(re.findall(r'inline constexpr char (\w+)\[\] = "([^"\\]*)";', text))
    missing = [name for name in SETTINGS if name not in found]
    if missing:
        raise SystemExit(f"make-page: {path}: no plain string for {', '.join(missing)}")
    return found


def row_owner(label, controls):
    """The focusable control a label names: in its row, to its right, first
    in the tab order. On a phone the label comes just before it."""
    middle = label["box"]["y"] + label["box"]["height"] / 2
    candidates = [
        control
        for control in controls
        if control["kind"] != "Label"
        and control["box"]["y"] <= middle <= control["box"]["y"] + control["box"]["height"]
        and control["box"]["x"] >= label["box"]["x"] + label["box"]["width"] - 1
    ]
    return min(candidates, key=lambda control: control["tabIndex"], default=None)


def page_order(controls, tab_order):
    """The controls in the order of the page: the tab order, each label just
    before the control it names; then the notes, then the links, each in the
    form's order. Tab then walks the page as it walks the window."""
    by_name = {control["name"]: control for control in controls}
    before = {}
    notes = []
    links = []
    for control in controls:
        if control["kind"] != "Label":
            continue
        owner = row_owner(control, controls)
        if control["clickable"]:
            links.append(control)
        elif owner is None:
            notes.append(control)
        else:
            before.setdefault(owner["name"], []).append(control)
    ordered = []
    for name in tab_order:
        ordered += before.get(name, [])
        ordered.append(by_name[name])
    top_down = lambda control: (control["box"]["y"], control["box"]["x"])
    return ordered + sorted(notes, key=top_down) + sorted(links, key=top_down)


def attributes(pairs):
    return "".join(f' {name}="{html.escape(str(value))}"' for name, value in pairs if value is not None)


def element(control, settings, contact_label):
    name = control["name"]
    text = settings["ContactLine"] if name == contact_label else control["text"]
    accessible = settings["ContactLine"] if name == contact_label else control["accessibleName"]
    if control["kind"] == "Edit":
        decimal = control["accessibleName"].endswith(", decimal")
        return "<input" + attributes([
            ("id", name), ("class", "edit"), ("type", "text"), ("value", text),
            ("aria-label", accessible or None),
            ("maxlength", None if control["maxLength"] == READER.MAX_LENGTH_UNLIMITED else control["maxLength"]),
            ("inputmode", "numeric" if decimal else None),
            ("autocomplete", "off"), ("autocapitalize", "off"), ("spellcheck", "false"),
        ]) + ">"
    if control["kind"] == "Button":
        label = None if accessible == text else accessible
        return f'<button{attributes([("id", name), ("class", "button"), ("type", "button"), ("aria-label", label)])}>' \
               f"{html.escape(text)}</button>"
    label = None if accessible == text else accessible
    if control["clickable"]:
        return "<a" + attributes([
            ("id", name), ("class", "label link"), ("href", settings["UpdatePageAddress"]),
            ("target", "_blank"), ("rel", "noopener"), ("aria-label", label),
        ]) + f">{html.escape(text)}</a>"
    return f'<span{attributes([("id", name), ("class", "label"), ("aria-label", label)])}>{html.escape(text)}</span>'


def layout(form_name, client, controls):
    """Each control at its place and size, relative to the form."""
    lines = [
        "/* Written by make-page.py from Unit1.ui; edit the form, not this file. */",
        "@media (min-width: 481px) {",
        f"  #{form_name} {{ width: {client['width']}px; height: {client['height']}px; }}",
    ]
    for control in controls:
        box = control["box"]
        lines.append(
            f"  #{control['name']} {{ left: {box['x']}px; top: {box['y']}px; "
            f"width: {box['width']}px; height: {box['height']}px; }}"
        )
    lines.append("}")
    for control in controls:
        if control["colour"]:
            red, green, blue = control["colour"]
            lines.append(f"#{control['name']} {{ color: rgb({red}, {green}, {blue}); }}")
    return "\n".join(lines) + "\n"


def main(arguments):
    if len(arguments) != 5:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    form_path, settings_path, template_path, output_dir = arguments[1:]
    reader = READER
    try:
        _, form_name, client, controls, tab_order = reader.read_form(form_path)
        # The label the windows fill with the maker's contact line, as their
        # shared behaviour names it.
        contact_label = reader.behaviour_label("ContactLabel", controls)
    except reader.FormError as error:
        print(f"make-page: {form_path}: {error}", file=sys.stderr)
        return 1
    settings = read_settings(settings_path)

    form = "\n".join("    " + element(control, settings, contact_label)
                     for control in page_order(controls, tab_order))
    with open(template_path, encoding="utf-8") as template:
        page = template.read()
    replacements = {
        "@FORM_NAME@": form_name,
        "@FORM_CONTROLS@": form,
        "@WINDOW_CAPTION@": html.escape(settings["WindowCaption"]),
        "@APPLICATION_TITLE@": html.escape(settings["ApplicationTitle"]),
    }
    for placeholder, value in replacements.items():
        if placeholder not in page:
            print(f"make-page: {template_path}: no {placeholder}", file=sys.stderr)
            return 1
        page = page.replace(placeholder, value)
    leftover = re.search(r"@[A-Z_]+@", page)
    if leftover:
        print(f"make-page: {template_path}: unknown placeholder {leftover.group(0)}", file=sys.stderr)
        return 1
    os.makedirs(output_dir, exist_ok=True)
    with open(os.path.join(output_dir, "index.html"), "w", encoding="utf-8", newline="\n") as output:
        output.write(page)
    with open(os.path.join(output_dir, "form-layout.css"), "w", encoding="utf-8", newline="\n") as output:
        output.write(layout(form_name, client, controls))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
