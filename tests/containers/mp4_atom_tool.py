"""Rewrites the atom tree of an MP4 file into the variants real files show, for the tests.

usage: mp4_atom_tool.py IN OUT CHANGE[,CHANGE...]
  co64       every stco table becomes a co64 table
  qtmeta     moov/udta/meta without its version and flags (QuickTime style)
  noudta     no moov/udta at all
  mdat64     the media data atom gets a 64-bit size
  moov0      the movie atom, when it is the last atom, gets the size 0 ("to the end of file")
  moovfirst  the movie atom before the media data; moovlast: after it
Chunk offsets are corrected for wherever the media data ends up, so the result plays as the input.
"""
import struct
import sys

CONTAINERS = {b'moov', b'trak', b'mdia', b'minf', b'stbl', b'udta', b'dinf', b'edts'}


def parse(data, start, end):
    atoms = []
    while start + 8 <= end:
        size, name = struct.unpack('>I4s', data[start:start + 8])
        header = 8
        if size == 1:
            size = struct.unpack('>Q', data[start + 8:start + 16])[0]
            header = 16
        elif size == 0:
            size = end - start
        body = start + header
        atom = {'name': name, 'start': start, 'end': start + size}
        if name in CONTAINERS:
            atom['children'] = parse(data, body, start + size)
        elif name == b'meta':
            flags = data[body + 4:body + 8] != b'hdlr'
            atom['flags'] = data[body:body + 4] if flags else None
            atom['children'] = parse(data, body + (4 if flags else 0), start + size)
        elif name in (b'stco', b'co64'):
            count = struct.unpack('>I', data[body + 4:body + 8])[0]
            width = 4 if name == b'stco' else 8
            fmt = '>I' if width == 4 else '>Q'
            atom['head'] = data[body:body + 4]
            atom['offsets'] = [struct.unpack(fmt, data[body + 8 + i * width:body + 8 + (i + 1) * width])[0]
                               for i in range(count)]
        else:
            atom['body'] = data[body:start + size]
        atoms.append(atom)
        start += size
    return atoms


def serialize(atom):
    if 'children' in atom:
        body = (atom.get('flags') or b'') + b''.join(serialize(child) for child in atom['children'])
    elif 'offsets' in atom:
        fmt = '>I' if atom['name'] == b'stco' else '>Q'
        body = atom['head'] + struct.pack('>I', len(atom['offsets'])) + b''.join(
            struct.pack(fmt, offset) for offset in atom['offsets'])
    else:
        body = atom['body']
    if atom.get('wide'):
        return struct.pack('>I4sQ', 1, atom['name'], len(body) + 16) + body
    return struct.pack('>I4s', len(body) + 8, atom['name']) + body


def walk(atoms):
    for atom in atoms:
        yield atom
        yield from walk(atom.get('children', []))


def main():
    source, target, changes = sys.argv[1], sys.argv[2], sys.argv[3].split(',')
    data = open(source, 'rb').read()
    top = parse(data, 0, len(data))
    movie = next(atom for atom in top if atom['name'] == b'moov')
    if 'co64' in changes:
        for atom in walk(top):
            if atom['name'] == b'stco':
                atom['name'] = b'co64'
    if 'qtmeta' in changes:
        for atom in walk([movie]):
            if atom['name'] == b'meta':
                atom['flags'] = None
    if 'noudta' in changes:
        movie['children'] = [atom for atom in movie['children'] if atom['name'] != b'udta']
    if 'mdat64' in changes:
        for atom in top:
            if atom['name'] == b'mdat':
                atom['wide'] = True
    if 'moovfirst' in changes or 'moovlast' in changes:
        top.remove(movie)
        media = next(index for index, atom in enumerate(top) if atom['name'] == b'mdat')
        top.insert(media if 'moovfirst' in changes else len(top), movie)
    # Where each media data body lands, then every chunk offset moved with it.
    position, moved = 0, []
    for atom in top:
        size = len(serialize(atom))
        if atom['name'] == b'mdat':
            header = 16 if atom.get('wide') else 8
            old_header = 16 if struct.unpack('>I', data[atom['start']:atom['start'] + 4])[0] == 1 else 8
            moved.append((atom['start'] + old_header, atom['end'], position + header - atom['start'] - old_header))
        position += size
    for atom in walk(top):
        if 'offsets' in atom:
            atom['offsets'] = [offset + next((shift for begin, end, shift in moved if begin <= offset < end), 0)
                               for offset in atom['offsets']]
    output = b''.join(serialize(atom) for atom in top)
    if 'moov0' in changes and top[-1]['name'] == b'moov':
        start = len(output) - len(serialize(top[-1]))
        output = output[:start] + b'\0\0\0\0' + output[start + 4:]
    open(target, 'wb').write(output)


main()
