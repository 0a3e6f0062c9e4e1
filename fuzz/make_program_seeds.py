#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_program into fuzz/corpus/program/: the typical roads
through the program on every display, with and without a mouse, and starts with files of
their own (read-only, odd values, long lines, lower-case names, settings files, a
directory in a configuration file's place). The byte format is described at the top of
fuzz/program_fuzz.cpp. Run it again after changing the roads and commit what it writes."""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
OUT = HERE / "corpus" / "program"

DISPLAYS = ["monochrome", "hercules", "cga", "ega_mono", "ega_colour", "vga_mono",
            "vga_colour", "mcga_mono", "mcga_colour", "ega_on_cga", "vga_mono_on_colour"]
NO_MOUSE, TWO_BUTTONS = 0x00, 0x05

ENTER, ESC, SPACE, CTRL_R, CTRL_D = b"\r", b"\x1b", b" ", b"\x12", b"\x04"
UP, DOWN, LEFT, RIGHT = b"\x80", b"\x81", b"\x82", b"\x83"
HOME, END, PGUP, PGDN, CTRL_HOME, CTRL_END, INSERT = (bytes([0x84 + i]) for i in range(7))
CLICK_LEFT, CLICK_RIGHT, CLICK_BOTH = b"\x9a", b"\x9b", b"\x9c"
AT_TICK_WAIT = b"\x9f"
# Both buttons as a person clicks them: the right one released within the tick after the left.
CLICK_BOTH_SPREAD = CLICK_LEFT + AT_TICK_WAIT + CLICK_RIGHT
M_UP, M_DOWN, M_LEFT, M_RIGHT = b"\xa0", b"\xa1", b"\xa2", b"\xa3"


def type_ahead(keys):
    return b"\x9e" + bytes([len(keys)]) + keys


def config_file(digit, content, read_only=False, form=0, directory=False):
    flags = (1 if read_only else 0) | (2 if directory else 0) | (form << 2) | (digit << 4)
    return bytes([flags]) + len(content).to_bytes(2, "little") + content


def named_file(name, content=b""):
    return bytes([3 << 2, len(name)]) + name + len(content).to_bytes(2, "little") + content


def start(display, mouse, files=()):
    return bytes([DISPLAYS.index(display), mouse, len(files)]) + b"".join(files)


# Each road: (keys alone, with the mouse doing what it can).
ROADS = {
    "selector_and_back": (
        ENTER + RIGHT + DOWN + ENTER + SPACE + LEFT + UP + PGDN + CTRL_END + ESC + b"N" + b"Q",
        CLICK_LEFT + M_RIGHT + M_DOWN + CLICK_LEFT + CLICK_RIGHT + M_LEFT + M_UP + CLICK_BOTH
        + CLICK_RIGHT + b"Q"),
    "save": (
        ENTER + RIGHT + RIGHT + ENTER + DOWN + HOME + ESC + b"Y" + b"Q",
        CLICK_LEFT + M_RIGHT + M_RIGHT + CLICK_LEFT + M_DOWN + CLICK_BOTH + CLICK_LEFT + b"Q"),
    "oops": (
        b"Y" + RIGHT + ESC + b"O" + DOWN + ESC + b"o" + ESC + b"n" + b"q",
        b"Y" + M_RIGHT + CLICK_BOTH_SPREAD + b"O" + M_DOWN + CLICK_BOTH + b"O" + CLICK_BOTH
        + CLICK_RIGHT + b"Q"),
    "palette_from_selector": (
        b"Y" + b"P" + RIGHT + RIGHT + DOWN + RIGHT + b"R" + DOWN + LEFT + b"D" + CTRL_R + RIGHT
        + CTRL_D + LEFT + END + RIGHT + b"x" + ESC + ESC + b"Y" + b"Q",
        b"Y" + b"P" + RIGHT + DOWN + LEFT + M_RIGHT + CLICK_LEFT + ESC + CLICK_BOTH + CLICK_LEFT
        + b"Q"),
    "palette_from_gallery": (
        b"P" + b"P" + RIGHT + DOWN + LEFT + ESC + SPACE + b"p" + UP + LEFT + ESC + ENTER + ESC
        + b"Y" + b"Q",
        b"P" + b"P" + RIGHT + ESC + CLICK_RIGHT + b"p" + LEFT + ESC + CLICK_LEFT + CLICK_BOTH
        + CLICK_LEFT + b"Q"),
    "gallery_cycle": (
        b"P" + SPACE * 10 + SPACE + SPACE + ENTER + ESC + b"Y" + b"P" + SPACE + ESC + b"Q",
        b"P" + CLICK_RIGHT * 10 + CLICK_RIGHT + CLICK_LEFT + CLICK_BOTH + CLICK_LEFT + b"P"
        + M_RIGHT + CLICK_RIGHT + CLICK_BOTH + b"Q"),
    "digits": (
        b"1234567890" + b"3" + ENTER + RIGHT + ESC + b"Y" + b"5" + b"3" + b"Q",
        b"1234567890" + b"3" + M_DOWN + M_UP + CLICK_LEFT + M_RIGHT + CLICK_BOTH + CLICK_LEFT
        + b"5" + b"3" + b"Q"),
}

SAVED_DEFAULT = (HERE.parent / "tests" / "core" / "fixtures" / "saved_default.cfg").read_bytes()
ODD_VALUES = (b"COLOR_PALETTE 300,-1,99999,64,63,0,-32768,32767,1 2,a,,7\r\n"
              b"BACKGROUND_COLOR\t12,1\r\nwindow_color 16,1\r\nWINDOW_TEXT_COLOR 12,16\r\n"
              b"EDIT_FIELD_COLOR  1 4 , 2x\r\n")


def line_of(key, values, length):
    return key + b" " * (length - len(key) - len(values)) + values + b"\r\n"


LONG_LINES = (line_of(b"HELP_LINE_COLOR", b"1,2", 99)      # read whole
              + line_of(b"INFO_WINDOW_COLOR", b"3,4", 100)  # ends the reading
              + b"BACKGROUND_COLOR 5,6\r\n")

# Starts with files of their own: (name, display, mouse, files, events).
FILE_STARTS = [
    ("read_only_save", "vga_colour", NO_MOUSE,
     [config_file(0, SAVED_DEFAULT, read_only=True)],
     b"Y" + RIGHT + ESC + b"Y" + b"y" + b"N" + b"Q"),
    ("odd_values_ega", "ega_colour", NO_MOUSE, [config_file(0, ODD_VALUES)],
     b"Y" + b"P" + DOWN + LEFT + CTRL_R + ESC + ESC + b"Y" + b"Q"),
    ("odd_values_vga", "vga_colour", TWO_BUTTONS, [config_file(0, ODD_VALUES)],
     b"P" + b"P" + ESC + CLICK_LEFT + CLICK_BOTH + CLICK_LEFT + b"Q"),
    ("long_lines", "vga_colour", NO_MOUSE, [config_file(3, LONG_LINES)],
     b"3" + ENTER + ESC + b"Y" + b"Q"),
    ("lower_case_names", "vga_colour", NO_MOUSE,
     [config_file(2, b"BACKGROUND_COLOR 1,2\r\n", form=1),
      config_file(7, b"color_palette 9\r\n", form=2)],
     b"2" + b"Y" + RIGHT + ESC + b"Y" + b"7" + b"P" + ENTER + ESC + b"Y" + b"Q"),
    ("settings_files", "vga_colour", TWO_BUTTONS,
     [named_file(b"X1X20.KBS"), named_file(b"M050M075.MSS", b"never read")],
     b"Y" + M_RIGHT + M_RIGHT + CLICK_BOTH + CLICK_RIGHT + b"Q"),
    ("two_keyboard_files", "ega_colour", TWO_BUTTONS,
     [named_file(b"A0B10.KBS"), named_file(b"x3y30.kbs"), named_file(b"M010M010.MSS")],
     b"Q"),
    ("directory_in_place", "vga_colour", NO_MOUSE,
     [config_file(5, b"", directory=True), config_file(6, b"", read_only=True)],
     b"5" + b"Y" + ESC + b"Y" + b"N" + b"6" + ENTER + ESC + b"Y" + ESC + b"Q"),
    ("oops_own_palette", "ega_colour", TWO_BUTTONS,
     [config_file(0, b"COLOR_PALETTE 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n")],
     b"Y" + M_RIGHT + CLICK_BOTH + b"O" + b"P" + RIGHT + ESC + CLICK_BOTH + b"o" + CLICK_BOTH
     + CLICK_LEFT + b"Q"),
    # The longest the program legitimately goes without taking input: three tones for each
    # of the 32 keys the keyboard keeps, typed ahead into the palette selector.
    ("longest_wait", "vga_colour", NO_MOUSE, [],
     b"Y" + b"P" + type_ahead(b"x" * 40) + ESC + ESC + b"N" + b"Q"),
    ("typed_ahead", "vga_colour", NO_MOUSE, [],
     b"Y" + type_ahead(RIGHT * 8 + DOWN * 4 + ENTER + b"P" + b"x" * 36) + ESC + ESC
     + type_ahead(b"Y" + b"3" + b"Q") + b"Q"),
]


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for old in OUT.iterdir():
        old.unlink()
    for road, (keys, with_mouse) in ROADS.items():
        for display in DISPLAYS:
            (OUT / f"{road}-{display}-keys").write_bytes(start(display, NO_MOUSE) + keys)
            (OUT / f"{road}-{display}-mouse").write_bytes(start(display, TWO_BUTTONS) + with_mouse)
    for name, display, mouse, files, events in FILE_STARTS:
        (OUT / f"files-{name}").write_bytes(start(display, mouse, files) + events)


if __name__ == "__main__":
    main()
