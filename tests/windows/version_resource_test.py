"""Reads the version resource of a Windows program as Windows does (the
RT_VERSION resource number 1, the strings of the table its Translation names)
and checks it against the project's name, versions and LICENSE: the fixed
version holds project()'s numbers, the strings the version the build carries
(a snapshot's, <project version>+git<date>.<commit>, included).

Usage: version_resource_test.py <program.exe> <name> <project version>
                                <version> <LICENSE>
Prints the resource, then each fault; exits 1 on any.
"""
import os
import sys

import pefile

RT_VERSION = 16
VS_VERSION_INFO = 1
VS_FIXEDFILEINFO_SIGNATURE = 0xFEEF04BD
VFT_APP = 1


def text(value):
    return value.decode("utf-8") if isinstance(value, bytes) else value


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    exe, name, project_version, version, licence = sys.argv[1:]
    with open(licence, encoding="utf-8") as f:
        copyright_lines = [line.rstrip("\n") for line in f if line.startswith("Copyright ")]
    if not copyright_lines:
        sys.exit(f"FAIL: no Copyright line in {licence}")
    copyright_line = copyright_lines[0]
    numbers = [int(n) for n in project_version.split(".")]
    numbers += [0] * (4 - len(numbers))
    version_ms = numbers[0] << 16 | numbers[1]
    version_ls = numbers[2] << 16 | numbers[3]

    pe = pefile.PE(exe, fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    faults = []

    types = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    ids = [entry.id for t in (types.entries if types else []) if t.id == RT_VERSION
           for entry in t.directory.entries]
    if ids != [VS_VERSION_INFO]:
        sys.exit(f"FAIL: {exe}: no single version resource number 1 (found {ids})")

    fixed = pe.VS_FIXEDFILEINFO[0]
    print("VS_FIXEDFILEINFO:")
    for field in ("Signature", "FileVersionMS", "FileVersionLS", "ProductVersionMS",
                  "ProductVersionLS", "FileFlagsMask", "FileFlags", "FileOS", "FileType",
                  "FileSubtype", "FileDateMS", "FileDateLS"):
        print(f"  {field} = {getattr(fixed, field):#010x}")
    for kind in ("File", "Product"):
        ms, ls = getattr(fixed, kind + "VersionMS"), getattr(fixed, kind + "VersionLS")
        print(f"  {kind}Version = {ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
        if (ms, ls) != (version_ms, version_ls):
            faults.append(f"fixed {kind}Version is not {'.'.join(map(str, numbers))}")
    if fixed.Signature != VS_FIXEDFILEINFO_SIGNATURE:
        faults.append("VS_FIXEDFILEINFO has the wrong signature")
    if fixed.FileType != VFT_APP:
        faults.append("FileType is not VFT_APP")
    if fixed.FileFlags & fixed.FileFlagsMask:
        faults.append("FileFlags marks a debug, pre-release or special build")
    # A file date would make two builds of one commit differ.
    if fixed.FileDateMS or fixed.FileDateLS:
        faults.append("the resource carries a file date")

    # Windows looks the strings up under the language and code page that
    # \VarFileInfo\Translation names.
    translations, tables = [], {}
    for info in (i for group in pe.FileInfo for i in group):
        if text(info.Key) == "VarFileInfo":
            for var in info.Var:
                pairs = text(var.entry.get(b"Translation", "")).split()
                translations += [f"{int(pairs[i], 16):04x}{int(pairs[i + 1], 16):04x}"
                                 for i in range(0, len(pairs) - 1, 2)]
        elif text(info.Key) == "StringFileInfo":
            for table in info.StringTable:
                tables[text(table.LangID).lower()] = {
                    text(k): text(v) for k, v in table.entries.items()}
    print("Translation:", " ".join(translations) or "(none)")
    if not translations or translations[0] not in tables:
        sys.exit(f"FAIL: {exe}: no string table for the Translation "
                 f"(tables: {' '.join(tables) or 'none'})")
    strings = tables[translations[0]]
    print(f"StringFileInfo {translations[0]}:")
    for key, value in strings.items():
        print(f"  {key} = {value}")

    expected = {
        "FileDescription": name,
        "ProductName": name,
        "InternalName": name,
        "FileVersion": version,
        "ProductVersion": version,
        "LegalCopyright": copyright_line,
        "OriginalFilename": os.path.basename(exe),
    }
    for key, value in expected.items():
        if strings.get(key) != value:
            faults.append(f"{key} is {strings.get(key)!r}, not {value!r}")
    if strings.get("OriginalFilename") != name + ".exe":
        faults.append(f"OriginalFilename is not {name}.exe")
    company = strings.get("CompanyName", "")
    if not company or not copyright_line.endswith(" " + company):
        faults.append(f"CompanyName {company!r} is not the holder in {copyright_line!r}")

    for fault in faults:
        print(f"FAIL: {fault}")
    if faults:
        sys.exit(1)
    print(f"ok: the version resource of {exe} matches {name} {version} and {licence}")


if __name__ == "__main__":
    main()
