#!/usr/bin/python3
"""Turns the custom language's string table from Latin transliteration into
pIqaD letters of the ConScript private-use block and writes it as the
localization service's property list.

usage: transliterate.py TABLE.tsv OUTPUT.plist [--source-root DIR]
With --source-root, also fails when a key the interface asks for is missing.
"""
import argparse
import plistlib
import re
import sys

# Klingon letters in the order of the block, U+F8D0 onwards.
LETTERS = ['a', 'b', 'ch', 'D', 'e', 'gh', 'H', 'I', 'j', 'l', 'm', 'n', 'ng', 'o', 'p', 'q', 'Q', 'r', 'S',
           't', 'tlh', 'u', 'v', 'w', 'y', "'"]
PIQAD = {latin: chr(0xF8D0 + i) for i, latin in enumerate(LETTERS)}
DIGITS = {str(d): chr(0xF8F0 + d) for d in range(10)}
PUNCTUATION = {',': '\uF8FD', '.': '\uF8FE'}
# Written as they are: the font draws its own forms of these.
KEPT = set(' :?!-()…"/=+%')
# The application name and format placeholders are filled in after lookup.
VERBATIM = re.compile(r'<AppName>|%(?:\d+|@|lu|d|L\d+)|\{[^{}]*\}')
MULTI = sorted((k for k in PIQAD if len(k) > 1), key=len, reverse=True)


class TransliterationError(ValueError):
    pass


def to_piqad(latin):
    out = []
    i = 0
    while i < len(latin):
        m = VERBATIM.match(latin, i)
        if m:
            token = m.group(0)
            out.append(token[1:-1] if token.startswith('{') else token)
            i = m.end()
            continue
        # "ngh" is n + gh: a lone "h" is no letter.
        letter = next((k for k in MULTI if latin.startswith(k, i)
                       and not (k == 'ng' and latin.startswith('ngh', i))), None)
        if letter:
            out.append(PIQAD[letter])
            i += len(letter)
            continue
        c = latin[i]
        if c in PIQAD:
            out.append(PIQAD[c])
        elif c in DIGITS:
            out.append(DIGITS[c])
        elif c in PUNCTUATION:
            out.append(PUNCTUATION[c])
        elif c in KEPT:
            out.append(c)
        else:
            raise TransliterationError(f'"{c}" at {i} of "{latin}" is no Klingon letter')
        i += 1
    return ''.join(out)


def read_table(path):
    table = {}
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            key, sep, latin = line.partition('\t')
            if not sep or not latin.strip():
                raise TransliterationError(f'{path}:{number}: expected "English<TAB>transliteration"')
            if key in table:
                raise TransliterationError(f'{path}:{number}: "{key}" is listed twice')
            table[key] = latin
    return table


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('table')
    parser.add_argument('output')
    parser.add_argument('--source-root')
    args = parser.parse_args()
    try:
        table = read_table(args.table)
        converted = {key: to_piqad(latin) for key, latin in table.items()}
    except TransliterationError as error:
        sys.exit(f'transliterate: {error}')
    if args.source_root:
        sys.path.insert(0, __file__.rsplit('/', 1)[0])
        from interface_keys import interface_keys
        missing = sorted(interface_keys(args.source_root) - table.keys())
        if missing:
            sys.exit('transliterate: the table has no text for:\n  ' + '\n  '.join(missing))
    with open(args.output, 'wb') as f:
        plistlib.dump(converted, f, sort_keys=True)


if __name__ == '__main__':
    main()
