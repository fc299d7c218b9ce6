"""Structure of the built Windows OpenFX bundle, its binary read with pefile.

Usage: check_ofx_bundle_pe.py <Parquell.ofx.bundle>
"""
import os
import sys
import unittest

import pefile

from windows_dll_checks import WindowsDllChecks

BUNDLE_PATH = ""


class BundleStructure(WindowsDllChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.binary = os.path.join(BUNDLE_PATH, "Contents", "Win64", "Parquell.ofx")
        cls.pe = pefile.PE(cls.binary)

    def test_the_bundle_holds_the_win64_binary_alone(self):
        contents = os.path.join(BUNDLE_PATH, "Contents")
        self.assertEqual(os.listdir(contents), ["Win64"])
        self.assertEqual(os.listdir(os.path.join(contents, "Win64")), ["Parquell.ofx"])

    def test_exports_the_two_functions_of_the_standard_alone(self):
        names = sorted(s.name for s in self.pe.DIRECTORY_ENTRY_EXPORT.symbols)
        self.assertEqual(names, [b"OfxGetNumberOfPlugins", b"OfxGetPlugin"])
        self.assert_exports_are_code()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    BUNDLE_PATH = sys.argv[1]
    if not os.path.isdir(BUNDLE_PATH):
        sys.exit(f"missing {BUNDLE_PATH}: build the windows preset first "
                 "(cmake --preset windows && cmake --build --preset windows)")
    unittest.main(argv=sys.argv[:1], verbosity=2)
