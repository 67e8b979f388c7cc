"""The file managers' "Encrypt with Vornik" and "Decrypt with Vornik".

  python3 file_manager_actions.py SOURCE_FOLDER

Each file is read by its own format's rules: the Dolphin service menu and
the Nemo actions as key files, the Thunar Send To entries with
desktop-file-validate too; the Nautilus extension is imported with a stand-in
for gi.repository.Nautilus and asked for its items, which must run vornik
with the chosen paths as arguments.
"""

import configparser
import importlib.util
import os
import subprocess
import sys
import types
import unittest

FOLDER = os.path.join(sys.argv.pop(1), "resources", "file-managers")


def key_file(name):
    parser = configparser.ConfigParser(interpolation=None, strict=True)
    parser.optionxform = str  # keys are case-sensitive
    with open(os.path.join(FOLDER, name), encoding="utf-8") as stream:
        parser.read_file(stream)
    return parser


class KeyFiles(unittest.TestCase):
    def test_dolphin_offers_both_for_files_and_folders(self):
        menu = key_file("dolphin-servicemenu.desktop")
        entry = menu["Desktop Entry"]
        self.assertEqual(entry["Type"], "Service")
        self.assertEqual(entry["MimeType"], "all/all;")  # files and folders
        self.assertEqual(entry["Actions"], "encrypt;decrypt;")
        for direction, name in (("encrypt", "Encrypt with Vornik"),
                                ("decrypt", "Decrypt with Vornik")):
            action = menu["Desktop Action " + direction]
            self.assertEqual(action["Name"], name)
            self.assertIn("Name[de]", action)
            self.assertEqual(action["Exec"], "vornik --%s -- %%F" % direction)

    def test_nemo_offers_each_for_any_selection(self):
        for direction, name in (("encrypt", "Encrypt with Vornik"),
                                ("decrypt", "Decrypt with Vornik")):
            action = key_file("vornik-%s.nemo_action" % direction)["Nemo Action"]
            self.assertEqual(action["Name"], name)
            self.assertIn("Name[de]", action)
            self.assertEqual(action["Exec"], "vornik --%s -- %%F" % direction)
            self.assertEqual(action["Selection"], "notnone")
            self.assertEqual(action["Extensions"], "any;")  # folders too

    def test_thunar_send_to_entries_are_valid_desktop_entries(self):
        for direction in ("encrypt", "decrypt"):
            name = "thunar-sendto-%s.desktop" % direction
            entry = key_file(name)["Desktop Entry"]
            self.assertEqual(entry["Exec"], "vornik --%s -- %%F" % direction)
            self.assertIn("inode/directory", entry["MimeType"].split(";"))
            result = subprocess.run(["desktop-file-validate", os.path.join(FOLDER, name)],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertNotIn("warning:", result.stdout + result.stderr)


class FakeLocation:
    def __init__(self, path):
        self.path = path

    def get_path(self):
        return self.path


class FakeFile:
    def __init__(self, path, scheme="file"):
        self.location = FakeLocation(path)
        self.scheme = scheme

    def get_location(self):
        return self.location

    def get_uri_scheme(self):
        return self.scheme


class FakeMenuItem:
    def __init__(self, name, label, tip, icon):
        self.name, self.label, self.tip, self.icon = name, label, tip, icon
        self.handlers = []

    def connect(self, signal, handler):
        self.handlers.append((signal, handler))

    def activate(self):
        for signal, handler in self.handlers:
            if signal == "activate":
                handler(self)


def load_extension():
    """The extension, with gi and its Nautilus and GObject stood in for."""
    gi = types.ModuleType("gi")
    gi.require_version = lambda name, version: None
    repository = types.ModuleType("gi.repository")
    nautilus = types.ModuleType("gi.repository.Nautilus")
    nautilus.MenuProvider = type("MenuProvider", (), {})
    nautilus.MenuItem = FakeMenuItem
    gobject = types.ModuleType("gi.repository.GObject")
    gobject.GObject = type("GObject", (), {})
    repository.Nautilus, repository.GObject = nautilus, gobject
    gi.repository = repository
    sys.modules.update({"gi": gi, "gi.repository": repository,
                        "gi.repository.Nautilus": nautilus,
                        "gi.repository.GObject": gobject})
    spec = importlib.util.spec_from_file_location(
        "vornik_nautilus", os.path.join(FOLDER, "vornik-nautilus.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class NautilusExtension(unittest.TestCase):
    def setUp(self):
        self.extension = load_extension()
        self.started = []
        self.extension.subprocess = types.SimpleNamespace(
            Popen=lambda arguments, **options: self.started.append(arguments),
            DEVNULL=subprocess.DEVNULL)
        os.environ["LANGUAGE"] = "en"

    def items(self, *files):
        return self.extension.VornikMenuProvider().get_file_items(list(files))

    def test_both_items_run_vornik_with_the_chosen_paths(self):
        files = [FakeFile("/home/anna/letter.txt"), FakeFile("/home/anna/-odd name;$(x)")]
        items = self.items(*files)
        self.assertEqual([item.label for item in items],
                         ["Encrypt with Vornik", "Decrypt with Vornik"])
        for item, direction in zip(items, ("encrypt", "decrypt")):
            item.activate()
            self.assertEqual(self.started[-1],
                             ["vornik", "--" + direction, "--", "/home/anna/letter.txt",
                              "/home/anna/-odd name;$(x)"])

    def test_the_older_api_with_the_window_first(self):
        items = self.extension.VornikMenuProvider().get_file_items(
            object(), [FakeFile("/tmp/a")])
        self.assertEqual(len(items), 2)

    def test_nothing_for_remote_files_or_no_selection(self):
        self.assertEqual(self.items(FakeFile("/tmp/a"), FakeFile(None, scheme="sftp")), [])
        self.assertEqual(self.items(), [])

    def test_german_labels(self):
        os.environ["LANGUAGE"] = "de_DE"
        self.assertEqual([item.label for item in self.items(FakeFile("/tmp/a"))],
                         ["Mit Vornik verschlüsseln", "Mit Vornik entschlüsseln"])


if __name__ == "__main__":
    unittest.main()
