#!/usr/bin/python3
"""Lists the English keys the interface passes to the localization service.

Found in the sources: literals handed straight to a localizing call (adjacent
literals joined), the title rows of menus and captions built from tables, and
the lists of phase texts. Keys computed at run time (export type names, the
language title) are not found here; the string table lists them by hand.
"""
import pathlib
import re
import sys

LITERAL = r'"(?:[^"\\]|\\.)*"'
WRAPPED = r'(?:QStringLiteral|QString::fromLatin1|QString::fromUtf8|QLatin1String|QString)\s*\(\s*'
# A run of adjacent literals, optionally inside one of Qt's string wrappers.
STRING = r'(?:' + WRAPPED + r')?((?:' + LITERAL + r'\s*)+)'

CALLS = re.compile(
    r'\b(?:QVLocalized|localizedStringForKey|localizedString|loc|localized|localizedUpper|tr|'
    r'QVMenuItem|plainItem|addSubmenu|updateCountedMenuItem|setStringValue)\s*\(\s*(?:[\w:>.-]+\s*,\s*)?' + STRING)
ROW = re.compile(r'\{\s*' + STRING + r'\s*,')
TAGGED = re.compile(r'paramsWithTag\s*\(\s*\d+\s*,\s*' + STRING)
LIST = re.compile(r'for\s*\(\s*const\s+char\s*\*\s*\w+\s*:\s*\{([^}]*)\}')
TERNARY = re.compile(r'localizedStringForKey\s*\(\s*[\w.]+\s*[<>=!]*\s*\w*\s*\?\s*' + STRING + r'\s*\)?\s*:\s*' + STRING)
# Menu items whose title depends on a count: both titles are keys.
COUNTED = re.compile(r'updateCountedMenuItem\s*\(([^;]*)\);')

# Rows also hold identifiers, image names and format strings; a key is text.
IDENTIFIER = re.compile(r'^[A-Za-z][a-z]+[A-Z_][A-Za-z0-9_]*$|^[a-z]+$|^[A-Z]{2,}_|^\w+(?:[.-]\w+)+$')
# Selector names and the comments localizing calls pass along.
SELECTOR = re.compile(r'^[a-z]+[A-Z][A-Za-z0-9]*$|^LocalizedMenu(Item|Title)$|^\w+(?:[.-]\w+)+$')


ESCAPE = re.compile(r'\\(u[0-9a-fA-F]{4}|.)')


def unquote(run):
    def escape(m):
        code = m.group(1)
        return chr(int(code[1:], 16)) if len(code) == 5 else {'n': '\n', 't': '\t'}.get(code, code)
    return ''.join(ESCAPE.sub(escape, p[1:-1]) for p in re.findall(LITERAL, run))


def is_text(key):
    return bool(key.strip()) and not IDENTIFIER.match(key) and not key.startswith(('SF ', 'Inter', 'QV', 'kQV'))


def keys_in(text):
    found = set()
    for pattern in (CALLS, TAGGED):
        for m in pattern.finditer(text):
            key = unquote(m.group(1))
            if not SELECTOR.match(key):
                found.add(key)
    for m in TERNARY.finditer(text):
        found.update((unquote(m.group(1)), unquote(m.group(2))))
    for m in ROW.finditer(text):
        key = unquote(m.group(1))
        if is_text(key):
            found.add(key)
    for m in list(LIST.finditer(text)) + list(COUNTED.finditer(text)):
        found.update(unquote(lit) for lit in re.findall(LITERAL, m.group(1)))
    return {k for k in found if k.strip() and not SELECTOR.match(k)}


LOCALIZING = re.compile(r'QVSLocalization|QVStringHelpers|QVMenuItem|QVMenu\.h|[Ll]ocalized')


def interface_keys(source_root):
    root = pathlib.Path(source_root)
    keys = set()
    for path in sorted((root / 'src').rglob('*.cpp')):
        text = path.read_text(encoding='utf-8')
        if LOCALIZING.search(text):
            keys |= keys_in(text)
    return keys


if __name__ == '__main__':
    for key in sorted(interface_keys(sys.argv[1] if len(sys.argv) > 1 else '.')):
        print(key)
