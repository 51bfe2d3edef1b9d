#!/usr/bin/env python3
"""Renders the interface's images from the SVG sources into PNG files and writes their .qrc.

Every window image is rendered at the size the views show it, under its plain name, and at twice
that size beside it as "<name>@2x.png", which Qt picks on a high-density screen; the tray and
application icons are one size only.

  render.py --qrc FILE --out DIR     writes only the resource list (configure time)
  render.py --out DIR --list         prints the paths of the rendered files
  render.py --out DIR                renders every image (build time)
"""
import argparse
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
HIGH_DENSITY = 2

# Colour sets of the three button states on the blue screens, on the title bar and on white.
ON_BLUE = {"": {"BG": "rgba(255,255,255,0.16)", "FG": "#FFFFFF"},
           "-hovered": {"BG": "rgba(255,255,255,0.30)", "FG": "#FFFFFF"},
           "-pressed": {"BG": "rgba(255,255,255,0.45)", "FG": "#FFFFFF"}}
ON_BAR = {"": {"BG": "rgba(0,0,0,0)", "FG": "#6F859E"},
          "-hovered": {"BG": "#E3EEFB", "FG": "#2469C3"},
          "-pressed": {"BG": "#C9DDF6", "FG": "#1D56A0"}}
ON_BAR_CLOSE = {"": ON_BAR[""],
                "-hovered": {"BG": "#EF383E", "FG": "#FFFFFF"},
                "-pressed": {"BG": "#C42A30", "FG": "#FFFFFF"}}
ON_WHITE = {"": {"BG": "#EEF3F8", "FG": "#4C4C4C"},
            "-hovered": {"BG": "#E3EEFB", "FG": "#3DA1F9"},
            "-pressed": {"BG": "#C9DDF6", "FG": "#0679DD"}}
PROVIDER = {"": {"BG": "#FFFFFF"}, "-hovered": {"BG": "#F3F4F6"}, "-pressed": {"BG": "#E5E7EB"}}
CONNECT_NORMAL = {"": {"LIGHT": "#FFFFFF", "DARK": "#E4F1FE", "INK": "#3DA1F9", "RING": "0.22"},
                  "-hovered": {"LIGHT": "#FFFFFF", "DARK": "#F2F8FF", "INK": "#2F8FE6", "RING": "0.34"},
                  "-pressed": {"LIGHT": "#DCEBFA", "DARK": "#C7DEF6", "INK": "#2469C3", "RING": "0.18"}}
CONNECT_ACTIVE = {"": {"LIGHT": "#5FE3C6", "DARK": "#22B896", "INK": "#FFFFFF", "RING": "0.30"},
                  "-hovered": {"LIGHT": "#78EBD2", "DARK": "#27C9A5", "INK": "#FFFFFF", "RING": "0.40"},
                  "-pressed": {"LIGHT": "#27C9A5", "DARK": "#1B9C80", "INK": "#FFFFFF", "RING": "0.22"}}
MARK = {"TOP": "#5DB4FB", "BOTTOM": "#2469C3", "INK": "#FFFFFF", "VIEWBOX": "0 0 64 64"}


def images():
    """(resource path, template, width, height, substitutions, with a high-density variant) of every
    rendered image; width and height are the size the views show it at."""
    table = [
        ("common-icon.png", "mark.svg", 256, 256, MARK, False),
        ("common/logo.png", "background-logo.svg", 336, 508, {}, True),
        ("splash/logo.png", "wordmark.svg", 280, 63, {}, True),
        ("startup/logo.png", "startup.svg", 296, 240, {}, True),
        ("titlebar/logo.png", "mark.svg", 40, 32, dict(MARK, VIEWBOX="-8 0 80 64"), True),
        ("titlebar/title.png", "title.svg", 118, 15, {}, True),
        ("common/button-white-268.png", "button-white.svg", 292, 68, {"BG": "#FFFFFF"}, True),
        ("common/button-white-268-pressed.png", "button-white.svg", 292, 68, {"BG": "#E4EDF8"}, True),
        ("configurations/paid.png", "paid.svg", 22, 22, {}, True),
        ("home/dots.png", "dots.svg", 32, 32, {}, True),
        ("home/status-idle.png", "status.svg", 24, 24,
         {"BG": "#FFFFFF", "FG": "#3DA1F9", "MARK": "M8.5 12 H15.5"}, True),
        ("home/status-connecting.png", "status.svg", 24, 24,
         {"BG": "#FFFFFF", "FG": "#3DA1F9", "MARK": "M8.6 12.8 A3.6 3.6 0 1 1 12 16"}, True),
        ("home/status-connected.png", "status.svg", 24, 24,
         {"BG": "#8BFFE5", "FG": "#138A70", "MARK": "M8 12.3 L10.8 15 L16 9.3"}, True),
        ("icons/ico-status-linux-red.png", "tray.svg", 64, 64, {"BG": "#EF383E"}, False),
        ("icons/ico-status-linux-green.png", "tray.svg", 64, 64, {"BG": "#27C9A5"}, False),
        ("apple/icon.png", "provider-a-icon.svg", 24, 24, {}, True),
        ("google/icon.png", "provider-b-icon.svg", 24, 24, {}, True),
    ]
    for name, template, colours, size in [("common/close", "close.svg", ON_BLUE, 24),
                                          ("common/back", "back.svg", ON_BLUE, 24),
                                          ("titlebar/close", "close.svg", ON_BAR_CLOSE, 24),
                                          ("titlebar/collapse", "collapse.svg", ON_BAR, 24),
                                          ("titlebar/menu", "menu.svg", ON_BAR, 36),
                                          ("logs/back", "back.svg", ON_WHITE, 24),
                                          ("home/connect-normal", "connect.svg", CONNECT_NORMAL, 110),
                                          ("home/connect-active", "connect.svg", CONNECT_ACTIVE, 110)]:
        for suffix, values in colours.items():
            table.append((name + suffix + ".png", template, size, size, values, True))
    for provider in ("apple", "google"):
        for suffix, values in PROVIDER.items():
            table.append((provider + "/background" + suffix + ".png", "provider-background.svg", 270, 46, values, True))
    return table


def read_table(name):
    with open(os.path.join(HERE, name), encoding="utf-8") as table:
        return [line.split() for line in table if line.strip() and not line.startswith("#")]


def union(x, y, w, h):
    """A union of a cross and saltires inside the rectangle."""
    return (f'<svg x="{x}" y="{y}" width="{w}" height="{h}" viewBox="0 0 60 30" preserveAspectRatio="none">'
            '<rect width="60" height="30" fill="#012169"/>'
            '<path d="M0 0 L60 30 M60 0 L0 30" stroke="#FFFFFF" stroke-width="6"/>'
            '<path d="M0 0 L60 30 M60 0 L0 30" stroke="#C8102E" stroke-width="2"/>'
            '<path d="M30 0 V30 M0 15 H60" stroke="#FFFFFF" stroke-width="10"/>'
            '<path d="M30 0 V30 M0 15 H60" stroke="#C8102E" stroke-width="6"/></svg>')


def flag_body(kind, colours):
    size = 44
    if kind == "hstripes":
        step = size / len(colours)
        return "".join(f'<rect x="0" y="{i * step}" width="{size}" height="{step + 0.5}" fill="{c}"/>' for i, c in enumerate(colours))
    if kind == "vstripes":
        step = size / len(colours)
        return "".join(f'<rect x="{i * step}" y="0" width="{step + 0.5}" height="{size}" fill="{c}"/>' for i, c in enumerate(colours))
    if kind == "nordic":
        body = f'<rect width="{size}" height="{size}" fill="{colours[0]}"/>'
        body += f'<path d="M17 0 V44 M0 22 H44" stroke="{colours[1]}" stroke-width="9"/>'
        if len(colours) > 2:
            body += f'<path d="M17 0 V44 M0 22 H44" stroke="{colours[2]}" stroke-width="4.5"/>'
        return body
    if kind == "cross":
        return (f'<rect width="{size}" height="{size}" fill="{colours[0]}"/>'
                f'<path d="M22 11 V33 M11 22 H33" stroke="{colours[1]}" stroke-width="7"/>')
    if kind == "disc":
        return f'<rect width="{size}" height="{size}" fill="{colours[0]}"/><circle cx="22" cy="22" r="9.5" fill="{colours[1]}"/>'
    if kind == "crescent":
        return (f'<rect width="{size}" height="{size}" fill="{colours[0]}"/>'
                f'<circle cx="19" cy="22" r="10" fill="{colours[1]}"/><circle cx="21.5" cy="22" r="8" fill="{colours[0]}"/>'
                f'<path d="M31 22 L26.8 23.4 L29.4 19.8 V24.2 L26.8 20.6 Z" fill="{colours[1]}"/>')
    if kind == "canton":
        step = size / 13
        body = "".join(f'<rect x="0" y="{i * step}" width="{size}" height="{step + 0.3}" fill="{colours[i % 2]}"/>' for i in range(13))
        return body + f'<rect x="0" y="0" width="22" height="{7 * step}" fill="{colours[2]}"/>'
    if kind == "union":
        return union(-22, 0, 88, 44)
    if kind == "ensign":
        return (f'<rect width="{size}" height="{size}" fill="{colours[0]}"/>' + union(0, 0, 26, 18)
                + '<circle cx="31" cy="30" r="2.2" fill="#FFFFFF"/><circle cx="36" cy="20" r="1.6" fill="#FFFFFF"/>'
                + '<circle cx="13" cy="33" r="2.6" fill="#FFFFFF"/>')
    raise ValueError("unknown flag kind " + kind)


def flag_svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 44 44">'
            '<defs><clipPath id="round"><circle cx="22" cy="22" r="21"/></clipPath></defs>'
            f'<g clip-path="url(#round)">{body}</g>'
            '<circle cx="22" cy="22" r="20.6" fill="none" stroke="#000000" stroke-opacity="0.12" stroke-width="0.8"/></svg>')


def letters_svg(code):
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 44 44">'
            '<circle cx="22" cy="22" r="21" fill="#DDE6F0"/>'
            '<circle cx="22" cy="22" r="20.6" fill="none" stroke="#000000" stroke-opacity="0.12" stroke-width="0.8"/>'
            f'<text x="22" y="27.5" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="15" fill="#4C6480">{code.upper()}</text></svg>')


def undefined_svg():
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 44 44">'
            '<circle cx="22" cy="22" r="21" fill="#FFFFFF" fill-opacity="0.25"/>'
            '<g fill="none" stroke="#FFFFFF" stroke-width="2"><circle cx="22" cy="22" r="12"/>'
            '<ellipse cx="22" cy="22" rx="5.5" ry="12"/><path d="M10 22 H34"/></g></svg>')


def flags():
    """(resource path, svg text) of every flag."""
    drawn = {}
    for row in read_table("flags.txt"):
        code, kind, rest = row[0], row[1], row[2:]
        colours = [value for value in rest if not value.startswith("disc=")]
        body = flag_body(kind, colours)
        for value in rest:
            if value.startswith("disc="):
                body += f'<circle cx="22" cy="22" r="6" fill="{value[5:]}"/>'
        drawn[code] = flag_svg(body)
    result = [("flags/" + code + ".png", svg) for code, svg in sorted(drawn.items())]
    for line in read_table("countries.txt"):
        for code in line:
            if code not in drawn:
                result.append(("flags/" + code + ".png", letters_svg(code)))
    result.append(("flags/undefined.png", undefined_svg()))
    return result


def static_files():
    root = os.path.join(HERE, "static")
    for folder, _, files in sorted(os.walk(root)):
        for name in sorted(files):
            path = os.path.join(folder, name)
            yield os.path.relpath(path, root), path


def high_density_name(name):
    """Qt's name for the variant of an image at twice the size: "logo.png" -> "logo@2x.png"."""
    stem, extension = os.path.splitext(name)
    return f"{stem}@{HIGH_DENSITY}x{extension}"


def render(svg_text, output, width, height):
    os.makedirs(os.path.dirname(output), exist_ok=True)
    subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-f", "png", "-o", output],
                   input=svg_text.encode("utf-8"), check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--qrc")
    parser.add_argument("--list", action="store_true", help="print the rendered files' paths, one a line")
    arguments = parser.parse_args()
    out = os.path.abspath(arguments.out)

    entries = []
    jobs = []

    def add(name, svg, width, height, high_density):
        variants = [(name, 1)]
        if high_density:
            variants.append((high_density_name(name), HIGH_DENSITY))
        for variant, scale in variants:
            entries.append((variant, os.path.join(out, variant)))
            jobs.append((svg, os.path.join(out, variant), width * scale, height * scale))

    for name, template, width, height, values, high_density in images():
        with open(os.path.join(HERE, "svg", template), encoding="utf-8") as source:
            text = source.read()
        for key, value in values.items():
            text = text.replace("@" + key + "@", value)
        add(name, text, width, height, high_density)
    # Flags are drawn at the home screen's 44 px; the configuration list asks for its smaller size.
    for name, svg in flags():
        add(name, svg, 44, 44, True)
    if arguments.list:
        print("\n".join(job[1] for job in jobs))
        return 0
    if not arguments.qrc:
        with ThreadPoolExecutor(max_workers=4) as pool:
            for job in [pool.submit(render, *job) for job in jobs]:
                job.result()
    for name, path in static_files():
        entries.append((name, path))

    if arguments.qrc:
        with open(arguments.qrc, "w", encoding="utf-8") as qrc:
            qrc.write('<RCC><qresource prefix="/">\n')
            for name, path in entries:
                qrc.write(f'  <file alias="{name}">{path}</file>\n')
            qrc.write("</qresource></RCC>\n")
    else:
        with open(os.path.join(out, "rendered.stamp"), "w", encoding="utf-8") as stamp:
            stamp.write(f"{len(entries)} images\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
