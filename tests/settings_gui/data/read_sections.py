"""Reads a settings file with Python's configparser (an independent INI
reader) and prints each section, then its keys as key=value, one per line."""
import configparser
import sys

parser = configparser.RawConfigParser(interpolation=None, strict=True)
parser.optionxform = str  # keys keep their case
with open(sys.argv[1], encoding="utf-8") as handle:
    parser.read_file(handle)
for section in parser.sections():
    print("[" + section + "]")
    for key, value in parser.items(section):
        print(key + "=" + value)
