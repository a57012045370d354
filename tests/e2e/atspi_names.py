#!/usr/bin/python3
"""What a screen reader hears through AT-SPI: in each dialog of the given kinds, every input
that a label names (the label's "label for" relation) is announced by the label's caption.

    atspi_names.py BILLSELECT DATABASE KIND...

Runs inside a D-Bus session on an X display (tests/e2e/atspi_names.sh sets that up); starts
billselect interactively for each kind, reads its accessibility tree and stops it again.
"""
import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_application(pid, timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid and app.get_child_count() > 0:
                    return app
            except gi.repository.GLib.Error:
                pass
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    yield node
    if depth > 40:
        return
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1)


def labelled_inputs(app):
    """(caption, input name, input role) for every label that names an input."""
    found = []
    for node in walk(app):
        if node.get_role() != Atspi.Role.LABEL:
            continue
        for relation in node.get_relation_set():
            if relation.get_relation_type() != Atspi.RelationType.LABEL_FOR:
                continue
            for t in range(relation.get_n_targets()):
                target = relation.get_target(t)
                found.append((node.get_name(), target.get_name(), target.get_role_name()))
    return found


def check_kind(billselect, database, kind):
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([billselect, "--db", "sqlite:" + database, "--today", "2026-12-13", kind],
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        app = find_application(process.pid)
        if app is None:
            return ["kind %s: billselect did not appear on the accessibility bus" % kind]
        # The dialog fills in while it opens: read until two readings agree.
        previous, inputs = None, []
        for _ in range(50):
            inputs = labelled_inputs(app)
            if inputs and inputs == previous:
                break
            previous = inputs
            time.sleep(0.2)
        if not inputs:
            return ["kind %s: no input is named by a label" % kind]
        wrong = []
        # The count line is read as a label: "共 64 行，已勾选 0 行" (the material picker has none).
        if kind != "14":
            counts = []
            for _ in range(50):
                counts = [node.get_name() for node in walk(app)
                          if node.get_role() == Atspi.Role.LABEL and re.match(r"^共 \d+ 行", node.get_name() or "")]
                if counts:
                    break
                time.sleep(0.2)
            if not counts:
                wrong.append("kind %s: no count line is announced" % kind)
        for caption, name, role in inputs:
            if caption == "-":
                continue  # the dash between two date pickers names the to-date
            if name != caption:
                wrong.append('kind %s: %s labelled "%s" is announced as "%s"' % (kind, role, caption, name))
        return wrong
    finally:
        process.terminate()
        process.wait(timeout=30)


def main():
    billselect, database, kinds = sys.argv[1], sys.argv[2], sys.argv[3:]
    wrong = []
    for kind in kinds:
        wrong += check_kind(billselect, database, kind)
    for line in wrong:
        print(line)
    print("%d kinds checked, %d inputs announced wrongly" % (len(kinds), len(wrong)))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
