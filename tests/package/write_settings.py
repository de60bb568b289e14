#!/usr/bin/env python3
"""Writes a settings file (Motorvale.cfg) that names the two databases and leaves every
other field empty or at a value the program accepts, as a user's confirmed environment
settings would.

    write_settings.py <settings file> <data file> <work schedule>
"""
import struct
import sys


def text(value):
    raw = value.encode("cp932")
    return struct.pack("<H", len(raw)) + raw


def texts(count):
    return text("") * count


def number(value):
    return struct.pack("<h", value)


path, data_file, schedule = sys.argv[1:4]
out = struct.pack("<ii", 1, 1) + bytes(40)           # header: Format_Mark1, Format_Mark2
out += text(data_file) + text(schedule)              # DB_Path_DataFile, DB_Path_Schedule
out += texts(9)                                      # the owner's details
out += number(0) + number(1)                         # Opt_Sound, Opt_Open_Schedule
out += number(0) + texts(6)                          # customer kinds
out += number(0) + texts(6) + texts(6)               # ranks and their descriptions
out += number(0) + texts(21)                         # partner categories
out += number(0) + texts(31) * 3                     # associations
out += number(15) + number(1) + number(1) + number(0)  # SpbMinite, notice, alarm, Begin_TimeFlag
out += struct.pack("<d", 0.375) + number(0)          # Begin_Time, Complete_TimeFlag
out += number(0) + bytes(10)                         # ConfigExtra
with open(path, "wb") as f:
    f.write(out)
