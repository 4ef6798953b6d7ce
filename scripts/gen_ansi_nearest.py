#!/usr/bin/env python3
"""Writes src/store/ansi_nearest_table.inc: for each character Windows-1252
lacks, the Windows-1252 letters nearest to it.

Latin letters lose their marks one at a time until what is left fits the code
page (so U+01D6 keeps its diaeresis), compatibility forms decompose (ligatures,
full-width letters), and Cyrillic and Greek are transliterated by the tables
below. Run it again when the tables change; its output is committed."""
import sys
import unicodedata

CYRILLIC = {
    'А': 'A', 'Б': 'B', 'В': 'V', 'Г': 'G', 'Д': 'D', 'Е': 'E', 'Ё': 'Ë', 'Ж': 'Zh',
    'З': 'Z', 'И': 'I', 'Й': 'Y', 'К': 'K', 'Л': 'L', 'М': 'M', 'Н': 'N', 'О': 'O',
    'П': 'P', 'Р': 'R', 'С': 'S', 'Т': 'T', 'У': 'U', 'Ф': 'F', 'Х': 'Kh', 'Ц': 'Ts',
    'Ч': 'Ch', 'Ш': 'Sh', 'Щ': 'Shch', 'Ъ': '"', 'Ы': 'Y', 'Ь': "'", 'Э': 'E',
    'Ю': 'Yu', 'Я': 'Ya', 'Є': 'Ye', 'І': 'I', 'Ї': 'Yi', 'Ґ': 'G', 'Ђ': 'Dj',
    'Ј': 'J', 'Љ': 'Lj', 'Њ': 'Nj', 'Ћ': 'C', 'Џ': 'Dz', 'Ў': 'U', 'Ѓ': 'G',
    'Ќ': 'K', 'Ѕ': 'Dz', 'Ғ': 'Gh', 'Қ': 'Q', 'Ң': 'Ng', 'Ү': 'U', 'Ұ': 'U',
    'Һ': 'H', 'Ә': 'Ä', 'Ө': 'Ö',
}
GREEK = {
    'Α': 'A', 'Β': 'V', 'Γ': 'G', 'Δ': 'D', 'Ε': 'E', 'Ζ': 'Z', 'Η': 'I', 'Θ': 'Th',
    'Ι': 'I', 'Κ': 'K', 'Λ': 'L', 'Μ': 'M', 'Ν': 'N', 'Ξ': 'X', 'Ο': 'O', 'Π': 'P',
    'Ρ': 'R', 'Σ': 'S', 'Τ': 'T', 'Υ': 'Y', 'Φ': 'F', 'Χ': 'Ch', 'Ψ': 'Ps', 'Ω': 'O',
}
# Letters with no decomposition that still have an obvious plain form.
PLAIN = {
    'Ł': 'L', 'ł': 'l', 'Đ': 'D', 'đ': 'd', 'Ħ': 'H', 'ħ': 'h', 'ı': 'i', 'ĸ': 'k',
    'Ŋ': 'N', 'ŋ': 'n', 'Ŧ': 'T', 'ŧ': 't', 'ƀ': 'b', 'Ɓ': 'B', 'Ƈ': 'C', 'ƈ': 'c',
    'Ɗ': 'D', 'Ƒ': 'F', 'Ɠ': 'G', 'Ɨ': 'I', 'Ƙ': 'K', 'ƙ': 'k', 'ƚ': 'l', 'Ɲ': 'N',
    'ƞ': 'n', 'Ƥ': 'P', 'ƥ': 'p', 'ƫ': 't', 'Ƭ': 'T', 'ƭ': 't', 'Ʈ': 'T', 'Ʋ': 'V',
    'Ƴ': 'Y', 'ƴ': 'y', 'Ƶ': 'Z', 'ƶ': 'z', 'Ǥ': 'G', 'ǥ': 'g', 'ȡ': 'd', 'ȴ': 'l',
    'ȵ': 'n', 'ȶ': 't', 'ȷ': 'j', 'Ⱥ': 'A', 'Ȼ': 'C', 'ȼ': 'c', 'Ƚ': 'L', 'Ⱦ': 'T',
    'ȿ': 's', 'ɀ': 'z', 'Ƀ': 'B', 'Ʉ': 'U', 'Ɇ': 'E', 'ɇ': 'e', 'Ɉ': 'J', 'ɉ': 'j',
    'Ɍ': 'R', 'ɍ': 'r', 'Ɏ': 'Y', 'ɏ': 'y', 'ẞ': 'SS', 'Ə': 'Ä', 'ə': 'ä',
    '\u2010': '-', '\u2011': '-', '\u2012': '-', '\u2015': '—', '\u2032': "'",
    '\u2033': '"', '\u2212': '-', '\u2043': '-', '\u2044': '/', '\u2190': '<-',
    '\u2192': '->', '\u2194': '<->', '\u21d2': '=>', '\u2264': '<=', '\u2265': '>=',
    '\u2260': '!=', '\u00a0': '\u00a0', '\u202f': ' ', '\u2007': ' ', '\u2009': ' ',
    '\u2248': '~', '\u221e': 'oo', '\u2116': 'No', '\u2122': '™',
}


def cp1252(s):
    try:
        s.encode('cp1252')
        return True
    except UnicodeEncodeError:
        return False


def latin(ch):
    nfd = unicodedata.normalize('NFD', ch)
    while len(nfd) > 1:
        nfd = nfd[:-1]
        s = unicodedata.normalize('NFC', nfd)
        if cp1252(s):
            return s
    kd = unicodedata.normalize('NFKD', ch)
    kd = ''.join(c for c in kd if not unicodedata.combining(c))
    if kd and kd != ch and cp1252(kd):
        return kd
    return None


def translit(table, ch):
    if ch in table:
        return table[ch]
    up = ch.upper()
    if up != ch and up in table:
        return table[up].lower()
    return None


def nearest(ch):
    if ch in PLAIN:
        return PLAIN[ch]
    cp = ord(ch)
    if 0x0400 <= cp <= 0x04FF:
        base = unicodedata.normalize('NFD', ch)[0]
        return translit(CYRILLIC, ch) or translit(CYRILLIC, base)
    if 0x0370 <= cp <= 0x03FF or 0x1F00 <= cp <= 0x1FFF:
        base = unicodedata.normalize('NFD', ch)[0]
        if base == 'ς':
            return 's'
        return translit(GREEK, base)
    return latin(ch)


RANGES = [(0x00A0, 0x024F), (0x0250, 0x02FF), (0x0370, 0x03FF), (0x0400, 0x04FF),
          (0x1E00, 0x1EFF), (0x1F00, 0x1FFF), (0x2000, 0x2BFF), (0xFB00, 0xFB06),
          (0xFF01, 0xFF5E)]

rows = []
for lo, hi in RANGES:
    for cp in range(lo, hi + 1):
        ch = chr(cp)
        if cp1252(ch):
            continue
        n = nearest(ch)
        if not n or not cp1252(n) or len(n.encode('cp1252')) > 4:
            continue
        rows.append((cp, n.encode('cp1252')))

out = ['// Written by scripts/gen_ansi_nearest.py; do not edit.',
       '// {code point, up to four Windows-1252 bytes}, sorted by code point.']
for cp, b in rows:
    esc = ''.join('\\x%02x' % x for x in b)
    out.append('{0x%04X, "%s"},' % (cp, esc))
sys.stdout.write('\n'.join(out) + '\n')
