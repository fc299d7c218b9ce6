"""Structure of the built Windows module, read from the file with pefile.

Usage: check_module_pe.py <Parquell.aex> <the manifest source file>
"""
import os
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree

import pefile

from windows_dll_checks import WindowsDllChecks

MODULE_PATH = ""
MANIFEST_PATH = ""

RT_MANIFEST = 24
LANG_EN_US = 1033

SUPPORT_URL = b"https://www.orvane-effects.com/support/parquell"
CATEGORY = b"$$$/MediaCore/FiltersAndEffects/Category/Stylize=Stylize"


def fourcc(code):
    """A four-character code stored as the little-endian 32-bit integer of the code."""
    return struct.pack("<I", int.from_bytes(code.encode("ascii"), "big"))


def counted(text):
    return bytes([len(text)]) + text


def pad4(data):
    return data + b"\0" * (-len(data) % 4)


def expected_pipl():
    """The PiPL resource written out from its layout table: (key, stored length, data)."""
    properties = [
        ("kind", 4, fourcc("eFKT")),
        ("name", 12, counted(b"KX Parquell")),
        ("catg", 60, pad4(counted(CATEGORY))),
        ("8664", 12, pad4(b"MainEntry\0")),
        ("ePVR", 4, struct.pack("<HH", 2, 0)),
        ("eSVR", 4, struct.pack("<HH", 13, 28)),
        ("eVER", 4, struct.pack("<I", 0x000D0600)),
        ("eINF", 2, struct.pack("<H", 0)),
        ("eGLO", 4, struct.pack("<I", 0x06000200)),
        ("eGL2", 4, struct.pack("<I", 0x08001400)),
        ("eMNA", 12, counted(b"KX Parquell")),
        ("aeFL", 4, struct.pack("<I", 0)),
        ("eURL", len(pad4(counted(SUPPORT_URL))), pad4(counted(SUPPORT_URL))),
    ]
    out = struct.pack("<HII", 1, 0, len(properties))
    for key, length, data in properties:
        out += fourcc("8BIM") + fourcc(key) + struct.pack("<II", 0, length) + pad4(data)
    return out


class ModuleStructure(WindowsDllChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(MODULE_PATH)

    def resources(self):
        """Every resource as {(type, id, language): bytes}; named types by their name."""
        found = {}
        for rtype in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            type_key = str(rtype.name) if rtype.name is not None else rtype.id
            for rid in rtype.directory.entries:
                id_key = str(rid.name) if rid.name is not None else rid.id
                for lang in rid.directory.entries:
                    entry = lang.data.struct
                    found[(type_key, id_key, lang.id)] = self.pe.get_data(
                        entry.OffsetToData, entry.Size)
        return found

    def test_exports_the_two_entry_points_by_plain_name_and_ordinal(self):
        exports = sorted((s.ordinal, s.name) for s in self.pe.DIRECTORY_ENTRY_EXPORT.symbols)
        self.assertEqual(exports, [(1, b"MainEntry"), (2, b"PluginDataEntryFunction2")])
        self.assert_exports_are_code()

    def test_carries_exactly_the_pipl_and_the_manifest(self):
        self.assertEqual(sorted(self.resources(), key=str),
                         sorted([("PIPL", 16000, LANG_EN_US), (RT_MANIFEST, 2, LANG_EN_US)],
                                key=str))

    def test_pipl_resource_bytes(self):
        pipl = self.resources()[("PIPL", 16000, LANG_EN_US)]
        self.assertEqual(pipl.hex(" ", 4), expected_pipl().hex(" ", 4))

    def test_manifest_is_the_source_file_and_asks_for_as_invoker_only(self):
        manifest = self.resources()[(RT_MANIFEST, 2, LANG_EN_US)]
        with open(MANIFEST_PATH, "rb") as source:
            self.assertEqual(manifest, source.read())
        root = ElementTree.fromstring(manifest)
        local = lambda element: element.tag.rsplit("}", 1)[-1]
        self.assertEqual([local(e) for e in root.iter()],
                         ["assembly", "trustInfo", "security", "requestedPrivileges",
                          "requestedExecutionLevel"])
        self.assertEqual(root.attrib, {"manifestVersion": "1.0"})
        level = list(root.iter())[-1]
        self.assertEqual(level.attrib, {"level": "asInvoker", "uiAccess": "false"})


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    MODULE_PATH, MANIFEST_PATH = sys.argv[1], sys.argv[2]
    if not os.path.isfile(MODULE_PATH):
        sys.exit(f"missing {MODULE_PATH}: build the windows preset first "
                 "(cmake --preset windows && cmake --build --preset windows)")
    unittest.main(argv=sys.argv[:1], verbosity=2)
