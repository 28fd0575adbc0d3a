"""mmdb.py: writes a small MaxMind-format country database (IPv4 tree, 24-bit records), so the
tests can read one through libmaxminddb as a maker's real database would be read."""
import struct


def _ctrl(kind, size):
    # Types above 7 are "extended": type 0 in the control byte, then the type less 7.
    assert size < 29
    if kind <= 7:
        return bytes([(kind << 5) | size])
    return bytes([size, kind - 7])


def _encode(value):
    if isinstance(value, str):
        b = value.encode()
        return _ctrl(2, len(b)) + b
    if isinstance(value, dict):
        out = _ctrl(7, len(value))
        for k, v in value.items():
            out += _encode(k) + _encode(v)
        return out
    if isinstance(value, tuple) and value[0] in ("u16", "u32", "u64"):
        kind = {"u16": 5, "u32": 6, "u64": 9}[value[0]]
        b = value[1].to_bytes(8, "big").lstrip(b"\0")
        return _ctrl(kind, len(b)) + b
    if isinstance(value, list):
        out = _ctrl(11, len(value))
        for v in value:
            out += _encode(v)
        return out
    raise TypeError(value)


def write(path, networks):
    """networks: [("198.51.100.0/24", "DE"), ...] (IPv4)."""
    nodes = [[None, None]]
    leaves = {}
    data = b""
    for cidr, country in networks:
        base, prefix = cidr.split("/")
        bits = int.from_bytes(bytes(int(x) for x in base.split(".")), "big")
        prefix = int(prefix)
        if country not in leaves:
            leaves[country] = len(data)
            data += _encode({"country": {"iso_code": country}})
        node = 0
        for i in range(prefix):
            bit = (bits >> (31 - i)) & 1
            if i == prefix - 1:
                nodes[node][bit] = ("data", leaves[country])
            else:
                if not isinstance(nodes[node][bit], int):
                    nodes.append([None, None])
                    nodes[node][bit] = len(nodes) - 1
                node = nodes[node][bit]
    n = len(nodes)
    tree = b""
    for left, right in nodes:
        for rec in (left, right):
            if rec is None:
                v = n  # nothing here
            elif isinstance(rec, int):
                v = rec
            else:
                v = n + 16 + rec[1]
            tree += v.to_bytes(3, "big")
    meta = _encode({"node_count": ("u32", n), "record_size": ("u16", 24), "ip_version": ("u16", 4),
                    "database_type": "Test-Country", "languages": ["en"],
                    "binary_format_major_version": ("u16", 2), "binary_format_minor_version": ("u16", 0),
                    "build_epoch": ("u64", 1798761600), "description": {"en": "test"}})
    with open(path, "wb") as f:
        f.write(tree + b"\0" * 16 + data + b"\xab\xcd\xefMaxMind.com" + meta)
