#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kinfile developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Reads a program's windows through the accessibility bus, as a screen reader does, for the
# accessibility test. It takes one command a line on its standard input and answers each with
# one line of JSON:
#   tree     every window of the program with the process id given as the argument: each
#            node's role, name, description, states, relations and children
#   listen   from now on records the focus changes the program announces
#   events   the focus changes recorded since the last "events"
# The test runs the program's event loop while it waits, so the calls here are answered.
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

MAX_NODES = 5000
MAX_DEPTH = 40

pid = int(sys.argv[1])
events = []


def program():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except GLib.Error:
            continue
    return None


def path_of(node):
    path = []
    while node is not None and node.get_role() != Atspi.Role.APPLICATION and len(path) < MAX_DEPTH:
        path.append(node.get_index_in_parent())
        node = node.get_parent()
    return list(reversed(path))


def describe(node, path, budget):
    budget[0] -= 1
    states = node.get_state_set()
    shown = {
        "role": node.get_role_name(),
        "name": node.get_name() or "",
        "description": node.get_description() or "",
        "showing": states.contains(Atspi.StateType.SHOWING),
        "focused": states.contains(Atspi.StateType.FOCUSED),
        "path": path,
        "relations": [],
        "children": [],
    }
    for relation in node.get_relation_set() or []:
        kind = relation.get_relation_type().value_nick
        for t in range(relation.get_n_targets()):
            shown["relations"].append({"kind": kind, "target": path_of(relation.get_target(t))})
    if len(path) < MAX_DEPTH:
        for i in range(min(node.get_child_count(), 500)):
            if budget[0] <= 0:
                break
            child = node.get_child_at_index(i)
            if child is not None:
                shown["children"].append(describe(child, path + [i], budget))
    return shown


def tree():
    app = program()
    if app is None:
        return {"error": "the program is not on the accessibility bus"}
    budget = [MAX_NODES]
    windows = []
    for i in range(app.get_child_count()):
        w = app.get_child_at_index(i)
        if w is not None:
            windows.append(describe(w, [i], budget))
    return {"windows": windows}


def on_focus(event):
    if event.detail1 != 1:
        return
    try:
        if event.source.get_process_id() != pid:
            return
        events.append({"role": event.source.get_role_name(), "name": event.source.get_name()})
    except GLib.Error:
        pass


listener = Atspi.EventListener.new(on_focus)
loop = GLib.MainLoop()


def command(channel, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    what = line.strip()
    try:
        if what == "tree":
            answer = tree()
        elif what == "listen":
            listener.register("object:state-changed:focused")
            answer = {"listening": True}
        elif what == "events":
            answer = {"events": list(events)}
            events.clear()
        else:
            answer = {"error": "unknown command " + what}
    except GLib.Error as e:
        answer = {"error": str(e)}
    sys.stdout.write(json.dumps(answer) + "\n")
    sys.stdout.flush()
    return True


GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
loop.run()
