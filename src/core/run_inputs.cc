/*
 * Tracks input files by identity, so that different paths or links to one file match; a path with
 * no identity is accepted but not stored.
 */
#include "core/run_inputs.h"

#include "rtl/files.h"

bool TRunInputs::Add(const std::string& path) {
  const auto identity = rtl::FileIdentity(path);
  return !identity || identities_.insert(*identity).second;
}

bool TRunInputs::Holds(const std::string& path) const {
  if (identities_.empty()) return false;
  const auto identity = rtl::FileIdentity(path);
  return identity && identities_.count(*identity) != 0;
}
