#!/usr/bin/python3
"""The custom language's build tools: the transliteration into pIqaD, the
table's coverage of the interface, and the drawn font against the table.
Run by ctest with the source root and the built bundle."""
import os
import pathlib
import plistlib
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(os.environ['VANTOREL_TEST_SOURCE_DIR'])
BUNDLE = pathlib.Path(os.environ['VANTOREL_RESOURCES'])
sys.path.insert(0, str(SOURCE / 'scripts' / 'klingon'))

import transliterate  # noqa: E402
from interface_keys import interface_keys, keys_in  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

TABLE = SOURCE / 'resources' / 'Localization' / 'Sources' / 'klingon.tsv'


def piqad(*letters):
    return ''.join(chr(0xF8D0 + transliterate.LETTERS.index(letter)) for letter in letters)


class Transliteration(unittest.TestCase):
    def test_letters_digits_marks_and_kept_parts(self):
        cases = [
            ('tlhIngan', piqad('tlh', 'I', 'ng', 'a', 'n')),
            ('chegh', piqad('ch', 'e', 'gh')),
            # "ngh" is n + gh, never ng + a lone h.
            ('vengHom', piqad('v', 'e', 'ng', 'H', 'o', 'm')),
            ('tlhonghaD', piqad('tlh', 'o', 'n', 'gh', 'a', 'D')),
            ("Qapla'", piqad('Q', 'a', 'p', 'l', 'a', "'")),
            ('1 09', '\uF8F1 \uF8F0\uF8F9'),
            ('lu\', pagh.', piqad('l', 'u', "'") + '\uF8FD ' + piqad('p', 'a', 'gh') + '\uF8FE'),
            ('<AppName> %@ %1 %lu %d', '<AppName> %@ %1 %lu %d'),
            ('{SmugMug} Daq', 'SmugMug ' + piqad('D', 'a', 'q')),
            ('poSmoH…?', piqad('p', 'o', 'S', 'm', 'o', 'H') + '…?'),
        ]
        for latin, expected in cases:
            with self.subTest(latin=latin):
                self.assertEqual(transliterate.to_piqad(latin), expected)

    def test_refuses_what_is_no_klingon_letter(self):
        for latin in ('dab', 'hol', 'kaq', 'Ban', 'x', 'lu;'):
            with self.subTest(latin=latin), self.assertRaises(transliterate.TransliterationError):
                transliterate.to_piqad(latin)

    def test_refuses_a_damaged_table(self):
        for text in ('OK\tlu\'\nOK\tlu\'\n', 'OK lu\'\n', 'OK\t \n'):
            with self.subTest(text=text), tempfile.NamedTemporaryFile('w', suffix='.tsv', delete=False) as f:
                f.write(text)
            try:
                with self.assertRaises(transliterate.TransliterationError):
                    transliterate.read_table(f.name)
            finally:
                os.unlink(f.name)


class Table(unittest.TestCase):
    def test_finds_keys_where_the_interface_localizes_them(self):
        source = '''
            QVLocalized(QStringLiteral("Cancel"));
            loc("Drag photos " "here");
            {"Open...", "addImages", "o", 0},
            P::paramsWithTag(0, QStringLiteral("None"));
            QVSLocalization::localizedStringForKey(on ? QStringLiteral("is on") : QStringLiteral("is off"));
            for (const char* text : {"Doing Magic", "Saving"})
            new QVMenuItem(e.title, "menuSettingSwitched", e.key);
            {"Xmp.tiff.ImageWidth", 1},
        '''
        self.assertEqual(keys_in(source), {'Cancel', 'Drag photos here', 'Open...', 'None', 'is on', 'is off',
                                           'Doing Magic', 'Saving'})

    def test_covers_every_key_the_interface_asks_for(self):
        table = transliterate.read_table(TABLE)
        missing = sorted(interface_keys(SOURCE) - table.keys())
        self.assertEqual(missing, [], 'add these to ' + str(TABLE))

    def test_the_bundle_holds_the_table_as_converted_now(self):
        table = transliterate.read_table(TABLE)
        with open(BUNDLE / 'Localization' / 'klingon.plist', 'rb') as f:
            built = plistlib.load(f)
        self.assertEqual(built, {k: transliterate.to_piqad(v) for k, v in table.items()})

    def test_the_font_draws_every_character_the_table_shows(self):
        font = TTFont(BUNDLE / 'Fonts' / 'KlingonFont.ttf')
        self.assertEqual(font['name'].getDebugName(1), 'klingon font')
        cmap = font.getBestCmap()
        for code in list(range(0xF8D0, 0xF8EA)) + list(range(0xF8F0, 0xF8FA)) + [0xF8FD, 0xF8FE]:
            self.assertIn(code, cmap, f'U+{code:04X}')
        for key, latin in transliterate.read_table(TABLE).items():
            # Placeholders and {Latin} names are drawn by other fonts.
            shown = transliterate.to_piqad(transliterate.VERBATIM.sub('', latin))
            for c in shown:
                with self.subTest(key=key, char=f'U+{ord(c):04X}'):
                    self.assertIn(ord(c), cmap)
        # Drawn strokes, not empty boxes.
        glyf = font['glyf']
        for code in range(0xF8D0, 0xF8EA):
            self.assertGreater(glyf[cmap[code]].numberOfContours, 0, f'U+{code:04X}')


if __name__ == '__main__':
    unittest.main(verbosity=2)
