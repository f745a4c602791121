#!/usr/bin/env python3
"""Writes GBK's two-byte codes as a C++ table, from Python's own gbk codec.

Usage: make-gbk-table.py OUTPUT

Each code has a lead byte 0x81-0xFE and a trail byte 0x40-0xFE other than
0x7F; the table holds the UTF-16 unit each one decodes to, 0 where the codec
decodes none. Python's codec maps these codes and the characters they stand
for one to one (checked here), so the encoder is the same table turned round.
The output depends on nothing but the codec, so every build writes the same.
"""
import sys

LEADS = range(0x81, 0xFF)
TRAILS = [t for t in range(0x40, 0xFF) if t != 0x7F]


def main():
    units = []
    for lead in LEADS:
        for trail in TRAILS:
            code = bytes([lead, trail])
            try:
                text = code.decode("gbk")
            except UnicodeDecodeError:
                units.append(0)
                continue
            if len(text) != 1 or ord(text) > 0xFFFF or text.encode("gbk") != code:
                sys.exit(f"make-gbk-table.py: {code.hex()} is not one BMP character both ways")
            units.append(ord(text))
    lines = [
        "// Written by cli/make-gbk-table.py from Python's gbk codec; do not edit.",
        f"inline constexpr std::size_t kGbkLeadCount = {len(LEADS)};",
        f"inline constexpr std::size_t kGbkTrailCount = {len(TRAILS)};",
        f"inline constexpr std::uint16_t kGbkUnitSteps[{len(units)}] = {{",
    ]
    steps = [(unit - before) % 0x10000 for before, unit in zip([0] + units, units)]
    for start in range(0, len(steps), 16):
        lines.append("    " + ",".join(f"0x{step:04X}" for step in steps[start:start + 16]) + ",")
    lines.append("};")
    with open(sys.argv[1], "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
