"""Lists what a screen reader finds of the kavrino window on the accessibility
bus (AT-SPI): one line per control, "role<TAB>name", the window first.

atspi-names.py APPLICATION_NAME  (waits up to 30 s for the application)
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_application(name, deadline):
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(index)
            if application is not None and application.get_name() == name and application.get_child_count() > 0:
                return application
        time.sleep(0.1)
    return None


def walk(node, lines):
    lines.append(f"{node.get_role_name()}\t{node.get_name()}")
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            walk(child, lines)


def main():
    application = find_application(sys.argv[1], time.monotonic() + 30)
    if application is None:
        print(f"no application named {sys.argv[1]!r} on the accessibility bus", file=sys.stderr)
        return 1
    lines = []
    for index in range(application.get_child_count()):
        walk(application.get_child_at_index(index), lines)
    print("\n".join(lines))
    return 0


sys.exit(main())
