#!/usr/bin/env python3
"""Makes the site installable and usable offline: the two icons, the web app
manifest, and the service worker that precaches every file of the site under
a cache named after the version and the files' contents (so a new build
replaces the old cache, and an unchanged one keeps it). The batch module,
which only the batch, learn and capture panels need, is not precached: the
worker keeps it when it is first fetched, and a new build's worker fetches it
again at once for a device that had kept it.

make-offline.py SITE_DIR PRODUCT_NAME VERSION SERVICE_WORKER.js.in
"""

import hashlib
import json
import os
import struct
import sys
import zlib

ICON_SIZES = (192, 512)
BACKGROUND = (0x15, 0x65, 0xC0)
CARD = (0xFF, 0xFF, 0xFF)
STRIPE = (0x26, 0x32, 0x38)
# Written here; not precached by name (the worker itself) or not served.
NOT_PRECACHED = {"service-worker.js"}
# Kept when first used rather than precached: most of the site's bytes, for
# panels a visitor who converts one card never opens.
KEPT_WHEN_USED = ("kavrino-batch.js", "kavrino-batch.wasm")


def png(width, height, pixel):
    """A truecolour PNG of pixel(x, y) -> (r, g, b)."""
    rows = b"".join(b"\x00" + bytes(part for x in range(width) for part in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def card_icon(size):
    """An access card on a blue ground, inside the safe zone of a maskable icon."""
    left, right = round(size * 0.22), round(size * 0.78)
    top, bottom = round(size * 0.30), round(size * 0.70)
    radius = size * 0.05
    stripe_top, stripe_bottom = round(size * 0.38), round(size * 0.46)

    def inside_card(x, y):
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return left <= x < right and top <= y < bottom and (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2

    def pixel(x, y):
        if not inside_card(x, y):
            return BACKGROUND
        return STRIPE if stripe_top <= y < stripe_bottom else CARD

    return png(size, size, pixel)


def main(arguments):
    if len(arguments) != 5:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    site, product_name, version, template_path = arguments[1:]

    for size in ICON_SIZES:
        with open(os.path.join(site, f"icon-{size}.png"), "wb") as icon:
            icon.write(card_icon(size))
    manifest = {
        "name": product_name,
        "short_name": "Kavrino",
        "lang": "zh-CN",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "background_color": "#e8e8e8",
        "theme_color": "#1565c0",
        "icons": [
            {"src": f"icon-{size}.png", "sizes": f"{size}x{size}", "type": "image/png", "purpose": "any maskable"}
            for size in ICON_SIZES
        ],
    }
    with open(os.path.join(site, "manifest.webmanifest"), "w", encoding="utf-8", newline="\n") as output:
        json.dump(manifest, output, ensure_ascii=False, indent=2)
        output.write("\n")

    files = sorted(
        name for name in os.listdir(site) if os.path.isfile(os.path.join(site, name)) and name not in NOT_PRECACHED
    )
    kept_when_used = [name for name in KEPT_WHEN_USED if name in files]
    precached = [name for name in files if name not in kept_when_used]
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode("utf-8") + b"\0")
        with open(os.path.join(site, name), "rb") as source:
            digest.update(hashlib.sha256(source.read()).digest())
    with open(template_path, encoding="utf-8") as template:
        worker = template.read()
    for placeholder, value in {
        "@CACHE_NAME@": json.dumps(f"kavrino-{version}-{digest.hexdigest()[:16]}"),
        "@PRECACHED_FILES@": json.dumps(["./"] + precached),
        "@KEPT_WHEN_USED@": json.dumps(kept_when_used),
    }.items():
        if placeholder not in worker:
            print(f"make-offline: {template_path}: no {placeholder}", file=sys.stderr)
            return 1
        worker = worker.replace(placeholder, value)
    with open(os.path.join(site, "service-worker.js"), "w", encoding="utf-8", newline="\n") as output:
        output.write(worker)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
