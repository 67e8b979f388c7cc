"""Encrypt with Vornik and Decrypt with Vornik in the Nautilus context menu.

Both run `vornik --encrypt` or `vornik --decrypt` with the chosen files and
folders; a window of Vornik that is open already takes them. Only local
files are offered: Vornik works on paths, not on remote locations.
"""

import locale
import os
import subprocess

import gi

try:
    gi.require_version("Nautilus", "4.0")
except ValueError:
    gi.require_version("Nautilus", "3.0")
from gi.repository import GObject, Nautilus  # noqa: E402

LABELS = {
    "en": {
        "encrypt": ("Encrypt with Vornik", "Encrypts the chosen items with a password"),
        "decrypt": ("Decrypt with Vornik", "Decrypts the chosen items with a password"),
    },
    "de": {
        "encrypt": ("Mit Vornik verschlüsseln",
                    "Verschlüsselt die gewählten Einträge mit einem Passwort"),
        "decrypt": ("Mit Vornik entschlüsseln",
                    "Entschlüsselt die gewählten Einträge mit einem Passwort"),
    },
}


def _language():
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"):
        value = os.environ.get(name, "")
        if value:
            return value.split(":")[0][:2]
    return (locale.getlocale()[0] or "en")[:2]


def _local_paths(files):
    """The paths of the chosen items, or None when one is not a local file."""
    paths = []
    for item in files:
        location = item.get_location()
        path = location.get_path() if location is not None else None
        if item.get_uri_scheme() != "file" or not path:
            return None
        paths.append(path)
    return paths


def run_vornik(direction, paths):
    # An argument list, never a shell: a file's name cannot change the
    # command, and "--" keeps a name beginning with "-" a name.
    subprocess.Popen(["vornik", "--" + direction, "--"] + paths,
                     stdin=subprocess.DEVNULL, start_new_session=True)


class VornikMenuProvider(GObject.GObject, Nautilus.MenuProvider):
    def get_file_items(self, *arguments):
        # Nautilus 43 (API 4.0) passes the files; older ones the window first.
        files = arguments[-1]
        paths = _local_paths(files) if files else None
        if not paths:
            return []
        labels = LABELS.get(_language(), LABELS["en"])
        items = []
        for direction in ("encrypt", "decrypt"):
            label, tip = labels[direction]
            item = Nautilus.MenuItem(name="Vornik::" + direction, label=label, tip=tip,
                                     icon="org.vornik.Vornik")
            item.connect("activate", lambda _item, d=direction: run_vornik(d, paths))
            items.append(item)
        return items
