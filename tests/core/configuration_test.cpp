/*
 * Runs the loading and saving of the configuration against real files in a temporary directory.
 * The tests put a file or colours in place, call LoadConfiguration or WriteConfiguration, and
 * compare the file's bytes, the scheme and palette held and the code left behind. The state lives
 * in the program, so within one test a load starts from the colours the previous step left, and
 * several tests reset them or rely on that. A table of small files covers the rules for single
 * lines, and its texts are also parsed in memory to show that both ways agree.
 */
#include "core/configuration_in_use.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/startup.h"
#include "pc/scripted_machine.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

namespace zz::core {
namespace {

using testing::ReadBytes;
using testing::TempDir;

class ConfigurationTest : public ::testing::Test {
 protected:
  ConfigurationTest() : program(sm.machine, dir.str()) {}

  std::string fixture(const char* name) { return ReadBytes(std::string(ZZ_FIXTURES) + "/" + name); }

  // The order of these members matters: the program is built from the directory and the machine,
  // and s refers into the program, so each has to come after what it uses.
  TempDir dir;
  pc::ScriptedMachine sm;
  Program program;
  State& s = program.state;
};

TEST_F(ConfigurationTest, SaveWithDefaultsWritesTheExactFile) {
  EXPECT_EQ(WriteConfiguration(program), 0);
  EXPECT_EQ(dir.read("QZ0.CFG"), fixture("saved_default.cfg"));
}

// A file made by a load differs from a saved one: it has the element lines but no palette line,
// hence a fixture of its own.
TEST_F(ConfigurationTest, MissingFileIsCreatedWithElementLinesOnly) {
  LoadConfiguration(program);
  EXPECT_EQ(dir.read("QZ0.CFG"), fixture("created_default.cfg"));
  EXPECT_EQ(s.lastLoad.code, 0);
  EXPECT_EQ(s.currentScheme, kDefaultScheme);
}

TEST_F(ConfigurationTest, MissingFileIsCreatedFromTheColoursHeldAndDefaultPaletteRules) {
  // Colours of an earlier configuration are held; the new number's file does not exist.
  s.currentScheme = BuiltInGallery()[2].scheme;
  // A palette unlike the default shows that the load drops the held palette, while the held
  // colours stay and go into the new file.
  s.currentPalette.fill(9);
  s.configFileName = "QZ5.CFG";
  LoadConfiguration(program);
  std::string expected;
  for (int e = 1; e <= kElementCount; ++e)
    expected += ElementLine(e, ElementOf(s.currentScheme, e));
  EXPECT_EQ(dir.read("QZ5.CFG"), expected);
  EXPECT_EQ(s.currentScheme, BuiltInGallery()[2].scheme);
  EXPECT_EQ(s.currentPalette, kDefaultPalette);
  EXPECT_EQ(s.loadedScheme, s.currentScheme);
  // Entry 0 of the gallery has to follow the scheme just loaded.
  EXPECT_EQ(GalleryEntryAt(s, 0).scheme, s.currentScheme);
}

TEST_F(ConfigurationTest, LinesAndNumbersAreWrittenWithoutPaddingOrLeadingZeros) {
  // A foreground of -3 is written as it stands, although the reader ignores a negative foreground,
  // as a case in the table below shows.
  ElementOf(s.currentScheme, 1) = {-3, 0};
  s.currentPalette = {-1, 63, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  ASSERT_EQ(WriteConfiguration(program), 0);
  const std::string text = dir.read("QZ0.CFG");
  // The 31 characters are the key's 16, 9 blanks, 4 for the value and 2 for the line end.
  EXPECT_EQ(text.substr(0, 31), "BACKGROUND_COLOR         -3,0\r\n");
  // The line ends on both sides of the text make the key start its line and the sixteenth value
  // finish it.
  EXPECT_NE(text.find("\r\nCOLOR_PALETTE -1,63,0,1,2,3,4,5,6,7,8,9,10,11,12,13\r\n"),
            std::string::npos);
}

// One file and what a load of it must leave, starting from the default scheme.
struct ReadCase {
  const char* name;
  std::string file;
  // Expected changes from the defaults: element 1, element 2, and the palette's first
  // three entries and last entry.
  ColourElement element1;
  ColourElement element2;
  std::array<std::int16_t, 4> palette;  // entries 0, 1, 2, 15
  std::int16_t code = 0;                // what the load leaves for the main menu
};

// Index 0 holds element 1, as elements are numbered from 1.
const ColourElement kE1 = kDefaultScheme[0];
const ColourElement kE2 = kDefaultScheme[1];
// The default palette's entries 0, 1, 2 and 15, in the order ReadCase lists them.
const std::array<std::int16_t, 4> kPal = {0, 1, 2, 63};
const std::string kCrLf = "\r\n";

// The value begins right after the key's own length, so BACKGROUND_COLORX 12,1 has "X 12" as its
// foreground field, which reads as 0. A lone 12 gives {12, 8} because the default background 8
// stays. A palette line sets all sixteen entries, with 0 for each missing value. After a lone
// carriage return the next line starts as INDOW_COLOR and matches no key. In the two length cases
// the text has 20 characters, so 79 blanks make 99, which is read, and 80 make 100, which ends the
// reading with code 83.
std::vector<ReadCase> ReadCases() {
  return {
      {"palette key alone sets all entries to 0", "COLOR_PALETTE" + kCrLf, kE1, kE2, {0, 0, 0, 0}},
      {"palette with two values", "COLOR_PALETTE 1,2" + kCrLf, kE1, kE2, {1, 2, 0, 0}},
      {"palette values kept out of range", "COLOR_PALETTE 99,-5" + kCrLf, kE1, kE2, {99, -5, 0, 0}},
      {"palette key in lower case", "color_palette 5,6" + kCrLf, kE1, kE2, {5, 6, 0, 0}},
      {"palette key followed by letters", "COLOR_PALETTEXYZ 5" + kCrLf, kE1, kE2, {0, 0, 0, 0}},
      {"no palette line keeps the default", "WINDOW_COLOR 1,2" + kCrLf, kE1, {1, 2}, kPal},
      {"lower-case key", "background_color         12,1" + kCrLf, {12, 1}, kE2, kPal},
      {"single value sets the foreground only", "BACKGROUND_COLOR 12" + kCrLf, {12, 8}, kE2, kPal},
      {"foreground out of range changes nothing", "BACKGROUND_COLOR 16,1" + kCrLf, kE1, kE2, kPal},
      {"background out of range keeps the foreground",
       "BACKGROUND_COLOR 12,16" + kCrLf,
       {12, 8},
       kE2,
       kPal},
      {"negative foreground changes nothing", "BACKGROUND_COLOR -1,1" + kCrLf, kE1, kE2, kPal},
      {"empty foreground field changes nothing", "BACKGROUND_COLOR ,1" + kCrLf, kE1, kE2, kPal},
      {"a tab before the value reads as 0", "BACKGROUND_COLOR\t12,1" + kCrLf, {0, 1}, kE2, kPal},
      {"key followed by letters still counts", "BACKGROUND_COLORX 12,1" + kCrLf, {0, 1}, kE2, kPal},
      {"blanks inside a number are skipped", "BACKGROUND_COLOR 1 1,2" + kCrLf, {11, 2}, kE2, kPal},
      {"text after the digits is ignored",
       "BACKGROUND_COLOR 12ab,3xy,9" + kCrLf,
       {12, 3},
       kE2,
       kPal},
      {"leading blank matches nothing", " BACKGROUND_COLOR 12,1" + kCrLf, kE1, kE2, kPal},
      {"the later line wins",
       "BACKGROUND_COLOR 1,2" + kCrLf + "other" + kCrLf + "BACKGROUND_COLOR 3,4" + kCrLf,
       {3, 4},
       kE2,
       kPal},
      {"empty file", "", kE1, kE2, kPal},
      {"unterminated last line is applied",
       "WINDOW_COLOR 0,0" + kCrLf + "BACKGROUND_COLOR 5,6",
       {5, 6},
       {0, 0},
       kPal},
      {"end-of-file character after the last line",
       "BACKGROUND_COLOR 5,6" + kCrLf + "\x1a",
       {5, 6},
       kE2,
       kPal},
      {"end-of-file character ending a line",
       "BACKGROUND_COLOR 5,6\x1a" + kCrLf,
       {5, 6},
       kE2,
       kPal},
      {"carriage return alone costs the next line its first character",
       "BACKGROUND_COLOR 5,6\rWINDOW_COLOR 1,2" + kCrLf,
       {5, 6},
       kE2,
       kPal},
      {"line feed alone is not a line end",
       "BACKGROUND_COLOR 5,6\nWINDOW_COLOR 1,2" + kCrLf,
       {5, 6},
       kE2,
       kPal},
      {"a line of 99 characters is read whole",
       "BACKGROUND_COLOR 5,6" + std::string(79, ' ') + kCrLf + "WINDOW_COLOR 1,2" + kCrLf,
       {5, 6},
       {1, 2},
       kPal},
      {"a line of 100 characters ends the reading unapplied",
       "BACKGROUND_COLOR 5,6" + std::string(80, ' ') + kCrLf + "WINDOW_COLOR 1,2" + kCrLf, kE1, kE2,
       kPal, 83},
  };
}

TEST_F(ConfigurationTest, ReaderMatchingRules) {
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    dir.write("QZ0.CFG", c.file);
    // A load changes only the colours its lines set, so the scheme must go back to the defaults or
    // one case would leak into the next. The palette needs no reset, since each load starts it
    // from the default.
    s.currentScheme = kDefaultScheme;
    LoadConfiguration(program);
    EXPECT_EQ(ElementOf(s.currentScheme, 1), c.element1);
    EXPECT_EQ(ElementOf(s.currentScheme, 2), c.element2);
    EXPECT_EQ((std::array<std::int16_t, 4>{s.currentPalette[0], s.currentPalette[1],
                                           s.currentPalette[2], s.currentPalette[15]}),
              c.palette);
    // The remaining elements must stay untouched, which would show a line applied to the wrong
    // one.
    for (int e = 3; e <= kElementCount; ++e) {
      EXPECT_EQ(ElementOf(s.currentScheme, e), ElementOf(kDefaultScheme, e));
    }
    EXPECT_EQ(s.loadedScheme, s.currentScheme);
    EXPECT_EQ(s.lastLoad.code, c.code);
    EXPECT_EQ(dir.read("QZ0.CFG"), c.file) << "the load never changes an existing file";

    // The same text parsed in memory reads as the file did.
    ColourScheme scheme = kDefaultScheme;
    // The parse changes its arguments in place, so they must start with the same values as the
    // load did for the results to be comparable.
    PaletteTable palette = kDefaultPalette;
    const ConfigurationParse parse = ParseConfiguration(c.file, scheme, palette);
    EXPECT_EQ(scheme, s.currentScheme);
    EXPECT_EQ(palette, s.currentPalette);
    // The load reports a line that is too long as code 83; the parse reports it as a flag.
    EXPECT_EQ(parse.lineTooLong, c.code == 83);
  }
}

TEST_F(ConfigurationTest, BrightBackgroundSwitchesBlinkingOff) {
  sm.machine.video.blink = true;
  // Background 7 is the highest that leaves blinking alone; 9 in the next file is a bright one.
  dir.write("QZ0.CFG", "BACKGROUND_COLOR 1,7\r\n");
  LoadConfiguration(program);
  EXPECT_TRUE(sm.machine.video.blink);
  dir.write("QZ0.CFG", "BACKGROUND_COLOR 1,9\r\n");
  LoadConfiguration(program);
  EXPECT_FALSE(sm.machine.video.blink);
  // What counts is a line that set a bright background, even where a later line takes it
  // back, and not the colours the load ends with.
  sm.machine.video.blink = true;
  dir.write("QZ0.CFG", "BACKGROUND_COLOR 1,9\r\nBACKGROUND_COLOR 1,2\r\n");
  LoadConfiguration(program);
  EXPECT_EQ(ElementOf(s.currentScheme, 1), (ColourElement{1, 2}));
  EXPECT_FALSE(sm.machine.video.blink);
  // The load before switched blinking off, so it is set again; otherwise the last check could not
  // tell what this load does.
  sm.machine.video.blink = true;
  // Index 1 is element 2, which the file below does not mention, so its background 12 is still
  // held after the load.
  s.currentScheme[1] = {0, 12};  // held from before, not set by the file
  dir.write("QZ0.CFG", "BACKGROUND_COLOR 1,2\r\n");
  LoadConfiguration(program);
  EXPECT_TRUE(sm.machine.video.blink);
}

TEST_F(ConfigurationTest, ExistingLowerCaseNameIsTheConfigurationFile) {
  dir.write("qz0.cfg", "BACKGROUND_COLOR 5,6\r\n");
  LoadConfiguration(program);
  EXPECT_EQ(ElementOf(s.currentScheme, 1), (ColourElement{5, 6}));
  // Without this reset the save would write the 5,6 just loaded and not match the fixture of the
  // defaults.
  s.currentScheme = kDefaultScheme;
  ASSERT_EQ(WriteConfiguration(program), 0);
  // A single name in the listing shows that the save wrote into the lower-case file and did not
  // add a QZ0.CFG beside it.
  EXPECT_EQ(dir.listing(), "qz0.cfg ");
  EXPECT_EQ(dir.read("qz0.cfg"), fixture("saved_default.cfg"));
}

TEST_F(ConfigurationTest, SaveIntoReadOnlyFileFailsAndKeepsTheFile) {
  const std::string old = "BACKGROUND_COLOR 5,6\r\n";
  dir.write("QZ0.CFG", old);
  ASSERT_EQ(chmod((dir / "QZ0.CFG").c_str(), 0444), 0);
  LoadConfiguration(program);
  EXPECT_EQ(ElementOf(s.currentScheme, 1), (ColourElement{5, 6})) << "read-only still loads";
  EXPECT_EQ(s.lastLoad.code, 0);
  s.currentScheme = kDefaultScheme;
  // The refused save returns 87, and the checks after it show that the old text is not cut short
  // and that no extra file stays behind.
  EXPECT_EQ(WriteConfiguration(program), 87);
  EXPECT_EQ(dir.read("QZ0.CFG"), old);
  EXPECT_EQ(dir.listing(), "QZ0.CFG ");
  // Once the file can be written again the same call succeeds, so the failure leaves nothing in
  // the program that blocks a later save.
  ASSERT_EQ(chmod((dir / "QZ0.CFG").c_str(), 0644), 0);
  EXPECT_EQ(WriteConfiguration(program), 0);
  EXPECT_EQ(dir.read("QZ0.CFG"), fixture("saved_default.cfg"));
}

TEST_F(ConfigurationTest, LoadOfADirectoryNameCarriesOnAndKeepsItsCode) {
  // A directory under the configuration's name can be neither read as a file nor replaced by a new
  // one.
  ASSERT_EQ(mkdir((dir / "QZ0.CFG").c_str(), 0755), 0);
  s.currentScheme = BuiltInGallery()[3].scheme;
  LoadConfiguration(program);
  EXPECT_EQ(s.currentScheme, BuiltInGallery()[3].scheme);
  EXPECT_EQ(s.currentPalette, kDefaultPalette);
  // Only a code other than 0 is required here; the stage and the file name say where the load
  // failed, which is at creating the file.
  EXPECT_NE(s.lastLoad.code, 0);
  EXPECT_EQ(s.lastLoad.stage, LoadProblem::Stage::kCreate);
  EXPECT_EQ(s.lastLoad.fileName, "QZ0.CFG");
  EXPECT_NE(WriteConfiguration(program), 0);
}

}  // namespace
}  // namespace zz::core
