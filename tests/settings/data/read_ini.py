# Prints every value of a settings file as "section/key<TAB>value", read by
# Python's configparser (no interpolation, keys with their case kept), so the
# option panel's saved text is checked by a reader that is not ours.
import configparser
import sys

parser = configparser.RawConfigParser(delimiters=("=",), interpolation=None)
parser.optionxform = str
with open(sys.argv[1], encoding="utf-8") as f:
    parser.read_file(f)
for section in parser.sections():
    for key, value in parser.items(section):
        print(f"{section}/{key}\t{value}")
