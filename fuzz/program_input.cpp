/*
 * Turns the fuzz input's bytes into a start and a list of events, then carries out single events
 * on the machine. ReadStart and ReadEvents share one ByteReader, so ReadStart has to run first:
 * the events are whatever bytes it leaves. Any byte string is accepted, because counts are reduced
 * to their range, missing bytes read as zeros and loops stop where the input ends. Events are held
 * as plain data, and nothing touches the machine until Apply is called for one of them.
 */
#include "program_input.h"

#include <array>
#include <set>

#include "pc/keys.h"

namespace zz::fuzz {

namespace {

constexpr int kDisplayCount = 11;
constexpr int kMostFiles = 16;

// The extended keys of the event bytes 80h to 8Fh.
constexpr std::array<std::uint8_t, 16> kNamedScans = {
    pc::scan::kUp,       pc::scan::kDown,    pc::scan::kLeft,     pc::scan::kRight,
    pc::scan::kHome,     pc::scan::kEnd,     pc::scan::kPgUp,     pc::scan::kPgDn,
    pc::scan::kCtrlHome, pc::scan::kCtrlEnd, pc::scan::kInsert,   pc::scan::kDelete,
    pc::scan::kF1,       pc::scan::kF10,     pc::scan::kCtrlLeft, pc::scan::kCtrlRight,
};

enum : std::uint8_t {
  kFirstNamedKey = 0x80,
  kScanKey = 0x90,
  kCharKey = 0x91,
  kMickeys = 0x92,
  kCells = 0x93,
  kPressLeft = 0x94,
  kPressRight = 0x95,
  kReleaseLeft = 0x96,
  kReleaseRight = 0x97,
  kPressBoth = 0x98,
  kReleaseBoth = 0x99,
  kClickLeft = 0x9A,
  kClickRight = 0x9B,
  kClickBoth = 0x9C,
  kTicks = 0x9D,
  kTypeAhead = 0x9E,
  kDuringTickWait = 0x9F,
  kCellUp = 0xA0,  // then down, left, right
  kFirstNothing = 0xA4,
};

// A name that can be made in the working directory: no separator, no NUL.
std::string FileName(std::string bytes) {
  // Replacing keeps the length, so a name of only separators becomes underscores and not an empty
  // name.
  for (char& c : bytes) {
    if (c == '/' || c == '\0') c = '_';
  }
  return bytes;
}

// Only for name forms 0 to 2: form 3 would make at() throw, and ReadStart sends it to FileName.
// With flags 54h the form is 1 and the digit 5, giving "qz5.cfg"; a high half of 15 wraps to 5 as
// well.
std::string ConfigName(std::uint8_t flags) {
  static const std::array<const char*, 3> kForms = {"QZ?.CFG", "qz?.cfg", "Qz?.Cfg"};
  std::string name = kForms.at((flags >> 2) & 3u);
  name[2] = static_cast<char>('0' + (flags >> 4) % 10);
  return name;
}

// The low byte is read in a statement of its own because the operands of | have no fixed order of
// evaluation. Bytes 02h 01h give 258.
std::uint16_t ReadLength(ByteReader& in) {
  const std::uint8_t low = in.next();
  return static_cast<std::uint16_t>(low | in.next() << 8);
}

// One key as a single event byte stands for it: below 80h an ordinary key of that code,
// 80h to 8Fh a named extended key, anything else the ordinary key of that code.
pc::KeyStroke KeyOfByte(std::uint8_t b) {
  // The upper bound keeps the index within the 16 named keys: 85h gives index 5, the End key.
  if (b >= kFirstNamedKey && b < kScanKey) {
    return pc::ExtendedKey(kNamedScans[b - kFirstNamedKey]);
  }
  return pc::OrdinaryKey(b);
}

Event Keys(std::vector<pc::KeyStroke> keys) {
  Event e;
  e.kind = Event::Kind::kKeys;
  e.keys = std::move(keys);
  return e;
}

Event Of(Event::Kind kind, int a = 0, int b = 0) {
  Event e;
  e.kind = kind;
  e.a = a;
  e.b = b;
  return e;
}

int Signed(std::uint8_t b) {
  return static_cast<std::int8_t>(b);
}

Event ReadEvent(std::uint8_t op, ByteReader& in) {
  using K = Event::Kind;
  if (op < kScanKey) return Keys({KeyOfByte(op)});
  switch (op) {
    case kScanKey:
      return Keys({pc::ExtendedKey(in.next())});
    case kCharKey:
      return Keys({pc::OrdinaryKey(in.next())});
    case kMickeys: {
      // Read before the call, since the order in which arguments are evaluated is not fixed and
      // the two bytes could change places.
      const int dx = Signed(in.next());
      return Of(K::kMickeys, dx, Signed(in.next()));
    }
    case kCells: {
      const int rows = Signed(in.next());
      return Of(K::kCells, rows, Signed(in.next()));
    }
    case kPressLeft:
      return Of(K::kPress, 1);
    case kPressRight:
      return Of(K::kPress, 2);
    case kReleaseLeft:
      return Of(K::kRelease, 1);
    case kReleaseRight:
      return Of(K::kRelease, 2);
    case kPressBoth:
      return Of(K::kPress, 3);
    case kReleaseBoth:
      return Of(K::kRelease, 3);
    case kClickLeft:
      return Of(K::kClick, 1);
    case kClickRight:
      return Of(K::kClick, 2);
    case kClickBoth:
      return Of(K::kClick, 3);
    case kTicks:
      return Of(K::kTicks, in.next());
    case kTypeAhead: {
      std::vector<pc::KeyStroke> keys;
      // Stopping at the end of the input matters: next() would otherwise go on giving zeros, and
      // each would become a key of code 0. The list may therefore be shorter than n, or empty.
      for (std::uint8_t n = in.next(); n > 0 && !in.empty(); --n)
        keys.push_back(KeyOfByte(in.next()));
      return Keys(std::move(keys));
    }
    default:
      break;
  }
  // The two tables are indexed by the distance from A0h: A2h gives index 2, no rows and one column
  // to the left.
  if (op >= kCellUp && op < kFirstNothing) {
    static constexpr int kRows[] = {-1, 1, 0, 0};
    static constexpr int kColumns[] = {0, 0, -1, 1};
    return Of(K::kCells, kRows[op - kCellUp], kColumns[op - kCellUp]);
  }
  return Of(K::kNothing);
}

}  // namespace

std::string ByteReader::take(std::size_t n) {
  // The inner minimum keeps the subtraction from wrapping round to a huge unsigned count. Asking
  // for 10 bytes with 3 left gives those 3.
  const std::size_t count = std::min(n, size_ - std::min(at_, size_));
  std::string bytes(reinterpret_cast<const char*>(data_ + at_), count);
  at_ += count;
  return bytes;
}

Start ReadStart(ByteReader& in) {
  Start start;
  start.display = static_cast<pc::Display>(in.next() % kDisplayCount + 1);
  const std::uint8_t mouse = in.next();
  start.mouse.installed = (mouse & 1u) != 0;
  // The sign is taken before the shift, so counts run from -64 to 63 and negative ones can occur.
  // Bit 0 is shared with the installed flag and drops out of the count.
  start.mouse.buttons = static_cast<std::int16_t>(Signed(mouse) >> 1);

  std::set<std::string> names;
  for (int n = in.next() % kMostFiles; n > 0 && !in.empty(); --n) {
    const std::uint8_t flags = in.next();
    StartFile file;
    file.readOnly = (flags & 1u) != 0;
    file.directory = (flags & 2u) != 0;
    file.name = ((flags >> 2) & 3u) == 3 ? FileName(in.take(in.next())) : ConfigName(flags);
    file.content = in.take(ReadLength(in));
    // Names are judged only after the record's content has been taken, so a skipped record still
    // leaves the reader at the start of the next one.
    if (file.name.empty() || file.name == "." || file.name == "..") continue;
    // The comparison is exact, so QZ1.CFG and qz1.cfg count as two files.
    if (!names.insert(file.name).second) continue;  // made once, by its first record
    start.files.push_back(std::move(file));
  }
  return start;
}

std::vector<Event> ReadEvents(ByteReader& in) {
  std::vector<Event> events;
  bool duringTickWait = false;
  while (!in.empty()) {
    const std::uint8_t op = in.next();
    // The mark is no event itself. Several in a row act as one, and one at the very end of the
    // input has no effect.
    if (op == kDuringTickWait) {
      duringTickWait = true;
      continue;
    }
    Event e = ReadEvent(op, in);
    // Ticks use up the mark without taking it: in 9Fh 9Dh 05h 94h, the press of the left button
    // comes at a poll.
    e.duringTickWait = duringTickWait && e.kind != Event::Kind::kTicks;
    duringTickWait = false;
    events.push_back(std::move(e));
  }
  return events;
}

void Apply(const Event& e, pc::Machine& m) {
  // Calls the action with button 0 for mask bit 1 and button 1 for mask bit 2, so mask 3 acts on
  // the left button, then the right.
  auto buttons = [&e](auto action) {
    if ((e.a & 1) != 0) action(0);
    if ((e.a & 2) != 0) action(1);
  };
  switch (e.kind) {
    case Event::Kind::kKeys:
      for (const pc::KeyStroke& key : e.keys) m.keyboard.push(key);
      break;
    case Event::Kind::kMickeys:
      m.mouse.moveByMickeys(e.a, e.b);
      break;
    case Event::Kind::kCells:
      m.mouse.moveByCells(e.a, e.b);
      break;
    case Event::Kind::kPress:
      buttons([&m](int b) { m.mouse.press(b); });
      break;
    case Event::Kind::kRelease:
      buttons([&m](int b) { m.mouse.release(b); });
      break;
    case Event::Kind::kClick:
      // Both presses come before either release, so a click with mask 3 has a moment with the two
      // buttons held together.
      buttons([&m](int b) { m.mouse.press(b); });
      buttons([&m](int b) { m.mouse.release(b); });
      break;
    case Event::Kind::kTicks:
    case Event::Kind::kNothing:
      break;
  }
}

}  // namespace zz::fuzz
