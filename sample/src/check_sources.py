#!/usr/bin/env python3
"""Checks the sample sources in this folder and prints a short summary.

Run: python3 sample/src/check_sources.py   (exit code 0 when every check passes)

It checks the formats described in README.md: field counts, references and
verse order, that every original-language character (word and lemma) has a
byte in its character table, that every 8-bit field fits Windows-1252, the
rendering-ring syntax, Strong's numbers, the parsing codes (Hebrew codes are
run through a copy of the program's morphology decoder rules and must be read
to their last letter), the book table and the notes.
"""
import os
import re
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
errors = []


def err(msg):
    errors.append(msg)


def path(name):
    return os.path.join(HERE, name)


def read_lines(name):
    with open(path(name), encoding='utf-8') as f:
        text = f.read()
    if '\r' in text:
        err(f'{name}: carriage return found (LF line ends only)')
    if not text.endswith('\n'):
        err(f'{name}: no line feed after the last line')
    return text.split('\n')[:-1]


def read_tsv(name, header):
    lines = read_lines(name)
    if lines[0].split('\t') != header:
        err(f'{name}: header is {lines[0]!r}')
    rows = []
    for n, line in enumerate(lines[1:], 2):
        f = line.split('\t')
        if len(f) != len(header):
            err(f'{name}:{n}: {len(f)} fields, expected {len(header)}')
            continue
        if any(x == '' or x != x.strip() for x in f):
            err(f'{name}:{n}: empty field or blanks around a field')
        rows.append((n, dict(zip(header, f))))
    return rows


# ---------------------------------------------------------------- tables
def read_table(name):
    to_uni = {}
    for n, line in enumerate(read_lines(name), 1):
        if line.startswith('#'):
            continue
        f = line.split('\t')
        m1 = re.fullmatch(r'0x([0-9A-F]{2})', f[0])
        m2 = re.fullmatch(r'U\+([0-9A-F]{4})', f[1]) if len(f) > 1 else None
        if not (m1 and m2 and len(f) == 4):
            err(f'{name}:{n}: bad line')
            continue
        b, c = int(m1.group(1), 16), chr(int(m2.group(1), 16))
        if b <= 0x20 or b in (0x3C, 0x3E, 0x7F, 0xA0):
            err(f'{name}:{n}: byte 0x{b:02X} may not be mapped')
        if b in to_uni:
            err(f'{name}:{n}: byte 0x{b:02X} twice')
        if unicodedata.name(c, '') != f[3]:
            err(f'{name}:{n}: name column does not match U+{ord(c):04X}')
        to_uni[b] = c
    from_uni = {}
    for b, c in to_uni.items():
        if c in from_uni:
            err(f'{name}: U+{ord(c):04X} mapped from two bytes')
        from_uni[c] = b
    return to_uni, from_uni


greek_to, greek_from = read_table('greek.chartable')
hebrew_to, hebrew_from = read_table('hebrew.chartable')
# Final sigma is stored as the plain sigma byte; the program shows the final
# form (byte "V") itself when the modern Greek letter forms are on.
greek_from_enc = dict(greek_from)
greek_from_enc['\u03c2'] = greek_from['\u03c3']


def encode(word, table, where):
    out = bytearray()
    for ch in word:
        if ch not in table:
            err(f'{where}: {ch!r} (U+{ord(ch):04X}) has no byte')
            continue
        out.append(table[ch])
    if len(out) > 255:
        err(f'{where}: longer than 255 bytes')
    return bytes(out)


def decode(data, table):
    return ''.join(table.get(b, chr(b)) for b in data)


def check_cp1252(text, where):
    try:
        text.encode('cp1252')
    except UnicodeEncodeError as e:
        err(f'{where}: not Windows-1252: {text[e.start:e.end]!r}')


# ----------------------------------------------------- Hebrew letter order
HEB_LETTER = lambda c: '\u05d0' <= c <= '\u05ea'
SHIN_DOTS = '\u05c1\u05c2'
DAGESH = '\u05bc'
VOWELS = set(chr(c) for c in range(0x05B0, 0x05BC)) | {'\u05c7'}
MAQAF = '\u05be'


def check_hebrew_order(word, where):
    """letter, [shin or sin dot], [dagesh], [vowel] ... , [maqaf at the end]"""
    i, n = 0, len(word)
    if word.endswith(MAQAF):
        n -= 1
    while i < n:
        c = word[i]
        if not HEB_LETTER(c):
            err(f'{where}: mark U+{ord(c):04X} out of order')
            return
        i += 1
        if i < n and word[i] in SHIN_DOTS:
            if c != '\u05e9':
                err(f'{where}: shin or sin dot on another letter')
            i += 1
        elif c == '\u05e9':
            err(f'{where}: shin without its dot')
        if i < n and word[i] == DAGESH:
            i += 1
        if i < n and word[i] in VOWELS:
            i += 1


# --------------------------------------------- Hebrew morphology decoder
# The same rules as the program's decoder; returns the description lines
# and whether every letter of every part was taken.
PARTICLE = dict(a='article', c='conjunction', d='adverb', g='interrogative',
                i='interjection', n='negative', o='object marker',
                p='preposition', r='relative')
HSTEM = dict(H='hofal', P='pual', Q='qal pass', a='palel', b='pealal', c='pilel',
             d='pilpel', e='polel', f='polal', g='polpal', h='hifil', i='pulal',
             k='poel', l='poal', m='tifil', n='nifal', p='piel', q='qal',
             s='hishtafel', t='hitpael', u='potpaal', v='hitpolel',
             w='hitpalpel', x='nitpael')
ASTEM = dict(A='afel', B='hafel', D='hofal', F='hitpeel', G='hitpolel',
             H='hishtafel', I='ishtafel', K='itpaal', L='itpeel', M='pael',
             N='peal', O='peil', P='polel', Q='safal', R='shafel',
             S='hitpaal', V='itpoel')
VFORM = dict(P='participle', a='infinitive absolute', c='infinitive construct',
             i='imperfect', p='perfect', s='passive participle',
             v='imperative', w='waw-consecutive')


def decode_part(p):
    lines = []
    aramaic = p.endswith('%')
    if aramaic:
        p = p[:-1]
    pos = 0
    det = []

    def at(k):
        return p[k] if k < len(p) else ''

    def flush():
        if det:
            lines.append('    ' + ' '.join(det))
            det.clear()

    def take(k, table):
        if at(k) in table and at(k):
            det.append(table[at(k)])
            return k + 1
        return k

    def gns(k):
        k = take(k, dict(b='both', f='feminine', m='masculine'))
        k = take(k, dict(d='dual', p='plural', s='singular'))
        return take(k, dict(a='absolute', c='construct', d='determined'))

    def pgn(k):
        k = take(k, {'1': '1st person', '2': '2nd person', '3': '3rd person'})
        k = take(k, dict(c='common', f='feminine', m='masculine'))
        return take(k, dict(p='plural', s='singular'))

    def extras(k):
        k = take(k, dict(a='apocopated', d='directional he', e='energic nun',
                         h='paragogic he', n='paragogic nun'))
        if p[k:k + 3] == '{1}':
            take(k + 3, dict(C='cohortative', J='jussive'))
            take(k + 4, dict(f='in form only', m='in meaning only',
                             t='in form & meaning'))
            k += 5
        elif p[k:k + 3] == '{2}':
            det.append('consecutive perfect')
            k += 3
        return k

    def suffixes(k):
        while k < len(p):
            head = ''
            if at(k) == 'X':
                head, k = 'X ', k + 1
            det.clear()
            k2 = extras(pgn(k))
            if det:
                lines.append('    ' + head + ' '.join(det))
                det.clear()
            if k2 == k:
                break
            k = k2
        return k

    c = at(0)
    if c == 'x':
        lines.append('Paragraph')
        pos = 1
    elif c == 'P':
        lines.append('Particle')
        pos = take(1, PARTICLE)
        flush()
        pos = suffixes(pos)
    elif c == 'p':
        lines.append('Pronoun')
        pos = 1
        if at(1) == 'i':
            det.append('independent')
            pos = 2
            pos = take(pos, {'1': '1st person', '2': '2nd person',
                             '3': '3rd person', 'i': 'interrogative'})
            pos = take(pos, dict(c='common', f='feminine', m='masculine'))
            pos = take(pos, dict(p='plural', s='singular'))
        flush()
        pos = suffixes(pos)
    elif c == 'n':
        lines.append('Noun')
        if at(1) in ('c', 'g'):
            det.append('common' if at(1) == 'c' else 'gentilic')
            flush()
            pos = gns(2)
            flush()
            pos = suffixes(pos)
        elif at(1) == 'p':
            det.append('proper name')
            flush()
            pos = 2
            if at(2) == 'i':
                det.append('interrogative')
                pos = 3
            flush()
            pos = suffixes(pos)
        else:
            pos = 1
    elif c == 'a':
        lines.append('Adjective')
        pos = gns(1)
        flush()
        pos = suffixes(pos)
    elif c == 'u':
        lines.append({'c': 'cardinal', 'o': 'ordinal'}.get(at(1), '?'))
        pos = gns(2)
        flush()
        pos = suffixes(pos)
    elif c == 'v':
        lines.append('Verb')
        pos = take(1, ASTEM if aramaic else HSTEM)
        pos = take(pos, VFORM)
        flush()
        pos = gns(pos)
        flush()
        pos = suffixes(pos)
    else:
        return lines, False
    return lines, pos == len(p)


def decode_code(code):
    out, whole = [], True
    for part in code.split('\u00b7'):
        lines, ok = decode_part(part)
        out += lines
        whole = whole and ok and bool(lines) and '?' not in lines
    return out, whole


# --------------------------------------------------------- Greek parsing
ROBINSON = re.compile(
    r'(PREP|CONJ|ADV|PRT-N|PRT|COND|INJ|HEB|ARAM'
    r'|[NAT]-[NGDAV][SP][MFN]'
    r'|[PDRKCIFQX]-[NGDAV][SP][MFN]|P-[12][NGDAV][SP]'
    r'|V-2?[PIFARLX][AMPDONEX][ISOMNP](-[123][SP]|-[NGDAV][SP][MFN])?)')


# ------------------------------------------------------------ word files
def verse_key(ref):
    m = re.fullmatch(r'([A-Z0-9]{3}) (\d+):(\d+)', ref)
    return (m.group(1), int(m.group(2)), int(m.group(3))) if m else None


def split_ring(field, where):
    alts = field.split(' | ')
    if any(a.strip() != a or a == '' or '|' in a for a in alts):
        err(f'{where}: bad list of renderings {field!r}')
    marked = [i for i, a in enumerate(alts) if a.startswith('*')]
    if len(marked) > 1:
        err(f'{where}: more than one rendering marked chosen')
    texts = [a[1:] if a.startswith('*') else a for a in alts]
    if len(set(texts)) != len(texts):
        err(f'{where}: a rendering given twice')
    return texts, (marked[0] if marked else None)


SUBLINES = ['gloss', 'strong', 'lemma', 'parsing', 'translit']


def check_words(name, col, book, chapter, verses, strong_letter, lang):
    header = ['ref', col] + SUBLINES
    rows = read_tsv(name, header)
    table = greek_from_enc if lang == 'greek' else hebrew_from
    to_uni = greek_to if lang == 'greek' else hebrew_to
    counts = {}
    last = None
    forms = {}
    rings = {line: {} for line in SUBLINES}
    choices = {line: 0 for line in SUBLINES}
    for n, r in rows:
        where = f'{name}:{n}'
        k = verse_key(r['ref'])
        if not k or k[0] != book or k[1] != chapter:
            err(f'{where}: bad reference {r["ref"]!r}')
            continue
        if last and k[2] < last:
            err(f'{where}: verses out of order')
        last = k[2]
        counts[k[2]] = counts.get(k[2], 0) + 1
        word = r[col]
        for f in (col, 'lemma'):
            t = r[f]
            if lang == 'greek' and unicodedata.normalize('NFC', t) != t:
                err(f'{where}: {f} is not NFC')
            if lang == 'hebrew':
                check_hebrew_order(t, f'{where} {f}')
            data = encode(t, table, f'{where} {f}')
            back = decode(data, to_uni)
            want = t.replace('\u03c2', '\u03c3') if lang == 'greek' else t
            if back != want:
                err(f'{where}: {f} does not come back from its bytes')
        forms[word] = forms.get(word, 0) + 1
        if not re.fullmatch(strong_letter + r'[1-9]\d{0,3}', r['strong']):
            err(f'{where}: bad Strong\'s number {r["strong"]!r}')
        for line in SUBLINES:
            texts, marked = split_ring(r[line], f'{where} {line}')
            for t in texts:
                if line == 'lemma':
                    continue
                check_cp1252(t, f'{where} {line}')
                if len(t.encode('cp1252', 'replace')) > 255:
                    err(f'{where}: {line} rendering longer than 255 bytes')
            ring = rings[line].setdefault(word, [])
            for t in texts:
                if t not in ring:
                    ring.append(t)
            chosen = texts[marked if marked is not None else 0]
            if marked is not None or ring.index(chosen) != 0:
                choices[line] += 1
        for t in split_ring(r['parsing'], where)[0]:
            if lang == 'greek':
                if not ROBINSON.fullmatch(t):
                    err(f'{where}: not a Robinson code: {t!r}')
            else:
                lines, whole = decode_code(t)
                if not whole:
                    err(f'{where}: the decoder does not read all of {t!r}: {lines}')
    if sorted(counts) != list(verses):
        err(f'{name}: verses {sorted(counts)} instead of {list(verses)}')
    for line in SUBLINES:
        for word, ring in rings[line].items():
            if len(ring) > 254:
                err(f'{name}: ring of {word} in {line} too long')
    multi = {line: sum(1 for r in rings[line].values() if len(r) > 1) for line in SUBLINES}
    print(f'{name}: {len(rows)} words, {len(forms)} distinct forms; words per verse: '
          + ' '.join(f'{v}:{counts.get(v, 0)}' for v in verses))
    print(f'  rings with more than one rendering: '
          + ', '.join(f'{l} {multi[l]}' for l in SUBLINES))
    print(f'  occurrences with a set choice: '
          + ', '.join(f'{l} {choices[l]}' for l in SUBLINES))
    return rows


greek_rows = check_words('john1.tsv', 'greek', 'JHN', 1, range(1, 19), 'G', 'greek')
hebrew_rows = check_words('genesis1.tsv', 'hebrew', 'GEN', 1, range(1, 6), 'H', 'hebrew')

v1 = [r for _, r in greek_rows if r['ref'] == 'JHN 1:1']
print(f'  John 1:1: {len(v1)} words, {len({r["strong"] for r in v1})} distinct '
      f'Strong\'s numbers, {len({r["lemma"] for r in v1})} distinct lemmas')
print(f'  first Hebrew word: {hebrew_rows[0][1]["hebrew"]} {hebrew_rows[0][1]["strong"]}')
codes = sorted({t for _, r in hebrew_rows for t in r['parsing'].split(' | ')})
print(f'  Hebrew parsing codes read by the decoder: {len(codes)}')

# ----------------------------------------------------------- translation
refs = [r['ref'] for _, r in hebrew_rows] + [r['ref'] for _, r in greek_rows]
want_refs = list(dict.fromkeys(refs))
kjv = read_tsv('kjv.tsv', ['ref', 'text'])
if [r['ref'] for _, r in kjv] != want_refs:
    err('kjv.tsv: verses differ from those of the word files')
italics = 0
for n, r in kjv:
    t = r['text']
    check_cp1252(t, f'kjv.tsv:{n}')
    depth = 0
    for ch in t:
        if ch == '{':
            depth += 1
            italics += 1
        elif ch == '}':
            depth -= 1
        if depth not in (0, 1):
            err(f'kjv.tsv:{n}: braces nested or unbalanced')
            break
    if depth:
        err(f'kjv.tsv:{n}: an italic run is not closed')
    if '\x19' in t or '@' in t:
        err(f'kjv.tsv:{n}: control byte or "@" in the text')
print(f'kjv.tsv: {len(kjv)} verses, {italics} italic runs')

# ------------------------------------------------ text data and text links
extra = read_tsv('kjv-textdata.tsv', ['ref', 'text'])
for n, r in extra:
    check_cp1252(r['text'], f'kjv-textdata.tsv:{n}')
    if r['ref'] in want_refs:
        err(f'kjv-textdata.tsv:{n}: {r["ref"]} is in kjv.tsv already')
    if any(c in r['text'] for c in '{}@\x19'):
        err(f'kjv-textdata.tsv:{n}: braces, "@" or a control byte in the text')
if 'MAT 1:1' not in [r['ref'] for _, r in extra]:
    err('kjv-textdata.tsv: Matthew 1:1, from which the link tables count, is missing')
verse_text = {r['ref']: r['text'].replace('{', '').replace('}', '') for _, r in kjv}
verse_words = {}
for _, r in greek_rows:
    verse_words.setdefault(r['ref'], []).append(r['greek'])
links = read_tsv('kjv-links.tsv', ['ref', 'kjv', 'words', 'greek'])
spans_after = {}
for n, r in links:
    where = f'kjv-links.tsv:{n}'
    words = verse_words.get(r['ref'])
    if words is None or r['ref'] not in verse_text:
        err(f'{where}: {r["ref"]} is not a verse of both texts')
        continue
    numbers = r['words'].split(' ')
    greek = r['greek'].split(' ')
    if len(numbers) != len(greek) or not all(x.isdigit() for x in numbers):
        err(f'{where}: word numbers and Greek words do not pair up')
        continue
    for k, g in zip(numbers, greek):
        if not 1 <= int(k) <= len(words) or words[int(k) - 1] != g:
            err(f'{where}: word {k} of {r["ref"]} is not {g}')
    # Each span follows the one before it in the verse, as whole words.
    text = verse_text[r['ref']]
    m = re.compile(r'(?<![A-Za-z0-9])' + re.escape(r['kjv']) + r'(?![A-Za-z0-9])').search(text, spans_after.get(r['ref'], 0))
    if not m:
        err(f'{where}: "{r["kjv"]}" is not in {r["ref"]} after the span before it')
    else:
        spans_after[r['ref']] = m.end()
print(f'kjv-textdata.tsv: {len(extra)} verses; kjv-links.tsv: {len(links)} spans in {len(spans_after)} verses')

# ----------------------------------------------------------------- books
books = read_tsv('books.tsv', ['code', 'name', 'display', 'abbrev', 'chapters',
                               'testament', 'typed_names', 'typed_abbrevs'])
seen = {'code': set(), 'typed_names': {}, 'typed_abbrevs': {}}
chapters = {'OT': 0, 'NT': 0}
for i, (n, b) in enumerate(books):
    where = f'books.tsv:{n}'
    if not re.fullmatch(r'[1-3A-Z][A-Z0-9]{2}', b['code']) or b['code'] in seen['code']:
        err(f'{where}: bad or repeated code')
    seen['code'].add(b['code'])
    if len(b['abbrev']) > 5:
        err(f'{where}: abbreviation longer than 5 characters')
    if b['testament'] != ('OT' if i < 39 else 'NT'):
        err(f'{where}: testament')
    chapters[b['testament']] = chapters.get(b['testament'], 0) + int(b['chapters'])
    for col in ('typed_names', 'typed_abbrevs'):
        for key in b[col].split(' | '):
            if key != key.strip() or not key or '=' in key or key[0] in ';[#':
                err(f'{where}: bad {col} key {key!r}')
            if key.lower() in seen[col]:
                err(f'{where}: {col} key {key!r} also used by {seen[col][key.lower()]}')
            seen[col][key.lower()] = b['code']
    for f in b.values():
        check_cp1252(f, where)
if len(books) != 66 or 'LUK' not in seen['code'] or 'LUC' in seen['code']:
    err('books.tsv: not the 66 books with the code LUK for Luke')
if chapters != {'OT': 929, 'NT': 260}:
    err(f'books.tsv: chapter totals {chapters}')
for ref in want_refs:
    if ref[:3] not in seen['code']:
        err(f'book {ref[:3]} of the sample is not in books.tsv')
print(f'books.tsv: {len(books)} books, {chapters["OT"]} + {chapters["NT"]} chapters')


# ----------------------------------------------------------------- notes
def read_notes(name, key_re):
    entries, key = {}, None
    for n, line in enumerate(read_lines(name), 1):
        m = re.fullmatch(r'\[(.*)\]', line)
        if m:
            key = m.group(1)
            if not re.fullmatch(key_re, key) or key in entries:
                err(f'{name}:{n}: bad or repeated key {key!r}')
            entries[key] = []
        elif key is None:
            err(f'{name}:{n}: text before the first key')
        else:
            check_cp1252(line, f'{name}:{n}')
            entries[key].append(line)
    for k, lines in entries.items():
        if not lines or any(not x.strip() for x in lines):
            err(f'{name}: entry {k} is empty or holds an empty line')
    return entries


vnotes = read_notes('verse-notes.txt', r'[A-Z0-9]{3} \d+:\d+')
for k in vnotes:
    if k not in want_refs:
        err(f'verse-notes.txt: {k} is not a verse of the sample')
snotes = read_notes('strongs-notes.txt', r'[GH][1-9]\d{0,3}')
for k, lines in snotes.items():
    text = '\n'.join(lines)
    if text.count('\\@') % 2 or text.count('(\\') != text.count('\\)'):
        err(f'strongs-notes.txt: {k}: unbalanced bold or italic codes')
print(f'verse-notes.txt: {len(vnotes)} notes; strongs-notes.txt: {len(snotes)} notes')

print(f'greek.chartable: {len(greek_to)} bytes; hebrew.chartable: {len(hebrew_to)} bytes')
if errors:
    print(f'\n{len(errors)} problem(s):')
    for e in errors:
        print('  ' + e)
    sys.exit(1)
print('all checks passed')
