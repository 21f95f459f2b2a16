#!/usr/bin/env python3
"""Writes the C++ source of the built-in code themes table.

usage: generate_builtin_themes.py SOURCES STYLES_DIR OUTPUT

SOURCES (builtin_themes.json) lists the themes in table order. Each one is either
  {"name": ..., "stylesheet": "base16/atelier-cave"}   read from STYLES_DIR/<stylesheet>.min.css
  {"name": ..., "theme": {...}}                        written by hand, taken as it is
A stylesheet theme with "withoutBackground": true gets no backgroundColor, so that a window
frame drawn around its code keeps the frame's own colour.

A stylesheet becomes a theme this way:
  - the `.hljs` rule gives the colour of defaultAttributes and the backgroundColor;
  - a `.hljs-<class>` selector gives the colour and the bold and italic styles of its class entry;
  - later rules win, as in the browser; compound selectors (`.hljs-meta .hljs-string`,
    `.hljs-title.class_`), other classes and @-rules such as @media are left out;
  - colours become "#RRGGBB"; a colour with alpha is blended over the theme's background;
  - a class with neither colour nor style gets no entry, and "addition" never gets one.
Every theme, hand-written or not, is checked against the table's format before it is written.
"""

import json
import os
import re
import sys

# Theme keys of the highlight classes, in the order of the theme's entries.
CLASS_KEYS = {
    "hljs-comment": "comment", "hljs-quote": "quote", "hljs-variable": "variable",
    "hljs-template-variable": "templateVariable", "hljs-tag": "tag", "hljs-name": "name",
    "hljs-selector-id": "selectorId", "hljs-selector-class": "selectorClass", "hljs-regexp": "regexp",
    "hljs-deletion": "deletion", "hljs-number": "number", "hljs-built_in": "builtIn",
    "hljs-literal": "literal", "hljs-type": "type", "hljs-params": "params", "hljs-meta": "meta",
    "hljs-link": "link", "hljs-attribute": "attribute", "hljs-string": "string", "hljs-symbol": "symbol",
    "hljs-bullet": "bullet", "hljs-addition": "addition", "hljs-title": "title", "hljs-section": "section",
    "hljs-keyword": "keyword", "hljs-selector-tag": "selectorTag", "hljs-emphasis": "emphasis",
    "hljs-strong": "strong",
}
ENTRY_KEYS = list(CLASS_KEYS.values())
SKIPPED_ENTRIES = {"addition"}

# The colour names that the stylesheets use, and the basic ones beside them.
NAMED_COLOURS = {
    "black": "000000", "white": "FFFFFF", "silver": "C0C0C0", "gray": "808080", "grey": "808080",
    "red": "FF0000", "maroon": "800000", "yellow": "FFFF00", "olive": "808000", "lime": "00FF00",
    "green": "008000", "aqua": "00FFFF", "cyan": "00FFFF", "teal": "008080", "blue": "0000FF",
    "navy": "000080", "fuchsia": "FF00FF", "magenta": "FF00FF", "purple": "800080",
    "orange": "FFA500", "gold": "FFD700",
}
NO_COLOUR = {"inherit", "initial", "unset", "currentcolor", "transparent", "none"}
BOLD = {"bold": True, "bolder": True, "600": True, "700": True, "800": True, "900": True,
        "normal": False, "lighter": False, "100": False, "200": False, "300": False, "400": False, "500": False}
ITALIC = {"italic": True, "oblique": True, "normal": False}
COLOUR_TEXT = re.compile(r"#[0-9A-F]{6}")


class GeneratorError(Exception):
    pass


def css_rules(css):
    """(selector list, declarations) of each plain rule, in order; @-rule blocks are skipped."""
    css = re.sub(r"/\*.*?\*/", "", css, flags=re.S)
    rules, position = [], 0
    while (brace := css.find("{", position)) >= 0:
        prelude = css[position:brace].strip()
        if prelude.startswith("@"):
            depth, position = 0, brace
            while True:
                depth += {"{": 1, "}": -1}.get(css[position], 0)
                position += 1
                if depth == 0:
                    break
            continue
        close = css.index("}", brace)
        declarations = []
        for item in css[brace + 1:close].split(";"):
            prop, colon, value = item.partition(":")
            if colon:
                value = value.replace("!important", "").strip()
                declarations.append((prop.strip().lower(), value))
        rules.append(([s.strip() for s in prelude.split(",")], declarations))
        position = close + 1
    return rules


def parse_colour(text):
    """(red, green, blue, alpha) of a CSS colour, None for a value that names no colour."""
    text = text.strip().lower()
    if text in NO_COLOUR:
        return None
    if text in NAMED_COLOURS:
        text = "#" + NAMED_COLOURS[text].lower()
    if re.fullmatch(r"#[0-9a-f]{3,4}", text):
        text = "#" + "".join(digit * 2 for digit in text[1:])
    if re.fullmatch(r"#[0-9a-f]{6}([0-9a-f]{2})?", text):
        digits = [int(text[i:i + 2], 16) for i in range(1, len(text), 2)]
        return (*digits[:3], digits[3] / 255 if len(digits) == 4 else 1.0)
    if match := re.fullmatch(r"rgba?\(([^)]*)\)", text):
        parts = [p.strip() for p in re.split(r"[,\s/]+", match.group(1).strip()) if p.strip()]
        if len(parts) in (3, 4):
            rgb = [round(float(p[:-1]) * 2.55) if p.endswith("%") else int(float(p)) for p in parts[:3]]
            alpha = 1.0
            if len(parts) == 4:
                alpha = float(parts[3][:-1]) / 100 if parts[3].endswith("%") else float(parts[3])
            return (*rgb, alpha)
    raise GeneratorError(f"unknown colour {text!r}")


def background_colour(value):
    """The colour inside a `background` value such as "url(paper.png) left top #181914"."""
    for token in re.findall(r"\w+\([^)]*\)|[^\s]+", value):
        if token.startswith("url("):
            continue
        try:
            return parse_colour(token)
        except GeneratorError:
            continue
    return None


def hex_text(colour, under):
    """ "#RRGGBB" of a colour, blended over the colour `under` when it is not opaque."""
    red, green, blue, alpha = colour
    blended = [int(c * alpha + u * (1 - alpha) + 0.5) for c, u in zip((red, green, blue), under)]
    return "#" + "".join(f"{c:02X}" for c in blended)


def cascade(css):
    """The final colour and styles of `.hljs` and of each highlight class."""
    styles = {}
    for selectors, declarations in css_rules(css):
        for selector in selectors:
            if not re.fullmatch(r"\.hljs(-[a-z_-]+)?", selector):
                continue
            style = styles.setdefault(selector[1:], {})
            for prop, value in declarations:
                if prop == "color":
                    style["color"] = parse_colour(value)
                elif prop in ("background", "background-color"):
                    style["background"] = background_colour(value)
                elif prop == "font-weight" and value.lower() in BOLD:
                    style["bold"] = BOLD[value.lower()]
                elif prop == "font-style" and value.lower() in ITALIC:
                    style["italic"] = ITALIC[value.lower()]
    return styles


def theme_from_stylesheet(css, with_background):
    styles = cascade(css)
    base = styles.get("hljs", {})
    background = base.get("background")
    under = background[:3] if background else (255, 255, 255)

    def attribute(style):
        entry = {}
        if style.get("color"):
            entry["color"] = hex_text(style["color"], under)
        entry["textAttributes"] = [name for name in ("bold", "italic") if style.get(name)]
        return entry

    theme = {"defaultAttributes": {**attribute(base), "textAttributes": []}}
    if with_background and background:
        theme["backgroundColor"] = hex_text(background, (255, 255, 255))
    for class_name, key in CLASS_KEYS.items():
        if key in SKIPPED_ENTRIES or class_name not in styles:
            continue
        entry = attribute(styles[class_name])
        if "color" in entry or entry["textAttributes"]:
            theme[key] = entry
    return theme


def check_theme(name, theme, with_background):
    """Fails the build when a theme leaves the format of the built-in table."""
    def fail(reason):
        raise GeneratorError(f"theme {name!r}: {reason}")

    allowed = {"defaultAttributes", "backgroundColor", *ENTRY_KEYS} - SKIPPED_ENTRIES
    if unknown := set(theme) - allowed:
        fail(f"keys not allowed: {sorted(unknown)}")
    if "defaultAttributes" not in theme:
        fail("no defaultAttributes")
    if ("backgroundColor" in theme) != with_background:
        fail("backgroundColor " + ("missing" if with_background else "not expected"))
    if "backgroundColor" in theme and not COLOUR_TEXT.fullmatch(theme["backgroundColor"]):
        fail(f"bad background colour {theme['backgroundColor']!r}")
    for key, entry in theme.items():
        if key == "backgroundColor":
            continue
        if set(entry) - {"color", "textAttributes"} or "textAttributes" not in entry:
            fail(f"entry {key!r} is not a colour with text attributes")
        if "color" in entry and not COLOUR_TEXT.fullmatch(entry["color"]):
            fail(f"bad colour {entry['color']!r} in {key!r}")
        if not set(entry["textAttributes"]) <= {"bold", "italic"}:
            fail(f"text attributes of {key!r} other than bold and italic")


def ordered(theme):
    """The theme's members in declaration order, each entry's colour before its styles."""
    keys = ["defaultAttributes", "backgroundColor", *ENTRY_KEYS]
    return {key: theme[key] if key == "backgroundColor" else
            {k: theme[key][k] for k in ("color", "textAttributes") if k in theme[key]}
            for key in keys if key in theme}


def cpp_literal(text):
    if not text.isascii() or not text.isprintable():
        raise GeneratorError("theme text is not printable ASCII")
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main(sources_path, styles_dir, output_path):
    with open(sources_path, encoding="utf-8") as file:
        sources = json.load(file)["themes"]
    names = [source["name"] for source in sources]
    if len(set(names)) != len(names):
        raise GeneratorError("a theme name is listed twice")

    entries = []
    for source in sources:
        name = source["name"]
        if "stylesheet" in source:
            with_background = not source.get("withoutBackground", False)
            with open(f"{styles_dir}/{source['stylesheet']}.min.css", encoding="utf-8") as file:
                try:
                    theme = theme_from_stylesheet(file.read(), with_background)
                except GeneratorError as error:
                    raise GeneratorError(f"theme {name!r}: {error}") from None
        else:
            theme = source["theme"]
            with_background = "backgroundColor" in theme
        check_theme(name, theme, with_background)
        entries.append((name, json.dumps(ordered(theme), separators=(",", ":"))))

    lines = [
        "// Generated by CorvaneCore/model/builtin/generate_builtin_themes.py from builtin_themes.json",
        "// and the highlight.js stylesheets. Do not edit.",
        '#include "CorvaneCore/model/builtin/BuiltInThemes.h"',
        "",
        "#include <array>",
        "",
        "namespace corvane {",
        "namespace {",
        "",
        f"constexpr std::array<BuiltInEntry, {len(entries)}> themes{{{{",
        *(f"    {{{cpp_literal(name)},\n     {cpp_literal(text)}}}," for name, text in entries),
        "}};",
        "",
        "} // namespace",
        "",
        "std::span<const BuiltInEntry> BuiltInThemes::entries() { return themes; }",
        "",
        "} // namespace corvane",
        "",
    ]
    os.makedirs(os.path.dirname(os.path.abspath(output_path)), exist_ok=True)
    with open(output_path, "w", encoding="utf-8") as file:
        file.write("\n".join(lines))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    try:
        main(*sys.argv[1:])
    except (GeneratorError, OSError, KeyError, ValueError) as error:
        sys.exit(f"generate_builtin_themes.py: {error}")
