// Runs the whole program on the scripted machine, from start-up through its screens, over
// a start and a stream of events that the input chooses, in a fresh working directory per
// input. Besides crashes, leaks and undefined behaviour it fails when the program stops
// taking input, when the machine reaches a state it cannot have (a palette register above
// 63, blinking on while the program runs, the palette of the wrong screen), when the stack
// grows with the screens visited, when a file other than the configuration in use changes
// or is made (a temporary file left behind by a save among them), and when a file the
// program wrote is not what its configuration writer makes of the colours and palette held,
// or does not read back as them. program_watch.h and file_watch.h give the checks.
//
// The input, byte by byte:
//
//   display   the display code (1 to 11) less one, modulo 11: 1 monochrome, 2 Hercules,
//             3 CGA, 4 and 5 EGA (monochrome, colour), 6 and 7 VGA (monochrome, colour),
//             8 and 9 MCGA, 10 EGA on a 200-line monitor, 11 VGA monochrome on the colour
//             controller
//   mouse     bit 0: a mouse driver is installed; the byte as a signed number shifted
//             right by one: the button count its reset reports (05h two buttons, FFh -1,
//             03h one, 07h three)
//   files     the number of files in the working directory at the start, modulo 16, each:
//     flags   bit 0 read-only; bit 1 a directory instead of a file; bits 2 and 3 the
//             name: 0 QZ<d>.CFG, 1 qz<d>.cfg, 2 Qz<d>.Cfg, 3 a name of its own, a length
//             byte and that many bytes ("/" and NUL become "_"), such as a *.KBS or *.MSS
//             settings file; bits 4 to 7: the digit d, modulo 10
//     length  two bytes, low first, then that many bytes of content
//             A name given twice is made once, by its first record.
//   events    the rest, each a byte, some with operands:
//     00h-7Fh an ordinary key of that code (0Dh Enter, 1Bh Esc, 12h Ctrl+R, 04h Ctrl+D)
//     80h-8Fh an extended key: Up, Down, Left, Right, Home, End, PgUp, PgDn, Ctrl+Home,
//             Ctrl+End, Insert, Delete, F1, F10, Ctrl+Left, Ctrl+Right
//     90h s   the extended key of scan code s        91h c   the ordinary key of code c
//     92h x y mouse motion in mickeys (signed bytes) 93h r c motion by rows and columns
//     94h 95h left, right button down                96h 97h left, right button up
//     98h 99h both buttons down, both up             9Ah 9Bh 9Ch a click: left, right, both
//     9Dh n   n ticks pass, nothing else happening
//     9Eh n   n keys typed ahead at once, one byte each as above (80h-8Fh the extended
//             keys, other bytes from 80h the ordinary key of that code); the keyboard
//             keeps 32 and drops the rest
//     9Fh     the next event (not the passing of ticks) may come during the program's
//             next wait for a tick, as the second button of a two-button click does;
//             any other event comes when the program next polls and finds nothing
//     A0h-A3h the mouse moves one cell up, down, left, right
//     A4h-FFh a poll that finds nothing new
#include <cstdint>

#include "core/program.h"
#include "flow/run.h"
#include "pc/scripted_machine.h"
#include "program_failure.h"
#include "program_input.h"
#include "program_watch.h"
#include "program_workspace.h"

namespace {

using zz::fuzz::Event;
using zz::fuzz::Fail;
using zz::fuzz::Require;

// The longest the program may go on reading and waiting for the clock between two events:
// far beyond its longest wait, the palette selector's three one-tick tones for each of
// the 15 keys that the keyboard keeps (three clock calls a tick).
constexpr long kMostClockCallsWithoutInput = 10000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zz::fuzz::ByteReader in(data, size);
  const zz::fuzz::Start start = zz::fuzz::ReadStart(in);
  zz::fuzz::Workspace& space = zz::fuzz::Space();
  const zz::fuzz::InRun inRun(space);
  zz::fuzz::MakeFiles(start.files);

  zz::pc::ScriptedMachine sm(start.display, start.mouse);
  sm.watchForStalls(kMostClockCallsWithoutInput, [] {
    Fail("the program stopped taking input: it reads or waits for the clock without end");
  });
  zz::core::Program program(sm.machine);
  zz::fuzz::ProgramWatch watch(program, start, __builtin_frame_address(0), space.scratch());
  for (const Event& e : zz::fuzz::ReadEvents(in)) {
    if (e.kind == Event::Kind::kTicks) {
      sm.pause(static_cast<std::uint32_t>(e.a));
      continue;
    }
    // A step that may come during a tick wait has the wait's depth, not a poll's.
    const bool atPoll = !e.duringTickWait;
    sm.step(
        [&watch, e, atPoll](zz::pc::Machine& m) {
          watch.atEvent(atPoll);
          zz::fuzz::Apply(e, m);
        },
        e.duringTickWait);
  }

  watch.begin();
  bool quit = false;
  try {
    Require(zz::flow::RunProgram(program) == 0, "the quit gave an exit status other than 0");
    quit = true;
  } catch (const zz::pc::ScriptedMachine::ScriptEnded&) {
  }
  watch.atEnd(quit);
  return 0;
}
