// The files that a run reads: its containers, its mapfile and its DAT file.
// No output ever takes the place of one of them, by whatever name or link it
// is reached.
#ifndef ZOLVANE_CORE_RUN_INPUTS_H_
#define ZOLVANE_CORE_RUN_INPUTS_H_

#include <cstdint>
#include <set>
#include <string>
#include <utility>

class TRunInputs {
 public:
  // False when a file of that identity was added before, under whatever name;
  // a path where nothing can be found is not kept.
  bool Add(const std::string& path);
  // True when `path` leads to one of the files added.
  bool Holds(const std::string& path) const;

 private:
  // A file's volume and its number there.
  std::set<std::pair<std::uint64_t, std::uint64_t>> identities_;
};

#endif  // ZOLVANE_CORE_RUN_INPUTS_H_
