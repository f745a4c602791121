#!/usr/bin/env python3
"""Writes the one-file page: the site's index.html with its styles, scripts
and both wasm modules inside, for opening from a file (no server, no
service worker). A page from a file cannot fetch module scripts, so the
page's modules are joined by esbuild into one inline module, and the batch
worker's into the text of a classic worker made from a blob (chromium starts
no module worker from a blob of a page opened from a file). Its policy allows
exactly its own inline script and styles, by their hashes, and that worker.

make-one-file.py SITE_DIR OUTPUT.html ESBUILD
"""

import base64
import hashlib
import os
import re
import subprocess
import sys

# Only for a served site: the one-file page has no service worker to install,
# and its modules are inside.
SERVED_ONLY = re.compile(r'<link rel="(manifest|icon|modulepreload)"[^>]*>\n|<meta name="theme-color"[^>]*>\n')
STYLESHEET = re.compile(r'<link rel="stylesheet" href="([^"]+)">')
MODULE_SCRIPT = re.compile(r'<script type="module" src="([^"]+)"></script>\n')
LATER_STYLES = re.compile(r'<meta name="kavrino-later-styles" content="([^"]+)">\n')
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


def joined(esbuild, site, entry, form, *options):
    """The modules `entry` imports, from the site's minified files, as one
    script of `form` (esm or iife); esbuild's warnings go to the build's log."""
    result = subprocess.run([esbuild, "--bundle", f"--format={form}", "--minify", "--log-level=warning", *options],
                            input=entry, cwd=site, stdout=subprocess.PIPE, text=True, encoding="utf-8")
    if result.returncode != 0:
        raise SystemExit("make-one-file: esbuild failed")
    return inline_script(result.stdout)


def main(arguments):
    if len(arguments) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    site, output_path, esbuild = arguments[1:]
    page = SERVED_ONLY.sub("", read(site, "index.html"))

    styles = []
    page = STYLESHEET.sub(lambda match: styles.append(read(site, match.group(1))) or f"<style>{styles[-1]}</style>", page)
    later = LATER_STYLES.search(page)
    if later:
        later_styles = [read(site, name) for name in later.group(1).split()]
        styles += later_styles
        page = LATER_STYLES.sub("".join(f"<style>{style}</style>\n" for style in later_styles), page)

    # The page's modules, in their order, as one; the later panels' modules,
    # which kavrino.js imports once the form works, are inside it.
    entry = "".join(f'import "./{name}";\n' for name in MODULE_SCRIPT.findall(page))
    page = MODULE_SCRIPT.sub("", page)
    script = joined(esbuild, site, entry, "esm")

    # The worker with the batch module inside, made into a worker from a blob
    # by cli-run.js, which hands it the wasm; the capture panel's copy of the
    # module, on the page's own thread, is in the page's script. The module's
    # import.meta (where its wasm is) is empty there, and not needed.
    worker = joined(esbuild, site, 'import "./batch-worker.js";\n', "iife",
                    "--log-override:empty-import-meta=silent")
    data = (
        f'<script type="text/plain" id="KavrinoBatchWorker">{worker}</script>\n'
        f'<script type="application/octet-stream" id="KavrinoBatchWasm">'
        f'{base64.b64encode(read(site, "kavrino-batch.wasm", "rb")).decode("ascii")}</script>\n'
        f'<script type="application/octet-stream" id="KavrinoCoreWasm">'
        f'{base64.b64encode(read(site, "kavrino-core.wasm", "rb")).decode("ascii")}</script>\n'
    )
    page = page.replace("</body>", data + f'<script type="module">{script}</script>\n</body>')

    def policy(match):
        directives = match.group(2)
        style_hashes = " ".join(digest(style) for style in styles)
        directives = directives.replace("script-src 'self'", f"script-src {digest(script)}")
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
