#!/usr/bin/env python3
"""Writes the seeds of fuzz_input_decoder that hold the answers a terminal sends back to
queries (fuzz/corpus/input_decoder/reply_*): cursor position and window size reports,
device attributes, DECRQSS, XTGETTCAP and XTVERSION replies, OSC colour replies ended by
ST and by BEL, mode reports, focus events, empty bracketed pastes and SGR wheel reports;
the same split by the pauses of a slow link (split_*); replies longer than a read and an
endless CSI (long_*); replies with 8-bit and UTF-8 C1 controls (c1_*); and an Esc inside a
control string (esc_in_string*). Each seed is a series of reads, a header byte and its
bytes, as the top of fuzz/input_decoder_fuzz.cpp describes. Run it again after changing
the list."""
import pathlib

OUT = pathlib.Path(__file__).resolve().parent / "corpus" / "input_decoder"

# Pauses before a read: the index into the target's table (0 ms, 1 ms, 10 ms, the Esc
# timeout less 1 ms, the timeout, the timeout and 1 ms, 60 ms, 200 ms, 500 ms, a sequence's
# timeout less 1 ms, that timeout, that timeout and 1 ms, 1.5 s, 5 s, 3 ms, 100 ms).
AT_ONCE, ONE_MS, LONG, SLOW_LINK, HALF_SECOND, AFTER_SEQUENCE = 0, 1, 7, 6, 8, 11
READ = 4096  # what the terminal host reads at once


def chunks(*parts):
    """Each part a (pause, bytes), one read; a read longer than 15 bytes gives its length
    in two bytes after the header."""
    seed = b""
    for gap, data in parts:
        n = len(data) - 1
        if n < 15:
            seed += bytes([gap << 4 | n]) + data
        else:
            seed += bytes([gap << 4 | 15, n & 0xFF, n >> 8]) + data
    return seed


def at_once(*replies):
    return chunks(*((AT_ONCE, r) for r in replies))


def reads(data, gap=AT_ONCE):
    """Bytes as the host reads them, READ at a time, each read after the pause."""
    return chunks(*((gap, data[i:i + READ]) for i in range(0, len(data), READ)))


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
    "split_osc_colour": chunks((AT_ONCE, b"\x1b]4;8;rgb:55"), (SLOW_LINK, b"55/5555/5555\x07")),
    "split_device_attributes": chunks((AT_ONCE, b"\x1b[?64;1"), (HALF_SECOND, b";2c")),
    "split_decrqss": chunks(
        (AT_ONCE, b"\x1bP1$r0"), (LONG, b";1m\x1b"), (SLOW_LINK, b"\\y")),
    "split_sgr_press": chunks((AT_ONCE, b"\x1b[<0;1"), (SLOW_LINK, b";5M")),
    "split_mode_report": chunks((AT_ONCE, b"\x1b[?2004;1$"), (SLOW_LINK, b"y\x1b[2$"), (LONG, b"y")),
    "long_osc": reads(b"\x1b]4;8;rgb:" + b"5" * 11000 + b"\x07", SLOW_LINK),
    "long_dcs": reads(b"\x1bP1$r" + b"0;" * 6000 + b"m\x1b\\q"),
    "long_csi": chunks(*((ONE_MS, b"\x1b[" + b"1;" * 2047) if i == 0 else (ONE_MS, b"1;" * 2048)
                         for i in range(15)), (AFTER_SEQUENCE, b"q")),
    "c1_replies": at_once(
        b"\x9b?64;1;2c", b"\xc2\x9b?1;2c", b"\x90" b"1$r0m\x9c", b"\x9d" b"4;1;rgb:cd/00/00\x07",
        b"\xc2\x9d" b"11;rgb:0/0/0\xc2\x9c", b"\x9b" b"A\xc2\x8fP\x9c\x85"),
    "c1_split": chunks((AT_ONCE, b"\xc2"), (SLOW_LINK, b"\x9b?6"), (HALF_SECOND, b"4;1c")),
    "esc_in_string": at_once(b"\x1b]11;rgb:\x1bq00\x07", b"\x1bP1$r\x1bP0m\x1b\\",
                             b"\x1b]2;\xc3\x9c5\x07", b"\x1b]11;rgb:00\x1b[A"),
    "esc_in_string_lone": chunks(
        (AT_ONCE, b"\x1b]4;1;rgb:cdcd/0000/0000\x1b"), (SLOW_LINK, b"\\q\x1b]11;rgb:0\x1b"),
        (LONG, b"q")),
}


def main():
    for name, seed in SEEDS.items():
        (OUT / name).write_bytes(seed)


if __name__ == "__main__":
    main()
