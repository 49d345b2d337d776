// A format's own limit: the image does not fit the format, whatever room the
// disk has.
#ifndef ZOLVANE_OUTPUT_FORMAT_LIMIT_H_
#define ZOLVANE_OUTPUT_FORMAT_LIMIT_H_

#include <string>
#include <utility>

#include "rtl/errors.h"

class EFormatLimit : public rtl::Exception {
 public:
  explicit EFormatLimit(std::string message) : rtl::Exception(std::move(message), 0) {}
  const char* ClassName() const override { return "EFormatLimit"; }
};

#endif  // ZOLVANE_OUTPUT_FORMAT_LIMIT_H_
