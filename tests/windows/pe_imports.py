"""What a Windows program imports, read from its PE import table with
pefile, as the loader reads it: (DLL, function) pairs, a function imported
by ordinal named "#<ordinal>"."""
import pefile


def read(exe):
    """The parsed program and its imports, in the table's order."""
    pe = pefile.PE(exe, fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
    imports = []
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        dll = entry.dll.decode("ascii")
        for imp in entry.imports:
            name = imp.name.decode("ascii") if imp.name else f"#{imp.ordinal}"
            imports.append((dll, name))
    return pe, imports
