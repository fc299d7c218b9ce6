"""Structure of the built Windows OpenFX bundle, its binary read with pefile.

Usage: check_ofx_bundle_pe.py <Parquell.ofx.bundle>
"""
import os
import sys
import unittest

import pefile

BUNDLE_PATH = ""

IMAGE_FILE_MACHINE_AMD64 = 0x8664
IMAGE_FILE_DLL = 0x2000
PE32_PLUS_MAGIC = 0x20B

# Windows itself provides these; anything else would have to ship beside the plug-in.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll"}


class BundleStructure(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.binary = os.path.join(BUNDLE_PATH, "Contents", "Win64", "Parquell.ofx")
        cls.pe = pefile.PE(cls.binary)

    def test_the_bundle_holds_the_win64_binary_alone(self):
        contents = os.path.join(BUNDLE_PATH, "Contents")
        self.assertEqual(os.listdir(contents), ["Win64"])
        self.assertEqual(os.listdir(os.path.join(contents, "Win64")), ["Parquell.ofx"])

    def test_is_a_64_bit_windows_dll(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine, IMAGE_FILE_MACHINE_AMD64)
        self.assertEqual(self.pe.OPTIONAL_HEADER.Magic, PE32_PLUS_MAGIC)
        self.assertTrue(self.pe.FILE_HEADER.Characteristics & IMAGE_FILE_DLL)

    def test_exports_the_two_functions_of_the_standard_alone(self):
        names = sorted(s.name for s in self.pe.DIRECTORY_ENTRY_EXPORT.symbols)
        self.assertEqual(names, [b"OfxGetNumberOfPlugins", b"OfxGetPlugin"])
        for symbol in self.pe.DIRECTORY_ENTRY_EXPORT.symbols:
            self.assertIsNone(symbol.forwarder)
            section = self.pe.get_section_by_rva(symbol.address)
            self.assertIsNotNone(section, symbol.name)
            self.assertTrue(section.Characteristics & pefile.SECTION_CHARACTERISTICS[
                "IMAGE_SCN_MEM_EXECUTE"], symbol.name)

    def test_imports_only_windows_system_dlls(self):
        imported = {entry.dll.decode().lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertTrue(imported <= SYSTEM_DLLS, sorted(imported - SYSTEM_DLLS))
        self.assertFalse(hasattr(self.pe, "DIRECTORY_ENTRY_DELAY_IMPORT"))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    BUNDLE_PATH = sys.argv[1]
    if not os.path.isdir(BUNDLE_PATH):
        sys.exit(f"missing {BUNDLE_PATH}: build the windows preset first "
                 "(cmake --preset windows && cmake --build --preset windows)")
    unittest.main(argv=sys.argv[:1], verbosity=2)
