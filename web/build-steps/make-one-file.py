#!/usr/bin/env python3
"""Writes the one-file page: the site's index.html with its styles, scripts
and both wasm modules inside, for opening from a file (no server, no
service worker). Its policy allows exactly its own inline scripts and
styles, by their hashes, and the batch worker it makes from a blob.

make-one-file.py SITE_DIR OUTPUT.html
"""

import base64
import hashlib
import os
import re
import sys

# Only for a served site: the one-file page has no service worker to install.
SERVED_ONLY = re.compile(r'<link rel="(manifest|icon)"[^>]*>\n|<meta name="theme-color"[^>]*>\n')
STYLESHEET = re.compile(r'<link rel="stylesheet" href="([^"]+)">')
SCRIPT = re.compile(r'<script src="([^"]+)" defer></script>\n')
LATER_SCRIPTS = re.compile(r'<meta name="kavrino-later-scripts" content="([^"]+)">\n')
POLICY = re.compile(r'(<meta http-equiv="Content-Security-Policy" content=")([^"]*)(">)')


def read(site, name, mode="r"):
    with open(os.path.join(site, name), mode, **({} if "b" in mode else {"encoding": "utf-8"})) as source:
        return source.read()


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii") + "'"


def inline_script(text):
    # A "</script" inside would end the element early.
    if re.search(r"</script", text, re.IGNORECASE):
        raise SystemExit("make-one-file: a script holds </script")
    return text


def main(arguments):
    if len(arguments) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    site, output_path = arguments[1:]
    page = SERVED_ONLY.sub("", read(site, "index.html"))

    styles = []
    page = STYLESHEET.sub(lambda match: styles.append(read(site, match.group(1))) or f"<style>{styles[-1]}</style>", page)

    # The deferred scripts run at the end of the body instead, in order, and
    # the later ones after them.
    names = SCRIPT.findall(page)
    later = LATER_SCRIPTS.search(page)
    if later:
        later_names = later.group(1).split()
        names += [name for name in later_names if not name.endswith(".css")]
        later_styles = [name for name in later_names if name.endswith(".css")]
        styles += [read(site, name) for name in later_styles]
        page = LATER_SCRIPTS.sub("".join(f"<style>{read(site, name)}</style>\n" for name in later_styles), page)
    scripts = [inline_script(read(site, name)) for name in names]
    page = SCRIPT.sub("", page)

    # The batch module once: run on the page's own thread (the capture
    # panel's card stack) and, with its wasm and batch-worker.js, made into
    # the worker's script.
    batch_module = inline_script(read(site, "kavrino-batch.js"))
    scripts.insert(0, batch_module)
    worker_maker = (
        "self.KavrinoBatchWorkerUrl = URL.createObjectURL(new Blob(["
        '"self.KavrinoBatchWasm = \\"", document.getElementById("KavrinoBatchWasm").textContent.trim(), "\\";\\n", '
        'document.getElementById("KavrinoBatchModule").textContent, "\\n", '
        'document.getElementById("KavrinoBatchWorker").textContent], { type: "text/javascript" }));'
    )
    scripts.insert(1, worker_maker)
    data = (
        f'<script type="text/plain" id="KavrinoBatchWorker">{inline_script(read(site, "batch-worker.js"))}</script>\n'
        f'<script type="application/octet-stream" id="KavrinoBatchWasm">'
        f'{base64.b64encode(read(site, "kavrino-batch.wasm", "rb")).decode("ascii")}</script>\n'
        f'<script type="application/octet-stream" id="KavrinoCoreWasm">'
        f'{base64.b64encode(read(site, "kavrino-core.wasm", "rb")).decode("ascii")}</script>\n'
    )
    elements = [f'<script id="KavrinoBatchModule">{script}</script>\n' if script is batch_module else f"<script>{script}</script>\n"
                for script in scripts]
    page = page.replace("</body>", data + "".join(elements) + "</body>")

    def policy(match):
        directives = match.group(2)
        script_hashes = " ".join(digest(script) for script in scripts)
        style_hashes = " ".join(digest(style) for style in styles)
        directives = directives.replace("script-src 'self'", f"script-src {script_hashes}")
        directives = directives.replace("style-src 'self'", f"style-src {style_hashes}")
        directives = directives.replace("worker-src 'self'", "worker-src blob:")
        return match.group(1) + directives + match.group(3)

    page, replaced = POLICY.subn(policy, page)
    if replaced != 1:
        print("make-one-file: index.html has no Content-Security-Policy", file=sys.stderr)
        return 1
    with open(output_path, "w", encoding="utf-8", newline="\n") as output:
        output.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
