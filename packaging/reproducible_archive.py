#!/usr/bin/env python3
"""Rewrites a Debian package's outer archive or a zip so that it no longer
depends on who made it, where or when.

Usage: reproducible_archive.py PACKAGE EPOCH

A .deb is an ar archive of debian-binary, control.tar.gz and data.tar.gz;
CPack gives those members root as owner and the commit's time, but the mode
of the files it wrote them from, which the builder's umask decides. Each
member header gets mode 644 and the given time; the members' bytes and
their order (debian-binary first, as dpkg requires) stay as they are.

A zip from CPack keeps the order the file system listed, each file's own
time in the builder's time zone and its mode. It is written anew with its
entries in name order, every time the given one in UTC, the mode 755 for
programs and 644 for the rest, and the best compression.
"""

import os
import stat
import sys
import time
import zipfile

AR_MAGIC = b"!<arch>\n"
AR_HEADER_SIZE = 60


def ar_field(value, width):
    text = str(value).encode("ascii")
    if len(text) > width:
        raise ValueError(f"{value!r} does not fit an ar header field of {width}")
    return text.ljust(width)


def settle_deb(path, epoch):
    with open(path, "rb") as package:
        data = bytearray(package.read())
    if not data.startswith(AR_MAGIC):
        raise ValueError(f"{path} is not an ar archive")
    offset = len(AR_MAGIC)
    while offset < len(data):
        header = data[offset:offset + AR_HEADER_SIZE]
        if len(header) != AR_HEADER_SIZE or header[58:60] != b"`\n":
            raise ValueError(f"{path}: a broken member header at byte {offset}")
        size = int(header[48:58].decode("ascii"))
        # name 0-16, time 16-28, owner 28-34, group 34-40, mode 40-48, size 48-58
        data[offset + 16:offset + 28] = ar_field(epoch, 12)
        data[offset + 28:offset + 34] = ar_field(0, 6)
        data[offset + 34:offset + 40] = ar_field(0, 6)
        data[offset + 40:offset + 48] = ar_field("100644", 8)
        offset += AR_HEADER_SIZE + size + (size % 2)
    write_over(path, bytes(data))


def settle_zip(path, epoch):
    # A zip cannot hold a time before 1980.
    when = time.gmtime(max(epoch, 315532800))[:6]
    with zipfile.ZipFile(path) as old:
        entries = sorted(old.infolist(), key=lambda entry: entry.filename)
        contents = [(entry, old.read(entry)) for entry in entries]
    temporary = path + ".settling"
    with zipfile.ZipFile(temporary, "w") as new:
        for old_entry, content in contents:
            entry = zipfile.ZipInfo(old_entry.filename, date_time=when)
            entry.create_system = 3  # Unix, so that the modes below are read
            old_mode = old_entry.external_attr >> 16
            if old_entry.is_dir():
                mode = stat.S_IFDIR | 0o755
                entry.external_attr = (mode << 16) | 0x10
                new.writestr(entry, b"")
                continue
            mode = stat.S_IFREG | (0o755 if old_mode & 0o111 else 0o644)
            entry.external_attr = mode << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            new.writestr(entry, content, compresslevel=9)
    os.replace(temporary, path)


def write_over(path, data):
    temporary = path + ".settling"
    with open(temporary, "wb") as package:
        package.write(data)
    os.replace(temporary, path)


def main(argv):
    if len(argv) != 3 or not argv[2].isdigit():
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    path, epoch = argv[1], int(argv[2])
    if path.endswith(".deb"):
        settle_deb(path, epoch)
    elif path.endswith(".zip"):
        settle_zip(path, epoch)
    else:
        print(f"reproducible_archive.py: not a .deb or a .zip: {path}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
