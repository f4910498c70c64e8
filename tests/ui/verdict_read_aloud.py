#!/usr/bin/python3
# The verdict beside U as a screen reader reads it: the real program is
# driven through AT-SPI alone (the histogram option, "Пересчитать"), and each
# U field's accessible description must give glimbo-cli --fit's numbers for
# the same panel, and lose them to a point-cloud run. Run on a private session bus (dbus-run-session) on the X
# server in $DISPLAY; arguments: the program and glimbo-cli.
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

TYPED = {"начальное значение ГСЧ": "0.2323", "Ci": "0.2"}
WORDING = ("Критерий χ² Пирсона: χ² = {chi2}, степеней свободы: {df}, p = {p_chi2}\n"
           "Критерий Колмогорова–Смирнова: D = {ks}, p = {p_ks}")


def wait_for(what, probe, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    sys.exit(f"timed out waiting for {what}")


def find(node, role, name):
    try:
        if node.getRole() == role and node.name == name:
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), role, name)
            if found is not None:
                return found
    except Exception:  # a control that went away while it was walked
        pass
    return None


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def press(app, role, name):
    control = wait_for(f'"{name}"', lambda: find(app, role, name))
    action = control.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "Press", "toggle", "Toggle", "click"):
            action.doAction(i)
            return
    action.doAction(0)


def expected_verdicts(cli, env):
    out = subprocess.run([cli, "histogram", "--fit"], env=env, check=True, capture_output=True, text=True).stdout
    texts = {}
    for line in out.splitlines():
        name, _, text = line.split("\t")
        texts[name] = text
    return {axis: WORDING.format(**{key: texts[f"{key}_{axis}"] for key in ("chi2", "df", "p_chi2", "ks", "p_ks")})
            for axis in ("x", "z")}


def main():
    program, cli = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as root:
        env = dict(os.environ, LC_ALL="C.UTF-8", HOME=root, XDG_CONFIG_HOME=root, XDG_CACHE_HOME=root, XDG_DATA_HOME=root,
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        expected = expected_verdicts(cli, env)
        window = subprocess.Popen([program], env=env, cwd=root)
        try:
            app = wait_for("the program on the accessibility bus", lambda: application(window.pid))
            fields = {axis: wait_for(f"U {axis.upper()}",
                                     lambda axis=axis: find(app, pyatspi.ROLE_TEXT, f"U {axis.upper()}"))
                      for axis in ("x", "z")}
            for axis, field in fields.items():
                if field.description:
                    sys.exit(f"U {axis.upper()} has a description before any run: {field.description!r}")
            # The defaults as this locale writes them ("." here: the window
            # starts with the comma of its origin), as glimbo-cli does.
            for name, text in TYPED.items():
                find(app, pyatspi.ROLE_TEXT, name).queryEditableText().setTextContents(text)
            press(app, pyatspi.ROLE_RADIO_BUTTON, "Гистограмма:")
            press(app, pyatspi.ROLE_PUSH_BUTTON, "Пересчитать")
            for axis, field in fields.items():
                said = wait_for(f"U {axis.upper()}'s verdict",
                                lambda field=field: field.description if "\n" in field.description else None)
                if said != expected[axis]:
                    sys.exit(f"U {axis.upper()} reads\n{said}\ninstead of\n{expected[axis]}")
                print(f"U {axis.upper()}: {said}")
            # A point cloud takes the verdicts away.
            press(app, pyatspi.ROLE_RADIO_BUTTON, "Вид:")
            press(app, pyatspi.ROLE_PUSH_BUTTON, "Пересчитать")
            for axis, field in fields.items():
                wait_for(f"U {axis.upper()} to lose its verdict after a point cloud",
                         lambda field=field: not field.description)
        finally:
            window.terminate()
            window.wait(30)


if __name__ == "__main__":
    main()
