#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads over AT-SPI what a screen reader reads of an application, for the end-to-end tests.

usage: atspi_probe.py ready          the accessibility bus answers (status 0)
       atspi_probe.py combos PID     one line per pick list of the application of process PID,
                                     in every window: "name|text|selected items", where text
                                     is what its Text interface holds ("-" without one) and
                                     the selected items are those of the list it drops down
       atspi_probe.py dump PID       the whole tree, for a look by hand
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# A window holds a few hundred nodes at most; a list of many items is not walked item by item.
MAX_CHILDREN = 200


def children(node):
    for i in range(min(node.get_child_count(), MAX_CHILDREN)):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def text_of(node):
    if "Text" not in node.get_interfaces():
        return "-"
    return Atspi.Text.get_text(node, 0, -1)


def selected(node):
    return node.get_state_set().contains(Atspi.StateType.SELECTED)


def describe(node):
    extra = ""
    if "Text" in node.get_interfaces():
        extra += " text=%r" % text_of(node)
    if selected(node):
        extra += " SELECTED"
    return "%s %r %s%s" % (node.get_role_name(), node.get_name(), list(node.get_interfaces()),
                           extra)


def nodes(node):
    yield node
    for child in children(node):
        yield from nodes(child)


def application(pid):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app.get_process_id() == pid:
            return app
    return None


def combos(app):
    for node in nodes(app):
        if node.get_role() != Atspi.Role.COMBO_BOX:
            continue
        items = [item.get_name() for lst in children(node) for item in children(lst)
                 if selected(item)]
        print("%s|%s|%s" % (node.get_name().strip(), text_of(node), ",".join(items)))


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "ready":
        Atspi.get_desktop(0).get_child_count()
        return 0
    if len(sys.argv) != 3 or sys.argv[1] not in ("combos", "dump"):
        print(__doc__, file=sys.stderr)
        return 2
    app = application(int(sys.argv[2]))
    if app is None:
        print("no application of process %s on the accessibility bus" % sys.argv[2])
        return 1
    if sys.argv[1] == "combos":
        combos(app)
    else:
        for node in nodes(app):
            depth, parent = 0, node.get_parent()
            while parent is not None and parent != app and depth < 50:
                depth, parent = depth + 1, parent.get_parent()
            print("  " * depth + describe(node))
    return 0


if __name__ == "__main__":
    sys.exit(main())
