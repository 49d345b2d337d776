// The discs that an output folder holds already, under any name and in any
// format the tool writes: a library that an earlier run made, in whichever
// layout, is found there rather than written again under other names.
#ifndef ZOLVANE_CORE_LIBRARY_INDEX_H_
#define ZOLVANE_CORE_LIBRARY_INDEX_H_

#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/output_disk.h"
#include "disc/disc_identity.h"
#include "output/writer_factory.h"

class TLibraryIndex {
 public:
  // Reads the first bytes of the files of `output_dir` and of the game
  // folders in its "games" whose names end as a format's files do; copies
  // named ".incomplete" are not whole, and never count.
  TLibraryIndex(TOutputDisk& disk, const std::string& output_dir);

  // The name (relative to the output folder) of a file that holds `disc`
  // as an image of `size` bytes; empty when there is none.
  std::string Find(const TDiscIdentity& disc, std::uint64_t size) const;

 private:
  void AddFolder(TOutputDisk& disk, const std::string& output_dir, const std::string& relative);

  struct TEntry {
    std::string name;
    TDiscInFile disc;
  };
  // By game ID: a shelf of thousands of discs is looked up in its games.
  std::unordered_multimap<std::string, TEntry> entries_;
};

#endif  // ZOLVANE_CORE_LIBRARY_INDEX_H_
