// Names and places of the extracted images.
#ifndef ZOLVANE_CORE_OUTPUT_NAMING_H_
#define ZOLVANE_CORE_OUTPUT_NAMING_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/name_table.h"
#include "disc/disc_identity.h"
#include "gcmfile/gcm_info.h"
#include "output/writer_factory.h"
#include "rtl/files.h"

// How outputs are named and placed in the output directory.
enum class TLayout {
  kFlat,     // "tale.gcm": the title's characters, lowered
  kLibrary,  // "Tale [GTLE01].iso", "Tale [GTLE01] (Rev 1) (Disc 2).iso"
  kGames,    // "games/Tale [GTLE01]/game.iso" and "disc2.iso": Nintendont and Swiss read these
  kRedump,   // "Tale (USA).iso", the game's name in the DAT; else the library name
};

// The layout that --layout names, or false.
bool ParseLayout(std::string_view name, TLayout& layout);

// What keeps an existing entry at an output's name from being replaced.
struct TNameHolder {
  enum class TKind {
    kOtherDisc,  // an output of another disc than the image named
    kFolder,
    kFile,      // in the way of a folder
    kInput,     // a file that the run reads: a container, its mapfile, its DAT
    kAppeared,  // made by another run while this copy was written
  };
  TKind kind;
  TDiscIdentity disc;  // kOtherDisc: the disc it holds
};

// An existing name passed over (relative to the output directory), and what
// holds it.
struct TPassedOver {
  std::string name;
  TNameHolder holder;
};

// What holds the existing entry of a relative name against `image`; nothing
// when that name may be replaced.
using TNameHolderAt = std::function<std::optional<TNameHolder>(const std::string& relative_path,
                                                               const TDiscIdentity& image)>;

TDiscIdentity IdentityOf(const TGcmInfo& info);

// The outputs of one container's images, unique without regard to case (as
// NTFS and FAT compare names), as paths relative to the output directory
// with "/" between folders. Asked in table order, repeats included, they
// are the same for -a and -e; table entries that name one image share its
// name. About 10 bytes an image, and the names of images that the table
// names again.
class TOutputNames {
 public:
  // `expected_images`: how many distinct images will be named, room made
  // for them at once.
  explicit TOutputNames(TLayout layout = TLayout::kFlat, const TOutputFormat& format = IsoFormat(),
                        std::size_t expected_images = 0);

  // `dat_game`: in the redump layout, the game the DAT matched (known only
  // after the copy); the image then takes that name.
  std::string NameFor(const TGcmInfo& info, std::string_view dat_game = {});
  // The name NameFor would give now without a DAT match, not taken: where
  // the redump layout's copy goes before its name is known.
  std::string Preview(const TGcmInfo& info);

  // The images of another container follow: its starts name other images.
  void BeginContainer() { name_of_start_.clear(); }

  // `taken`, which NameFor gave, has come to be held meanwhile (by another
  // run, or a name now leading to an input): the next name, as NameFor would
  // have given it then.
  std::string NameAgain(const TGcmInfo& info, const TPassedOver& taken,
                        std::string_view dat_game = {});

  // From now on a name is also taken when an existing entry holds it, as
  // `holder_at` tells.
  void JudgeExistingOutputs(TNameHolderAt holder_at) { holder_at_ = std::move(holder_at); }
  // The first existing entry that the last NameFor passed over.
  const std::optional<TPassedOver>& PassedOver() const { return passed_over_; }

 private:
  // The name of an image not named before.
  std::string NewName(const TGcmInfo& info, std::string_view dat_game);
  // In the flat layout the second disc of a game gets "_disc2", any other
  // image whose name is taken its table number.
  std::string FlatName(const TGcmInfo& info);
  // The disc number of what holds the name: an image of this run, or an
  // existing entry (the image's own number unless it holds another disc).
  std::optional<std::uint8_t> HolderDisc(const std::string& name, const TGcmInfo& info);
  // In the others the second image of a name gets " (2)" before the
  // extension (in games: after the folder), then " (3)" and so on.
  std::string LibraryName(const TGcmInfo& info);
  // The DAT's name of the game, mapped as library names are.
  std::string RedumpName(const TGcmInfo& info, std::string_view game);
  // `compose(suffix)` with the first suffix of "", " (2)", " (3)", ... that
  // makes a free name.
  std::string FirstFree(const TGcmInfo& info,
                        const std::function<std::string(const std::string& suffix)>& compose);
  bool IsFree(const std::string& name, const TGcmInfo& info) {
    return !HolderDisc(name, info).has_value();
  }

  TLayout layout_;
  const TOutputFormat& format_;
  // By name: the disc number of the image that took it.
  TNameTable<std::uint8_t> disc_of_name_;
  // In the library layouts, by the name without " (n)": the last n given,
  // so that many images of one title do not try every n again.
  TNameTable<std::uint32_t> last_copy_of_name_;
  // The names of images that later table entries of the container name
  // again, by start.
  std::unordered_map<std::uint32_t, std::string> name_of_start_;
  TNameHolderAt holder_at_;
  std::optional<TPassedOver> passed_over_;
};

// The path with one separator appended and every run of separators reduced
// to one, so that it ends in exactly one; only the leading pair of a network
// path stays. Nothing else is touched.
std::string CollapseBackslashes(std::string_view path, char separator = rtl::kPathDelim);

// The output directory joined with a relative output path ("/" between its
// folders) by the platform's separator.
std::string MakeOutputPath(std::string_view relative_path, std::string_view output_dir,
                           char separator = rtl::kPathDelim);

#endif  // ZOLVANE_CORE_OUTPUT_NAMING_H_
