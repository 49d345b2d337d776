// Filling a record's inline text fields in tests.
#ifndef ZOLVANE_TESTS_UNIT_RECORD_FIELDS_H_
#define ZOLVANE_TESTS_UNIT_RECORD_FIELDS_H_

#include <algorithm>
#include <string_view>

#include "gcmfile/gcm_info.h"

template <std::size_t N>
void SetField(char (&field)[N], std::string_view text) {
  std::fill(field, field + N, '\0');
  std::copy_n(text.begin(), std::min(N, text.size()), field);
}

#endif  // ZOLVANE_TESTS_UNIT_RECORD_FIELDS_H_
