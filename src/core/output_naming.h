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

// An existing output holding another disc than the image named: its name
// (relative to the output directory) and that disc. It is never replaced.
struct TOtherDisc {
  std::string name;
  TDiscIdentity disc;
};

// The disc that the existing output of a relative name holds when it is
// another than `image`; nothing when that name may be replaced.
using TOtherDiscAt = std::function<std::optional<TDiscIdentity>(const std::string& relative_path,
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

  // From now on a name is also taken when its existing output holds another
  // disc, as `other_disc_at` tells.
  void JudgeExistingOutputs(TOtherDiscAt other_disc_at) {
    other_disc_at_ = std::move(other_disc_at);
  }
  // The first existing output that the last NameFor passed over.
  const std::optional<TOtherDisc>& PassedOver() const { return passed_over_; }

 private:
  // In the flat layout the second disc of a game gets "_disc2", any other
  // image whose name is taken its table number.
  std::string FlatName(const TGcmInfo& info);
  // The disc number of what holds the name: an image of this run, or an
  // existing output of another disc.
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
  TOtherDiscAt other_disc_at_;
  std::optional<TOtherDisc> passed_over_;
};

// The output directory joined with a relative output path ("/" between its
// folders) by the platform's separator.
std::string MakeOutputPath(std::string_view relative_path, std::string_view output_dir,
                           char separator = rtl::kPathDelim);

#endif  // ZOLVANE_CORE_OUTPUT_NAMING_H_
