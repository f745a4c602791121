"""Lists what a screen reader finds of the kavrino window on the accessibility
bus (AT-SPI): one line per control, "role<TAB>name", the window first.

atspi-names.py APPLICATION_NAME [SECONDS]  (waits up to SECONDS, 60 unless
given, for the application to show its window; says what it saw last if not)
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def find_application(name, deadline):
    """The application once it has a window, and what the bus showed last.

    The bus is asked anew on each try. An application listed may be gone, or
    not answer yet, by the time it is asked its name (one starting up on a
    busy machine): that try is over, not the wait.
    """
    seen = []
    while True:
        seen = []
        try:
            desktop = Atspi.get_desktop(0)
            for index in range(desktop.get_child_count()):
                application = desktop.get_child_at_index(index)
                if application is None:
                    continue
                try:
                    application_name = application.get_name()
                    windows = application.get_child_count()
                except GLib.Error as error:
                    seen.append(f"one that did not answer ({error.message})")
                    continue
                seen.append(f"{application_name!r} with {windows} windows")
                if application_name == name and windows > 0:
                    return application, seen
        except GLib.Error as error:
            seen.append(f"a bus that did not answer ({error.message})")
        if time.monotonic() >= deadline:
            return None, seen
        time.sleep(0.1)


def walk(node, lines):
    lines.append(f"{node.get_role_name()}\t{node.get_name()}")
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            walk(child, lines)


def main():
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    # A call to the application may take a busy machine's time: libatspi's
    # own bound for one is 800 ms (15 s in an application's first 15 s).
    Atspi.set_timeout(int(seconds * 1000), int(seconds * 1000))
    application, seen = find_application(sys.argv[1], time.monotonic() + seconds)
    if application is None:
        print(f"no application named {sys.argv[1]!r} with a window on the accessibility bus after {seconds:g} s;"
              f" it showed: {', '.join(seen) or 'no application'}", file=sys.stderr)
        return 1
    lines = []
    for index in range(application.get_child_count()):
        walk(application.get_child_at_index(index), lines)
    print("\n".join(lines))
    return 0


sys.exit(main())
