"""gdb script: prints the bytes glibc's malloc holds in use in the attached program, as malloc_stats()
counts them ("in use", mapped blocks included), read from the arenas' memory.

    gdb -p PID -batch -nx -x tools/soak/heap_in_use.py

Prints "heap in use: N", or "heap busy" when an arena's lock is held (a thread was stopped inside
malloc, so its lists may be half linked: try again), or "heap unreadable: why".

Nothing runs inside the program. Calling malloc_stats() there through gdb does: the call returns
with the stopped thread's AVX-512 upper vector registers (ymm16-31) lost, which breaks a memcpy
stopped half-way (glibc's copies keep their first 64 bytes in those registers until the end), and
a thread stopped holding an arena's lock leaves the call waiting for it for good.
"""

import struct

import gdb

NFASTBINS = 10
NBINS = 128
# A free list longer than this is taken as a loop (lists read from a program that was stopped).
MAX_CHUNKS = 50_000_000


def word(memory, address):
    return struct.unpack("<Q", bytes(memory.read_memory(address, 8)))[0]


def address_of(expression):
    return int(gdb.parse_and_eval(expression).cast(gdb.lookup_type("unsigned long")))


def chunk_size(memory, chunk):
    return word(memory, chunk + 8) & ~0x7


def arena_free(memory, arena, fields):
    """Free bytes of one arena (`fields`: the offsets of struct malloc_state's members): its top
    chunk, its fast bins and its regular bins."""
    free = chunk_size(memory, word(memory, arena + fields["top"]))
    steps = 0
    for i in range(NFASTBINS):
        chunk = word(memory, arena + fields["fastbinsY"] + 8 * i)
        while chunk:
            free += chunk_size(memory, chunk)
            link = chunk + 16
            # Fast-bin links are stored mangled with their own address.
            chunk = (link >> 12) ^ word(memory, link)
            steps += 1
            if steps > MAX_CHUNKS:
                raise gdb.GdbError("a fast bin does not end")
    for i in range(1, NBINS):
        # A bin's head is a chunk whose forward and backward links are the bin's two words.
        head = arena + fields["bins"] + 16 * (i - 1) - 16
        chunk = word(memory, head + 24)
        while chunk != head:
            free += chunk_size(memory, chunk)
            chunk = word(memory, chunk + 24)
            steps += 1
            if steps > MAX_CHUNKS:
                raise gdb.GdbError("a bin does not end")
    return free


def heap_in_use():
    memory = gdb.selected_inferior()
    main = address_of("&main_arena")
    in_use = word(memory, address_of("&mp_.mmapped_mem"))
    arena = main
    while True:
        fields = {f.name: f.bitpos // 8 for f in gdb.lookup_type("struct malloc_state").fields()}
        if struct.unpack("<i", bytes(memory.read_memory(arena + fields["mutex"], 4)))[0] != 0:
            return None
        free = arena_free(memory, arena, fields)
        in_use += word(memory, arena + fields["system_mem"]) - free
        arena = word(memory, arena + fields["next"])
        if arena == main:
            return in_use


try:
    figure = heap_in_use()
    print("heap busy" if figure is None else f"heap in use: {figure}")
except (gdb.error, gdb.MemoryError, gdb.GdbError) as e:
    print(f"heap unreadable: {e}")
