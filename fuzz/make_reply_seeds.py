#!/usr/bin/env python3
"""Writes the seeds of fuzz_input_decoder that hold the answers a terminal sends back to
queries (fuzz/corpus/input_decoder/reply_*): cursor position and window size reports,
device attributes, DECRQSS, XTGETTCAP and XTVERSION replies, OSC colour replies ended by
ST and by BEL, mode reports, focus events, empty bracketed pastes and SGR wheel reports.
Each seed is a series of chunks, a header byte and up to 32 bytes, as the top of
fuzz/input_decoder_fuzz.cpp describes. Run it again after changing the list."""
import pathlib

OUT = pathlib.Path(__file__).resolve().parent / "corpus" / "input_decoder"

# Gaps before a chunk: the index into the target's table (0 ms, 1 ms, 10 ms, the Esc
# timeout less 1 ms, the timeout, the timeout and 1 ms, 200 ms, 5 s).
AT_ONCE, ONE_MS, LONG = 0, 1, 6


def chunks(*parts):
    """Each part a (gap, bytes); bytes longer than 32 go in several chunks at once."""
    seed = b""
    for gap, data in parts:
        for start in range(0, len(data), 32):
            piece = data[start:start + 32]
            seed += bytes([(gap if start == 0 else AT_ONCE) << 5 | (len(piece) - 1)]) + piece
    return seed


def at_once(*replies):
    return chunks(*((AT_ONCE, r) for r in replies))


SEEDS = {
    "reply_cursor_position": chunks(
        (AT_ONCE, b"\x1b[12;40R"), (LONG, b"\x1b[?12;40;1R"), (LONG, b"\x1b[25;"),
        (ONE_MS, b"80R"), (LONG, b"a\x1b[1;1Rb")),
    "reply_device_attributes": at_once(b"\x1b[?64;1;2c", b"\x1b[>41;380;0c", b"\x1b[?1;2c"),
    "reply_decrqss": at_once(b"\x1bP1$r0;1m\x1b\\", b"\x1bP1$r2 q\x1b\\", b"\x1bP0$r\x1b\\"),
    "reply_xtgettcap": at_once(
        b"\x1bP1+r524742=38\x1b\\", b"\x1bP0+r544E\x1b\\",
        b"\x1bP1+r544E=787465726D2D323536636F6C6F72\x1b\\"),
    "reply_xtversion": at_once(b"\x1bP>|xterm(380)\x1b\\"),
    "reply_osc_colour": at_once(
        b"\x1b]11;rgb:0000/0000/0000\x1b\\", b"\x1b]10;rgb:ffff/ffff/ffff\x07",
        b"\x1b]4;1;rgb:cdcd/0000/0000\x07"),
    "reply_mode_report": at_once(b"\x1b[?2004;1$y", b"\x1b[0n"),
    "reply_focus_events": chunks((AT_ONCE, b"\x1b[I"), (LONG, b"\x1b[O"), (LONG, b"\x1b[I\x1b[O")),
    "reply_empty_paste": at_once(b"\x1b[200~\x1b[201~"),
    "reply_window_size": at_once(b"\x1b[8;25;80t", b"\x1b[4;400;640t"),
    "reply_sgr_wheel": at_once(b"\x1b[<64;10;5M", b"\x1b[<65;10;5M", b"\x1b[<64;10;5m"),
}


def main():
    for name, seed in SEEDS.items():
        (OUT / name).write_bytes(seed)


if __name__ == "__main__":
    main()
