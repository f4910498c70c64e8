#!/usr/bin/env python3
"""Puts the page together in its output folder: the static files of
web/src, the engine module, the window's layout (written as a module), the
pictures of assets/, the Liberation fonts, and the service worker with the
list and digest of every file."""
import hashlib
import json
import pathlib
import shutil
import sys

FONTS = ["LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSerif-Bold.ttf"]
# The letters a page can show: Latin, Cyrillic, the punctuation and signs of
# its texts and verdicts (χ², –, …, №). Cut to these the three fonts weigh
# a tenth of the whole files, which matters on a school's network.
CHARACTERS = [(0x20, 0x7E), (0xA0, 0xFF), (0x3C7, 0x3C7), (0x400, 0x4FF), (0x2010, 0x2027), (0x2030, 0x203A),
              (0x2116, 0x2116), (0x2122, 0x2122)]
FONT_DIRS = ["/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation"]
PICTURES = ["glimbo_icon.png", "glimbo_icon_256.png", "camera.png", "about_picture.bmp",
            "glyph_yes.png", "glyph_yes_disabled.png", "glyph_retry.png", "glyph_retry_disabled.png",
            "glyph_close.png", "glyph_close_disabled.png"]


def copy_font(source, target):
    """The font cut to CHARACTERS with Debian's fontTools (python3-fonttools),
    hinting and every glyph of those letters kept; the whole file without it."""
    try:
        import logging
        from fontTools import subset
        # Its notes on tables it leaves out (FFTM, a font editor's stamp).
        logging.getLogger("fontTools").setLevel(logging.ERROR)
    except ImportError:
        shutil.copy2(source, target)
        return
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = subset.load_font(str(source), options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[c for first, last in CHARACTERS for c in range(first, last + 1)])
    subsetter.subset(font)
    subset.save_font(font, str(target), options)


def main(root, layout_json, engine_dir, out):
    root, out, engine_dir = pathlib.Path(root), pathlib.Path(out), pathlib.Path(engine_dir)
    layout = json.loads(pathlib.Path(layout_json).read_text(encoding="utf-8"))
    staging = out.with_name(out.name + ".new")
    shutil.rmtree(staging, ignore_errors=True)
    shutil.copytree(root / "web" / "src", staging)
    (staging / "layout.js").write_text(
        "// Written by the build from the window's tables (ui/form1_table.cpp).\n"
        "export const layout = " + json.dumps(layout, ensure_ascii=False, indent=1) + ";\n", encoding="utf-8")
    for name in ("glimbo_engine.js", "glimbo_engine.wasm"):
        shutil.copy2(engine_dir / name, staging / name)
    (staging / "assets").mkdir(exist_ok=True)
    for name in PICTURES:
        shutil.copy2(root / "assets" / name, staging / "assets" / name)
    (staging / "fonts").mkdir(exist_ok=True)
    for name in FONTS:
        source = next((pathlib.Path(d) / name for d in FONT_DIRS if (pathlib.Path(d) / name).exists()), None)
        if source is None:
            sys.exit(f"assemble.py: {name} is missing (Debian's fonts-liberation2)")
        copy_font(source, staging / "fonts" / name)
    files = sorted(p.relative_to(staging).as_posix() for p in staging.rglob("*") if p.is_file() and p.name != "sw.js")
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode())
        digest.update((staging / name).read_bytes())
    worker = (staging / "sw.js").read_text(encoding="utf-8")
    listed = ["./"] + [name for name in files if name != "index.html"] + ["index.html"]
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(listed))
    (staging / "sw.js").write_text(worker, encoding="utf-8")
    # The folder is replaced whole, so a server never sees half a build.
    old = out.with_name(out.name + ".old")
    shutil.rmtree(old, ignore_errors=True)
    if out.exists():
        out.rename(old)
    staging.rename(out)
    shutil.rmtree(old, ignore_errors=True)


if __name__ == "__main__":
    main(*sys.argv[1:5])
