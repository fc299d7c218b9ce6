"""What every Windows binary of ours must be, read with pefile: the checks that the module's and
the OpenFX bundle's structure tests share. A test class mixes them in and sets `pe`."""
import pefile

IMAGE_FILE_MACHINE_AMD64 = 0x8664
IMAGE_FILE_DLL = 0x2000
PE32_PLUS_MAGIC = 0x20B

# Windows itself provides these; anything else would have to ship beside the binary.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll"}


class WindowsDllChecks:
    pe = None

    def assert_exports_are_code(self):
        """Each export is the binary's own code: no forwarder, in an executable section."""
        for symbol in self.pe.DIRECTORY_ENTRY_EXPORT.symbols:
            self.assertIsNone(symbol.forwarder)
            section = self.pe.get_section_by_rva(symbol.address)
            self.assertIsNotNone(section, symbol.name)
            self.assertTrue(section.Characteristics & pefile.SECTION_CHARACTERISTICS[
                "IMAGE_SCN_MEM_EXECUTE"], symbol.name)

    def test_is_a_64_bit_windows_dll(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine, IMAGE_FILE_MACHINE_AMD64)
        self.assertEqual(self.pe.OPTIONAL_HEADER.Magic, PE32_PLUS_MAGIC)
        self.assertTrue(self.pe.FILE_HEADER.Characteristics & IMAGE_FILE_DLL)

    def test_imports_only_windows_system_dlls(self):
        imported = {entry.dll.decode().lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertTrue(imported <= SYSTEM_DLLS, sorted(imported - SYSTEM_DLLS))
        self.assertFalse(hasattr(self.pe, "DIRECTORY_ENTRY_DELAY_IMPORT"))
