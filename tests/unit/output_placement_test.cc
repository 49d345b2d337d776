/*
 * Tests PlaceOutput, which moves a finished copy from a temporary file to its output name, against
 * a TRecordingDisk that holds scripted entries and logs each operation. Each TCase sets the
 * entries present before the run, how the copy behaves, and which files look like containers or
 * other discs. Place wires these into a TPlacement and a copy callback, then turns the result or
 * the exception into one line of text. The test compares that line and the disk's log, so the
 * order of operations is checked as well as the outcome.
 */
#include "core/output_placement.h"

#include <gtest/gtest.h>

#include "gcmfile/image_copy.h"
#include "recording_disk.h"

namespace {

using TKind = TRecordingDisk::TKind;

// How the copy callback acts: it returns true only for a damaged copy, or it throws a read error.
// The last three change the target on the disk after the temporary exists and before the rename.
enum class TCopy {
  kWhole,
  kDamaged,
  kReadError,
  kBecomesContainer,
  // Another run gives the name a file while the copy is written: one of no
  // disc, or of another disc.
  kFileArrives,
  kOtherDiscArrives,
};

struct TCase {
  const char* what;
  std::map<std::string, TKind> before;  // besides the output directory "out"
  std::string relative_path;
  TCopy copy = TCopy::kWhole;
  bool skip_existing = false;
  // How many times the disk makes a folder vanish. In the cases, one vanishing is recovered by
  // making the folder again, while three end with I/O error 2.
  int folder_vanishes = 0;
  std::vector<std::string> log;
  std::string outcome;           // the name it took, or what was raised
  bool container_there = false;  // "out/tale.gcm" starts like a container
  // The files that hold a disc other than the one placed.
  std::vector<std::string> other_discs = {};
  // An output of the run with the same bytes.
  std::string earlier_alike = {};
};

// The head of a plain image of a disc other than the one placed.
std::string OtherDiscHead() {
  // A game ID padded with zero bytes to 0x1C (28) bytes, followed by four fixed bytes; the files
  // the cases list as holding another disc get this head.
  std::string head = "GALE01";
  head.resize(0x1C);
  return head + "\xC2\x33\x9F\x3D";
}

// Places the output as `c` says on a disk holding `c.before`; the outcome as
// text, and the disk's log.
std::string Place(const TCase& c, TRecordingDisk& disk) {
  // The output directory out is added in every case, so placement starts from an existing folder.
  // container_there gives the target name a head that is_container accepts.
  disk.entries = c.before;
  disk.entries["out"] = TKind::kFolder;
  disk.folder_vanishes = c.folder_vanishes;
  if (c.container_there) disk.heads["out/tale.gcm"] = "COBRAMB1 and the rest";
  for (const std::string& path : c.other_discs) disk.heads[path] = OtherDiscHead();
  TPlacement placement;
  placement.output_dir = "out";
  placement.relative_path = c.relative_path;
  placement.skip_existing = c.skip_existing;
  // Only the first eight bytes are compared, so any head beginning with COBRAMB1 counts as a
  // container.
  placement.is_container = [&](const std::string& path) {
    return disk.ReadFirstBytes(path, 8) == "COBRAMB1";
  };
  // Judges the entry at a relative path under out, as seen from the identity GTLE01 given for the
  // disc being placed.
  placement.holder_at = [&](const std::string& relative_path) {
    return HolderAt(disk, MakeOutputPath(relative_path, "out"), TDiscIdentity{"GTLE01", 0, 0}, {});
  };
  // Logs the request and answers with the taken name under again/. A case whose name is taken
  // during the copy therefore shows mkdir out/again and a rename into it.
  placement.name_again = [&](const TPassedOver& taken) {
    disk.log.push_back("name again after " + taken.name);
    return "again/" + taken.name;
  };
  // When set, the answer is the relative path of an earlier output with the same bytes. In the
  // cases, a different path ends in same_as with the temporary and the new folders removed, while
  // the same path, tale.gcm, is written again.
  if (!c.earlier_alike.empty()) placement.earlier_output_alike = [&] { return c.earlier_alike; };
  try {
    // The callback stands for writing the copy into the temporary, and its result says whether the
    // copy is damaged. Its edits to disk.entries and disk.heads play another run taking the name
    // between the temporary's creation and the rename.
    const TPlacedOutput placed = PlaceOutput(disk, placement, [&](TOutputTemporary&) {
      if (c.copy == TCopy::kReadError) {
        throw EImageReadError(rtl::EInOutError(rtl::kErrorDeviceError, 0));
      }
      const std::string arrives = "out/" + c.relative_path;
      if (c.copy == TCopy::kBecomesContainer) {
        disk.entries[arrives] = TKind::kFile;
        disk.heads[arrives] = "COBRAMB1";
      }
      if (c.copy == TCopy::kFileArrives || c.copy == TCopy::kOtherDiscArrives) {
        disk.entries[arrives] = TKind::kFile;
        if (c.copy == TCopy::kOtherDiscArrives) disk.heads[arrives] = OtherDiscHead();
      }
      return c.copy == TCopy::kDamaged;
    });
    // Skipped and same-as outcomes are reported first. Otherwise the name is followed by any notes
    // on keeping the existing file and passing over a name.
    if (placed.skipped) return "skipped " + placed.name;
    if (!placed.same_as.empty()) return placed.name + " is the same as " + placed.same_as;
    return placed.name + (placed.kept_name.empty() ? "" : ", kept the existing") +
           (placed.passed_over ? ", passed over " + placed.passed_over->name : "");
  } catch (const EOutputIsContainer& refusal) {
    return "refused " + TRecordingDisk::Slashed(refusal.OutputPath());
  } catch (const EImageReadError&) {
    return "read error";
  } catch (const rtl::EInOutError& error) {
    return "I/O error " + std::to_string(error.Code());
  }
}

TEST(OutputPlacementTest, FollowsTheRulesOfNamingAndPlacing) {
  // The game's folder under out; game.substr(4) drops the leading "out/" to give its relative
  // path, games/Tale [GTLE01].
  const std::string game = "out/games/Tale [GTLE01]";
  // A whole copy replaces a file or link by a plain rename, while a damaged copy only renames into
  // a free name. When its name is taken it inserts .incomplete before the extension, and (2) after
  // that if that is taken too. skip_existing leaves a taken name unwritten. Folders made for a
  // failed copy are removed innermost first, while folders already there stay. A container at the
  // name is refused before anything is made, or before the rename if it arrives during the copy.
  const TCase cases[] = {
      {"a free name",
       {},
       "tale.gcm",
       TCopy::kWhole,
       false,
       0,
       {"temporary out/tale.gcm", "rename if free out/tale.gcm"},
       "tale.gcm"},
      {"a whole copy replaces a file of its name",
       {{"out/tale.gcm", TKind::kFile}},
       "tale.gcm",
       TCopy::kWhole,
       false,
       0,
       {"temporary out/tale.gcm", "rename out/tale.gcm"},
       "tale.gcm"},
      {"a whole copy replaces a link, never what it leads to",
       {{"out/tale.gcm", TKind::kLink}},
       "tale.gcm",
       TCopy::kWhole,
       false,
       0,
       {"temporary out/tale.gcm", "rename out/tale.gcm"},
       "tale.gcm"},
      {"a damaged copy takes a free name",
       {},
       "tale.gcm",
       TCopy::kDamaged,
       false,
       0,
       {"temporary out/tale.gcm", "rename if free out/tale.gcm"},
       "tale.gcm"},
      {"a damaged copy never replaces a file",
       {{"out/tale.gcm", TKind::kFile}},
       "tale.gcm",
       TCopy::kDamaged,
       false,
       0,
       {"temporary out/tale.gcm", "rename if free out/tale.incomplete.gcm"},
       "tale.incomplete.gcm, kept the existing"},
      {"nor a folder of its name",
       {{game, TKind::kFolder},
        {game + "/game.iso", TKind::kFolder},
        {"out/games", TKind::kFolder}},
       "games/Tale [GTLE01]/game.iso",
       TCopy::kDamaged,
       false,
       0,
       {"temporary " + game + "/game.iso", "rename if free " + game + "/game.incomplete.iso"},
       "games/Tale [GTLE01]/game.incomplete.iso, kept the existing"},
      {"skipped when a file has its name",
       {{"out/tale.gcm", TKind::kFile}},
       "tale.gcm",
       TCopy::kWhole,
       true,
       0,
       {},
       "skipped tale.gcm"},
      {"skipped when a folder has its name",
       {{"out/tale.gcm", TKind::kFolder}},
       "tale.gcm",
       TCopy::kWhole,
       true,
       0,
       {},
       "skipped tale.gcm"},
      {"written when skipping and the name is free",
       {},
       "tale.gcm",
       TCopy::kWhole,
       true,
       0,
       {"temporary out/tale.gcm", "rename if free out/tale.gcm"},
       "tale.gcm"},
      {"folders made for a game",
       {},
       "games/Tale [GTLE01]/disc2.iso",
       TCopy::kWhole,
       false,
       0,
       {"mkdir out/games", "mkdir " + game, "temporary " + game + "/disc2.iso",
        "rename if free " + game + "/disc2.iso"},
       "games/Tale [GTLE01]/disc2.iso"},
      {"folders made for a copy that failed are removed",
       {},
       "games/Tale [GTLE01]/game.iso",
       TCopy::kReadError,
       false,
       0,
       {"mkdir out/games", "mkdir " + game, "temporary " + game + "/game.iso", "removed temporary",
        "rmdir " + game, "rmdir out/games"},
       "read error"},
      {"folders that were there stay",
       {{"out/games", TKind::kFolder}},
       "games/Tale [GTLE01]/game.iso",
       TCopy::kReadError,
       false,
       0,
       {"mkdir " + game, "temporary " + game + "/game.iso", "removed temporary", "rmdir " + game},
       "read error"},
      {"a games that is not a folder is refused",
       {{"out/games", TKind::kLink}},
       "games/Tale [GTLE01]/game.iso",
       TCopy::kWhole,
       false,
       0,
       {},
       "I/O error 5"},
      {"a folder that another run removes is made again",
       {},
       "games/Tale [GTLE01]/game.iso",
       TCopy::kWhole,
       false,
       1,
       {"mkdir out/games", "mkdir " + game, "temporary " + game + "/game.iso", "rmdir " + game,
        "rename if free " + game + "/game.iso failed", "mkdir " + game,
        "rename if free " + game + "/game.iso"},
       "games/Tale [GTLE01]/game.iso"},
      {"a folder that keeps vanishing ends the run",
       {},
       "games/Tale [GTLE01]/game.iso",
       TCopy::kWhole,
       false,
       3,
       {"mkdir out/games", "mkdir " + game, "temporary " + game + "/game.iso", "rmdir " + game,
        "rename if free " + game + "/game.iso failed", "mkdir " + game, "rmdir " + game,
        "rename if free " + game + "/game.iso failed", "mkdir " + game, "rmdir " + game,
        "rename if free " + game + "/game.iso failed", "removed temporary", "rmdir out/games"},
       "I/O error 2"},
      {"the container at the output's name is refused before anything is made",
       {},
       "tale.gcm",
       TCopy::kWhole,
       false,
       0,
       {},
       "refused out/tale.gcm",
       true},
      {"a container that takes the name during the copy is refused before the rename",
       {},
       "tale.gcm",
       TCopy::kBecomesContainer,
       false,
       0,
       {"temporary out/tale.gcm", "removed temporary"},
       "refused out/tale.gcm"},
      {"a damaged copy passes over a damaged copy of another disc",
       {{"out/tale.gcm", TKind::kFile}, {"out/tale.incomplete.gcm", TKind::kFile}},
       "tale.gcm",
       TCopy::kDamaged,
       false,
       0,
       {"temporary out/tale.gcm", "rename if free out/tale.incomplete (2).gcm"},
       "tale.incomplete (2).gcm, kept the existing, passed over tale.incomplete.gcm",
       false,
       {"out/tale.incomplete.gcm"}},
      {"the same bytes as an earlier output are not written twice",
       {},
       "games/Tale [GTLE01] (2)/game.iso",
       TCopy::kWhole,
       false,
       0,
       {"mkdir out/games", "mkdir out/games/Tale [GTLE01] (2)",
        "temporary out/games/Tale [GTLE01] (2)/game.iso", "removed temporary",
        "rmdir out/games/Tale [GTLE01] (2)", "rmdir out/games"},
       "games/Tale [GTLE01] (2)/game.iso is the same as " + game.substr(4) + "/game.iso",
       false,
       {},
       game.substr(4) + "/game.iso"},
      {"an image named twice is written again under its name",
       {{"out/tale.gcm", TKind::kFile}},
       "tale.gcm",
       TCopy::kWhole,
       false,
       0,
       {"temporary out/tale.gcm", "rename out/tale.gcm"},
       "tale.gcm",
       false,
       {},
       "tale.gcm"},
      {"a damaged copy is kept beside an earlier output",
       {},
       "tale_2.gcm",
       TCopy::kDamaged,
       false,
       0,
       {"temporary out/tale_2.gcm", "rename if free out/tale_2.gcm"},
       "tale_2.gcm",
       false,
       {},
       "tale.gcm"},
      {"a free name that another run takes meanwhile is left to it",
       {},
       "tale.gcm",
       TCopy::kFileArrives,
       false,
       0,
       {"temporary out/tale.gcm", "name again after tale.gcm", "mkdir out/again",
        "rename if free out/again/tale.gcm"},
       "again/tale.gcm, passed over tale.gcm"},
      {"an existing file that comes to hold another disc is left to it",
       {{"out/tale.gcm", TKind::kFile}},
       "tale.gcm",
       TCopy::kOtherDiscArrives,
       false,
       0,
       {"temporary out/tale.gcm", "name again after tale.gcm", "mkdir out/again",
        "rename if free out/again/tale.gcm"},
       "again/tale.gcm, passed over tale.gcm"},
  };
  // A fresh disk for each case, so neither entries nor the log carry over between cases.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TRecordingDisk disk;
    EXPECT_EQ(Place(c, disk), c.outcome);
    EXPECT_EQ(disk.log, c.log);
  }
}

}  // namespace
